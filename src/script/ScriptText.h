#pragma once
// A stored script (meta lines and number tags around the script) and the
// script held by the editor, in both directions. Text only: bytes, encodings
// and line ends belong to the file layer, which gives and takes text whose
// lines end in "\n".
#include "script/Anchors.h"
#include "script/FileState.h"
#include <QList>
#include <QString>
#include <optional>

namespace ombrel::script {

struct LineNumber {
    int line = 0;   // script line the number is attached to
    int value = 0;
    friend bool operator==(const LineNumber &, const LineNumber &) = default;
};

struct LoadedScript {
    QString text;                   // the script: no meta lines, no tags
    QList<LineNumber> focon;        // FOCON tags, by increasing line
    QList<LineNumber> score;        // score tags, by increasing line
    std::optional<MetaList> meta;   // none without a meta section
    QString metaRaw;
};

// The number of a FOCON tag ("#@12", "#@ 12 ") or a score tag ("#%20"), or
// nothing when the line is not one (numbers above maxNumber are not tags).
std::optional<int> foconTag(QStringView line);
std::optional<int> scoreTag(QStringView line);

LoadedScript readScriptText(const QString &stored);

// The tags of a loaded script as anchors of their sorts.
void addTagAnchors(AnchorStore &store, const LoadedScript &loaded);

// The stored text: metaRaw, then the script with a "#@" tag (with FOCON
// numbers) and a "#%" tag (with recorded numbers) before the first line of
// every numbered block. Brings the numbers of those sorts up to date.
QString withNums(const FileState &tab, const QString &script, AnchorStore &anchors);

// Takes the meta state and number sorts of a loaded script into `tab` and
// upgrades an old format. `tab.name` must be set. Gives the status message to
// show, or an empty text.
QString adoptLoadedScript(FileState &tab, const LoadedScript &loaded, bool fresh, bool quiet);

// The "Formato" version: 1 when missing, unreadable or 0.
int formatVersion(const FileState &tab);
constexpr int currentFormat = 2;

} // namespace ombrel::script

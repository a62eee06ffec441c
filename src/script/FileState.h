#pragma once
// What a tab knows about its file beyond the script text: meta properties,
// which numbers it stores, line end and byte order mark, name.
#include "script/Meta.h"
#include <QString>
#include <optional>

namespace ombrel::script {

enum class NumMode { Focon, Seq };   // numbering in use: "focon" or "seq"

struct FileState {
    MetaList meta;
    QString metaRaw;          // meta section exactly as it will be written
    QString metaSaved;        // metaRaw at the last load or save
    bool hasFocon = false;    // FOCON tags were read
    bool hasScore = false;    // recorded 5-by-5 numbers exist
    bool numDirty = false;    // numbers changed by hand since the last save
    QString eol = QStringLiteral("\r\n");
    bool bom = false;
    QString name = QStringLiteral("Sem título.ombrel");
    bool autoName = true;

    bool metaDirty() const { return metaRaw != metaSaved; }
};

std::optional<QString> getMeta(const FileState &tab, QStringView key);
// Sets (or with nullopt removes) a property and rebuilds metaRaw; nothing
// happens when the value is unchanged.
void setMeta(FileState &tab, const QString &key, const std::optional<QString> &value);

// "seq" without FOCON numbers, else by "Numeração" (a value starting "5").
NumMode numberingInUse(const FileState &tab);
// The "Partitura" property is present.
bool scoreMarked(const FileState &tab);
// The number margin shows 5-by-5 numbers without FOCON numbers, or when they
// are in use on a marked score; FOCON numbers otherwise.
bool marginShowsSeq(const FileState &tab);

} // namespace ombrel::script

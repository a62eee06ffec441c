#pragma once
// The numbering commands on the active tab: change a number, mark or unmark
// the score, redo the 5-by-5 numbering, choose the numbering in use, go to a
// surtitle by number.
#include "script/Anchors.h"
#include "script/FileState.h"

#include <QObject>
#include <optional>

namespace ombrel::editor {

class Workspace;

class NumberingCommands : public QObject {
    Q_OBJECT
public:
    explicit NumberingCommands(Workspace &workspace);

    // `sort`: none means automatic. `line`: the block's first line.
    void editNumber(int line, std::optional<script::NumSort> sort = std::nullopt);
    // The menu command: the block at or above the cursor.
    void editNumberAtCursor();
    void toggleScore();
    void rescore();
    void setNumMode(script::NumMode mode);
    void goTo();
    // The surtitle with the number nearest `number` in `mode`; the message of
    // going there is shown.
    void goToNumber(long long number, script::NumMode mode);

    // The editor's number margin clicked on `line`.
    void marginClicked(int line);

Q_SIGNALS:
    // The numbering controls and menu checks must follow.
    void numberingChanged();

private:
    Workspace &m_ws;
};

} // namespace ombrel::editor

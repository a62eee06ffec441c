#pragma once
// The editing commands on the active tab, and the editor keys that run them.
#include <QObject>

namespace ombrel::editor {

class Workspace;

class EditingCommands : public QObject {
    Q_OBJECT
public:
    explicit EditingCommands(Workspace &workspace);

    void split();
    void tira();
    void hide();
    void note();
    void bold();
    void italic();
    void join();
    // False when the key should do its default (outside a block).
    bool deleteLine();
    bool move(bool up);
    // The whole block starting at `startLine`, as from the preview.
    void deleteBlock(int startLine);
    void header();

    // Binds the keys of these commands and the editor's own (Tab in the
    // header, Up/Down after a dash) on the view.
    void bindKeys();

private:
    void doMove(bool up);

    Workspace &m_ws;
};

} // namespace ombrel::editor

#pragma once
// The numbering controls above the editor: the selector `eNum` (only for a
// script with FOCON numbers) and the button `eScore`.
#include <QWidget>

class QComboBox;
class QPushButton;

namespace ombrel::editor {

class Workspace;
class NumberingCommands;

class NumberingBar : public QWidget {
    Q_OBJECT
public:
    NumberingBar(Workspace &workspace, NumberingCommands &commands, QWidget *parent = nullptr);

    // Brings both controls in line with the active tab.
    void sync();

    QComboBox *selector() const { return m_num; }
    QPushButton *scoreButton() const { return m_score; }

private:
    Workspace &m_ws;
    NumberingCommands &m_commands;
    QComboBox *m_num;
    QPushButton *m_score;
    bool m_syncing = false;
};

// "Marcada a 15/12/2026: …" from the "Partitura" value.
QString scoreTooltip(bool marked, const QString &partitura);

} // namespace ombrel::editor

/*
 * Keeps two numbering controls in step with the active tab and hands the user's choices to
 * NumberingCommands. sync() reads the tab's file state into the widgets whenever the workspace
 * refreshes, the active tab changes or the commands report a change. The m_syncing flag keeps
 * those writes from coming back as user choices.
 */
#include "editor/workspace/NumberingBar.h"
#include "services/widgets/ToggleAccess.h"

#include "editor/workspace/NumberingCommands.h"
#include "editor/workspace/Workspace.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>

namespace ombrel::editor {

// The date is looked for anywhere in the value and turned round: "2026-12-15" adds " a
// 15/12/2026". Without a match the tip simply has no date.
QString scoreTooltip(bool marked, const QString &partitura)
{
    if (!marked)
        return QStringLiteral("Gravar a numeração de 5 em 5 de agora no ficheiro: a partir daí, não muda sozinha");
    QString tip = QStringLiteral("Marcada");
    static const QRegularExpression date(QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})"));
    const auto m = date.match(partitura);
    if (m.hasMatch())
        tip += QStringLiteral(" a ") + m.captured(3) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(1);
    return tip + QStringLiteral(": a numeração de 5 em 5 está gravada e não muda sozinha. Clique para desmarcar (os números ficam)");
}

NumberingBar::NumberingBar(Workspace &workspace, NumberingCommands &commands, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_commands(commands), m_num(new QComboBox(this)),
      m_score(new app::CommandPushButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    m_num->setObjectName(QStringLiteral("eNum"));
    // The order of the two items matters: the change handler and sync() both take index 1 as Seq
    // and index 0 as Focon.
    m_num->addItem(QStringLiteral("Numeração FOCON"), QStringLiteral("focon"));
    m_num->addItem(QStringLiteral("Numeração de 5 em 5"), QStringLiteral("seq"));
    m_score->setObjectName(QStringLiteral("eScore"));
    // Reached by Tab, not taken by a click: the script keeps the focus.
    m_score->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(m_num);
    layout->addWidget(m_score);
    layout->addStretch();
    connect(m_num, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_syncing)
            return;
        m_commands.setNumMode(index == 1 ? script::NumMode::Seq : script::NumMode::Focon);
    });
    connect(m_score, &QPushButton::clicked, this, [this] {
        // Puts the button back to what the file says before the command runs, so the click alone
        // never decides the checked state.
        sync();
        m_commands.toggleScore();
    });
    connect(&m_ws, &Workspace::refreshed, this, &NumberingBar::sync);
    connect(&m_ws, &Workspace::activeChanged, this, &NumberingBar::sync);
    connect(&m_commands, &NumberingCommands::numberingChanged, this, &NumberingBar::sync);
    sync();
}

void NumberingBar::sync()
{
    // setCurrentIndex() emits currentIndexChanged at once; without the flag, showing another tab
    // would call setNumMode() as if the user had chosen.
    m_syncing = true;
    Tab *tab = m_ws.active();
    const bool real = tab && !tab->welcome;
    setVisible(real);
    if (real) {
        const bool marked = script::scoreMarked(tab->file);
        m_num->setVisible(tab->file.hasFocon);
        m_num->setCurrentIndex(script::numberingInUse(tab->file) == script::NumMode::Seq ? 1 : 0);
        m_num->setEnabled(!marked);
        m_num->setToolTip(marked ? QStringLiteral("A partitura está marcada: a numeração em uso é a de 5 em 5 e não se pode mudar (desmarque a partitura para a mudar)")
                                 : QStringLiteral("Numeração em uso neste ficheiro (preview, Ir para a legenda, PowerPoint). Fica gravada no ficheiro"));
        m_score->setChecked(marked);
        m_score->setText(marked ? QStringLiteral("Partitura marcada") : QStringLiteral("Marcar partitura"));
        // A missing "Partitura" entry becomes an empty string, which gives the undated tip.
        m_score->setToolTip(scoreTooltip(marked, script::getMeta(tab->file, QStringLiteral("Partitura")).value_or(QString())));
    }
    m_syncing = false;
}

} // namespace ombrel::editor

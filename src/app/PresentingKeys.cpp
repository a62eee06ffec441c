#include "app/Presenting.h"

#include "app/ConfigMode.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/console/config/ConfigPanel.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <QAbstractSlider>
#include <QKeyEvent>

namespace ombrel::app {

using namespace presentation;

namespace {

// The keys that show the next surtitle, as the console reads them (held
// Enter repeats nothing there, so it is no GO here either).
bool isGoKey(const QKeyEvent &key)
{
    if (key.isAutoRepeat() || (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Right;
}

} // namespace

bool Presenting::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_console)
        return false;
    if (watched == &m_parts.window && event->type() == QEvent::Resize)
        placeConsole();
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() != &m_parts.window || m_parts.services.dialogs.anyOpen() || m_asking)
            return false;
        // Tab and F6 move the focus between the console's controls and the
        // window's regions.
        if (const int key = static_cast<QKeyEvent *>(event)->key();
            key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_F6)
            return false;
        // The console takes keys first; the grid slider and the fields of the
        // configuration panel keep their own.
        if (qobject_cast<QAbstractSlider *>(widget))
            return false;
        if (m_config && m_config->isOpen() && m_config->panel().isAncestorOf(widget))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_keyFilter && m_keyFilter(key))
            return true;
        if (m_keyGoGate && isGoKey(*key) && m_console->model().jump().isEmpty() && !m_console->config()
            && !m_keyGoGate())
            return true;
        return m_console->handleKey(key);
    }
    return false;
}

void Presenting::askToLeave()
{
    if (m_asking)
        return;
    m_asking = true;
    Q_EMIT askingChanged(true);
    ConfirmOptions options;
    options.okText = QStringLiteral("Sair");
    options.cancelText = QStringLiteral("Continuar");
    options.danger = true;
    m_parts.services.dialogs.confirm(QStringLiteral("Sair da apresentação?"), options).then(this, [this](bool leave) {
        m_asking = false;
        Q_EMIT askingChanged(false);
        if (leave)
            end();
        else if (m_console)
            m_console->setFocus();
    });
}

} // namespace ombrel::app

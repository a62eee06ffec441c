/*
 * Shows the editor's modal dialogs from a zero timer, so each call returns before its dialog opens
 * and the answer comes through the callback. Texts and callbacks are captured by copy, since the
 * caller's may be gone by then. The host is the timer's context, so a dialog still waiting does
 * not open once the host is destroyed.
 */
#include "app/ui/DialogHost.h"

#include "app/StatusMessage.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace ombrel::app {

DialogHost::DialogHost(QWidget &window, StatusMessage &status)
    : QObject(&window), m_window(window), m_status(status)
{
}

void DialogHost::status(const QString &text)
{
    m_status.show(text);
}

void DialogHost::alert(const QString &text, std::function<void()> done)
{
    QTimer::singleShot(0, this, [this, text, done] {
        QMessageBox box(QMessageBox::Warning, m_window.windowTitle(), text, QMessageBox::Ok, &m_window);
        box.exec();
        if (done)
            done();
    });
}

void DialogHost::confirm(const QString &text, const QString &detail, const QString &button, bool danger,
                         std::function<void(bool)> answer)
{
    QTimer::singleShot(0, this, [this, text, detail, button, danger, answer] {
        QMessageBox box(QMessageBox::Question, m_window.windowTitle(), text, QMessageBox::NoButton, &m_window);
        box.setInformativeText(detail);
        QPushButton *yes = box.addButton(button, QMessageBox::AcceptRole);
        QPushButton *no = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        if (danger)
            yes->setProperty("danger", true);
        // The safe button is the default.
        box.setDefaultButton(no);
        box.exec();
        // Only the accepting button gives true; Cancel and Escape give false. Unlike alert(),
        // confirm() and prompt() call their callback without testing it, so it must not be empty.
        answer(box.clickedButton() == yes);
    });
}

void DialogHost::prompt(const QString &text, const QString &initial,
                        std::function<void(std::optional<QString>)> answer)
{
    QTimer::singleShot(0, this, [this, text, initial, answer] {
        bool ok = false;
        const QString value = QInputDialog::getText(&m_window, m_window.windowTitle(), text, QLineEdit::Normal,
                                                    initial, &ok);
        // Accepting an empty field gives an empty string, which is different from the none of a
        // cancelled prompt.
        answer(ok ? std::optional<QString>(value) : std::nullopt);
    });
}

} // namespace ombrel::app

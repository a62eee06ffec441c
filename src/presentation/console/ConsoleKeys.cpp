/*
 * Handles the console's keys and the mode switch, which takes two clicks. handleKey tries
 * modifiers, Escape, digits, a pending jump and then the show's commands, in that order, and
 * reports every key as handled. Digits build up a jump in the show model while m_jumpTimer runs;
 * Enter carries it out. Changes go through the show model, and the list and message line are
 * updated from the result.
 */
#include "presentation/console/ConsoleView.h"
#include "services/widgets/Regions.h"
#include "services/widgets/ToggleAccess.h"

#include "services/widgets/LiveRegion.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>

namespace ombrel::presentation {

namespace {

QString modeName(ConsoleMode mode)
{
    return mode == ConsoleMode::Ppt ? QStringLiteral("PowerPoint") : QStringLiteral("FOCON");
}


} // namespace

void ConsoleView::showModeSwitch()
{
    // The checked button follows the model, so while a switch is only asked for, the current mode
    // stays checked. Both texts are reset first, which removes an earlier question.
    const ConsoleMode mode = model().mode();
    m_focon->setChecked(mode == ConsoleMode::Focon);
    m_ppt->setChecked(mode == ConsoleMode::Ppt);
    m_focon->setText(QStringLiteral("FOCON"));
    m_ppt->setText(QStringLiteral("PowerPoint"));
    if (m_modeAsked) {
        QToolButton *asked = *m_modeAsked == ConsoleMode::Ppt ? m_ppt : m_focon;
        asked->setText(QStringLiteral("Mudar para o modo %1? Clique para confirmar").arg(modeName(*m_modeAsked)));
    }
}

void ConsoleView::modeClicked(ConsoleMode wanted)
{
    if (wanted == model().mode()) {
        showModeSwitch();
        setFocus();
        return;
    }
    // An empty m_modeAsked differs from either mode, so the first click asks and a second on the
    // same button gets past here.
    if (m_modeAsked != wanted) {
        m_modeAsked = wanted;
        m_modeTimer.start();
        showModeSwitch();
        setFocus();
        return;
    }
    // Cleared before showModeSwitch, or the button would keep its question. The jump timer stops
    // too, so it cannot fire in the new mode.
    m_modeAsked.reset();
    m_modeTimer.stop();
    m_jumpTimer.stop();
    const QString text = m_show->switchMode();
    showModeSwitch();
    showMessage(text);
    Q_EMIT modeChanged(model().mode());
    setFocus();
}

void ConsoleView::cancelJump(bool quietly)
{
    m_show->cancelJump();
    m_jumpTimer.stop();
    if (!quietly)
        showMessage(QStringLiteral("Salto cancelado"));
}

bool ConsoleView::handleKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Swallowed, so that Ctrl+B does not black out the picture.
    if (mods & (Qt::ControlModifier | Qt::MetaModifier))
        return true;
    const int k = event->key();
    const bool repeat = event->isAutoRepeat();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    // Holding Enter down must not run through the cues.
    if (enter && repeat)
        return true;
    const ConsoleModel &m = model();
    ShowModel &show = *m_show;

    // Escape undoes one thing at a time: the typed jump, then the mode question, then the
    // configuration; only with none of these open does it ask to exit.
    if (k == Qt::Key_Escape) {
        if (!m.jump().isEmpty()) {
            cancelJump(false);
        } else if (m_modeAsked) {
            m_modeAsked.reset();
            m_modeTimer.stop();
            showModeSwitch();
        } else if (m_config) {
            Q_EMIT configCloseRequested();
        } else {
            Q_EMIT exitRequested();
        }
        return true;
    }

    // Digits by key position, so the keypad counts whatever the Num Lock state.
    int digit = -1;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        digit = k - Qt::Key_0;
    else if (mods & Qt::KeypadModifier) {
        // The keys the keypad sends without Num Lock, placed so that the index is the digit: Home
        // is 7. Arrows without the keypad modifier go on to move the cue.
        static const int keypad[] = {Qt::Key_Insert, Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left,
                                     Qt::Key_Clear, Qt::Key_Right, Qt::Key_Home, Qt::Key_Up, Qt::Key_PageUp};
        for (int d = 0; d < 10; ++d)
            if (k == keypad[d])
                digit = d;
    }
    if (digit >= 0) {
        // A held digit is swallowed, so 1 does not become 111. Each digit accepted restarts the
        // wait.
        if (!repeat && show.typeDigit(digit))
            m_jumpTimer.start();
        return true;
    }

    if (!m.jump().isEmpty()) {
        if (enter) {
            m_jumpTimer.stop();
            const QString text = show.enterJump();
            // Read after enterJump, so the list goes to where the cue stands now.
            m_list->scrollToStep(m.cue(), true);
            showMessage(text);
            return true;
        }
        if (k == Qt::Key_Backspace) {
            show.backspace();
            if (m.jump().isEmpty())
                m_jumpTimer.stop();
            return true;
        }
        // No return here: the key drops the jump and then does its own work. Typing 1, 2 and Right
        // cancels the jump and calls go().
        cancelJump(false);
    }

    const QString text = event->text();
    // Lower case makes Shift and Caps Lock irrelevant. Keys giving no text or several characters
    // leave a null letter, which the tests below pass over.
    const QChar letter = text.size() == 1 ? text.front().toLower() : QChar();
    if (enter || k == Qt::Key_Right) {
        show.go();
        return true;
    }
    if (k == Qt::Key_Plus || letter == QLatin1Char('b')) {
        show.blackout();
        return true;
    }
    if (!letter.isNull() && QStringLiteral("tdjra").contains(letter)) {
        // A held key would switch the mark on and off.
        if (repeat)
            return true;
        const ConsoleModel::MarkChange change = show.toggleMark(letter, QDateTime::currentMSecsSinceEpoch());
        showMessage(change.message);
        if (change.changed)
            Q_EMIT marked(change);
        return true;
    }
    if (!letter.isNull() && QStringLiteral("clg").contains(letter)) {
        if (!testMode())
            showMessage(QStringLiteral("A tecla %1 só funciona em Modo testes (menu Projeção)").arg(letter.toUpper()));
        else
            Q_EMIT testKey(letter);
        return true;
    }
    // A move by the whole count is at least as long as the way to either end, wherever the cue
    // stands.
    const int h = m.count();
    int by = 0;
    switch (k) {
    case Qt::Key_Down: by = 1; break;
    case Qt::Key_Up: by = -1; break;
    case Qt::Key_PageDown: by = 1; break;
    case Qt::Key_PageUp: by = -1; break;
    case Qt::Key_Home: by = -h; break;
    case Qt::Key_End: by = h; break;
    default: return true;
    }
    show.moveCue(by);
    m_list->scrollToStep(m.cue(), false);
    return true;
}

} // namespace ombrel::presentation

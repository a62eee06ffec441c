/*
 * Shows the start-up layer, asks the updater for a newer version and, when there is one, offers to
 * install it. open() comes first, since it makes the labels, bar and buttons that the later steps
 * write to. check() then sets the updater's answer against a timer, and m_answered lets only the
 * first of the two count. An error, a timeout or no newer version closes the screen after a short
 * wait, while a found update keeps it up until a button is pressed. Closing happens once, ends in
 * a fade and then emits closed().
 */
#include "app/updates/LaunchScreen.h"

#include "services/log/EventLog.h"
#include "services/update/Updater.h"
#include "services/widgets/DialogLayer.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"
#include "shell/InstallKind.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace ombrel::app {

LaunchScreen::LaunchScreen(Parts parts, QObject *parent) : QObject(parent), m_parts(std::move(parts))
{
}

LaunchScreen::~LaunchScreen() = default;

// Appends below the earlier lines, so m_content and m_lines must exist already. The text is plain,
// so markup in it is shown as typed.
QLabel *LaunchScreen::addLine(const QString &text, Mark mark)
{
    auto *line = new QLabel(m_content);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    m_lines->addWidget(line);
    setLine(line, text, mark);
    return line;
}

void LaunchScreen::setLine(QLabel *line, const QString &text, Mark mark)
{
    // Indexed by the value of Mark, so the order here must stay Running, Done, Warning, Error. A
    // running line carries no mark.
    static const char *marks[] = {"", "✓ ", "! ", "✖ "};
    line->setText(QString::fromUtf8(marks[int(mark)]) + text);
    line->setAccessibleName(line->text());
    const Logger log = m_parts.services.log.logger(LogChannel::Update);
    // The log gets the text without its mark. Running lines are not logged, and an error is logged
    // at the same level as a warning.
    if (mark == Mark::Warning || mark == Mark::Error)
        log.warn(text);
    else if (mark == Mark::Done)
        log.info(text);
}

QStringList LaunchScreen::lines() const
{
    // The logo, name and version labels are direct children of m_content too, so membership in
    // m_lines is what picks out the progress lines. Before open() the list is empty.
    QStringList out;
    if (m_content)
        for (QLabel *l : m_content->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            if (m_lines->indexOf(l) >= 0)
                out << l->text();
    return out;
}

void LaunchScreen::start()
{
    // The order matters: check() returns at once while there is no layer.
    open();
    check();
}

void LaunchScreen::open()
{
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("launchScreen"));
    m_content->setAccessibleName(m_parts.productName);
    auto *column = new QVBoxLayout(m_content);
    auto *head = new QHBoxLayout;
    auto *logo = new QLabel(m_content);
    logo->setPixmap(QIcon(m_parts.logo).pixmap(48, 48));
    logo->setAccessibleName(QStringLiteral("Logótipo do ") + m_parts.productName);
    head->addWidget(logo);
    auto *names = new QVBoxLayout;
    auto *name = new QLabel(m_parts.productName, m_content);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    names->addWidget(name);
    const QString version = m_parts.updater.source().version;
    names->addWidget(new QLabel(m_parts.where.isEmpty() ? QStringLiteral("versão ") + version
                                                        : QStringLiteral("versão %1 · %2").arg(version, m_parts.where),
                                m_content));
    head->addLayout(names, 1);
    column->addLayout(head);
    m_lines = new QVBoxLayout;
    column->addLayout(m_lines);

    m_updateArea = new QWidget(m_content);
    auto *area = new QVBoxLayout(m_updateArea);
    area->setContentsMargins(0, 0, 0, 0);
    m_notes = new QLabel(m_updateArea);
    m_notes->setTextFormat(Qt::PlainText);
    m_notes->setWordWrap(true);
    m_notes->setMaximumHeight(220);
    area->addWidget(m_notes);
    m_bar = new QProgressBar(m_updateArea);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(QStringLiteral("Progresso da atualização"));
    m_bar->hide();
    area->addWidget(m_bar);
    m_updateArea->hide();
    column->addWidget(m_updateArea);

    // Dismissing the layer clicks the continue button, so it does whatever that button does at the
    // moment: cancel a running download or close the screen. The handler reads m_continue when it
    // is called, which is why it may be set below.
    m_layer = m_parts.services.dialogs.openCustom(m_content, [this] {
        if (m_continue->isVisible() && m_continue->isEnabled())
            m_continue->click();
    });
    // One button serves every state. Its label changes along the way, but m_installing alone
    // decides between cancelling and closing.
    m_continue = m_layer->addButton(QStringLiteral("Continuar"), false, [this] {
        if (m_installing)
            cancelInstall();
        else
            close(0);
    });
    m_install = m_layer->addButton(QStringLiteral("Atualizar e reiniciar"), true, [this] { install(); });
    m_install->hide();
    m_continue->setFocus();
    // The least showing time in close() is measured from here.
    m_shown.start();

    m_checking = addLine(QStringLiteral("A procurar atualizações…"), Mark::Running);
}

void LaunchScreen::check()
{
    if (!m_layer || m_asked)
        return;
    // Set once and never cleared, so a screen asks the server a single time however often check()
    // is called.
    m_asked = true;
    // The timer starts before the request, so the wait is bounded even if no answer ever comes.
    QTimer::singleShot(answerWaitMs, this, [this] {
        if (m_answered || m_closing)
            return;
        // Set before cancel(), so that an answer arriving during or after the cancelling is
        // dropped by answered().
        m_answered = true;
        m_parts.updater.cancel();
        setLine(m_checking, QStringLiteral("Sem resposta do servidor de atualizações: continua sem atualizar"),
                Mark::Warning);
        close(1500);
    });
    // The answer may come after this object is destroyed, hence the guarded pointer instead of a
    // plain this.
    m_parts.updater.check([self = QPointer(this)](Result<std::optional<UpdateFound>> answer) {
        if (!self)
            return;
        // Three outcomes become two arguments: a failure gives its error text, an empty optional
        // gives no error and a null update, and a found version gives no error and a pointer to
        // it.
        if (!answer)
            self->answered(answer.error(), nullptr);
        else
            self->answered({}, answer.value() ? &*answer.value() : nullptr);
    });
}

void LaunchScreen::answered(const QString &error, const UpdateFound *update)
{
    // An answer after the screen went, or after the wait, is ignored.
    if (m_answered || m_closing || !m_layer)
        return;
    m_answered = true;
    if (!error.isEmpty()) {
        setLine(m_checking, QStringLiteral("Não foi possível ver se há atualizações: ") + checkFailureReason(error),
                Mark::Warning);
        close(1500);
        return;
    }
    if (!update) {
        setLine(m_checking, QStringLiteral("Tem a versão mais recente (%1)").arg(m_parts.updater.source().version),
                Mark::Done);
        close(900);
        return;
    }
    // The pointer refers into the updater's answer, which lasts only for this call, so install()
    // needs a copy of its own.
    m_update = std::make_unique<UpdateFound>(*update);
    setLine(m_checking, QStringLiteral("Há uma versão nova: ") + update->version, Mark::Done);
    m_notes->setText(isPackaged() ? update->notes + QStringLiteral("\n\n") + shell::packagedUpdateMessage()
                                      : update->notes);
    m_updateArea->show();
    m_continue->setText(QStringLiteral("Mais tarde"));
    // A packaged install is only told about the version: the install button stays hidden and the
    // one way on is to continue.
    if (isPackaged()) {
        m_continue->setText(QStringLiteral("Continuar"));
        m_continue->setFocus();
        return;
    }
    m_install->show();
    m_install->setFocus();
}

void LaunchScreen::install()
{
    // The copy exists only once answered() has found an update.
    if (!m_update)
        return;
    m_install->setEnabled(false);
    // A download that crawls must never hold the screen: Esc and this button
    // stop it, and the program goes on in the version it is.
    m_installing = true;
    m_continue->setText(QStringLiteral("Cancelar"));
    m_continue->setFocus();
    m_bar->show();
    QLabel *line = addLine(QStringLiteral("A descarregar a atualização…"), Mark::Running);
    // Kept so that cancelInstall() can rewrite this same line. It is a guarded pointer, because
    // the label goes when its widget does.
    m_installLine = line;
    m_parts.services.log.logger(LogChannel::Update).info(QStringLiteral("A instalar a versão ") + m_update->version);
    m_parts.updater.install(
        *m_update,
        [this, line](const QString &text) {
            // Written directly and not through setLine(), so the progress steps get no mark.
            line->setText(text);
            // The bar follows the number in the progress text: a text with "42%" sets it to 42. A
            // text without a percentage leaves it where it was, unless it mentions installing,
            // which fills it.
            static const QRegularExpression percent(QStringLiteral("(\\d+)%"));
            if (const auto m = percent.match(text); m.hasMatch())
                m_bar->setValue(m.captured(1).toInt());
            if (text.contains(QLatin1String("instalar")))
                m_bar->setValue(100);
        },
        [this, line](Status installed) {
            // Cleared first, so that after a failure the continue button closes the screen instead
            // of trying to cancel.
            m_installing = false;
            if (installed) {
                setLine(line, QStringLiteral("A reiniciar…"), Mark::Done);
                if (m_parts.restart)
                    m_parts.restart();
                return;
            }
            setLine(line, QStringLiteral("Não foi possível instalar a atualização: ") + installed.error(), Mark::Error);
            m_bar->hide();
            // No second attempt is offered on this screen; the program goes on in the running
            // version.
            m_install->hide();
            m_continue->setText(QStringLiteral("Continuar"));
            m_continue->show();
            m_continue->setFocus();
        });
}

void LaunchScreen::cancelInstall()
{
    if (!m_installing)
        return;
    // From here the next press of the continue button closes the screen. The cancel itself leaves
    // it open, so the outcome can be read.
    m_installing = false;
    m_parts.updater.cancel();
    if (m_installLine)
        setLine(m_installLine,
                QStringLiteral("Atualização cancelada: continua na versão ") + m_parts.updater.source().version,
                Mark::Warning);
    m_bar->hide();
    m_install->hide();
    m_continue->setText(QStringLiteral("Continuar"));
    m_continue->setFocus();
}

void LaunchScreen::close(int waitMs)
{
    if (m_closing || !m_layer)
        return;
    // Never reset: a second press, or a timer that ends later, finds the closing under way and
    // does nothing.
    m_closing = true;
    // A check still under way is of no use once the screen goes.
    if (!m_answered)
        m_parts.updater.cancel();
    // A positive wait is stretched until the screen has been up for shownAtLeastMs. With
    // close(900) after 300 ms the wait is max(900, 1600 - 300) = 1300 ms; after 2000 ms the
    // remainder is negative and 900 stands. Zero, from the button, skips the minimum.
    const int wait = waitMs > 0 ? std::max<int>(waitMs, shownAtLeastMs - int(m_shown.elapsed())) : 0;
    QTimer::singleShot(wait, this, [this] {
        if (!m_layer)
            return;
        // The effect and the animation belong to the layer and are deleted along with it.
        auto *fade = new QGraphicsOpacityEffect(m_layer);
        m_layer->setGraphicsEffect(fade);
        auto *anim = new QPropertyAnimation(fade, "opacity", m_layer);
        anim->setDuration(fadeMs);
        anim->setStartValue(1.0);
        anim->setEndValue(0.0);
        anim->start();
        // A timer of the same length as the fade ends it, and the layer is checked again because
        // it may have gone meanwhile. closed() is emitted in either case.
        QTimer::singleShot(fadeMs, this, [this] {
            if (m_layer)
                m_parts.services.dialogs.close(m_layer);
            Q_EMIT closed();
        });
    });
}

} // namespace ombrel::app

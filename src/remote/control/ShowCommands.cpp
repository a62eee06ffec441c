/*
 * Runs commands from outside against the current show and answers each with the resulting state or
 * a reason for refusing. `run` first checks whether the command can act at all, then whether it
 * comes too soon after the last one, then logs it and only then touches the show. The interval is
 * shared by every source, the console's keys included, through the time of the last admitted GO.
 * Two separate limits keep the log short, one for ignored GOs and one for commands that ran.
 */
#include "remote/control/ShowCommands.h"

#include <QElapsedTimer>

namespace ombrel::remote {

using presentation::ConsoleMode;
using presentation::ShowState;
using presentation::ShowStep;

namespace {

std::string plainText(const presentation::TextBlock &text)
{
    QStringList rows;
    for (const presentation::Row &row : text) {
        QString r;
        for (const presentation::Run &run : row)
            r += run.text;
        rows << r;
    }
    return rows.join(QLatin1Char('\n')).toStdString();
}

Json stepJson(const ShowStep &step)
{
    // A negative index means there is no such step: the number is null, which a reader can tell
    // from a step with an empty text.
    if (step.index < 0)
        return Json{{"number", nullptr}, {"text", ""}};
    return Json{{"number", step.number.toStdString()}, {"text", plainText(step.text)}};
}

QString commandName(const Command &c)
{
    switch (c.kind) {
    case Command::Kind::Go: return QStringLiteral("GO");
    case Command::Kind::Back: return QStringLiteral("Voltar");
    case Command::Kind::Blackout:
        return !c.on ? QStringLiteral("Blackout") : *c.on ? QStringLiteral("Blackout ligado") : QStringLiteral("Blackout desligado");
    case Command::Kind::Cue: return QStringLiteral("Legenda nº %1").arg(c.number);
    case Command::Kind::Arm: return QStringLiteral("Próxima nº %1").arg(c.number);
    case Command::Kind::Mode: return c.mode == ConsoleMode::Ppt ? QStringLiteral("Modo PowerPoint") : QStringLiteral("Modo FOCON");
    case Command::Kind::Status: return QStringLiteral("Estado");
    }
    return {};
}

} // namespace

const char *statusKey(Answer::Status status)
{
    switch (status) {
    case Answer::Status::Ok: return "ok";
    case Answer::Status::Error: return "error";
    case Answer::Status::Denied: return "denied";
    }
    return "error";
}

QString Answer::reason() const
{
    // An Ok answer carries the state and has no "reason", so this gives an empty string for it.
    if (data.is_object() && data.contains("reason") && data["reason"].is_string())
        return QString::fromStdString(data["reason"].get<std::string>());
    return {};
}

Json stateJson(const ShowState &s)
{
    return Json{{"seq", s.seq},
                {"live", stepJson(s.onAir)},
                {"next", stepJson(s.next)},
                {"black", s.black},
                {"mode", s.mode == ConsoleMode::Ppt ? "ppt" : "focon"},
                {"progress", s.progress},
                {"progressText", s.progressText.toStdString()}};
}

ShowCommands::ShowCommands(app::Logger log, Clock clock) : m_log(log), m_clock(std::move(clock))
{
    if (!m_clock) {
        // The lambda shares ownership of the timer, so it lives as long as any copy of the clock
        // does.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
}

Answer ShowCommands::refuse(const QString &reason) const
{
    return Answer{Answer::Status::Error, Json{{"reason", reason.toStdString()}}};
}

Answer ShowCommands::done() const
{
    // Reads the state after the command has acted. It uses m_show unchecked, so it may be called
    // only once run() has found a show.
    return Answer{Answer::Status::Ok, stateJson(m_show->state())};
}

// Measures from the last admitted GO, as an ignored one does not move m_lastGoMs. With 300 ms, GOs
// at 0, 200 and 310 give admitted, ignored, admitted; a button that repeats quickly therefore
// still gets through once per interval.
bool ShowCommands::admitGo(const QString &source)
{
    const qint64 now = m_clock();
    if (m_minGoMs > 0 && m_lastGoMs && now - *m_lastGoMs < m_minGoMs) {
        // A stuck button or a flood is one line a second, with its count.
        ++m_unloggedIgnored;
        // The first ignored GO is logged at once. If others follow 100, 200 and 1000 ms later, the
        // first two are only counted and the last is logged with a count of 3, itself included.
        if (!m_ignoredLoggedAt || now - *m_ignoredLoggedAt >= 1000) {
            QString text = QStringLiteral("GO ignorado (%1): %2 ms depois do anterior").arg(source).arg(now - *m_lastGoMs);
            if (m_unloggedIgnored > 1)
                text += QStringLiteral(" · %1 ignorados desde o último aviso").arg(m_unloggedIgnored);
            m_log.warn(text);
            m_ignoredLoggedAt = now;
            m_unloggedIgnored = 0;
        }
        return false;
    }
    m_lastGoMs = now;
    return true;
}

void ShowCommands::logCommand(const QString &text)
{
    // A desk firing hundreds of commands a second would push the show's own
    // history out of the log: past a few a second they are only counted.
    const qint64 now = m_clock();
    // The window starts at half the lowest qint64, so the first command always opens a new one and
    // the subtraction does not overflow.
    if (now - m_logWindowMs >= 1000) {
        // The summary waits for the next command after the window has ended. Of 25 commands in one
        // second 10 are logged, and the next one to come later first writes that 15 more were not.
        if (m_unlogged > 0)
            m_log.info(QStringLiteral("Controlo: mais %1 comandos de fora não registados um a um").arg(m_unlogged));
        m_logWindowMs = now;
        m_logged = 0;
        m_unlogged = 0;
    }
    if (m_logged < maxLoggedPerSecond) {
        ++m_logged;
        m_log.info(text);
    } else {
        ++m_unlogged;
    }
}

bool ShowCommands::admitKeyGo()
{
    // Uses the same time as run(), so a key pressed just after an admitted OSC or MIDI GO is
    // swallowed, and the other way round.
    return admitGo(QStringLiteral("teclado"));
}

int ShowCommands::stepOfNumber(const QString &number) const
{
    const presentation::ConsoleModel &m = m_show->rules();
    // The first with that number after the one on air, as the console's jump
    // does, so a number used twice goes forward through the show.
    int first = -1;
    for (int i = 0; i < m.count(); ++i)
        if (m.displayNumber(i) == number) {
            // With "12" at positions 3 and 8 and position 5 on air, this gives 8. Once 8 is on air
            // nothing later matches, and the loop ends with 3. A number not in the show gives -1.
            if (i > m.live())
                return i;
            if (first < 0)
                first = i;
        }
    return first;
}

Answer ShowCommands::run(const Command &c, const QString &source)
{
    if (!m_show)
        return refuse(QStringLiteral("sem apresentação em curso"));
    // Answered before the blocked check, so the state can be asked for even while the console is
    // waiting for its own answer.
    if (c.kind == Command::Kind::Status)
        return done();
    if (m_blocked)
        return refuse(QStringLiteral("a consola está a perguntar se sai da apresentação"));
    presentation::ShowModel &show = *m_show;
    const presentation::ConsoleModel &m = show.rules();
    // Only these three are held to the interval. Arm, Blackout and Mode neither wait for it nor
    // restart it, even though ending a blackout calls go() further down.
    const bool putsOnAir = c.kind == Command::Kind::Go || c.kind == Command::Kind::Back || c.kind == Command::Kind::Cue;

    int target = -1;
    if (c.kind == Command::Kind::Cue || c.kind == Command::Kind::Arm) {
        // Shown numbers are whole numbers; "085" and "85" are one.
        bool isNumber = false;
        const qlonglong n = c.number.toLongLong(&isNumber);
        // Going through a number drops leading zeros: "085" is looked up as "85". A text that is
        // no number, or a negative one, ends as -1 and is refused.
        target = isNumber && n >= 0 ? stepOfNumber(QString::number(n)) : -1;
        if (target < 0)
            return refuse(QStringLiteral("não há legenda %1").arg(c.number));
    }
    // This check and the one for Back come before admitGo(), so a command that cannot act does not
    // use up the interval and delay the next valid one.
    if (c.kind == Command::Kind::Go && m.cue() >= m.count())
        return refuse(QStringLiteral("não há mais legendas"));
    if (c.kind == Command::Kind::Back && m.live() <= 0)
        return refuse(QStringLiteral("não há legenda anterior"));
    if (putsOnAir && !admitGo(source))
        return refuse(QStringLiteral("GO ignorado: menos de %1 s depois do anterior")
                          .arg(QString::number(m_minGoMs / 1000.0, 'g', 3).replace(QLatin1Char('.'), QLatin1Char(','))));
    logCommand(QStringLiteral("Controlo: %1 por %2").arg(commandName(c), source));

    switch (c.kind) {
    case Command::Kind::Go:
        show.go();
        break;
    case Command::Kind::Back:
        // There is no step backwards in the model: the cue is put one before the live step and
        // then sent like a GO. The check above makes sure live is at least 1 here.
        show.setCue(m.live() - 1);
        show.go();
        break;
    case Command::Kind::Cue:
        show.setCue(target);
        show.go();
        break;
    case Command::Kind::Arm:
        show.setCue(target);
        break;
    case Command::Kind::Blackout: {
        // Without a value the command toggles. Asking for "off" when there is no blackout does
        // nothing and still answers Ok.
        const bool on = c.on ? *c.on : !m.black();
        if (on) {
            show.blackout();
        } else if (m.black()) {
            // Ends the blackout with the surtitle it covered, the cue kept.
            if (m.live() < 0)
                return refuse(QStringLiteral("ainda não se mostrou nenhuma legenda"));
            // Both are read before setCue() and go() change the model, as they are needed to put
            // the cue back.
            const int cue = m.cue();
            const int live = m.live();
            show.setCue(live);
            show.go();
            // With live 4 and cue 5 the cue already follows the live step and is left alone; with
            // live 4 and cue 9, armed by hand, it is set to 9 again.
            if (cue != live + 1)
                show.setCue(cue);
        }
        break;
    }
    case Command::Kind::Mode:
        // switchMode() takes no target, so it is called only when the mode differs; a repeated
        // command would otherwise switch back.
        if (m.mode() != c.mode)
            show.switchMode();
        break;
    case Command::Kind::Status:
        break;
    }
    return done();
}

} // namespace ombrel::remote

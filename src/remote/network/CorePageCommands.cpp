/*
 * Turns each order from the remote page into a core command and answers with one short sentence
 * for the page. go(), back(), blackout() and cue() all pass through run(), where sentenceOf()
 * words the outcome from the numbers that numberIn() reads.
 */
#include "remote/network/CorePageCommands.h"

namespace ombrel::remote {

namespace {

QString numberIn(const Json &step)
{
    return step.is_object() && step.contains("number") && step["number"].is_string()
               ? QString::fromStdString(step["number"].get<std::string>())
               : QString();
}

// A refusal gives its reason with a capital first letter. After a success blackout comes first,
// then the surtitle on air, then the next one: live "12" gives "No ar: 12".
QString sentenceOf(const Answer &answer)
{
    const QString reason = answer.reason();
    if (!answer.ok())
        return reason.left(1).toUpper() + reason.mid(1);
    const Json &d = answer.data;
    if (d.is_object() && d.contains("black") && d["black"].is_boolean() && d["black"].get<bool>())
        return QStringLiteral("Blackout");
    const QString live = d.is_object() && d.contains("live") ? numberIn(d["live"]) : QString();
    const QString next = d.is_object() && d.contains("next") ? numberIn(d["next"]) : QString();
    return live.isEmpty() ? QStringLiteral("A seguir: ") + next : QStringLiteral("No ar: ") + live;
}

} // namespace

CommandAnswer CorePageCommands::run(const Command &command)
{
    const Answer answer = m_core.run(command, QStringLiteral("a página remota"));
    return {answer.ok(), sentenceOf(answer)};
}

CommandAnswer CorePageCommands::go()
{
    return run({Command::Kind::Go});
}

CommandAnswer CorePageCommands::back()
{
    return run({Command::Kind::Back});
}

CommandAnswer CorePageCommands::blackout()
{
    Command c{Command::Kind::Blackout};
    c.on = true;
    return run(c);
}

CommandAnswer CorePageCommands::cue(const QString &number)
{
    Command c{Command::Kind::Arm};
    c.number = number;
    CommandAnswer answer = run(c);
    // The core's sentence would name the surtitle still on air, if there is one.
    if (answer.ok)
        answer.text = QStringLiteral("A seguir: ") + number;
    return answer;
}

} // namespace ombrel::remote

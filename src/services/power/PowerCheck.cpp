/*
 * Runs system commands under a shared time limit and reads macOS power settings from their output.
 * A failed, late or unsuccessful command yields nothing, so the matching values stay empty while
 * the others can still be filled in. The reader for the platform is picked at compile time.
 */
#include "services/power/PowerCheck.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>

namespace ombrel::app {

CommandOutput systemCommands(int budgetMs)
{
    // One deadline for every command of one read: a hanging tool must not
    // hold the start of a presentation for long.
    auto deadline = std::make_shared<QDeadlineTimer>(budgetMs);
    return [deadline](const QString &program, const QStringList &args) -> std::optional<QString> {
        if (deadline->hasExpired())
            return std::nullopt;
        QProcess process;
        // With no input to wait for, a tool that tries to read gets end of file instead of
        // blocking.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, args);
        // The remaining time is asked for again before the second wait, so time spent starting is
        // taken off the time to finish.
        if (!process.waitForStarted(int(deadline->remainingTime())) || !process.waitForFinished(int(deadline->remainingTime()))) {
            process.kill();
            // The short wait lets the killed process end before its QProcess is destroyed.
            process.waitForFinished(200);
            return std::nullopt;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(process.readAllStandardOutput());
    };
}

namespace {

// An unsigned decimal integer, optionally after "+".
std::optional<quint64> unsignedNumber(QStringView text)
{
    if (text.startsWith(QLatin1Char('+')))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    // Digits are checked by hand because toULongLong would also accept signs and surrounding
    // spaces. Overflow is caught by its ok flag.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const quint64 n = text.toULongLong(&ok);
    return ok ? std::optional<quint64>(n) : std::nullopt;
}

// pmset gives minutes; the first well-formed line for the key counts.
std::optional<quint64> pmsetMinutes(const QString &settings, const QString &key)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (const QString &line : settings.split(QLatin1Char('\n'))) {
        const QStringList words = line.split(space, Qt::SkipEmptyParts);
        // The whole first word must match, so "sleep" does not pick up "displaysleep". A leading
        // "+" is refused here, although unsignedNumber would take it.
        if (words.size() < 2 || words[0] != key || words[1].startsWith(QLatin1Char('+')))
            continue;
        // "displaysleep 10" gives 600 seconds; a malformed value lets the search go on to later
        // lines.
        if (const auto n = unsignedNumber(words[1]))
            return *n * 60;
    }
    return std::nullopt;
}

} // namespace

MacPowerCheck::MacPowerCheck(CommandOutput run) : m_run(std::move(run)) {}

Power MacPowerCheck::read() const
{
    const CommandOutput run = m_run ? m_run : systemCommands();
    Power p;
    const std::optional<QString> settings = run(QStringLiteral("pmset"), {QStringLiteral("-g")});
    // This value is already in seconds, unlike those of pmset, and is used unscaled.
    if (const auto idle = run(QStringLiteral("defaults"), {QStringLiteral("-currentHost"), QStringLiteral("read"),
                                                           QStringLiteral("com.apple.screensaver"), QStringLiteral("idleTime")}))
        p.saver = unsignedNumber(idle->trimmed());
    // A failed command leaves the battery unread; output without this phrase means false.
    if (const auto source = run(QStringLiteral("pmset"), {QStringLiteral("-g"), QStringLiteral("ps")}))
        p.battery = source->contains(QStringLiteral("'Battery Power'"));
    if (settings) {
        p.display = pmsetMinutes(*settings, QStringLiteral("displaysleep"));
        p.sleep = pmsetMinutes(*settings, QStringLiteral("sleep"));
    }
    return p;
}

std::unique_ptr<PowerCheck> systemPowerCheck()
{
#if defined(Q_OS_MACOS)
    return std::make_unique<MacPowerCheck>();
#elif defined(Q_OS_LINUX)
    return std::make_unique<LinuxPowerCheck>();
#else
    return std::make_unique<NoPowerCheck>();
#endif
}

} // namespace ombrel::app

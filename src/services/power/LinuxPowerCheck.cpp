/*
 * Works out the idle timeouts and battery state of a Linux session from sysfs, xset and the
 * running desktop's settings. The battery is read first, because it selects which GNOME keys or
 * KDE profile apply. The X server's display timeout is then merged with the desktop's, and the
 * sooner one is reported. Throughout, an empty value means unread and 0 means never, and the two
 * must not be mixed up.
 */
#include "services/power/PowerCheck.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace ombrel::app {

namespace {

// The shortest of the timeouts that are set, 0 when every readable one says
// never, nothing when none could be read.
std::optional<quint64> soonest(std::initializer_list<std::optional<quint64>> values)
{
    std::optional<quint64> out;
    for (const auto &v : values) {
        if (!v)
            continue;
        // A stored 0 gives way to whatever is read next, and a later 0 does not replace a real
        // timeout: {0, 600} and {600, 0} both give 600.
        if (!out || *out == 0 || (*v > 0 && *v < *out))
            out = *v;
    }
    return out;
}

std::optional<quint64> number(const QString &text)
{
    bool ok = false;
    const quint64 n = text.toULongLong(&ok);
    // Text that is not a number, or one too large for 64 bits, becomes unread and not 0, which
    // would claim "never".
    return ok ? std::optional<quint64>(n) : std::nullopt;
}

QString readLine(const QDir &dir, const QString &name)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Sysfs values end with a newline, so comparisons would fail without trimming. A file that
    // cannot be opened gives an empty string, which matches none of the expected words.
    return QString::fromUtf8(f.readAll()).trimmed();
}

// A discharging system battery, or batteries with every charger offline.
// Batteries of devices (mice, headsets) do not count.
std::optional<bool> onBattery(const QString &folder)
{
    const QDir dir(folder);
    // A missing folder leaves the state unknown, while an existing folder without batteries gives
    // false.
    if (folder.isEmpty() || !dir.exists())
        return std::nullopt;
    bool battery = false, discharging = false, charger = false, chargerOnline = false;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QDir supply(dir.filePath(name));
        if (readLine(supply, QStringLiteral("scope")).compare(QLatin1String("Device"), Qt::CaseInsensitive) == 0)
            continue;
        const QString type = readLine(supply, QStringLiteral("type"));
        if (type == QLatin1String("Battery")) {
            battery = true;
            discharging |= readLine(supply, QStringLiteral("status")) == QLatin1String("Discharging");
        } else if (supply.exists(QStringLiteral("online"))) {
            charger = true;
            chargerOnline |= readLine(supply, QStringLiteral("online")) == QLatin1String("1");
        }
    }
    // A connected charger outweighs a battery that reports discharging.
    if (chargerOnline)
        return false;
    // An offline charger is enough even if the battery's status is "Unknown". With no charger
    // listed, the battery itself has to say "Discharging".
    return battery && (discharging || charger);
}

struct XSettings {
    std::optional<quint64> saver;
    std::optional<quint64> display;
};

// `xset q`: the screen saver's timeout, and the first DPMS stage that is set.
// A server without DPMS never powers the display down.
XSettings xsetQuery(const QString &text)
{
    XSettings x;
    // Multiline mode lets the anchor match at the start of each line, since the timeout is in the
    // middle of the output.
    static const QRegularExpression timeout(QStringLiteral("^\\s*timeout:\\s*(\\d+)"), QRegularExpression::MultilineOption);
    if (const auto m = timeout.match(text); m.hasMatch())
        x.saver = number(m.captured(1));
    // Checked before the stage times, because those can be listed while DPMS is off. Text with
    // none of these phrases leaves the display unread.
    if (text.contains(QLatin1String("DPMS is Disabled")) || text.contains(QLatin1String("does not have the DPMS Extension"))) {
        x.display = 0;
    } else if (text.contains(QLatin1String("DPMS is Enabled"))) {
        static const QRegularExpression stages(QStringLiteral("Standby:\\s*(\\d+)\\s+Suspend:\\s*(\\d+)\\s+Off:\\s*(\\d+)"));
        // A stage of 0 is unset, so 0, 0 and 900 give 900.
        if (const auto m = stages.match(text); m.hasMatch())
            x.display = soonest({number(m.captured(1)), number(m.captured(2)), number(m.captured(3))});
    }
    return x;
}

// gsettings prints "uint32 600" for unsigned keys, "600" for int ones and
// "'suspend'" for strings.
QString gsettingsValue(const QString &text)
{
    QString v = text.trimmed();
    static const QRegularExpression typed(QStringLiteral("^(?:u?int(?:16|32|64)|byte|double)\\s+"));
    v.remove(typed);
    // The size test keeps a lone quote, which both starts and ends the text, from being treated as
    // a pair.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
        v = v.mid(1, v.size() - 2);
    return v;
}

struct DesktopSettings {
    std::optional<quint64> display;
    std::optional<quint64> sleep;
};

DesktopSettings gnome(const CommandOutput &run, bool battery)
{
    auto get = [&run](const char *schema, const QString &key) -> std::optional<QString> {
        const auto out = run(QStringLiteral("gsettings"), {QStringLiteral("get"), QString::fromLatin1(schema), key});
        return out ? std::optional<QString>(gsettingsValue(*out)) : std::nullopt;
    };
    DesktopSettings d;
    if (const auto idle = get("org.gnome.desktop.session", QStringLiteral("idle-delay")))
        d.display = number(*idle);
    const QString supply = battery ? QStringLiteral("battery") : QStringLiteral("ac");
    const char *power = "org.gnome.settings-daemon.plugins.power";
    const auto type = get(power, QStringLiteral("sleep-inactive-%1-type").arg(supply));
    // The action decides first: with "nothing" the timeout key has no effect and is not read. If
    // the action cannot be read, sleep stays unread.
    if (type && *type == QLatin1String("nothing"))
        d.sleep = 0;
    else if (type)
        if (const auto after = get(power, QStringLiteral("sleep-inactive-%1-timeout").arg(supply)))
            d.sleep = number(*after);
    return d;
}

// KDE's profiles: [AC][DPMSControl] idleTime in seconds, [AC][SuspendSession]
// idleTime in milliseconds; a missing group means the profile does not act.
DesktopSettings kde(const QString &path, bool battery)
{
    DesktopSettings d;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return d;
    const QString profile = battery ? QStringLiteral("[Battery]") : QStringLiteral("[AC]");
    QString group;
    bool profileFound = false;
    std::optional<quint64> dpms, suspend;
    std::optional<quint64> suspendType;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            group = line;
            // The prefix test accepts a header such as "[AC][DPMSControl]", so one subgroup is
            // enough to show that the profile exists.
            profileFound |= group.startsWith(profile);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
        // The full group name is compared because idleTime appears in both groups, with different
        // units.
        if (group == profile + QStringLiteral("[DPMSControl]") && key == QLatin1String("idleTime"))
            dpms = number(value);
        else if (group == profile + QStringLiteral("[SuspendSession]") && key == QLatin1String("idleTime"))
            suspend = number(value);
        else if (group == profile + QStringLiteral("[SuspendSession]") && key == QLatin1String("suspendType"))
            suspendType = number(value);
    }
    // Without this test, a file lacking the profile would be reported as never acting instead of
    // unread.
    if (!profileFound)
        return d;
    d.display = dpms.value_or(0);
    // An absent suspendType counts as 1, so the timeout applies; type 0 turns it off. An idleTime
    // of 900000 ms becomes 900 s.
    d.sleep = suspend && suspendType.value_or(1) != 0 ? *suspend / 1000 : 0;
    return d;
}

} // namespace

LinuxPowerSources LinuxPowerSources::system()
{
    // The command runner is left empty here, so read() creates one for itself.
    LinuxPowerSources s;
    s.powerSupplyDir = QStringLiteral("/sys/class/power_supply");
    s.kdeProfiles = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("powermanagementprofilesrc"));
    s.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // Under Wayland the X server is only a guest: its screen saver blanks nothing.
    s.x11 = qEnvironmentVariableIsSet("DISPLAY")
            && qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) != 0;
    return s;
}

LinuxPowerCheck::LinuxPowerCheck(LinuxPowerSources sources) : m_sources(std::move(sources)) {}

Power LinuxPowerCheck::read() const
{
    // A new runner for each read starts a fresh time budget; a stored one would carry its expired
    // deadline into later reads.
    const CommandOutput run = m_sources.run ? m_sources.run : systemCommands();
    Power p;
    p.battery = onBattery(m_sources.powerSupplyDir);
    XSettings x;
    if (m_sources.x11)
        if (const auto q = run(QStringLiteral("xset"), {QStringLiteral("q")}))
            x = xsetQuery(*q);
    p.saver = x.saver;

    // Only the running desktop's own settings count: GNOME's keys are often
    // installed, and mean nothing, under other desktops.
    const QStringList desktops = m_sources.desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The variable may list several names: "ubuntu:GNOME" matches GNOME, whatever the letter case.
    auto runs = [&desktops](const char *name) {
        return std::any_of(desktops.begin(), desktops.end(),
                           [name](const QString &d) { return d.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; });
    };
    DesktopSettings desktop;
    // An unread battery state selects the mains settings. Other desktops leave these values empty,
    // so just the X server's remain.
    if (runs("GNOME") || runs("Unity"))
        desktop = gnome(run, p.battery.value_or(false));
    else if (runs("KDE"))
        desktop = kde(m_sources.kdeProfiles, p.battery.value_or(false));
    // X at 600 with the desktop at 300 gives 300, and a "never" from one side yields to a timeout
    // from the other.
    p.display = soonest({x.display, desktop.display});
    p.sleep = desktop.sleep;
    return p;
}

} // namespace ombrel::app

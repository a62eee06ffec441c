/*
 * Writes the show's position as JSON for a following computer and reads it back into a Mirrored on
 * the other side. The two directions share the key names and the table of changes, so a key
 * altered on one side only would be read as absent. Reading fails only when the message is not a
 * state with a follow object; missing fields get defaults.
 */
#include "remote/follow/FollowWire.h"

namespace ombrel::remote::follow {

using presentation::ShowChange;

namespace {

struct ChangeName {
    ShowChange change;
    const char *key;
};
// Serves both lookups below, so a new ShowChange needs a row here or it travels as "again".
constexpr ChangeName changeNames[] = {
    {ShowChange::Start, "start"}, {ShowChange::Go, "go"},         {ShowChange::Blackout, "blackout"},
    {ShowChange::Cue, "cue"},     {ShowChange::Mode, "mode"},     {ShowChange::Picture, "picture"},
    {ShowChange::Test, "test"},   {ShowChange::Mark, "mark"},     {ShowChange::Again, "again"},
};

} // namespace

QString changeKey(ShowChange change)
{
    for (const ChangeName &n : changeNames)
        if (n.change == change)
            return QLatin1String(n.key);
    return QStringLiteral("again");
}

ShowChange changeOf(const QString &key)
{
    for (const ChangeName &n : changeNames)
        if (key == QLatin1String(n.key))
            return n.change;
    // A key this side does not know is read as Again, and the rest of the state is still used.
    return ShowChange::Again;
}

QJsonObject followJson(const presentation::ShowState &s, const Epoch &epoch, bool following)
{
    return {{QStringLiteral("live"), s.onAir.allIndex},
            {QStringLiteral("cue"), s.next.allIndex},
            {QStringLiteral("mode"), s.mode == presentation::ConsoleMode::Ppt ? QStringLiteral("ppt") : QStringLiteral("focon")},
            {QStringLiteral("black"), s.black},
            {QStringLiteral("jump"), s.jump},
            {QStringLiteral("shown"), s.shown},
            {QStringLiteral("blacks"), s.blacks},
            {QStringLiteral("change"), changeKey(s.change)},
            {QStringLiteral("epoch"), epochJson(epoch)},
            {QStringLiteral("following"), following}};
}

std::optional<Mirrored> mirroredFromJson(const QJsonObject &state)
{
    const QJsonValue f = state.value(QStringLiteral("follow"));
    if (state.value(QStringLiteral("type")).toString() != QLatin1String("state") || !f.isObject())
        return std::nullopt;
    const QJsonObject o = f.toObject();
    Mirrored m;
    // These three come from the enclosing state message and not from its follow object. JSON
    // numbers pass through a double, which holds whole numbers exactly up to 2^53.
    m.seq = quint64(state.value(QStringLiteral("seq")).toDouble());
    m.serverMs = qint64(state.value(QStringLiteral("serverMs")).toDouble());
    m.onAir = state.value(QStringLiteral("number")).toString();
    // Anything other than "ppt", including a missing mode, is read as Focon.
    m.position.mode = o.value(QStringLiteral("mode")).toString() == QLatin1String("ppt") ? presentation::ConsoleMode::Ppt
                                                                                         : presentation::ConsoleMode::Focon;
    // An absent index becomes -1, which keeps it apart from 0, a real first position.
    m.position.liveAll = o.value(QStringLiteral("live")).toInt(-1);
    m.position.cueAll = o.value(QStringLiteral("cue")).toInt(-1);
    // Without a value the picture counts as black, unlike the flags and counters below, which fall
    // back to false or 0.
    m.position.black = o.value(QStringLiteral("black")).toBool(true);
    m.position.jump = o.value(QStringLiteral("jump")).toString();
    m.position.shown = o.value(QStringLiteral("shown")).toInt();
    m.position.blacks = o.value(QStringLiteral("blacks")).toInt();
    m.change = changeOf(o.value(QStringLiteral("change")).toString());
    m.epoch = epochFromJson(o.value(QStringLiteral("epoch")).toObject());
    m.following = o.value(QStringLiteral("following")).toBool();
    return m;
}

} // namespace ombrel::remote::follow

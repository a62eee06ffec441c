/*
 * Boils a show down to hashes that two computers can exchange and compare without sending the
 * script itself. identityOf() builds the identity, identityJson() and identityFromJson() carry it
 * over the link, and differences() puts what does not match into sentences for the operator. Both
 * computers must hash exactly the same bytes, so a change to what goes into a hash makes equal
 * shows look different until both run it.
 */
#include "remote/follow/ShowIdentity.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <nlohmann/json.hpp>

namespace ombrel::remote::follow {

namespace {

QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Numbers named in one sentence; past a dozen the rest are only counted.
constexpr int namedNumbers = 12;

// With 15 numbers it gives the first twelve and then " e mais 3".
QString numberList(const QStringList &numbers)
{
    QStringList named = numbers.mid(0, namedNumbers);
    QString out = named.join(QStringLiteral(", "));
    if (numbers.size() > namedNumbers)
        out += QStringLiteral(" e mais %1").arg(numbers.size() - namedNumbers);
    return out;
}

QString counted(qsizetype n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

ShowIdentity identityOf(const QString &scriptText, const QString &profileName, const Json &profile,
                        const presentation::SurtitleLetter &letter, const QList<presentation::Step> &all)
{
    ShowIdentity id;
    id.script = sha(scriptText.toUtf8());
    id.profileName = profileName;
    id.letter = QStringLiteral("%1 %2").arg(letter.key).arg(letter.weight);
    // The record keeps its keys in the order they were read; sorted here, the
    // same profile hashes the same whichever file or store it came from.
    const std::string sorted = nlohmann::json::parse(profile.dump()).dump();
    // The letter goes into this hash as well, so another letter alone changes it; differences()
    // counts on that. The dump escapes line breaks inside strings, so the '\n' cannot be mistaken
    // for part of the profile.
    id.profile = sha(QByteArray::fromStdString(sorted) + '\n' + id.letter.toUtf8());
    for (const presentation::Step &s : all) {
        if (s.frame)
            continue;
        const QString number = QString::number(s.focon ? *s.focon : s.num);
        // A step with `tira` set is hashed by a fixed mark: its lines do not count, and it does
        // not pass for a surtitle with no lines.
        const QString lines = s.tira ? QStringLiteral("[TIRA]") : s.lines.join(QLatin1Char('\n'));
        id.surtitles.push_back({number, sha(lines.toUtf8()).left(16)});
    }
    return id;
}

QJsonObject identityJson(const ShowIdentity &id)
{
    // Two arrays side by side, the same index for the same surtitle, so both must be filled in
    // step order.
    QJsonArray numbers, lines;
    for (const ShowIdentity::Surtitle &s : id.surtitles) {
        numbers.append(s.number);
        lines.append(s.lines);
    }
    return {{QStringLiteral("type"), QStringLiteral("identity")},
            {QStringLiteral("script"), id.script},
            {QStringLiteral("profileName"), id.profileName},
            {QStringLiteral("profile"), id.profile},
            {QStringLiteral("letter"), id.letter},
            {QStringLiteral("numbers"), numbers},
            {QStringLiteral("lines"), lines}};
}

std::optional<ShowIdentity> identityFromJson(const QJsonObject &o)
{
    if (o.value(QStringLiteral("type")).toString() != QLatin1String("identity"))
        return std::nullopt;
    ShowIdentity id;
    id.script = o.value(QStringLiteral("script")).toString();
    id.profileName = o.value(QStringLiteral("profileName")).toString();
    id.profile = o.value(QStringLiteral("profile")).toString();
    id.letter = o.value(QStringLiteral("letter")).toString();
    const QJsonArray numbers = o.value(QStringLiteral("numbers")).toArray();
    const QJsonArray lines = o.value(QStringLiteral("lines")).toArray();
    // Arrays of unequal length cannot be paired again, and without a script hash there is nothing
    // to compare. Two empty arrays are accepted; other missing fields read as empty strings.
    if (numbers.size() != lines.size() || id.script.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < numbers.size(); ++i)
        id.surtitles.push_back({numbers[i].toString(), lines[i].toString()});
    return id;
}

QStringList differences(const ShowIdentity &here, const ShowIdentity &main)
{
    QStringList out;
    // Surtitles are looked at only when the script hashes differ, as equal scripts have equal
    // surtitles.
    if (here.script != main.script) {
        // Matched by number and, for numbers used twice, by their order.
        auto keyed = [](const QList<ShowIdentity::Surtitle> &list) {
            QHash<QString, QStringList> byNumber;
            for (const ShowIdentity::Surtitle &s : list)
                byNumber[s.number] << s.lines;
            return byNumber;
        };
        const QHash<QString, QStringList> mine = keyed(here.surtitles), theirs = keyed(main.surtitles);
        QStringList differing;
        QSet<QString> seen;
        auto visit = [&](const QList<ShowIdentity::Surtitle> &order) {
            for (const ShowIdentity::Surtitle &s : order) {
                if (seen.contains(s.number))
                    continue;
                seen.insert(s.number);
                // A number that one side lacks gives an empty list there, so it counts as
                // different too.
                if (mine.value(s.number) != theirs.value(s.number))
                    differing << s.number;
            }
        };
        // The main one's order comes first; the second pass adds only the numbers found here
        // alone, since `seen` skips the rest.
        visit(main.surtitles);
        visit(here.surtitles);
        QString sentence = QStringLiteral("o guião deste computador não é o mesmo: ");
        if (!differing.isEmpty())
            sentence += counted(differing.size(), "legenda diferente", "legendas diferentes")
                        + QStringLiteral(" (") + numberList(differing) + QLatin1Char(')');
        else
            sentence += QStringLiteral("as legendas são as mesmas, mas não as notas, o cabeçalho ou os números guardados");
        // The totals are added only when they differ, for instance 98 here and 100 on the main
        // one.
        if (here.surtitles.size() != main.surtitles.size())
            sentence += QStringLiteral("; %1 aqui, %2 no principal").arg(here.surtitles.size()).arg(main.surtitles.size());
        out << sentence;
    }
    // One sentence at most about the profile. Its values are compared only under the same name and
    // letter: another letter changes the profile hash by itself and would be told twice, here and
    // in the sentence below.
    if (here.profileName != main.profileName)
        out << QStringLiteral("o perfil ativo não é o mesmo: «%1» aqui, «%2» no principal").arg(here.profileName, main.profileName);
    else if (here.profile != main.profile && here.letter == main.letter)
        out << QStringLiteral("o perfil ativo «%1» não tem os mesmos valores que no principal").arg(here.profileName);
    if (here.letter != main.letter)
        out << QStringLiteral("a letra não é a mesma: %1 aqui, %2 no principal").arg(here.letter, main.letter);
    return out;
}

} // namespace ombrel::remote::follow

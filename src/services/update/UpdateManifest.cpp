/*
 * Turns the update server's answer into a checked manifest, orders version texts, and words and
 * classifies the failures of a check. parseManifest() lets through a version that parseVersion()
 * can read, but keeps the platform entries as raw JSON; target() checks the one entry asked for.
 * Failures travel as plain Portuguese text, so the functions that word them and
 * checkFailureKind(), which reads them back, share their wording: change one without the other and
 * a failure lands in the wrong class.
 */
#include "services/update/UpdateManifest.h"

#include "services/JsonRead.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace ombrel::app {

namespace {

// A missing key and a value of another type both give a null string. The type is tested first
// because get<std::string>() throws on anything but a string.
QString textAt(const Json &o, const char *key)
{
    return o.contains(key) && o[key].is_string() ? QString::fromStdString(o[key].get<std::string>()) : QString();
}

struct Version {
    QList<int> numbers;
    QString pre;
};

std::optional<Version> parseVersion(const QString &text)
{
    // One to four groups of at most nine digits, so the largest, 999999999, still fits an int and
    // toInt() cannot overflow. "v1.2" and "1.0.0-beta.1" match; "1.0.0-rc-1" does not, since the
    // suffix takes no second hyphen.
    static const QRegularExpression form(QStringLiteral("^v?(\\d{1,9}(?:\\.\\d{1,9}){0,3})(?:-([0-9A-Za-z.]+))?$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    Version v;
    for (const QString &n : m.captured(1).split(QLatin1Char('.')))
        v.numbers << n.toInt();
    // "1.2" becomes 1.2.0.
    while (v.numbers.size() < 3)
        v.numbers << 0;
    v.pre = m.captured(2);
    return v;
}

} // namespace

std::optional<int> compareVersions(const QString &a, const QString &b)
{
    const auto va = parseVersion(a), vb = parseVersion(b);
    if (!va || !vb)
        return std::nullopt;
    // value(i) gives 0 past the end, so 1.2.3 equals 1.2.3.0. For "0.9.5" and "0.11.0" the second
    // round compares 9 with 11 as numbers and gives -1.
    for (int i = 0; i < std::max(va->numbers.size(), vb->numbers.size()); ++i) {
        const int x = va->numbers.value(i), y = vb->numbers.value(i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (va->pre == vb->pre)
        return 0;
    // With equal numbers, the one without a suffix is the release and comes after its
    // pre-releases.
    if (va->pre.isEmpty())
        return 1;
    if (vb->pre.isEmpty())
        return -1;
    return va->pre < vb->pre ? -1 : 1;
}

std::optional<UpdateTarget> UpdateManifest::target(const char *name) const
{
    // The order matters: operator[] on a const object needs the key to be there, so contains()
    // goes first.
    if (!platforms.is_object() || !platforms.contains(name) || !platforms[name].is_object())
        return std::nullopt;
    const Json &entry = platforms[name];
    UpdateTarget t;
    // StrictMode makes a malformed address invalid instead of repairing it, and the check below
    // then turns it down.
    t.url = QUrl(textAt(entry, "url"), QUrl::StrictMode);
    t.signature = textAt(entry, "signature");
    // The size is optional: when it is missing or not an integer, it stays unset and the target is
    // still good.
    if (entry.contains("size") && entry["size"].is_number_integer())
        t.size = integerOf<qint64>(entry["size"]);
    // An entry without a signature counts as no target at all, so install() stops before it
    // downloads something verify() would have to refuse.
    if (!t.url.isValid() || (t.url.scheme() != QLatin1String("https") && t.url.scheme() != QLatin1String("http"))
        || t.signature.isEmpty())
        return std::nullopt;
    return t;
}

Result<UpdateManifest> parseManifest(const QByteArray &bytes)
{
    // Measured before parsing, so an oversized answer costs no parse. The division drops the
    // remainder: 2621440 bytes are reported as 2 MB.
    if (bytes.size() > maxManifestBytes)
        return fail(QStringLiteral("a informação de versões é grande demais (%1 MB)").arg(bytes.size() / (1024 * 1024)));
    std::optional<Json> read = parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read)
        return fail(QStringLiteral("o servidor não deu uma informação de versões válida (not valid release JSON)"));
    Json doc = std::move(*read);
    // "platforms" may be absent, but when present it must be an object; a version of another type
    // than text ends the reading here.
    if (!doc.is_object() || !doc.contains("version") || !doc["version"].is_string()
        || (doc.contains("platforms") && !doc["platforms"].is_object()))
        return fail(QStringLiteral("o servidor não deu uma informação de versões válida (not valid release JSON)"));
    UpdateManifest m;
    m.version = textAt(doc, "version");
    // An unreadable version is refused now, so a manifest that got through has one
    // compareVersions() can use. The message quotes at most 40 characters of what the server sent.
    if (!parseVersion(m.version))
        return fail(QStringLiteral("a versão anunciada não é uma versão: ") + m.version.left(40));
    m.notes = textAt(doc, "notes");
    m.pubDate = textAt(doc, "pub_date");
    // Without "platforms" an empty object is stored, and target() then finds no entry for any
    // name.
    m.platforms = doc.contains("platforms") ? doc["platforms"] : Json::object();
    return m;
}

QString cleanNotes(const QString &notes)
{
    // The order of the replacements below counts: bold goes before emphasis, so the double stars
    // are gone when single ones are looked for.
    static const QRegularExpression heading(QStringLiteral("^###\\s*"), QRegularExpression::MultilineOption);
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    // A star opens emphasis at a line start, after white space or after "(", and with no space
    // behind it. "(*novo*)" becomes "(novo)", while "2*3*4" and a list line "* item" stay as they
    // are.
    static const QRegularExpression emphasis(QStringLiteral("(^|[\\s(])\\*(\\S[^*]*?)\\*"),
                                             QRegularExpression::MultilineOption);
    QString out = notes;
    out.replace(heading, QString());
    out.replace(bold, QStringLiteral("\\1"));
    out.replace(code, QStringLiteral("\\1"));
    out.replace(emphasis, QStringLiteral("\\1\\2"));
    return out.trimmed();
}

QString httpFailureText(int status)
{
    return QStringLiteral("o servidor respondeu com o erro HTTP %1").arg(status);
}

QString noConnectionText(const QString &detail)
{
    return QStringLiteral("sem ligação: ") + detail;
}

QString timedOutText()
{
    return QStringLiteral("o servidor não respondeu a tempo");
}

QString tooSlowText()
{
    return QStringLiteral("o servidor responde devagar demais");
}

QString notAManifestText(const QString &what)
{
    return QStringLiteral("a resposta é %1, não uma informação de versões (not valid release JSON)").arg(what);
}

CheckFailure checkFailureKind(const QString &error)
{
    // Whole numbers, anywhere in the text: "o erro HTTP 404" from httpFailureText() matches,
    // "4040" does not. This test runs before the ones on the wording.
    static const QRegularExpression nothing(QStringLiteral("\\b(404|403)\\b"));
    if (nothing.match(error).hasMatch())
        return CheckFailure::NothingThere;
    // "sem ligação: …" from the client, "sem servidor de atualizações configurado".
    if (error.startsWith(u"sem ") || error == timedOutText() || error == tooSlowText())
        return CheckFailure::NoConnection;
    return CheckFailure::BadAnswer;
}

bool serverHasNothing(const QString &error)
{
    return checkFailureKind(error) == CheckFailure::NothingThere;
}

QString checkFailureReason(const QString &error)
{
    switch (checkFailureKind(error)) {
    case CheckFailure::NothingThere:
        return QStringLiteral("o servidor de atualizações não tem informação sobre versões novas");
    case CheckFailure::NoConnection:
        if (error == timedOutText())
            return QStringLiteral("o servidor de atualizações não respondeu a tempo");
        if (error == tooSlowText())
            return QStringLiteral("o servidor de atualizações responde devagar demais");
        // Other texts of this class, such as "sem servidor de atualizações configurado", already
        // read well and go out unchanged.
        if (!error.startsWith(u"sem ligação"))
            return error;
        return QStringLiteral("sem ligação ao servidor de atualizações (sem internet?)");
    case CheckFailure::BadAnswer:
        break;
    }
    // The marker the server-side patterns look for is no reading for people.
    QString detail = error;
    // Must match, space and brackets included, the ending that parseManifest() and
    // notAManifestText() write; otherwise the marker shows up in the message.
    detail.remove(QStringLiteral(" (not valid release JSON)"));
    return QStringLiteral("resposta errada do servidor de atualizações: ") + detail;
}

} // namespace ombrel::app

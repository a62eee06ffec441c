/*
 * Wraps one Hunspell instance for a pair of dictionary files and moves words between Unicode and
 * the dictionary's encoding. open() is the only way to get a speller: it loads the files, then
 * settles the codec that encoded() and suggestions() use for every later conversion. Lookups pass
 * through encoded(), and a word that cannot be written in that encoding never reaches Hunspell.
 */
#include "services/spelling/Speller.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <hunspell.hxx>

namespace ombrel::spelling {

namespace {

constexpr QChar typographicApostrophe = u'\u2019';

} // namespace

QByteArray codecName(const QString &hunspellEncoding)
{
    QString name = hunspellEncoding.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("ISO8859-1"); // Hunspell's own default without a SET line
    // The prefix is 12 characters long, so the slice leaves just the code page number.
    if (name.startsWith(QLatin1String("microsoft-cp"), Qt::CaseInsensitive))
        name = QStringLiteral("windows-") + name.sliced(12);
    const QByteArray codec = name.toLatin1();
    // Building an encoder is the test of whether Qt knows the name. The empty result is what
    // open() turns into a failure.
    return QStringEncoder(codec.constData()).isValid() ? codec : QByteArray();
}

Result<std::shared_ptr<Speller>> Speller::open(const DictionaryFiles &files)
{
    if (!QFileInfo(files.aff).isReadable() || !QFileInfo(files.dic).isReadable())
        return fail(QStringLiteral("dicionário %1 ilegível").arg(files.name));
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<Speller> speller(new Speller);
    speller->m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(files.aff).constData(),
                                                     QFile::encodeName(files.dic).constData());
    speller->m_name = files.name;
    speller->m_encoding = QString::fromStdString(speller->m_hunspell->get_dict_encoding());
    speller->m_codec = codecName(speller->m_encoding);
    speller->m_utf8 = speller->m_codec.compare("UTF-8", Qt::CaseInsensitive) == 0;
    if (speller->m_codec.isEmpty())
        return fail(QStringLiteral("dicionário %1 numa codificação desconhecida (%2)").arg(files.name, speller->m_encoding));
    return speller;
}

// Defined here because the unique_ptr needs the complete Hunspell class to delete it, and the
// header only declares it.
Speller::~Speller() = default;

bool Speller::knownAsIs(const QString &word) const
{
    const std::optional<std::string> bytes = encoded(word);
    return bytes && m_hunspell->spell(*bytes);
}

std::optional<std::string> Speller::encoded(const QString &word) const
{
    if (m_utf8)
        return word.toStdString();
    // A fresh encoder for each word, so that an error from an earlier word cannot carry over.
    QStringEncoder encode(m_codec.constData());
    const QByteArray bytes = encode(word);
    if (encode.hasError())
        return std::nullopt;
    return bytes.toStdString();
}

bool Speller::known(const QString &word) const
{
    // An empty word counts as known, so it is never reported as a mistake.
    if (word.isEmpty())
        return true;
    if (knownAsIs(word))
        return true;
    // The word is tried as typed first. In an ISO8859-1 dictionary "d’água" has no encoding and
    // fails there; "d'água" is then looked up.
    if (word.contains(typographicApostrophe)) {
        QString straight = word;
        straight.replace(typographicApostrophe, u'\'');
        return knownAsIs(straight);
    }
    return false;
}

QStringList Speller::suggestions(const QString &word, int max) const
{
    QString asked = word;
    asked.replace(typographicApostrophe, u'\'');
    const std::optional<std::string> bytes = encoded(asked);
    if (!bytes)
        return {};
    QStringList out;
    for (const std::string &s : m_hunspell->suggest(*bytes)) {
        QStringDecoder decode(m_codec.constData());
        const QString suggestion = decode(QByteArray::fromStdString(s));
        // Suggestions that do not decode, are empty or repeat an earlier one are skipped and do
        // not count towards max.
        if (!decode.hasError() && !suggestion.isEmpty() && !out.contains(suggestion))
            out << suggestion;
        if (out.size() >= max)
            break;
    }
    return out;
}

void Speller::add(const QString &word)
{
    const std::optional<std::string> bytes = encoded(word);
    // A word that is empty or has no encoding is dropped silently. The rest go into Hunspell's
    // run-time word list; the dictionary files stay untouched.
    if (bytes && !bytes->empty())
        m_hunspell->add(*bytes);
}

} // namespace ombrel::spelling

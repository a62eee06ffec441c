/*
 * Loads and saves a script's own word list and answers whether a word is covered by it. Reading
 * and writing both drop blanks and repeats, and report a failure as a short message with the
 * file's name. WordSet keeps the words in order of arrival beside three hash sets, which add fills
 * together so that contains needs only lookups.
 */
#include "services/spelling/ProductionWords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace ombrel::spelling {

QString productionWordsPath(const QString &scriptPath)
{
    if (scriptPath.isEmpty())
        return {};
    // Only the last extension goes: "Carmen.v2.ombrel" gives "Carmen.v2.palavras.txt".
    const QFileInfo info(scriptPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".palavras.txt"));
}

Result<QStringList> readProductionWords(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QStringList{};
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("não foi possível ler %1").arg(QFileInfo(path).fileName()));
    QStringList words;
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left here would stick to the first word, or hide a "#" at the start.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Trimming also removes the "\r" of Windows line ends. NFC gives an accented letter one
        // spelling, so the repeat test sees equal words as equal.
        const QString word = line.trimmed().toString().normalized(QString::NormalizationForm_C);
        if (word.isEmpty() || word.startsWith(u'#') || words.contains(word))
            continue;
        words << word;
    }
    return words;
}

Status writeProductionWords(const QString &path, const QStringList &words)
{
    QStringList sorted;
    for (const QString &w : words) {
        const QString word = w.trimmed();
        if (!word.isEmpty() && !sorted.contains(word))
            sorted << word;
    }
    // Different words may compare equal in a locale; the plain comparison then decides, so the
    // file's order stays the same between saves.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        const int c = QString::localeAwareCompare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    // The new text replaces the old file only at commit(), so an earlier failure leaves the
    // previous list intact.
    QSaveFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("não foi possível escrever %1").arg(name));
    QByteArray bytes;
    for (const QString &w : sorted)
        bytes += w.toUtf8() + '\n';
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail(QStringLiteral("não foi possível escrever %1").arg(name));
    return Done{};
}

WordSet::WordSet(const QStringList &words)
{
    for (const QString &w : words)
        add(w);
}

void WordSet::add(const QString &word)
{
    if (word.isEmpty() || m_exact.contains(word))
        return;
    m_words << word;
    m_exact.insert(word);
    // Only small-letter entries go in here, so "Carmen" in the list does not make "carmen"
    // accepted.
    if (word == word.toLower())
        m_lower.insert(word);
    m_upper.insert(word.toUpper());
}

// Compares characters as given, without normalizing, so the word must be composed the same way as
// the entries.
bool WordSet::contains(const QString &word) const
{
    if (m_exact.contains(word))
        return true;
    if (word.isEmpty())
        return false;
    if (word == word.toUpper() && m_upper.contains(word))
        return true;
    // "Lisboeta" at the start of a sentence, for the entry "lisboeta".
    const QString rest = word.sliced(1);
    // Only the first letter may be a capital: "LisBoeta" fails on its rest, even with "lisboeta"
    // in the list.
    return word.at(0).isUpper() && rest == rest.toLower() && m_lower.contains(word.toLower());
}

} // namespace ombrel::spelling

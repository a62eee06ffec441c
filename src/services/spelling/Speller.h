#pragma once
// One Hunspell dictionary. Hunspell speaks the dictionary's own encoding
// (its "SET" line: UTF-8, ISO8859-1, KOI8-R…); words go in and suggestions
// come out through that encoding, so the rest of the program sees Unicode.
// Not thread-safe: one thread at a time uses a speller (it may be made on
// another thread and handed over).
#include "script/Result.h"
#include "services/spelling/Dictionaries.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

class Hunspell;

namespace ombrel::spelling {

class Speller {
public:
    // Fails with a short Portuguese reason when the files cannot be read or
    // their encoding is unknown.
    static Result<std::shared_ptr<Speller>> open(const DictionaryFiles &files);
    ~Speller();
    Speller(const Speller &) = delete;
    Speller &operator=(const Speller &) = delete;

    const QString &name() const { return m_name; }
    // The encoding named by the dictionary, as Hunspell reports it.
    const QString &encoding() const { return m_encoding; }

    // A word the dictionary does not know, or cannot even spell in its
    // encoding, is unknown. Typographic apostrophes count as straight ones.
    bool known(const QString &word) const;
    QStringList suggestions(const QString &word, int max = 6) const;
    // Accepted from now on, in the cases Hunspell allows for it
    // ("Carmen" also as "CARMEN", never as "carmen").
    void add(const QString &word);

private:
    Speller() = default;
    bool knownAsIs(const QString &word) const;
    // The word in the dictionary's encoding; none when it has no spelling there.
    std::optional<std::string> encoded(const QString &word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_name;
    QString m_encoding;
    QByteArray m_codec;   // the name Qt knows the encoding by
    bool m_utf8 = false;
};

// Qt's name for an encoding as Hunspell names it ("microsoft-cp1251" →
// "windows-1251"); empty when Qt cannot convert it.
QByteArray codecName(const QString &hunspellEncoding);

} // namespace ombrel::spelling

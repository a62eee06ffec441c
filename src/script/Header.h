#pragma once
// The header block ("#=" lines) identifying the production, and what is
// made of it: the cover of the slides and the proposed file name.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace ombrel::script {

// Header fields by key ("titulo", "producao", "ano", "atos", "versao",
// "local" or any other label's key), in the order their keys first appear.
class HeadFields {
public:
    QString value(const QString &key) const;   // empty when absent
    bool contains(const QString &key) const;
    void set(const QString &key, const QString &value);
    const QList<std::pair<QString, QString>> &items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }
    friend bool operator==(const HeadFields &, const HeadFields &) = default;

private:
    QList<std::pair<QString, QString>> m_items;
};

// A label as a key: accents dropped (NFD without U+0300..U+036F), trimmed,
// lower-cased. "Título" -> "titulo".
QString headerKey(QStringView label);

// True for a line of the form "#=", label, ":", value.
bool isHeaderLine(QStringView line);

// Fields of "#=" lines; lines without a colon give nothing; a later line
// with the same key wins.
HeadFields headerFields(const QStringList &lines);

// Up to three lines for the cover slide: title; production, year, acts and
// version joined by " | "; venue. Empty lines left out.
QStringList coverLines(const HeadFields &head);

// "A-Traviata_TMRV_2027_Sala-Grande_I-II_Acto_v3.ombrel" from the header;
// "Sem título.ombrel" without a usable title.
QString proposeFileName(const HeadFields &head);
QString untitledName();

// The header lines a new script starts with, ending in a blank line and an
// empty last line.
QString headerTemplate();

// A replacement of the characters [from, to) of the script by `text`.
struct TextEdit {
    qsizetype from = 0;
    qsizetype to = 0;
    QString text;
    QString applied(const QString &script) const;
    friend bool operator==(const TextEdit &, const TextEdit &) = default;
};

// Header changes by label; std::nullopt removes the field.
using HeadChanges = QList<std::pair<QString, std::optional<QString>>>;

// The one edit that applies `changes` to the header of `script` (none when
// nothing would change the text). The editor applies it as one undo step.
std::optional<TextEdit> headFieldsEdit(const QString &script, const HeadChanges &changes);

} // namespace ombrel::script

#pragma once
// A small pull reader for the parts of a package: start and end tags (an
// empty element gives both), attributes and text, over UTF-8 bytes without
// building a string per character. Comments, processing instructions and
// the document type are passed over; CDATA is text. It stops at the first
// fault (a tag that does not close, an end tag that does not match, an
// unknown entity, an element left open at the end), after what came before.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

namespace ombrel::exchange {

class XmlScan {
public:
    enum Token { Start, End, Text, Done, Fault };

    // `xml` must outlive the reader. UTF-16 parts (with a byte order mark)
    // and parts declaring another encoding are turned into UTF-8 first.
    explicit XmlScan(const QByteArray &xml);

    Token next();
    Token token() const { return m_token; }
    bool atEnd() const { return m_token == Done || m_token == Fault; }
    bool isStart() const { return m_token == Start; }
    bool isEnd() const { return m_token == End; }

    // Of the current start or end tag: "p:sp", and its part after the colon.
    QByteArrayView qualifiedName() const { return m_name; }
    QByteArrayView localName() const;
    // An attribute of the current start tag by qualified name; null if absent.
    QString attribute(QByteArrayView name) const;
    bool hasAttribute(QByteArrayView name) const;
    // The current text token.
    QString text() const;
    // From a start tag: the text of everything inside it, up to its end tag.
    QString elementText();

private:
    struct Attribute {
        QByteArrayView name;
        QByteArrayView raw; // entities not yet replaced
    };
    Token fail() { return m_token = Fault; }
    bool skipPast(const char *marker);
    Token readTag();
    Token readText();
    // Replaces entities and normalises line ends (in attribute values all
    // white space becomes a blank); false on an unknown entity.
    static bool decodeInto(QByteArrayView raw, QString &out, bool inAttribute);

    QByteArray m_converted; // when the part was not UTF-8
    const char *m_p = nullptr;
    const char *m_end = nullptr;
    Token m_token = Done;
    QByteArrayView m_name;
    QByteArrayView m_textRaw;
    bool m_textIsCdata = false;
    bool m_pendingEnd = false; // after an empty element's start
    std::vector<Attribute> m_attributes;
    std::vector<QByteArrayView> m_open;
};

} // namespace ombrel::exchange

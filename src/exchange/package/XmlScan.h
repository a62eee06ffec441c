#pragma once
// A small pull reader for the parts of a package: start and end tags (an
// empty element gives both), attributes and text, over UTF-8 bytes without
// building a string per character. Comments, processing instructions and
// the document type are passed over; CDATA is text. It stops at the first
// fault (a tag that does not close, an end tag that does not match, an
// unknown entity, an element left open at the end, a prefix nobody
// declared), after what came before.
//
// Names are matched by namespace (see Namespaces.h). Markup compatibility
// is resolved as it is read: of an mc:AlternateContent only the first
// mc:Choice whose required namespaces are understood, or else the
// mc:Fallback, is given, without the wrappers, so that nothing is read twice.
#include "Namespaces.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <string_view>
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
    QByteArrayView localName() const { return m_local; }
    // Its namespace, and the URI as the part declared it (empty for none).
    ns::Id namespaceId() const { return m_ns; }
    QByteArrayView namespaceUri() const { return m_uri; }
    // True for an element `local` of namespace `space`, whatever its prefix.
    bool is(ns::Id space, std::string_view local) const;
    // An attribute of the current start tag by qualified name; null if absent.
    QString attribute(QByteArrayView name) const;
    bool hasAttribute(QByteArrayView name) const;
    // An attribute by namespace and local name (ns::None: an unprefixed one).
    QString attribute(ns::Id space, QByteArrayView local) const;
    // The current text token.
    QString text() const;
    // From a start tag: the text of everything inside it, up to its end tag.
    QString elementText();

private:
    struct Attribute {
        QByteArrayView name;
        QByteArrayView raw; // entities not yet replaced
    };
    struct Binding {
        QByteArrayView prefix; // empty for the default namespace
        QByteArray uri;
        ns::Id id;
    };
    struct Open {
        QByteArrayView name;
        ns::Id id;
        QByteArrayView uri;
        size_t bindings; // how many bindings were in force before it
    };
    struct Alternative {
        size_t depth;     // of the mc:AlternateContent in m_open
        bool chosen;      // a Choice or the Fallback has been given
    };
    Token fail() { return m_token = Fault; }
    Token nextRaw();
    // The namespaces the current start tag declares, and its own; false for
    // a prefix that is not declared.
    bool bindNamespaces();
    const Binding *lookup(QByteArrayView prefix) const;
    ns::Id idOfPrefix(QByteArrayView prefix) const;
    bool understood(const QString &required) const;
    void skipElement();
    void closeElement();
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
    QByteArrayView m_local;
    QByteArrayView m_textRaw;
    bool m_textIsCdata = false;
    bool m_pendingEnd = false; // after an empty element's start
    ns::Id m_ns = ns::None;
    QByteArrayView m_uri;
    std::vector<Attribute> m_attributes;
    std::vector<Open> m_open;
    std::vector<Binding> m_bindings;
    std::vector<Alternative> m_alternatives;
};

} // namespace ombrel::exchange

/*
 * Reads XML by pulling one token at a time from a UTF-8 buffer: next() filters what nextRaw()
 * finds, and nextRaw() hands tags to readTag() and character data to readText(). Open elements and
 * namespace bindings sit on two stacks that closeElement() unwinds together; a third tracks
 * compatibility alternatives. Names and raw values are views into the caller's bytes or the
 * converted copy, turned into strings on request. Entities are checked as tokens are read, so
 * later decoding can ignore the result. Done and Fault are final: further calls repeat them.
 */
#include "XmlScan.h"

#include <QList>
#include <QStringDecoder>
#include <cstring>
#include <string_view>

namespace ombrel::exchange {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view view(QByteArrayView v) { return {v.data(), size_t(v.size())}; }

// The encoding named by an XML declaration, empty without one.
QByteArray declaredEncoding(const QByteArray &xml)
{
    if (!xml.startsWith("<?xml"))
        return {};
    const qsizetype end = xml.indexOf("?>");
    // The search starts after the five bytes of "<?xml", and a match beyond "?>" belongs to the
    // document, not to the declaration.
    const qsizetype at = xml.indexOf("encoding", 5);
    if (end < 0 || at < 0 || at > end)
        return {};
    qsizetype q = at + 8;
    while (q < end && (isSpace(xml[q]) || xml[q] == '='))
        ++q;
    if (q >= end || (xml[q] != '"' && xml[q] != '\''))
        return {};
    // The value ends at the same kind of quote that opened it, and that quote must still lie
    // inside the declaration.
    const qsizetype close = xml.indexOf(xml[q], q + 1);
    return close < 0 || close > end ? QByteArray() : xml.mid(q + 1, close - q - 1);
}

} // namespace

XmlScan::XmlScan(const QByteArray &xml)
{
    const char *data = xml.constData();
    qsizetype size = xml.size();
    if (xml.startsWith("\xFF\xFE") || xml.startsWith("\xFE\xFF")) {
        // The two bytes of the mark choose the byte order and are cut off before decoding.
        QStringDecoder decode(xml.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        m_converted = QString(decode(xml.mid(2))).toUtf8();
    } else {
        const QByteArray encoding = declaredEncoding(xml).toLower();
        if (!encoding.isEmpty() && encoding != "utf-8" && encoding != "utf8") {
            // With a name the decoder does not know, m_converted stays null and the bytes are read
            // as they stand.
            QStringDecoder decode(encoding.constData());
            if (decode.isValid())
                m_converted = QString(decode(xml)).toUtf8();
        }
    }
    // From here on the views point into m_converted, which is a member so that it lives as long as
    // they do.
    if (!m_converted.isNull()) {
        data = m_converted.constData();
        size = m_converted.size();
    }
    // Checked after any conversion, so a mark in either buffer is dropped; left in, it would count
    // as text before the root and be a fault.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        data += 3;
        size -= 3;
    }
    m_p = data;
    m_end = data + size;
    m_token = Text; // not yet at the end
}


// Moves just behind the next marker. When there is none, m_p stays where it was, so a caller can
// try another marker from the same place.
bool XmlScan::skipPast(const char *marker)
{
    const std::string_view rest(m_p, size_t(m_end - m_p));
    const size_t at = rest.find(marker);
    if (at == std::string_view::npos)
        return false;
    m_p += at + std::strlen(marker);
    return true;
}

// Loops until there is a token the caller should see. The tags of AlternateContent and of the
// branch taken are swallowed in pairs, so the caller's own depth counting stays balanced.
XmlScan::Token XmlScan::next()
{
    for (;;) {
        const Token token = nextRaw();
        // This works for end tags too, because closeElement() restores the namespace of the
        // element being closed.
        if ((token != Start && token != End) || m_ns != ns::Compatibility)
            return token;
        const std::string_view local(localName().data(), size_t(localName().size()));
        // Where the element stands in m_open (a start tag is already on it, an
        // end tag no longer): a Choice or Fallback counts only as a child of
        // the innermost AlternateContent.
        const size_t depth = m_open.size() - (token == Start ? 1 : 0);
        // With only the root open, AlternateContent stands at depth 1. Its Choice then stands at
        // depth 2, both at the start tag (three open, less one) and at the end tag (two open).
        const bool inAlternative = !m_alternatives.empty() && m_alternatives.back().depth + 1 == depth;
        if (token == End) {
            if (local == "AlternateContent" && !m_alternatives.empty() && m_alternatives.back().depth == depth) {
                m_alternatives.pop_back();
                continue;
            }
            if ((local == "Choice" || local == "Fallback") && inAlternative)
                continue;
            return token;
        }
        if (local == "AlternateContent") {
            m_alternatives.push_back({depth, false});
            continue;
        }
        if ((local == "Choice" || local == "Fallback") && inAlternative) {
            Alternative &alternative = m_alternatives.back();
            // Once a branch is chosen the later ones are skipped, even if they would be understood
            // as well. Requires is read from the current tag, so this must come before anything
            // moves the reader on.
            const bool take = !alternative.chosen && (local == "Fallback" || understood(attribute("Requires")));
            if (take) {
                alternative.chosen = true;
                continue;
            }
            // The skip consumes the branch's end tag too, so that tag does not come back through
            // the End case above.
            skipElement();
            if (m_token == Fault)
                return m_token;
            continue;
        }
        return token;
    }
}

// Expects the start tag to have been read already, hence the depth of 1. It uses nextRaw(), so
// alternatives inside the skipped branch are not evaluated and leave m_alternatives alone. An
// empty element ends at once through its pending end tag.
void XmlScan::skipElement()
{
    size_t depth = 1;
    while (depth > 0) {
        switch (nextRaw()) {
        case Start: ++depth; break;
        case End: --depth; break;
        case Text: break;
        case Done:
        case Fault: return;
        }
    }
}

bool XmlScan::understood(const QString &required) const
{
    // A Choice must say what it requires; one that does not is not taken.
    const QByteArray prefixes = required.toUtf8().simplified();
    if (prefixes.isEmpty())
        return false;
    for (const QByteArray &prefix : prefixes.split(' ')) {
        if (prefix.isEmpty())
            continue;
        // Prefixes are looked up in the bindings now in force, which include those declared on the
        // Choice itself. One that is unbound or not understood refuses the whole list.
        const Binding *binding = lookup(prefix);
        if (!binding || !ns::isUnderstood(binding->id))
            return false;
    }
    return true;
}

void XmlScan::closeElement()
{
    // The reference points into m_open, so its fields must be read before the pop. Cutting
    // m_bindings back to the stored count ends the scope of the declarations this element made.
    const Open &open = m_open.back();
    m_ns = open.id;
    m_uri = open.uri;
    m_bindings.resize(open.bindings);
    m_open.pop_back();
}

XmlScan::Token XmlScan::nextRaw()
{
    if (m_token == Done || m_token == Fault)
        return m_token;
    // An empty element was pushed on m_open like any other. Nothing has been read since, so m_name
    // and m_local still hold its name for this end tag.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        closeElement();
        return m_token = End;
    }
    for (;;) {
        // Input that runs out inside an element is a fault; an empty input is simply Done.
        if (m_p >= m_end)
            return m_token = m_open.empty() ? Done : Fault;
        if (*m_p != '<') {
            // White space outside the root is no text of the document.
            if (readText() == Text && m_open.empty())
                continue;
            return m_token;
        }
        // The order of the tests matters: comments and CDATA also begin with "<!" and must be
        // recognised before the document type. A passed-over comment still splits text, so
        // "a<!--x-->b" gives two Text tokens.
        const std::string_view rest(m_p, size_t(m_end - m_p));
        if (rest.starts_with("<?")) {
            if (!skipPast("?>"))
                return fail();
        } else if (rest.starts_with("<!--")) {
            if (!skipPast("-->"))
                return fail();
        } else if (rest.starts_with("<![CDATA[")) {
            // Nine bytes is the length of "<![CDATA[".
            m_p += 9;
            const char *start = m_p;
            if (!skipPast("]]>") || m_open.empty())
                return fail();
            // skipPast() has moved behind "]]>", so the three bytes of the marker are taken off
            // again.
            m_textRaw = QByteArrayView(start, m_p - 3 - start);
            m_textIsCdata = true;
            return m_token = Text;
        } else if (rest.starts_with("<!")) {
            // The document type, with its internal subset if any.
            const size_t bracket = rest.find('[');
            // A missing bracket gives npos, the largest value, so the comparison is false and the
            // plain ">" is sought. With a subset, the second marker is tried from the same place
            // if the first is not found.
            const size_t close = rest.find('>');
            if (!(bracket < close ? skipPast("]>") || skipPast("] >") : skipPast(">")))
                return fail();
        } else {
            return readTag();
        }
    }
}

XmlScan::Token XmlScan::readText()
{
    const char *start = m_p;
    // Text runs to the next tag or to the end of the input; in the latter case the following call
    // decides between Done and Fault.
    const void *lt = std::memchr(m_p, '<', size_t(m_end - m_p));
    m_p = lt ? static_cast<const char *>(lt) : m_end;
    m_textRaw = QByteArrayView(start, m_p - start);
    m_textIsCdata = false;
    if (m_open.empty()) {
        // Outside the root only white space may stand.
        for (char c : view(m_textRaw))
            if (!isSpace(c))
                return fail();
    } else if (std::memchr(start, '&', size_t(m_p - start))) {
        // The decoded string is thrown away: this only finds bad entities now, so that text() does
        // not have to report them.
        QString check;
        if (!decodeInto(m_textRaw, check, false))
            return fail();
    }
    return m_token = Text;
}

XmlScan::Token XmlScan::readTag()
{
    ++m_p; // '<'
    const bool closing = m_p < m_end && *m_p == '/';
    if (closing)
        ++m_p;
    const char *nameStart = m_p;
    // The '=' ends the name as well, so that "<a=" is caught below as an attribute without white
    // space before it.
    while (m_p < m_end && !isSpace(*m_p) && *m_p != '>' && *m_p != '/' && *m_p != '=')
        ++m_p;
    m_name = QByteArrayView(nameStart, m_p - nameStart);
    {
        // Found once here: the readers ask for it several times a tag.
        const void *colon = std::memchr(nameStart, ':', size_t(m_name.size()));
        m_local = colon ? m_name.sliced(static_cast<const char *>(colon) + 1 - nameStart) : m_name;
    }
    if (m_name.isEmpty())
        return fail();
    if (closing) {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
        // The full names must match, prefix included: an element opened as "p:sp" cannot be closed
        // by another prefix for the same namespace.
        if (m_p >= m_end || *m_p != '>' || m_open.empty() || view(m_open.back().name) != view(m_name))
            return fail();
        ++m_p;
        closeElement();
        return m_token = End;
    }
    // Only a start tag clears the attributes; after an end tag those of the last start tag read
    // are still there.
    m_attributes.clear();
    for (;;) {
        const char *beforeSpace = m_p;
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
        if (m_p >= m_end)
            return fail();
        if (*m_p == '>') {
            ++m_p;
            break;
        }
        if (*m_p == '/') {
            if (m_p + 1 >= m_end || m_p[1] != '>')
                return fail();
            m_p += 2;
            // Only the start is reported now. The next call of nextRaw() gives the matching End
            // without reading any input.
            m_pendingEnd = true;
            break;
        }
        // Tested after '>' and '/', which need no white space before them. It refuses a="1"b="2".
        if (m_p == beforeSpace) // attributes are set apart by white space
            return fail();
        const char *attrStart = m_p;
        while (m_p < m_end && !isSpace(*m_p) && *m_p != '=' && *m_p != '>' && *m_p != '/')
            ++m_p;
        const QByteArrayView attrName(attrStart, m_p - attrStart);
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
        if (attrName.isEmpty() || m_p >= m_end || *m_p != '=')
            return fail();
        ++m_p;
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
        if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
            return fail();
        const char quote = *m_p++;
        // Only the quote that opened the value closes it, so "it's" keeps its apostrophe.
        const void *close = std::memchr(m_p, quote, size_t(m_end - m_p));
        if (!close)
            return fail();
        const QByteArrayView raw(m_p, static_cast<const char *>(close) - m_p);
        m_p = static_cast<const char *>(close) + 1;
        if (std::memchr(raw.data(), '<', size_t(raw.size())))
            return fail();
        if (std::memchr(raw.data(), '&', size_t(raw.size()))) {
            // As with text, the decoding here is only a check, and attribute() later relies on it.
            QString check;
            if (!decodeInto(raw, check, true))
                return fail();
        }
        // Compared by name as written, prefix included.
        for (const Attribute &a : m_attributes)
            if (view(a.name) == view(attrName))
                return fail();
        m_attributes.push_back({attrName, raw});
    }
    // Taken before this element's own declarations are added, so that closeElement() removes
    // exactly those.
    const size_t bindingsBefore = m_bindings.size();
    if (!bindNamespaces())
        return fail();
    // Pushed only after the namespaces are resolved, since m_ns and m_uri are set by
    // bindNamespaces().
    m_open.push_back({m_name, m_ns, m_uri, bindingsBefore});
    return m_token = Start;
}

namespace {

// Splits at the first colon: "p:sp" gives "p" and "sp", while "sp" gives an empty prefix and the
// whole name.
std::pair<QByteArrayView, QByteArrayView> split(QByteArrayView name)
{
    const std::string_view n(name.data(), size_t(name.size()));
    const size_t colon = n.find(':');
    if (colon == std::string_view::npos)
        return {{}, name};
    return {name.first(qsizetype(colon)), name.sliced(qsizetype(colon + 1))};
}

} // namespace

// Searches from the newest binding back, so an inner declaration hides an outer one of the same
// prefix. An empty prefix finds the default namespace. The pointer holds only until m_bindings
// changes.
const XmlScan::Binding *XmlScan::lookup(QByteArrayView prefix) const
{
    for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it)
        if (view(it->prefix) == view(prefix))
            return &*it;
    return nullptr;
}

ns::Id XmlScan::idOfPrefix(QByteArrayView prefix) const
{
    // The prefix "xml" is bound by the XML standard and needs no declaration.
    if (view(prefix) == "xml")
        return ns::Xml;
    const Binding *binding = lookup(prefix);
    return binding ? binding->id : ns::None;
}

// Works in passes: all declarations are bound before the element's name and the prefixed
// attributes are resolved, because a tag may use a prefix that it declares itself, further on.
bool XmlScan::bindNamespaces()
{
    bool prefixedAttributes = false;
    for (const Attribute &a : m_attributes) {
        const auto [prefix, local] = split(a.name);
        const bool declares = prefix.isEmpty() ? view(local) == "xmlns" : view(prefix) == "xmlns";
        if (!declares) {
            prefixedAttributes = prefixedAttributes || !prefix.isEmpty();
            continue;
        }
        // This refers to the source bytes without copying them, which is why they must outlive the
        // reader. A URI with entities gets its own decoded copy instead.
        QByteArray uri = QByteArray::fromRawData(a.raw.data(), a.raw.size());
        if (std::memchr(a.raw.data(), '&', size_t(a.raw.size()))) {
            QString decoded;
            decodeInto(a.raw, decoded, true);
            uri = decoded.toUtf8();
        }
        // xmlns:p="" undeclares nothing in XML 1.0, and "xmlns:" names no prefix: errors both.
        if (!prefix.isEmpty() && (uri.isEmpty() || local.isEmpty()))
            return false;
        const ns::Id id = ns::identify(uri);
        // A plain xmlns is stored under the empty prefix, where lookup() finds it for unprefixed
        // elements.
        m_bindings.push_back({prefix.isEmpty() ? QByteArrayView() : local, std::move(uri), id});
    }
    // For "p:sp" the sizes are 4 and 2; taking off one more for the colon leaves the 1 byte of
    // "p".
    const QByteArrayView prefix = m_local.size() == m_name.size() ? QByteArrayView() : m_name.first(m_name.size() - m_local.size() - 1);
    if (view(prefix) == "xml") {
        m_ns = ns::Xml;
        m_uri = {};
        return true;
    }
    const Binding *binding = lookup(prefix);
    // An unprefixed element without a default namespace is fine and simply has none; an unbound
    // prefix is a fault.
    if (!binding && !prefix.isEmpty())
        return false;
    m_ns = binding ? binding->id : ns::None;
    m_uri = binding ? QByteArrayView(binding->uri) : QByteArrayView();
    // An attribute's prefix must be declared as well.
    if (prefixedAttributes)
        for (const Attribute &a : m_attributes) {
            const QByteArrayView p = split(a.name).first;
            if (!p.isEmpty() && view(p) != "xmlns" && view(p) != "xml" && !lookup(p))
                return false;
        }
    return true;
}

bool XmlScan::is(ns::Id space, std::string_view local) const
{
    return m_ns == space && view(m_local) == local;
}

QString XmlScan::attribute(ns::Id space, QByteArrayView local) const
{
    // An unprefixed attribute's name is its local name: the common case, at no cost.
    if (space == ns::None)
        return view(local) == "xmlns" ? QString() : attribute(local);
    // Meant for use at a start tag, while the bindings of that tag are still in force.
    for (const Attribute &a : m_attributes) {
        const auto [prefix, name] = split(a.name);
        // Namespace declarations are not reported as attributes.
        if (view(name) != view(local) || view(prefix) == "xmlns" || (prefix.isEmpty() && view(name) == "xmlns"))
            continue;
        // The default namespace does not apply to attributes, so one without a prefix has no
        // namespace and cannot match here.
        if ((prefix.isEmpty() ? ns::None : idOfPrefix(prefix)) == space)
            return attribute(a.name);
    }
    return {};
}

// Appends to `out` in runs: `run` marks the first byte not yet copied, and flush() converts
// everything from there up to a byte that needs replacing. On failure `out` keeps what was decoded
// before the bad entity.
bool XmlScan::decodeInto(QByteArrayView raw, QString &out, bool inAttribute)
{
    const char *p = raw.data();
    const char *end = p + raw.size();
    const char *run = p;
    auto flush = [&](const char *upTo) {
        if (upTo > run)
            out.append(QString::fromUtf8(run, upTo - run));
    };
    while (p < end) {
        const char c = *p;
        if (c == '&') {
            flush(p);
            const void *semi = std::memchr(p, ';', size_t(end - p));
            if (!semi)
                return false;
            const std::string_view name(p + 1, size_t(static_cast<const char *>(semi) - p - 1));
            if (name == "lt")
                out.append(u'<');
            else if (name == "gt")
                out.append(u'>');
            else if (name == "amp")
                out.append(u'&');
            else if (name == "quot")
                out.append(u'"');
            else if (name == "apos")
                out.append(u'\'');
            else if (name.size() > 1 && name[0] == '#') {
                const bool hex = name[1] == 'x';
                // "#x41" skips two characters and reads "41" as hexadecimal, giving 65; "#65"
                // skips one and reads the same number as decimal.
                const QByteArray digits = QByteArray(name.data() + (hex ? 2 : 1), qsizetype(name.size()) - (hex ? 2 : 1));
                bool ok = false;
                const uint code = digits.toUInt(&ok, hex ? 16 : 10);
                // The sign tests are needed because a number parser may accept a sign, which a
                // character reference may not have. Zero, surrogates and codes above the Unicode
                // range name no character allowed here.
                if (!ok || digits.isEmpty() || digits.startsWith('+') || digits.startsWith('-') || code == 0
                    || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    return false;
                // A code above 0xFFFF becomes two UTF-16 units. Referenced characters skip the
                // white space rule below, so "&#10;" in an attribute stays a line feed.
                out.append(QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1));
            } else {
                return false;
            }
            p = static_cast<const char *>(semi) + 1;
            run = p;
        } else if (c == '\r' || (inAttribute && (c == '\n' || c == '\t'))) {
            // Line ends become "\n"; in attribute values white space becomes a blank.
            flush(p);
            out.append(inAttribute ? u' ' : u'\n');
            // "\r\n" is consumed as one, giving a single line end or a single blank.
            p += (c == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
            run = p;
        } else {
            ++p;
        }
    }
    flush(end);
    return true;
}

QString XmlScan::attribute(QByteArrayView name) const
{
    for (const Attribute &a : m_attributes) {
        if (view(a.name) != view(name))
            continue;
        QString out;
        // Without an entity or a white space character to normalise, the bytes convert directly,
        // with no pass through decodeInto().
        if (!std::memchr(a.raw.data(), '&', size_t(a.raw.size())) && !std::memchr(a.raw.data(), '\n', size_t(a.raw.size()))
            && !std::memchr(a.raw.data(), '\t', size_t(a.raw.size())) && !std::memchr(a.raw.data(), '\r', size_t(a.raw.size())))
            return QString::fromUtf8(a.raw.data(), a.raw.size());
        decodeInto(a.raw, out, true);
        return out;
    }
    return {};
}

bool XmlScan::hasAttribute(QByteArrayView name) const
{
    for (const Attribute &a : m_attributes)
        if (view(a.name) == view(name))
            return true;
    return false;
}

QString XmlScan::text() const
{
    QString out;
    if (m_textIsCdata) {
        out = QString::fromUtf8(m_textRaw.data(), m_textRaw.size());
        // The pair must be replaced before the lone "\r", or each "\r\n" would become two line
        // ends. Entities are left alone, as CDATA has none.
        out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        out.replace(u'\r', u'\n');
    } else {
        decodeInto(m_textRaw, out, false);
    }
    return out;
}

// Reads through next(), so the text of nested elements is included and only the chosen branch of
// an alternative contributes. On a fault it returns what it has gathered so far; token() then
// tells the difference.
QString XmlScan::elementText()
{
    QString out;
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case Start:
            ++depth;
            break;
        case End:
            --depth;
            break;
        case Text:
            out += text();
            break;
        case Done:
        case Fault:
            return out;
        }
    }
    return out;
}

} // namespace ombrel::exchange

/*
 * Maps a namespace URI to the Id the readers compare, giving the strict and transitional spellings
 * the same value. An empty URI is None and an unlisted one Other.
 */
#include "Namespaces.h"

#include <string_view>

namespace ombrel::exchange::ns {

Id identify(QByteArrayView uri)
{
    // A view with an explicit length: nothing is copied or null-terminated, and matches are exact,
    // so a differing case or trailing slash gives Other.
    const std::string_view u(uri.data(), size_t(uri.size()));
    if (u.empty())
        return None;
    if (u == "http://schemas.openxmlformats.org/presentationml/2006/main"
        || u == "http://purl.oclc.org/ooxml/presentationml/main")
        return Presentation;
    if (u == "http://schemas.openxmlformats.org/drawingml/2006/main" || u == "http://purl.oclc.org/ooxml/drawingml/main")
        return Drawing;
    if (u == "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
        || u == "http://purl.oclc.org/ooxml/officeDocument/relationships")
        return Relationships;
    if (u == "http://schemas.openxmlformats.org/markup-compatibility/2006")
        return Compatibility;
    if (u == "http://www.w3.org/XML/1998/namespace")
        return Xml;
    return Other;
}

} // namespace ombrel::exchange::ns

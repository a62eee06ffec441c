#pragma once
// The XML namespaces the package readers look for. Parts are matched by
// namespace, never by prefix: a valid part may bind any prefix, or the
// default namespace, to them. Strict Open XML names its namespaces
// differently from the transitional form; both mean the same here.
#include <QByteArrayView>

namespace ombrel::exchange::ns {

enum Id : unsigned char {
    None,          // no namespace (unprefixed attributes, elements outside any default)
    Other,         // a namespace none of the readers understands
    Presentation,  // PresentationML
    Drawing,       // DrawingML
    Relationships, // officeDocument relationships (r:id)
    Compatibility, // markup compatibility (mc:AlternateContent)
    Xml,           // the "xml" prefix's own namespace
};

Id identify(QByteArrayView uri);

// True for the namespaces whose elements the readers handle: an
// mc:Choice that requires only these is read in place of its fallback.
inline bool isUnderstood(Id id)
{
    return id == Presentation || id == Drawing || id == Relationships;
}

} // namespace ombrel::exchange::ns

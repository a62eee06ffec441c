#include "ContentTypesXml.h"

#include "XmlText.h"

namespace ombrel::exchange {

QString contentTypesXml(const ContentTypes &types)
{
    QString xml = XmlDeclaration.toString()
        + QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">");
    for (const auto &[extension, type] : types.defaults)
        xml += QStringLiteral("<Default Extension=\"") + xmlEscaped(extension) + QStringLiteral("\" ContentType=\"")
            + xmlEscaped(type) + QStringLiteral("\"/>");
    for (const auto &[part, type] : types.overrides)
        xml += QStringLiteral("<Override PartName=\"") + xmlEscaped(part) + QStringLiteral("\" ContentType=\"")
            + xmlEscaped(type) + QStringLiteral("\"/>");
    return xml + QStringLiteral("</Types>");
}

} // namespace ombrel::exchange

/*
 * Puts a package together on top of ZipWriter, which takes each part as it is added. The content
 * types part is written last, from the public types member, so that member must be complete before
 * zip or zipTo is called. The core properties text is built separately, and the caller adds it
 * like another part.
 */
#include "PackageWriter.h"

#include "OpcTypes.h"
#include "XmlText.h"

namespace ombrel::exchange {

// The empty date is a placeholder: addContentTypes sets the real stamp before the archive is
// finished.
PackageWriter::PackageWriter(int workers) : m_zip(std::make_unique<ZipWriter>(QDateTime(), workers)) {}

PackageWriter::~PackageWriter() = default;

bool PackageWriter::add(const QString &path, const QByteArray &bytes, const ZipWriter::Fingerprint &key)
{
    // The content types name is refused up front, as addContentTypes writes that part itself.
    return path != u"[Content_Types].xml" && m_zip->addNew(path, bytes, key);
}

void PackageWriter::addContentTypes(const QDateTime &stamp)
{
    m_zip->setStamp(stamp);
    m_zip->addFirst(QStringLiteral("[Content_Types].xml"), contentTypesXml(types));
}

QByteArray PackageWriter::zip(const QDateTime &stamp)
{
    addContentTypes(stamp);
    return m_zip->finish();
}

bool PackageWriter::zipTo(QIODevice &device, const QDateTime &stamp)
{
    addContentTypes(stamp);
    return m_zip->finishTo(device);
}

QString w3cdtf(const QDateTime &stamp)
{
    // Converted to UTC before the literal Z is appended: 10:30 at UTC+2 becomes 08:30:00Z.
    return stamp.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

// Created and modified share one formatted stamp, so they are always equal. The title is escaped
// because it may hold markup characters.
QString corePropertiesXml(const QString &title, const QDateTime &stamp, bool lastModifiedAndRevision)
{
    const QString when = w3cdtf(stamp);
    QString xml = XmlDeclaration.toString()
        + QStringLiteral("<cp:coreProperties"
                         " xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
                         " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\""
                         " xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\""
                         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">")
        + QStringLiteral("<dc:title>") + xmlEscaped(title) + QStringLiteral("</dc:title>")
        + QStringLiteral("<dc:creator>") + CreatorName + QStringLiteral("</dc:creator>");
    if (lastModifiedAndRevision)
        xml += QStringLiteral("<cp:lastModifiedBy>") + CreatorName + QStringLiteral("</cp:lastModifiedBy>")
            + QStringLiteral("<cp:revision>1</cp:revision>");
    xml += QStringLiteral("<dcterms:created xsi:type=\"dcterms:W3CDTF\">") + when + QStringLiteral("</dcterms:created>")
        + QStringLiteral("<dcterms:modified xsi:type=\"dcterms:W3CDTF\">") + when
        + QStringLiteral("</dcterms:modified></cp:coreProperties>");
    return xml;
}

} // namespace ombrel::exchange

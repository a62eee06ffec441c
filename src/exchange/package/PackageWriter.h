#pragma once
// Collects the parts of a package in the order they are produced and zips
// them behind "[Content_Types].xml". Parts are compressed as they come in.
#include "exchange/package/ContentTypesXml.h"
#include "exchange/package/ZipWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace ombrel::exchange {

class PackageWriter {
public:
    // `workers`: compressing threads besides the caller's; -1: as suits the machine.
    explicit PackageWriter(int workers = -1);
    ~PackageWriter();

    // A second part of the same path is refused (false): it would make the
    // archive ambiguous.
    bool add(const QString &path, const QString &xml) { return add(path, xml.toUtf8()); }
    bool add(const QString &path, const QByteArray &bytes) { return add(path, bytes, ZipWriter::fingerprintOf(bytes)); }
    // Precondition: `key` is ZipWriter::fingerprintOf(bytes), taken ahead on any thread.
    bool add(const QString &path, const QByteArray &bytes, const ZipWriter::Fingerprint &key);
    void reserve(qsizetype parts) { m_zip->reserve(parts + 1); }
    bool contains(const QString &path) const { return m_zip->contains(path); }
    qsizetype size() const { return m_zip->count(); }
    // Keeps `storage` until the archive is written: parts added as views
    // into it (QByteArray::fromRawData) need not be copied one by one.
    void keep(const QByteArray &storage) { m_kept.append(storage); }

    ContentTypes types;

    // The finished archive; the writer is spent afterwards.
    QByteArray zip(const QDateTime &stamp);
    // The same written to `device`; false when it refused some of it.
    bool zipTo(QIODevice &device, const QDateTime &stamp);

private:
    void addContentTypes(const QDateTime &stamp);
    QList<QByteArray> m_kept; // outlives m_zip
    std::unique_ptr<ZipWriter> m_zip;
};

// docProps/core.xml. `lastModifiedAndRevision` adds the two fields PowerPoint writes.
QString corePropertiesXml(const QString &title, const QDateTime &stamp, bool lastModifiedAndRevision);

// "2026-12-15T08:30:00Z": UTC, no fraction of a second.
QString w3cdtf(const QDateTime &stamp);

inline const QString CreatorName = QStringLiteral("Ombrel Vadoduzi");

} // namespace ombrel::exchange

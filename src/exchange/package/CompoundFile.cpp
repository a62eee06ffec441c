/*
 * Sorts compound files into encrypted packages, old PowerPoint files and others by directory entry
 * names alone, without opening a stream. compoundKind has readHeader run first, since it sets the
 * sector size and gathers the allocation table's sectors. anyName then follows the directory's
 * chain through that table and hands each decoded name to a callback.
 */
#include "CompoundFile.h"

#include "ZipFormat.h"

#include <QString>
#include <vector>

namespace ombrel::exchange {

namespace {

constexpr char Signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 LastRegular = 0xFFFFFFFA;
constexpr int HeaderDifatEntries = 109;
constexpr int DirectoryEntrySize = 128;

class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool readHeader()
    {
        if (m_bytes.size() < 512 || !m_bytes.startsWith(QByteArray::fromRawData(Signature, 8)))
            return false;
        const quint16 shift = zip::get16(m_bytes, 0x1E);
        if (shift != 9 && shift != 12)
            return false;
        // Set before addFatSector is called, because offsetOf depends on it: shift 9 gives 512
        // bytes, 12 gives 4096.
        m_sectorSize = qsizetype(1) << shift;
        m_firstDirectory = zip::get32(m_bytes, 0x30);
        // The allocation table's sectors: 109 in the header, more in a chain of DIFAT sectors.
        for (int i = 0; i < HeaderDifatEntries; ++i)
            addFatSector(zip::get32(m_bytes, 0x4C + 4 * i));
        quint32 difat = zip::get32(m_bytes, 0x44);
        // The last four bytes of a DIFAT sector name the next one, leaving 127 entries in 512
        // bytes.
        const qsizetype perSector = m_sectorSize / 4 - 1;
        // A damaged chain may loop; the guard ends it after as many steps as the file has sectors.
        for (qsizetype guard = 0; difat <= LastRegular && guard < sectorCount(); ++guard) {
            const qsizetype at = offsetOf(difat);
            if (at < 0)
                break;
            for (qsizetype i = 0; i < perSector; ++i)
                addFatSector(zip::get32(m_bytes, at + 4 * i));
            difat = zip::get32(m_bytes, at + 4 * perSector);
        }
        return true;
    }

    // Calls `name` for each directory entry's name until it returns true.
    template <typename F>
    bool anyName(F &&name) const
    {
        quint32 sector = m_firstDirectory;
        for (qsizetype guard = 0; sector <= LastRegular && guard < sectorCount(); ++guard) {
            const qsizetype at = offsetOf(sector);
            if (at < 0)
                return false;
            for (qsizetype e = at; e + DirectoryEntrySize <= at + m_sectorSize; e += DirectoryEntrySize) {
                const quint16 length = zip::get16(m_bytes, e + 0x40);
                if (length < 2 || length > 64)
                    continue;
                // The stored length counts bytes and includes the terminating null: 34 for
                // "EncryptedPackage" gives 34 / 2 - 1 = 16 characters.
                const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(m_bytes.constData() + e),
                                                        length / 2 - 1);
                if (name(text))
                    return true;
            }
            sector = next(sector);
        }
        return false;
    }

private:
    qsizetype sectorCount() const { return m_bytes.size() / m_sectorSize; }

    // The sector's offset, or -1 when it lies outside the file.
    qsizetype offsetOf(quint32 sector) const
    {
        // The header fills the space before sector 0, so with 512-byte sectors sector 0 starts at
        // 512 and sector 3 at 2048.
        const qint64 at = (qint64(sector) + 1) * m_sectorSize;
        return at + m_sectorSize <= m_bytes.size() ? qsizetype(at) : -1;
    }

    void addFatSector(quint32 sector)
    {
        // Tested on entry, so next() can use the offset of a listed sector without checking for
        // -1.
        if (sector <= LastRegular && offsetOf(sector) >= 0)
            m_fat.push_back(sector);
    }

    quint32 next(quint32 sector) const
    {
        const qsizetype perSector = m_sectorSize / 4;
        const qsizetype index = qsizetype(sector) / perSector;
        if (index >= qsizetype(m_fat.size()))
            return EndOfChain;
        // With 512-byte sectors, sector 200 is entry 72 of the table's second sector: 200 = 128 +
        // 72.
        return zip::get32(m_bytes, offsetOf(m_fat[size_t(index)]) + 4 * (qsizetype(sector) % perSector));
    }

    const QByteArray &m_bytes;
    qsizetype m_sectorSize = 512;
    quint32 m_firstDirectory = EndOfChain;
    std::vector<quint32> m_fat;
};

} // namespace

CompoundKind compoundKind(const QByteArray &bytes)
{
    Reader reader(bytes);
    if (!reader.readHeader())
        return CompoundKind::NotCompound;
    bool powerPoint = false;
    // Only "EncryptedPackage" stops the scan; the PowerPoint name is just remembered, so
    // encryption wins whichever entry comes first.
    const bool encrypted = reader.anyName([&](const QString &name) {
        powerPoint = powerPoint || name == u"PowerPoint Document";
        return name == u"EncryptedPackage";
    });
    if (encrypted)
        return CompoundKind::Encrypted;
    return powerPoint ? CompoundKind::OldPowerPoint : CompoundKind::Other;
}

} // namespace ombrel::exchange

#pragma once
// Writes a ZIP archive, in memory or to a device: entries in the order they are added, each
// compressed with raw deflate at level 6 and stamped with one time. Entries
// are compressed on worker threads while more are added; entries of
// identical content are compressed once, and the head an entry shares with
// the entries just before it is compressed once for all of them.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

namespace ombrel::exchange {

class ZipWriter {
public:
    // `stamp` is written (as local DOS time) into every entry.
    // `workers`: compressing threads besides the caller's; -1: as suits the
    // machine. The archive is the same whatever the number.
    explicit ZipWriter(const QDateTime &stamp, int workers = -1);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    void setStamp(const QDateTime &stamp);

    // Two hashes under independent seeds and the length stand for a content,
    // so that thousands of parts are not all kept alive just to find the
    // repeated ones. Taken on any thread, ahead of add().
    struct Fingerprint {
        qsizetype size = 0;
        size_t first = 0;
        size_t second = 0;
        friend bool operator==(const Fingerprint &, const Fingerprint &) = default;
    };
    static Fingerprint fingerprintOf(const QByteArray &data);

    // Precondition: each entry is smaller than 4 GiB; names are unique.
    void add(const QString &name, const QByteArray &data) { add(name, data, fingerprintOf(data)); }
    // Precondition: `key` is fingerprintOf(data).
    void add(const QString &name, const QByteArray &data, const Fingerprint &key);
    // The same for a name that may be there already: then nothing is added (false).
    bool addNew(const QString &name, const QByteArray &data, const Fingerprint &key);
    bool contains(const QString &name) const;
    void reserve(qsizetype entries);
    // Puts the entry before all others (a part known only at the end that
    // must come first).
    void addFirst(const QString &name, const QByteArray &data);
    int count() const;

    // The finished archive; the writer is spent afterwards.
    QByteArray finish();
    // The same written to `device` as it is laid out, never held whole;
    // false when the device refused some of it.
    bool finishTo(QIODevice &device);

private:
    void write(QByteArray &out, const std::function<void()> &flush);
    int packedIndexOf(const QByteArray &data, const Fingerprint &key);
    struct State;
    std::unique_ptr<State> d;
};

} // namespace ombrel::exchange

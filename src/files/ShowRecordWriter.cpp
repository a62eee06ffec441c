/*
 * Passes records from the caller to one background thread through a single slot, m_next. put()
 * fills the slot and starts drain() if none is running; drain() empties it until nothing waits,
 * and reports each result back through the object's own event loop.
 */
#include "files/ShowRecordWriter.h"

#include "files/FS.h"

#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QWaitCondition>

namespace ombrel::files {

namespace {

QThreadPool &writers()
{
    // One thread: the writes of every record keep their order.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        // The idle thread is kept instead of ending between cues.
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

ShowRecordWriter::ShowRecordWriter(QString path, QObject *parent) : QObject(parent), m_path(std::move(path)) {}

ShowRecordWriter::~ShowRecordWriter()
{
    // A running drain() uses this object's members, so they must outlive it.
    flush();
}

void ShowRecordWriter::put(const ShowRecord &record, quint64 seq)
{
    QMutexLocker lock(&m_mutex);
    m_next = std::make_pair(record, seq);
    // The running drain() will find this record: it checks the slot and clears m_running under the
    // same lock.
    if (m_running)
        return;
    m_running = true;
    lock.unlock();
    writers().start([this] { drain(); });
}

void ShowRecordWriter::drain()
{
    QPointer<ShowRecordWriter> self(this);
    for (;;) {
        QMutexLocker lock(&m_mutex);
        if (!m_next) {
            m_running = false;
            return;
        }
        const auto [record, seq] = std::move(*m_next);
        m_next.reset();
        // Released before the disk work, so put() can replace the slot meanwhile.
        lock.unlock();
        const Status done = FS::writeBytes(m_path, showRecordBytes(record));
        const QString reason = done ? QString() : done.error();
        // Queued, so the signals may arrive after flush() has returned.
        QMetaObject::invokeMethod(
            this, [self, seq = seq, reason] {
                if (!self)
                    return;
                if (reason.isEmpty())
                    Q_EMIT self->written(seq);
                else
                    Q_EMIT self->failed(seq, reason);
            },
            Qt::QueuedConnection);
    }
}

void ShowRecordWriter::flush()
{
    for (;;) {
        {
            QMutexLocker lock(&m_mutex);
            if (!m_running && !m_next)
                return;
        }
        // The pool is shared by all writers; short waits let this one return once its own work is
        // done.
        writers().waitForDone(50);
    }
}

} // namespace ombrel::files

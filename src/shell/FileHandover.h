#pragma once
#include <QList>
#include <QStringList>
#include <QUrl>

namespace ombrel::shell {

class EventBus;
class PendingFiles;

// The three roads by which the system hands files over all end here.
class FileHandover {
public:
    FileHandover(PendingFiles &pending, EventBus &bus) : m_pending(pending), m_bus(bus) {}

    // Appends and tells every window with "open-files"; an empty list does nothing.
    void queueFiles(const QStringList &paths);
    // An open-document request: file URLs become local paths, others are dropped.
    void openDocuments(const QList<QUrl> &urls);

private:
    PendingFiles &m_pending;
    EventBus &m_bus;
};

// A file URL (scheme "file", empty host or "localhost") as a local path with
// percent-escapes decoded and invalid UTF-8 replaced; an empty string for any
// other URL.
QString localPathOf(const QUrl &url);

} // namespace ombrel::shell

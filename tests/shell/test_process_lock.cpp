#include "shell/ProcessLock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using ombrel::shell::ProcessLock;

class ProcessLockTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Held by one, refused to another until let go; the file goes with the
    // lock, and a file left behind (as after a crash) is taken.
    void heldThenPassedOn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.lock"));
        ProcessLock first(path), second(path);
        QVERIFY(first.tryLock(0));
        QVERIFY(!second.tryLock(0));
        QVERIFY(!second.tryLock(50));
        QVERIFY(second.heldElsewhere());
        first.unlock();
        QVERIFY(!QFile::exists(path));
        QVERIFY(second.tryLock(0));
        QVERIFY(!first.tryLock(0));
        second.unlock();

        QFile left(path);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        QVERIFY(first.tryLock(0));
    }

    // A lock that cannot be made (no such folder) is not one held by another:
    // the drafts of a run whose lock cannot be looked at are offered all the same.
    void unusableFolderIsNotHeld()
    {
        QTemporaryDir dir;
        ProcessLock lock(dir.filePath(QStringLiteral("gone/z.lock")));
        QVERIFY(!lock.tryLock(0));
        QVERIFY(!lock.heldElsewhere());
    }

    // A second waiting while the first lets go gets the lock on the file
    // at the path, never on the one removed.
    void waiterAfterRemovalHoldsTheLiveFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("y.lock"));
        ProcessLock first(path), waiting(path), third(path);
        QVERIFY(first.tryLock(0));
        QVERIFY(!waiting.tryLock(0)); // holds the old file open
        first.unlock();
        QVERIFY(waiting.tryLock(0));
        QVERIFY(!third.tryLock(0));
    }
};

QTEST_MAIN(ProcessLockTest)
#include "test_process_lock.moc"

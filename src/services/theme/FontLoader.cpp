/*
 * Registers fonts on a worker thread in two stages, with a gate between them. The worker publishes
 * the first stage under m_lock and then sleeps until startRest(), wait() or the destructor opens
 * the gate. Results of the second stage are written without the lock and may be read only after
 * the thread has been joined, as wait() does.
 */
#include "services/theme/FontLoader.h"

#include <QSet>

namespace ombrel::app {

namespace {
std::unique_ptr<FontLoader> early;

QStringList editorFiles(const QStringList &files) { return files.filter(QStringLiteral("JetBrainsMono")); }

// Complement of editorFiles(): the same substring test, so each carried file lands in exactly one
// of the two lists.
QStringList otherFiles(QStringList files)
{
    files.removeIf([](const QString &f) { return f.contains(QLatin1String("JetBrainsMono")); });
    return files;
}
} // namespace

void FontLoader::startEarly()
{
    if (!early)
        early = std::make_unique<FontLoader>();
}

void FontLoader::dropEarly() { early.reset(); }

std::unique_ptr<FontLoader> FontLoader::takeEarly()
{
    // Moving out leaves the static pointer null, so a second call makes a new loader.
    return early ? std::move(early) : std::make_unique<FontLoader>();
}

FontLoader::FontLoader() : FontLoader(editorFiles(carriedFontFiles()), otherFiles(carriedFontFiles())) {}

FontLoader::FontLoader(QStringList first, QStringList rest)
    : m_thread([this, first = std::move(first), rest = std::move(rest)] {
          QStringList failed;
          // Failures are gathered in a local list, so the lock is not held during the slow
          // registration.
          const QStringList families = registerFonts(first, [&failed](const QString &address) { failed << address; });
          {
              const std::lock_guard<std::mutex> hold(m_lock);
              m_firstFamilies = families;
              m_failedFirst = failed;
              m_firstDone = true;
          }
          m_firstIn.notify_all();
          {
              std::unique_lock<std::mutex> hold(m_lock);
              m_restWanted.wait(hold, [this] { return m_restGo; });
          }
          // Both stages can yield the same family; the set keeps it once, and the sort below
          // restores a stable order.
          QSet<QString> all(families.begin(), families.end());
          for (const QString &f : registerFonts(rest, [this](const QString &address) { m_failedRest << address; }))
              all.insert(f);
          m_families = QStringList(all.begin(), all.end());
          m_families.sort();
      })
{
}

FontLoader::~FontLoader()
{
    // Without this, a worker still waiting at the gate would never end and the join would hang.
    startRest();
    if (m_thread.joinable())
        m_thread.join();
}

QStringList FontLoader::waitFirst(const std::function<void(const QString &address)> &onFailure)
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_firstIn.wait(hold, [this] { return m_firstDone; });
    // The first call uses up the report, even when it passes no callback. onFailure runs with
    // m_lock held, so it must not call back into this loader.
    if (!m_firstTold) {
        m_firstTold = true;
        if (onFailure)
            for (const QString &address : std::as_const(m_failedFirst))
                onFailure(address);
    }
    return m_firstFamilies;
}

void FontLoader::startRest()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_restGo = true;
    }
    m_restWanted.notify_all();
}

QStringList FontLoader::wait(const std::function<void(const QString &address)> &onFailure)
{
    waitFirst(onFailure);
    startRest();
    // Only the first call finds the thread joinable, so second-stage failures are told once; later
    // calls just return the families.
    if (m_thread.joinable()) {
        m_thread.join();
        if (onFailure)
            for (const QString &address : std::as_const(m_failedRest))
                onFailure(address);
    }
    return m_families;
}

} // namespace ombrel::app

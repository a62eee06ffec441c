/*
 * Registers fonts on a worker thread that fills the family and failure lists. Joining that thread
 * is what makes the lists readable, so wait() and the destructor both join first.
 */
#include "services/theme/FontLoader.h"

namespace ombrel::app {

namespace {
std::unique_ptr<FontLoader> early;
}

void FontLoader::startEarly()
{
    if (!early)
        early = std::make_unique<FontLoader>();
}

void FontLoader::dropEarly() { early.reset(); }

std::unique_ptr<FontLoader> FontLoader::takeEarly()
{
    // Moving the loader out leaves the slot null, so a second call builds its own.
    return early ? std::move(early) : std::make_unique<FontLoader>();
}

FontLoader::FontLoader(QStringList files)
    : m_thread([this, files = std::move(files)] {
          m_families = registerFonts(files, [this](const QString &address) { m_failed << address; });
      })
{
}

FontLoader::~FontLoader()
{
    if (m_thread.joinable())
        m_thread.join();
}

QStringList FontLoader::wait(const std::function<void(const QString &address)> &onFailure)
{
    if (m_thread.joinable()) {
        m_thread.join();
        if (onFailure)
            for (const QString &address : std::as_const(m_failed))
                onFailure(address);
    }
    return m_families;
}

} // namespace ombrel::app

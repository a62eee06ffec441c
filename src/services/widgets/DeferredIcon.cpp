#include "services/widgets/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>
#include <optional>

namespace ombrel::app {

namespace {

class DeferredEngine : public QIconEngine {
public:
    // Shared, so that a copy does not make the pictures again.
    struct Made {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };

    explicit DeferredEngine(std::shared_ptr<Made> made) : m_made(std::move(made)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // Sizes come in device pixels here, as the icon holding this engine
    // has already scaled them.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (scale <= 0)
            return pixmap(size, mode, state);
        return icon().pixmap(QSize(qRound(size.width() / scale), qRound(size.height() / scale)), scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Asked by every button that holds the icon: answered without making it.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("ombrel-deferred"); }
    QIconEngine *clone() const override { return new DeferredEngine(m_made); }

private:
    const QIcon &icon()
    {
        if (!m_made->icon) {
            m_made->icon = m_made->make ? m_made->make() : QIcon();
            m_made->make = nullptr;
        }
        return *m_made->icon;
    }

    std::shared_ptr<Made> m_made;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> make)
{
    auto made = std::make_shared<DeferredEngine::Made>();
    made->make = std::move(make);
    return QIcon(new DeferredEngine(std::move(made)));
}

} // namespace ombrel::app

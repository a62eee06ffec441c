#include "services/widgets/LiveRegion.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace ombrel::app {

namespace {

class LiveRegionAccessible : public QAccessibleWidget {
public:
    explicit LiveRegionAccessible(LiveRegion *region) : QAccessibleWidget(region, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const LiveRegion *>(object())->sentence();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *liveRegionFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ombrel::app::LiveRegion") && object && object->isWidgetType())
        return new LiveRegionAccessible(static_cast<LiveRegion *>(object));
    return nullptr;
}

} // namespace

LiveRegion::LiveRegion(QWidget *parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(liveRegionFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("liveRegion"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // One pixel keeps it on the screen without covering anything a click
    // could want.
    setGeometry(0, 0, 1, 1);
    // Hidden until its first sentence: shown with its window, an empty
    // notification would be read with whatever it is told next.
    setVisible(false);
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &LiveRegion::tell);
}

void LiveRegion::say(const QString &sentence)
{
    // A message given twice happened twice; only within one turn is it one.
    if (sentence.isEmpty() || m_pending.contains(sentence))
        return;
    m_pending << sentence;
    m_turn.start();
}

void LiveRegion::tell()
{
    m_sentence = m_pending.join(QLatin1Char(' '));
    m_pending.clear();
    // Told first, as assistive technology keeps the names it was given.
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    // Shown anew, it is read anew; Qt tells the showing itself, and when the
    // window is not shown yet, it tells it once the window is.
    setVisible(false);
    setVisible(true);
}

} // namespace ombrel::app

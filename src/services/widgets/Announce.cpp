/*
 * Updates a label's text and accessible name together; repeated text returns early, so assistive
 * technology is told only of real changes.
 */
#include "services/widgets/Announce.h"

#include <QAccessible>
#include <QLabel>

namespace ombrel::app {

void announce(QLabel &label, const QString &text)
{
    if (label.text() == text)
        return;
    label.setText(text);
    label.setAccessibleName(text);
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent changed(&label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace ombrel::app

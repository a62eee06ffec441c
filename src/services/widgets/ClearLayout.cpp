/*
 * Takes items from the front until none remain, emptying a nested layout before its item is
 * deleted.
 */
#include "services/widgets/ClearLayout.h"

#include <QLayout>
#include <QWidget>

namespace ombrel::app {

void clearLayout(QLayout &layout)
{
    while (QLayoutItem *item = layout.takeAt(0)) {
        if (QLayout *inner = item->layout())
            clearLayout(*inner);
        delete item->widget();
        delete item;
    }
}

} // namespace ombrel::app

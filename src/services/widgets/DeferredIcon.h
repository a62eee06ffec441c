#pragma once
#include <QIcon>
#include <functional>

namespace ombrel::app {

// An icon whose pictures are made only when it is first drawn or measured.
// Every menu bar asks the style for its overflow button's icon, which reads
// and decodes several image files, although that button shows only on a
// window too narrow for the menus: the first picture need not wait for it.
QIcon deferredIcon(std::function<QIcon()> make);

} // namespace ombrel::app

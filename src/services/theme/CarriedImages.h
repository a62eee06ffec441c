#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace ombrel::app {

// Checks that each image the application carries (the window icons under
// ":/") can be read; each one that cannot is passed to onFailure (its
// address). Formats Qt does not read here (.icns, .ico) are skipped.
void checkCarriedImages(const QStringList &addresses, const std::function<void(const QString &address)> &onFailure);

} // namespace ombrel::app

/*
 * Opens each PNG address and reports those whose format or size cannot be read, without decoding
 * the pixels; other extensions are passed over.
 */
#include "services/theme/CarriedImages.h"

#include <QImageReader>

namespace ombrel::app {

void checkCarriedImages(const QStringList &addresses, const std::function<void(const QString &address)> &onFailure)
{
    for (const QString &address : addresses) {
        if (!address.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            continue;
        QImageReader reader(address);
        if ((!reader.canRead() || !reader.size().isValid()) && onFailure)
            onFailure(address);
    }
}

} // namespace ombrel::app

#include "presentation/CarriedFonts.h"

#include <QDir>
#include <QFontDatabase>

namespace ombrel::presentation {

void registerCarriedFonts()
{
    static const bool done = [] {
        const QDir folder(QStringLiteral(":/fonts"));
        for (const QString &name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files))
            QFontDatabase::addApplicationFont(folder.filePath(name));
        return true;
    }();
    (void)done;
}

} // namespace ombrel::presentation

/*
 * Lists the embedded font files, registers them with the font database and builds the editor's
 * font. registerFonts() picks one of three ways for each file: the editor's family is read and
 * given a larger line gap, uncompressed resources are used in place, and the rest are loaded by
 * path. A failed file is reported and skipped.
 */
#include "services/theme/Fonts.h"

#include "services/theme/LineGap.h"

#include <QFile>
#include <QFontDatabase>
#include <QResource>
#include <QSet>

namespace ombrel::app {

namespace {

// A font stored as it is in the program is used where it lies: copying it
// first would read every page of it, where the font database reads a few.
QByteArray storedResource(const QString &file)
{
    if (!file.startsWith(QLatin1String(":/")))
        return {};
    const QResource resource(file);
    // A null result sends the caller to loading by path. Compressed resources must go that way,
    // because their raw bytes are not a font.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression || !resource.data())
        return {};
    // Nothing is copied here: the array points into the resource, whose memory must stay in place
    // while the font is in use.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
}

} // namespace

QStringList carriedFontFiles()
{
    QStringList files;
    // Two families, five weights and two styles give 20 files, such as
    // ":/fonts/SourceSans3_600SemiBold_Italic.ttf"; the loops below add 2 and 4 more, 26 in all.
    for (const char *family : {"AtkinsonHyperlegibleNext", "SourceSans3"})
        for (const char *weight : {"400Regular", "500Medium", "600SemiBold", "700Bold", "800ExtraBold"})
            for (const char *style : {"", "_Italic"})
                files << QStringLiteral(":/fonts/%1_%2%3.ttf").arg(QLatin1String(family), QLatin1String(weight),
                                                                   QLatin1String(style));
    for (const char *style : {"", "_Italic"})
        files << QStringLiteral(":/fonts/SourceSans3_900Black%1.ttf").arg(QLatin1String(style));
    for (const char *weight : {"400Regular", "700Bold"})
        for (const char *style : {"", "_Italic"})
            files << QStringLiteral(":/fonts/JetBrainsMono_%1%2.ttf").arg(QLatin1String(weight), QLatin1String(style));
    return files;
}

QStringList registerCarriedFonts(const std::function<void(const QString &)> &onFailure)
{
    return registerFonts(carriedFontFiles(), onFailure);
}

QStringList registerFonts(const QStringList &files, const std::function<void(const QString &)> &onFailure)
{
    QSet<QString> families;
    for (const QString &file : files) {
        // Stays -1 when the file cannot be opened, so that case is reported like a rejected font.
        int id = -1;
        if (file.contains(QLatin1String("JetBrainsMono"))) {
            // Only the editor writes in it: its lines get their height from the font.
            QFile in(file);
            if (in.open(QIODevice::ReadOnly))
                id = QFontDatabase::addApplicationFontFromData(withLineHeight(in.readAll(), editorLineHeight));
        } else if (const QByteArray stored = storedResource(file); !stored.isNull()) {
            id = QFontDatabase::addApplicationFontFromData(stored);
        } else {
            id = QFontDatabase::addApplicationFont(file);
        }
        if (id < 0) {
            if (onFailure)
                onFailure(file);
            continue;
        }
        // Several files share a family name; the set keeps one of each, and sorting gives a stable
        // order.
        for (const QString &f : QFontDatabase::applicationFontFamilies(id))
            families.insert(f);
    }
    QStringList list(families.begin(), families.end());
    list.sort();
    return list;
}

QFont editorFont(int pixelSize)
{
    QFont font;
    // Families are tried in order: the carried one, the system's fixed font, then common monospace
    // names.
    font.setFamilies({editorFamily, QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
                      QStringLiteral("SF Mono"), QStringLiteral("Menlo"), QStringLiteral("Consolas")});
    font.setStyleHint(QFont::Monospace);
    // Qt needs a pixel size above zero, so zero or less gives 15.
    font.setPixelSize(pixelSize > 0 ? pixelSize : 15);
    return font;
}

} // namespace ombrel::app

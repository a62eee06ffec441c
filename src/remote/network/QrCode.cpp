/*
 * Encodes an address with libqrencode and paints the dark modules as filled squares on a white
 * image. The encoder's result has to be released with QRcode_free once it is painted.
 */
#include "remote/network/QrCode.h"

#include <QPainter>
#include <qrencode.h>

namespace ombrel::remote {

QImage qrImage(const QUrl &address, int scale)
{
    const QByteArray utf8 = address.toEncoded();
    // Level M: the code stays readable with a part of it smudged or glared.
    QRcode *code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    constexpr int quiet = 4;
    // The quiet zone counts on both sides: a code 21 modules wide at scale 8 gives (21 + 8) * 8 =
    // 232 pixels.
    const int side = (code->width + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Only the lowest bit of a module's byte tells dark from light; the other bits describe its
    // role in the code.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
    painter.end();
    QRcode_free(code);
    return image;
}

} // namespace ombrel::remote

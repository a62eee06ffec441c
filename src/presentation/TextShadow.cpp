/*
 * Rasterises a path once into an 8-bit coverage mask in device pixels and makes two pictures from
 * it. The text is the mask coloured through a table; the shadow is the mask copied into a larger
 * image, blurred, then coloured. Each picture carries its device pixel ratio and its corner, so
 * that it can be drawn with the painter's transform reset. The blur repeats a box average over
 * rows and columns, keeping running sums so that its cost does not grow with the radius.
 */
#include "presentation/TextShadow.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ombrel::presentation {

namespace {

// One pass of a running-sum box blur of radius r over a strided 8-bit line.
void boxLine(uchar *data, int count, int stride, int r, std::vector<int> &scratch)
{
    // The line is overwritten as the window moves, while the sum must still subtract the old
    // values behind it.
    scratch.assign(count, 0);
    for (int i = 0; i < count; ++i)
        scratch[i] = data[i * stride];
    const int window = 2 * r + 1;
    int sum = 0;
    // Pixels beyond the ends count as zero, so coverage fades out there. From here on, sum covers
    // [i - r, i + r] at each step.
    for (int i = -r; i <= r; ++i)
        sum += (i >= 0 && i < count) ? scratch[i] : 0;
    for (int i = 0; i < count; ++i) {
        // Half the window is added to round to nearest: with r = 1, a lone 255 becomes 85 in three
        // places.
        data[i * stride] = uchar((sum + window / 2) / window);
        const int out = i - r;
        const int in = i + r + 1;
        sum += (in < count ? scratch[in] : 0) - (out >= 0 ? scratch[out] : 0);
    }
}

// The same pass down every column at once, row by row: the same sums as
// boxLine with a stride, without walking memory across the rows.
void boxColumns(QImage &alpha, int r, std::vector<uchar> &source, std::vector<int> &sums)
{
    const int w = alpha.width();
    const int h = alpha.height();
    const qsizetype stride = alpha.bytesPerLine();
    // Copied with its row padding, so the same stride serves both. Rows leaving the window have
    // already been overwritten in the image and must come from here.
    source.assign(alpha.constBits(), alpha.constBits() + stride * h);
    sums.assign(w, 0);
    auto row = [&](int y) { return source.data() + stride * y; };
    // The window of row 0: rows 0 to r, those above counting as zero.
    for (int y = 0; y <= r && y < h; ++y) {
        const uchar *in = row(y);
        for (int x = 0; x < w; ++x)
            sums[x] += in[x];
    }
    const int window = 2 * r + 1;
    for (int y = 0; y < h; ++y) {
        uchar *out = alpha.scanLine(y);
        for (int x = 0; x < w; ++x)
            out[x] = uchar((sums[x] + window / 2) / window);
        const int gone = y - r, come = y + r + 1;
        if (come < h) {
            const uchar *in = row(come);
            for (int x = 0; x < w; ++x)
                sums[x] += in[x];
        }
        if (gone >= 0) {
            const uchar *in = row(gone);
            for (int x = 0; x < w; ++x)
                sums[x] -= in[x];
        }
    }
}

// Three box blurs approximate a Gaussian of deviation sigma.
void gaussianAlpha(QImage &alpha, double sigma)
{
    // The radius below is at least 1, which would blur far more than so small a deviation asks
    // for.
    if (sigma < 0.3)
        return;
    // For sigma 4: the root of 65 less 1 rounds to 7, and halving gives radius 3, a window of 7.
    // Three passes then reach 9 pixels out, within the margin of 14 that textPictures leaves.
    const int radius = std::max(1, int(std::lround(std::sqrt(12 * sigma * sigma / 3 + 1) - 1) / 2));
    std::vector<int> scratch;
    std::vector<uchar> source;
    const int w = alpha.width();
    const int h = alpha.height();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxLine(alpha.scanLine(y), w, 1, radius, scratch);
        boxColumns(alpha, radius, source, scratch);
    }
}

} // namespace

TextPictures textPictures(const QPainter &painter, const QPainterPath &path, const QPointF &offset, double blur,
                          const QColor &shadowColour, const QColor &textColour)
{
    if (path.isEmpty())
        return {};
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform toDevice = painter.transform() * QTransform::fromScale(ratio, ratio);
    // The device length of a vertical unit step, which turns the blur into pixels. At ratio 2 and
    // no other scaling, a blur of 8 gives sigma 8.
    const double scale = std::hypot(toDevice.m21(), toDevice.m22());
    const double sigma = blur / 2 * scale;
    const int margin = int(std::ceil(3 * sigma)) + 2;
    const QPainterPath devicePath = toDevice.map(path);
    // Two spare pixels all round leave room for antialiased edges.
    const QRect maskBounds = devicePath.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
    // Beyond this size no picture is made; drawShadow passes over the null images.
    if (maskBounds.isEmpty() || maskBounds.width() > 16384 || maskBounds.height() > 16384)
        return {};
    QImage mask(maskBounds.size(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-maskBounds.topLeft());
        p.fillPath(devicePath, Qt::black);
    }
    auto coloured = [](const QImage &alpha, const QColor &colour) {
        // The colour scaled by each coverage value, as a destination-in
        // composition would give it, by a table: drawing the mask through
        // QPainter converts it on Qt's thread pool, whose wake-ups cost more
        // than the picture on a busy machine.
        const QRgb premultiplied = qPremultiply(colour.rgba());
        QRgb table[256];
        for (int a = 0; a < 256; ++a) {
            auto scaled = [a](uint channel) {
                // Division by 255 with rounding, in integers: channel 255 at coverage 128 gives
                // 128, and at 255 stays 255.
                const uint t = channel * uint(a) + 0x80;
                return (t + (t >> 8)) >> 8;
            };
            table[a] = qRgba(int(scaled(qRed(premultiplied))), int(scaled(qGreen(premultiplied))),
                             int(scaled(qBlue(premultiplied))), int(scaled(qAlpha(premultiplied))));
        }
        QImage image(alpha.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < alpha.height(); ++y) {
            const uchar *in = alpha.constScanLine(y);
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < alpha.width(); ++x)
                out[x] = table[in[x]];
        }
        return image;
    };
    TextPictures out;
    QImage text = coloured(mask, textColour);
    text.setDevicePixelRatio(ratio);
    // The corner is in device pixels, while drawing after resetTransform still applies the ratio,
    // so it is divided out here.
    out.text = {std::move(text), QPointF(maskBounds.topLeft()) / ratio};

    // Subtracting the mapped origin removes the painter's translation: an offset is a direction,
    // not a place.
    const QPointF moved = toDevice.map(offset) - toDevice.map(QPointF(0, 0));
    const QPoint shift(int(std::lround(moved.x())), int(std::lround(moved.y())));
    const QRect shadowBounds = maskBounds.translated(shift).adjusted(-margin, -margin, margin, margin);
    QImage alpha(shadowBounds.size(), QImage::Format_Alpha8);
    alpha.fill(0);
    // The shift is already in shadowBounds, so the mask goes in at the bare margin on each side.
    for (int y = 0; y < mask.height(); ++y)
        std::copy_n(mask.constScanLine(y), mask.width(), alpha.scanLine(y + margin) + margin);
    gaussianAlpha(alpha, sigma);
    QImage shadow = coloured(alpha, shadowColour);
    shadow.setDevicePixelRatio(ratio);
    out.shadow = {std::move(shadow), QPointF(shadowBounds.topLeft()) / ratio};
    return out;
}

void drawShadow(QPainter &painter, const BlurredShadow &shadow)
{
    if (shadow.image.isNull())
        return;
    painter.save();
    // The picture is already in device pixels; the painter's transform would apply a second time.
    painter.resetTransform();
    painter.drawImage(shadow.at, shadow.image);
    painter.restore();
}

} // namespace ombrel::presentation

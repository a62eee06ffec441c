#pragma once
// The audience's address as a QR code, for the phones to read off the
// console or a printed sheet.
#include <QImage>
#include <QUrl>

namespace ombrel::remote {

// Black modules on white, `scale` pixels each, with the four-module quiet
// zone readers need; a null image when the address does not fit a QR code.
// The address goes in percent-encoded: a code carries bytes without saying
// their encoding, and readers take letters beyond ASCII for Shift JIS.
QImage qrImage(const QUrl &address, int scale = 8);

} // namespace ombrel::remote

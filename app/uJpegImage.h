#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG pictures decoded with libjpeg. The library's error exit ends the
// process by default; here it returns to the caller instead, so a damaged or
// unsupported picture gives a null image and never takes the program down.
namespace uJpegImage {

// Pictures larger than this many pixels are refused before any memory is
// taken for them: a damaged header can announce 65535 x 65535.
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

// The picture as RGB; a null image with the decoder's reason in `error` when
// it cannot be decoded.
QImage Decode(const QByteArray &data, QString *error = nullptr);
QImage LoadFromFile(const QString &fileName, QString *error = nullptr);

} // namespace uJpegImage

/*
 * Keeps the assigned picture and a display copy, FShown, and paints the copy into a rectangle that
 * DestRect chooses at paint time. The setters that change the pixels or the size (picture,
 * transparency, auto-size) rebuild the copy through Prepare; the stretch flags only repaint.
 */
#include "uPictureControl.h"

#include <QPainter>

TPictureControl::TPictureControl(QWidget *parent) : QWidget(parent) { }

void TPictureControl::SetPicture(const QImage &value)
{
    FPicture = value;
    Prepare();
}

void TPictureControl::SetStretch(bool value)
{
    FStretch = value;
    update();
}

void TPictureControl::SetProportional(bool value)
{
    FProportional = value;
    update();
}

void TPictureControl::SetTransparent(bool value)
{
    FTransparent = value;
    Prepare();
}

void TPictureControl::SetAutoSize(bool value)
{
    FAutoSize = value;
    Prepare();
}

void TPictureControl::Prepare()
{
    FShown = FPicture;
    if (FTransparent && !FPicture.isNull()) {
        // The key is the bottom-left pixel, and only its RGB is compared below, so a pixel of that
        // colour is cleared whatever its alpha.
        const QRgb key = FPicture.pixel(0, FPicture.height() - 1);
        // ARGB32 gives one 32-bit QRgb per pixel, which the scan-line cast relies on, and an alpha
        // channel for the cleared pixels.
        FShown = FPicture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < FShown.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(FShown.scanLine(y));
            for (int x = 0; x < FShown.width(); ++x) {
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                    line[x] = 0;
            }
        }
    }
    if (FAutoSize && !FPicture.isNull())
        resize(FPicture.size());
    update();
}

QRect TPictureControl::DestRect() const
{
    if (FPicture.isNull())
        return QRect();
    if (!FStretch)
        return QRect(QPoint(0, 0), FPicture.size());
    if (!FProportional)
        return rect();
    // A 200 x 100 picture in a 100 x 100 control is drawn 100 x 50 from the top-left corner.
    const QSize fitted = FPicture.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint(0, 0), fitted);
}

void TPictureControl::paintEvent(QPaintEvent *)
{
    if (FShown.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(DestRect(), FShown);
}

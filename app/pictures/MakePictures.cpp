// Draws the program's pictures and writes them into a folder: the main
// window's client picture and the About picture (JPEG), the Help picture and
// the ten tool images (PNG). Run once whenever the drawings change and commit
// what it writes:
//     cmake --build build --target quorvel_make_pictures
//     ./build/app/quorvel_make_pictures app/pictures
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>
#include <initializer_list>
#include <jpeglib.h>

namespace {

// Colours shared by several drawings, so the pictures and the tool images match.
const QColor kSky(0x2b, 0x7b, 0xd6);
const QColor kDeepBlue(0x0b, 0x3d, 0x6e);
const QColor kSlate(0x33, 0x3d, 0x4a);

// Returns true only when the file opened and closing it succeeded; a write that fails while
// flushing also shows up in the fclose result.
bool WriteJpeg(const QImage &picture, const QString &fileName)
{
    // Packed 8-bit RGB, so each scan line begins with the width × 3 bytes that libjpeg reads for
    // three JCS_RGB components: 966 bytes for the 322-wide client picture.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    FILE *file = std::fopen(QFile::encodeName(fileName).constData(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager is attached before jpeg_create_compress, which may already report through
    // it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults chooses its settings from in_color_space, so the image fields must be
    // filled before it and the quality set after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    // next_scanline grows by one for each row written and ends the loop at image_height.
    while (info.next_scanline < info.image_height) {
        // constScanLine avoids detaching rgb; the cast only meets the library's non-const row
        // type.
        auto *row = const_cast<JSAMPLE *>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// A hand-held vane anemometer standing in a box of 100 x 200 units: the vane
// in its ring on top, the body with its display and three keys below.
void DrawAnemometer(QPainter &p, const QRectF &box)
{
    // Scaling lets the drawing work in 100 × 200 units: the client picture's 240 × 480 box gives a
    // factor of 2.4 both ways. save and restore keep the caller's transform, pen and brush.
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 100.0, box.height() / 200.0);
    p.setRenderHint(QPainter::Antialiasing);

    // Neck between ring and body.
    QLinearGradient neck(44, 0, 56, 0);
    neck.setColorAt(0, QColor(0x4a, 0x55, 0x63));
    neck.setColorAt(0.5, QColor(0x8c, 0x97, 0xa5));
    neck.setColorAt(1, QColor(0x3a, 0x44, 0x50));
    p.setPen(Qt::NoPen);
    p.setBrush(neck);
    // Drawn first: the ring reaches down to y 85 and the body starts at y 96, so both cover the
    // ends of the neck, which spans 80 to 100.
    p.drawRect(QRectF(44, 80, 12, 20));

    // Ring of the vane.
    QRadialGradient ring(QPointF(42, 36), 46);
    // The gradient centre sits up and left of the ring's centre (50, 45), which lights the ring
    // from the top left.
    ring.setColorAt(0, QColor(0xa9, 0xb4, 0xc2));
    ring.setColorAt(1, QColor(0x2e, 0x36, 0x41));
    p.setBrush(ring);
    p.drawEllipse(QPointF(50, 45), 40, 40);
    QRadialGradient inner(QPointF(50, 45), 33);
    inner.setColorAt(0, QColor(0xe8, 0xf2, 0xfb));
    inner.setColorAt(1, QColor(0xa8, 0xc6, 0xe0));
    p.setBrush(inner);
    p.drawEllipse(QPointF(50, 45), 33, 33);

    // Blades.
    for (int blade = 0; blade < 6; ++blade) {
        // Each of the six blades, 60° apart and offset by 15°, is drawn along +x in a frame
        // rotated about the hub. Its tip at 30 stays inside the 33-unit inner disc, and restore
        // undoes the rotation before the next blade.
        p.save();
        p.translate(50, 45);
        p.rotate(blade * 60.0 + 15.0);
        QPainterPath shape;
        shape.moveTo(0, -4);
        shape.cubicTo(10, -9, 26, -7, 30, 0);
        shape.cubicTo(26, 5, 10, 5, 0, 4);
        shape.closeSubpath();
        QLinearGradient fill(0, -6, 0, 6);
        fill.setColorAt(0, kSky.lighter(140));
        fill.setColorAt(1, kSky);
        p.setBrush(fill);
        p.setPen(QPen(kDeepBlue, 0.6));
        p.drawPath(shape);
        p.restore();
    }
    // The hub comes after the blades, so it covers their roots.
    QRadialGradient hub(QPointF(48, 43), 7);
    hub.setColorAt(0, QColor(0xf0, 0xf0, 0xf0));
    hub.setColorAt(1, QColor(0x55, 0x5f, 0x6b));
    p.setBrush(hub);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(50, 45), 6, 6);

    // Body.
    QLinearGradient body(18, 0, 82, 0);
    body.setColorAt(0, QColor(0x23, 0x2a, 0x33));
    body.setColorAt(0.35, QColor(0x4f, 0x5b, 0x6a));
    body.setColorAt(1, QColor(0x1d, 0x23, 0x2b));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(20, 96, 60, 102), 12, 12);

    // Display.
    QLinearGradient lcd(0, 106, 0, 142);
    lcd.setColorAt(0, QColor(0xcf, 0xe3, 0xc8));
    lcd.setColorAt(1, QColor(0xa9, 0xc4, 0xa0));
    p.setBrush(lcd);
    p.setPen(QPen(QColor(0x15, 0x19, 0x1e), 1.2));
    p.drawRoundedRect(QRectF(27, 106, 46, 36), 3, 3);
    p.setPen(QColor(0x1e, 0x2a, 0x1c));
    // Font sizes are pixels of the unscaled frame and grow with the scale: 15 becomes 36 in the
    // client picture.
    QFont digits(QStringLiteral("DejaVu Sans Mono"));
    digits.setPixelSize(15);
    digits.setBold(true);
    p.setFont(digits);
    p.drawText(QRectF(27, 107, 44, 22), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("12.5"));
    QFont unit(QStringLiteral("DejaVu Sans"));
    unit.setPixelSize(6);
    p.setFont(unit);
    p.drawText(QRectF(27, 128, 44, 12), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("m/s  VEL "));

    // Keys.
    const QColor keyColors[] = {QColor(0x3c, 0xa5, 0x5c), QColor(0xd9, 0xdc, 0xe0), QColor(0xd0, 0x4a, 0x3a)};
    for (int key = 0; key < 3; ++key) {
        // Key centres lie at x 35, 50 and 65 on y 160; each is a radius-5 cap with its highlight
        // 1.5 units up and to the left.
        const QPointF centre(35 + key * 15, 160);
        QRadialGradient cap(centre - QPointF(1.5, 1.5), 6);
        cap.setColorAt(0, keyColors[key].lighter(150));
        cap.setColorAt(1, keyColors[key]);
        p.setBrush(cap);
        p.setPen(QPen(QColor(0x10, 0x10, 0x10), 0.6));
        p.drawEllipse(centre, 5, 5);
    }
    p.setPen(QPen(QColor(0x6b, 0x76, 0x84), 1));
    // Four grooves at y 176, 180, 184 and 188, above the body's bottom edge at 198.
    for (int groove = 0; groove < 4; ++groove)
        p.drawLine(QPointF(38, 176 + groove * 4), QPointF(62, 176 + groove * 4));
    p.restore();
}

// Curved lines of moving air, left of the vane.
void DrawWind(QPainter &p, const QRectF &box, const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    // The box is 100 units each way and the scale may differ per axis: the client picture's 120 ×
    // 190 box gives 1.2 across and 1.9 down. Pen widths scale with it.
    p.scale(box.width() / 100.0, box.height() / 100.0);
    for (int line = 0; line < 5; ++line) {
        // Five lines at y 14, 31, 48, 65 and 82; odd lines start 8 units further right, and line %
        // 3 gives the alphas 0.35, 0.47, 0.59, 0.35 and 0.47.
        const double y = 14 + line * 17;
        QPainterPath wave;
        wave.moveTo(4 + (line % 2) * 8, y);
        wave.cubicTo(30, y - 7, 55, y + 7, 96, y);
        QColor stroke = color;
        stroke.setAlphaF(0.35 + 0.12 * (line % 3));
        p.setPen(QPen(stroke, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
    p.restore();
}

QImage ClientPicture()
{
    QImage picture(322, 606, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The anemometer box puts the ring centre at 72 + 50 × 2.4 = 192, where this shadow is
    // centred, just below the box's bottom at 576.
    QRadialGradient shadow(QPointF(192, 586), 110);
    shadow.setColorAt(0, QColor(0, 0, 0, 60));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shadow);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(192, 586), 110, 14);
    // The wind is drawn first: it ends near x 121, past the ring's left edge at 96, and the
    // instrument covers the overlap.
    DrawWind(p, QRectF(6, 110, 120, 190), kSky);
    DrawAnemometer(p, QRectF(72, 96, 240, 480));
    return picture;
}

QImage AboutPicture()
{
    // Left unfilled, because the sky gradient below covers the whole picture.
    QImage picture(160, 290, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 290);
    sky.setColorAt(0, kDeepBlue);
    sky.setColorAt(1, kSky);
    p.fillRect(picture.rect(), sky);
    DrawWind(p, QRectF(4, 18, 70, 80), Qt::white);
    // The instrument ends at y 234, above the title's box, which starts at 240.
    DrawAnemometer(p, QRectF(30, 14, 110, 220));
    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(22);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 240, 160, 40), Qt::AlignCenter, QStringLiteral("Quorvel"));
    return picture;
}

QImage HelpPicture()
{
    // Premultiplied ARGB filled with transparency, so only the drawn ball shows in the PNG.
    QImage picture(128, 128, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shadow(QPointF(66, 68), 60);
    // The stops at 0.85 and 1 keep the shadow flat out to radius 51 and fade it over the last 9.
    // Its centre sits 2 right and 4 down from the ball's centre, so it shows at the lower right.
    shadow.setColorAt(0.85, QColor(0, 0, 0, 70));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(66, 68), 60, 60);
    QRadialGradient ball(QPointF(50, 44), 70);
    ball.setColorAt(0, kSky.lighter(150));
    ball.setColorAt(1, kDeepBlue);
    p.setBrush(ball);
    p.setPen(QPen(kDeepBlue.darker(130), 2));
    p.drawEllipse(QPointF(64, 64), 56, 56);
    QFont mark(QStringLiteral("DejaVu Sans"));
    mark.setPixelSize(84);
    mark.setBold(true);
    p.setFont(mark);
    p.setPen(Qt::white);
    // The text box is centred on (64, 64), the centre of the ball.
    p.drawText(QRect(8, 4, 112, 120), Qt::AlignCenter, QStringLiteral("?"));
    return picture;
}

// ---- tool images, 24 x 24 -------------------------------------------------

// A closed outline through the points.
QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Round caps and joins soften the strokes at 24 × 24; the width defaults to 1.2 pixels.
QPen Outline(const QColor &color, double width = 1.2)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void DrawGauge(QPainter &p)
{
    QRadialGradient face(QPointF(11, 11), 12);
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, QColor(0xc8, 0xdc, 0xf0));
    p.setBrush(face);
    p.setPen(Outline(kDeepBlue, 1.5));
    p.drawEllipse(QPointF(12, 13), 10, 10);
    p.setPen(Outline(kSlate, 1));
    // Seven ticks from 210° down to -30° in 40° steps span 240°, open at the bottom. y subtracts
    // the sine because image y grows downward: tick 0 runs from about (5.9, 16.5) to (4.2, 17.5).
    for (int tick = 0; tick <= 6; ++tick) {
        const double angle = qDegreesToRadians(210.0 - tick * 40.0);
        p.drawLine(QPointF(12 + 7 * qCos(angle), 13 - 7 * qSin(angle)),
                   QPointF(12 + 9 * qCos(angle), 13 - 9 * qSin(angle)));
    }
    p.setPen(Outline(QColor(0xd0, 0x30, 0x20), 1.8));
    p.drawLine(QPointF(12, 13), QPointF(17.5, 7.5));
    p.setBrush(kSlate);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12, 13), 2, 2);
}

void DrawArrowDown(QPainter &p, const QColor &color, double x, double top, double bottom)
{
    // The shaft is 5 wide and the head 12 wide and 6 tall, ending at bottom. For the import arrow
    // (x 12, from 1.5 to 14.5) the head starts at 8.5 and the tip stops just above the tray at
    // 15.5.
    const QPainterPath arrow = Polygon({{x - 2.5, top},
                                        {x + 2.5, top},
                                        {x + 2.5, bottom - 6},
                                        {x + 6, bottom - 6},
                                        {x, bottom},
                                        {x - 6, bottom - 6},
                                        {x - 2.5, bottom - 6}});
    p.setBrush(color);
    p.setPen(Outline(color.darker(150), 1));
    p.drawPath(arrow);
}

void DrawImport(QPainter &p)
{
    p.setBrush(QColor(0xd8, 0xdd, 0xe3));
    p.setPen(Outline(kSlate));
    p.drawRoundedRect(QRectF(2.5, 15.5, 19, 6), 1.5, 1.5);
    p.setBrush(QColor(0x3c, 0xa5, 0x5c));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(18, 18.5), 1.3, 1.3);
    DrawArrowDown(p, kSky, 12, 1.5, 14.5);
}

void DrawFolder(QPainter &p)
{
    const QColor back(0xd9, 0xa4, 0x2b);
    p.setPen(Outline(back.darker(140)));
    p.setBrush(back);
    // The rear with its tab is drawn first; the front flap, shifted 3 to the right at its top,
    // covers the rear's lower part.
    const QPainterPath rear = Polygon({{2, 5}, {9, 5}, {11, 7}, {20, 7}, {20, 20}, {2, 20}});
    p.drawPath(rear);
    QLinearGradient front(0, 10, 0, 20);
    front.setColorAt(0, QColor(0xff, 0xdc, 0x6a));
    front.setColorAt(1, QColor(0xf2, 0xb8, 0x33));
    p.setBrush(front);
    const QPainterPath flap = Polygon({{5, 10}, {23, 10}, {20, 20}, {2, 20}});
    p.drawPath(flap);
}

void DrawDisk(QPainter &p)
{
    p.setBrush(QColor(0x2f, 0x5f, 0xa8));
    p.setPen(Outline(kDeepBlue));
    // The body has its top right corner cut. The shutter, its window and the label are filled
    // without an outline until the two label lines are drawn.
    const QPainterPath disk = Polygon({{3, 3}, {18, 3}, {21, 6}, {21, 21}, {3, 21}});
    p.drawPath(disk);
    p.setBrush(QColor(0xe9, 0xee, 0xf3));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(6, 3.5, 11, 6.5));
    p.setBrush(QColor(0x2f, 0x5f, 0xa8));
    p.drawRect(QRectF(13, 4.5, 2.5, 4.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 13, 12, 7.5));
    p.setPen(Outline(QColor(0x9a, 0xa6, 0xb4), 0.8));
    p.drawLine(QPointF(8, 15.5), QPointF(16, 15.5));
    p.drawLine(QPointF(8, 18), QPointF(16, 18));
}

void DrawSheet(QPainter &p)
{
    p.setBrush(Qt::white);
    p.setPen(Outline(QColor(0x1e, 0x7a, 0x45)));
    p.drawRect(QRectF(2.5, 3.5, 14, 17));
    p.setBrush(QColor(0x1e, 0x7a, 0x45));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(2.5, 3.5, 14, 4));
    p.setPen(Outline(QColor(0x6f, 0xb5, 0x8a), 0.8));
    // Grid lines at y 11, 14 and 17, then a column line at x 8; the arrow comes last, so it lies
    // over the sheet's right side.
    for (double y = 11; y < 20; y += 3)
        p.drawLine(QPointF(3, y), QPointF(16, y));
    p.drawLine(QPointF(8, 8), QPointF(8, 20));
    const QPainterPath arrow =
            Polygon({{12, 12}, {17, 12}, {17, 9}, {23, 14.5}, {17, 20}, {17, 17}, {12, 17}});
    p.setBrush(QColor(0x2e, 0xa0, 0x4f));
    p.setPen(Outline(QColor(0x17, 0x5c, 0x2c), 1));
    p.drawPath(arrow);
}

void DrawPrinter(QPainter &p)
{
    p.setBrush(Qt::white);
    p.setPen(Outline(kSlate, 1));
    // The paper is drawn first so the body, from y 9.5, covers its lower end; the output sheet
    // then goes over the body with the body's outline pen still set.
    p.drawRect(QRectF(6.5, 2.5, 11, 8));
    QLinearGradient body(0, 9, 0, 18);
    body.setColorAt(0, QColor(0xb8, 0xc2, 0xcd));
    body.setColorAt(1, QColor(0x6d, 0x78, 0x85));
    p.setBrush(body);
    p.setPen(Outline(kSlate));
    p.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 15.5, 11, 6));
    p.setPen(Outline(QColor(0x9a, 0xa6, 0xb4), 0.8));
    p.drawLine(QPointF(8.5, 18), QPointF(15.5, 18));
    p.setBrush(QColor(0x3c, 0xa5, 0x5c));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(18.5, 12), 1.2, 1.2);
}

void DrawGear(QPainter &p, const QPointF &centre, double radius, const QColor &color)
{
    QPainterPath gear;
    const int teeth = 8;
    // Sixteen corner pairs 22.5° apart alternate between full radius (tooth tips) and 0.74 of it
    // (roots). Each pair spans 2 × half, about 20.5° of that step, which leaves short slanted
    // flanks; for radius 10.5 the tips lie at 10.5 and the roots at 7.77.
    for (int i = 0; i < teeth * 2; ++i) {
        const double angle = qDegreesToRadians(i * 180.0 / teeth);
        const double r = (i % 2 == 0) ? radius : radius * 0.74;
        const double half = qDegreesToRadians(180.0 / teeth / 2.2);
        const QPointF a(centre.x() + r * qCos(angle - half), centre.y() + r * qSin(angle - half));
        const QPointF b(centre.x() + r * qCos(angle + half), centre.y() + r * qSin(angle + half));
        if (i == 0)
            gear.moveTo(a);
        else
            gear.lineTo(a);
        gear.lineTo(b);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, radius * 0.32, radius * 0.32);
    // Odd-even fill cuts the 0.32-radius circle out as a hole: 3.36 pixels for radius 10.5.
    gear.setFillRule(Qt::OddEvenFill);
    QRadialGradient fill(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    fill.setColorAt(0, color.lighter(160));
    fill.setColorAt(1, color);
    p.setBrush(fill);
    p.setPen(Outline(color.darker(170), 1));
    p.drawPath(gear);
}

void DrawPrintSetup(QPainter &p)
{
    DrawPrinter(p);
    // Centre 17.5 and radius 6 keep the gear inside the 24-pixel image (up to 23.5), over the
    // printer's lower right.
    DrawGear(p, QPointF(17.5, 17.5), 6, QColor(0x5a, 0x66, 0x75));
}

void DrawConfig(QPainter &p)
{
    DrawGear(p, QPointF(12, 12), 10.5, QColor(0x5a, 0x66, 0x75));
}

void DrawCloseDocument(QPainter &p)
{
    p.setBrush(Qt::white);
    p.setPen(Outline(kSlate));
    p.drawRect(QRectF(3.5, 2.5, 13, 17));
    p.setPen(Outline(QColor(0x9a, 0xa6, 0xb4), 0.8));
    // Text lines at y 6, 9, 12 and 15; the disc at (17, 17), radius 6, overlaps the page's lower
    // right.
    for (double y = 6; y < 17; y += 3)
        p.drawLine(QPointF(6, y), QPointF(14, y));
    p.setBrush(QColor(0xd0, 0x30, 0x20));
    p.setPen(Outline(QColor(0x8a, 0x1a, 0x10), 1));
    p.drawEllipse(QPointF(17, 17), 6, 6);
    p.setPen(Outline(Qt::white, 1.8));
    p.drawLine(QPointF(14.5, 14.5), QPointF(19.5, 19.5));
    p.drawLine(QPointF(19.5, 14.5), QPointF(14.5, 19.5));
}

void DrawExit(QPainter &p)
{
    const QColor red(0xc8, 0x2a, 0x1c);
    p.setBrush(Qt::NoBrush);
    p.setPen(Outline(red, 2.6));
    // Angles are in sixteenths of a degree. The arc starts at 120° and runs 300° counterclockwise
    // to 60°, which leaves a gap at the top; the bar passes through it, across the ring's top at y
    // 5.
    p.drawArc(QRectF(4, 5, 16, 16), 120 * 16, 300 * 16);
    p.drawLine(QPointF(12, 2.5), QPointF(12, 11.5));
}

using DrawTool = void (*)(QPainter &);

QImage ToolImage(DrawTool draw)
{
    // Each tool starts on a fresh transparent, antialiased 24 × 24 canvas, so the draw functions
    // work in pixels.
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before the application object is made, so no display is needed; fonts and text drawing
    // still need a QGuiApplication.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after construction, because QGuiApplication removes its own options from argc and
    // argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // The folder is not created here; if it is missing, each write fails and the run reports it.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = WriteJpeg(ClientPicture(), out.filePath(QStringLiteral("client.jpg")));
    // Each write stands left of &&, so it runs even after an earlier failure; putting ok first
    // would short-circuit and skip the remaining pictures.
    ok = WriteJpeg(AboutPicture(), out.filePath(QStringLiteral("about.jpg"))) && ok;
    ok = HelpPicture().save(out.filePath(QStringLiteral("help.png"))) && ok;
    const DrawTool tools[] = {DrawGauge,   DrawImport,     DrawFolder, DrawDisk,          DrawSheet,
                              DrawPrinter, DrawPrintSetup, DrawConfig, DrawCloseDocument, DrawExit};
    int index = 0;
    for (DrawTool draw : tools) {
        // Two digits padded with '0' name the images tool00.png to tool09.png, in the array's
        // order.
        const QString name = QStringLiteral("tool%1.png").arg(index++, 2, 10, QLatin1Char('0'));
        ok = ToolImage(draw).save(out.filePath(name)) && ok;
    }
    if (!ok)
        std::fprintf(stderr, "could not write every picture into %s\n", argv[1]);
    // 0 when every file was written, 1 when any write failed.
    return ok ? 0 : 1;
}

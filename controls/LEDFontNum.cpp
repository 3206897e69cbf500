#include "LEDFontNum.h"

#include "LEDFontNumGeometry.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The off-screen image never grows beyond this on either side: larger parts
// of a control cannot be on any screen, and an absurd cell size from a design
// or language file must not make the program allocate gigabytes.
constexpr int MaxImageSide = 4096;

int ClampToWidgetSize(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, QWIDGETSIZE_MAX));
}

} // namespace

TLEDFontNum::TLEDFontNum(QWidget *parent) : QWidget(parent)
{
    // Every pixel comes from the composed image; nothing underneath needs
    // to be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(47, 38);
}

TLEDFontNum::~TLEDFontNum() = default;

QColor TLEDFontNum::ToQColor(int color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void TLEDFontNum::RequestRepaint()
{
    FFrameCurrent = false;
    update();
}

void TLEDFontNum::SetOffSetX(int value)
{
    if (value == FOffsetX)
        return;
    FOffsetX = value;
    RequestRepaint();
}

void TLEDFontNum::SetOffSetY(int value)
{
    if (value == FOffsetY)
        return;
    FOffsetY = value;
    RequestRepaint();
}

void TLEDFontNum::SetWordWidth(int value)
{
    // The two vertical strokes must leave room between them.
    if (value == FWordWidth || 2 * qint64(FThick) >= value)
        return;
    FWordWidth = value;
    RequestRepaint();
}

void TLEDFontNum::SetWordHeight(int value)
{
    if (value == FWordHeight || value <= 4 * qint64(FThick) - 1)
        return;
    // An odd height gives the middle segment a row of its own.
    FWordHeight = value % 2 == 0 ? value + 1 : value;
    RequestRepaint();
}

void TLEDFontNum::SetThick(int value)
{
    if (value == FThick || 2 * qint64(value) >= FWordWidth || 4 * qint64(value) - 1 >= FWordHeight)
        return;
    FThick = value;
    RequestRepaint();
}

void TLEDFontNum::SetSpace(int value)
{
    if (value == FSpace)
        return;
    FSpace = value;
    RequestRepaint();
}

void TLEDFontNum::SetText(const QString &value)
{
    if (value == FText)
        return;
    FText = value;
    FFrameCurrent = false;
    DrawNum();
    update();
}

void TLEDFontNum::SetBGColor(int value)
{
    if (value == FBGColor)
        return;
    FBGColor = value;
    RequestRepaint();
}

void TLEDFontNum::SetLightColor(int value)
{
    if (value == FLightColor)
        return;
    FLightColor = value;
    RequestRepaint();
}

void TLEDFontNum::SetDarkColor(int value)
{
    if (value == FDarkColor)
        return;
    FDarkColor = value;
    RequestRepaint();
}

void TLEDFontNum::SetAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    if (!FAutoSize)
        return;
    const qint64 w =
            LEDFontNumGeometry::TextWidth(LEDFontNumGeometry::CellCount(FText), FWordWidth, FSpace, FOffsetX);
    if (w != width())
        SizeTo(w);
}

void TLEDFontNum::SetDrawDarkColor(bool value)
{
    if (value == FDrawDarkColor)
        return;
    FDrawDarkColor = value;
    FFrameCurrent = false;
    DrawNum();
    update();
}

bool TLEDFontNum::IsVisibleFlag() const
{
    // A child is shown with its window unless it was hidden on its own.
    return !(testAttribute(Qt::WA_WState_Hidden) && testAttribute(Qt::WA_WState_ExplicitShowHide));
}

void TLEDFontNum::SizeTo(qint64 width)
{
    resize(ClampToWidgetSize(width), ClampToWidgetSize(2 * qint64(FOffsetY) + FWordHeight));
}

void TLEDFontNum::DrawNum()
{
    if (!IsVisibleFlag())
        return;
    FFrame = ComposeImage();
    FFrameCurrent = true;
    SizeAfterDrawing();
}

void TLEDFontNum::SizeAfterDrawing()
{
    if (!FAutoSize)
        return;
    const qint64 w =
            LEDFontNumGeometry::TextWidth(LEDFontNumGeometry::CellCount(FText), FWordWidth, FSpace, FOffsetX);
    // Compared with w + 1 on purpose: a control one pixel wider than its
    // text keeps its size, which is how a new control's "00" fits its
    // initial 47 pixels without a resize.
    if (w + 1 != width())
        SizeTo(w);
}

QImage TLEDFontNum::ComposeImage() const
{
    namespace G = LEDFontNumGeometry;

    const int w = std::min(width(), MaxImageSide);
    const int h = std::min(height(), MaxImageSide);
    if (w <= 0 || h <= 0)
        return QImage();
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(ToQColor(FBGColor));

    const bool drawUnlit = FDrawDarkColor && FDarkColor != FBGColor;
    const bool drawLit = FLightColor != FBGColor;
    if (!drawUnlit && !drawLit)
        return image;

    const QColor dark = ToQColor(FDarkColor);
    const QColor light = ToQColor(FLightColor);
    QPainter painter(&image);
    G::TSegmentPolygons d;
    auto drawElements = [&](const char *elements) {
        for (const char *e = elements; *e; ++e) {
            const G::TSegmentPolygon &polygon = d[*e - '0'];
            painter.drawPolygon(polygon.data(), int(polygon.size()));
            // The raster engine's thin outline leaves out a corner where a
            // diagonal edge turns into a vertical one; every corner belongs
            // to the element, so each is set on its own as well.
            painter.drawPoints(polygon.data(), int(polygon.size()));
        }
    };
    auto useColour = [&](const QColor &colour) {
        painter.setPen(QPen(colour, 1));
        painter.setBrush(colour);
    };

    const std::vector<G::TLEDCell> cells = G::FormCells(FText);
    for (size_t i = 0; i < cells.size(); ++i) {
        const qint64 originX = FOffsetX + qint64(i) * (qint64(FWordWidth) + FSpace);
        // No element reaches further left of its corner than twice the
        // stroke plus two pixels (a negative stroke puts the point left of
        // the corner), so cells beyond that past the image's right edge are
        // skipped; corners outside the 32-bit range cannot be drawn at all.
        if (originX > image.width() + 2 * std::abs(qint64(FThick)) + 2 ||
            originX < std::numeric_limits<int>::min())
            continue;
        d = G::CalcSegments(int(originX), FOffsetY, FWordWidth, FWordHeight, FThick);

        if (drawUnlit) {
            useColour(dark);
            drawElements(G::LED[G::LEDUnlitEntry]);
            drawElements(G::LED[G::LEDPointEntry]);
            drawElements(G::LED[G::LEDColonEntry]);
        }

        const G::TLEDCell &cell = cells[i];
        const QChar c = cell.Character;
        if (!drawLit || c == QLatin1Char(' '))
            continue;
        if (c == QLatin1Char('-')) {
            useColour(light);
            drawElements(G::LED[G::LEDMinusEntry]);
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            useColour(light);
            drawElements(G::LED[c.unicode() - '0']);
            if (cell.Point)
                drawElements(G::LED[G::LEDPointEntry]);
            if (cell.Colon)
                drawElements(G::LED[G::LEDColonEntry]);
        }
    }
    return image;
}

bool TLEDFontNum::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip && !FShowHint) {
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

void TLEDFontNum::paintEvent(QPaintEvent *)
{
    const QSize frameSize(std::min(width(), MaxImageSide), std::min(height(), MaxImageSide));
    if (!FFrameCurrent || FFrame.size() != frameSize) {
        // A paint runs the full drawing, sizing included; a resize it makes
        // brings another paint at the new size.
        DrawNum();
        if (!FFrameCurrent) {
            FFrame = ComposeImage();
            FFrameCurrent = true;
        }
    } else {
        // The image is unchanged, but every paint still applies the sizing,
        // as a full drawing would: AutoSize may have been turned on since.
        SizeAfterDrawing();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, FFrame);
    const QColor bg = ToQColor(FBGColor);
    if (FFrame.width() < width())
        painter.fillRect(FFrame.width(), 0, width() - FFrame.width(), height(), bg);
    if (FFrame.height() < height())
        painter.fillRect(0, FFrame.height(), std::min(width(), FFrame.width()), height() - FFrame.height(),
                         bg);
}

void TLEDFontNum::resizeEvent(QResizeEvent *e)
{
    FFrameCurrent = false;
    QWidget::resizeEvent(e);
}

void TLEDFontNum::mousePressEvent(QMouseEvent *e)
{
    FPressed = e->button() == Qt::LeftButton;
    Q_EMIT MouseDown(e->button(), e->modifiers(), e->position().toPoint());
}

void TLEDFontNum::mouseReleaseEvent(QMouseEvent *e)
{
    const bool click = FPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    FPressed = false;
    if (click)
        Q_EMIT Click();
    Q_EMIT MouseUp(e->button(), e->modifiers(), e->position().toPoint());
}

void TLEDFontNum::mouseDoubleClickEvent(QMouseEvent *e)
{
    Q_EMIT MouseDown(e->button(), e->modifiers(), e->position().toPoint());
    if (e->button() == Qt::LeftButton)
        Q_EMIT DblClick();
}

void TLEDFontNum::contextMenuEvent(QContextMenuEvent *e)
{
    if (FPopupMenu) {
        FPopupMenu->popup(e->globalPos());
        e->accept();
        return;
    }
    QWidget::contextMenuEvent(e);
}

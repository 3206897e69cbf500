/*
 * Computes the seven-segment model the display control draws from. CalcSegments turns one cell's
 * origin, size and stroke into ten six-point polygons, each built by a TCorners that adds 64-bit
 * offsets to the origin and pins the result to int. The LED table names the polygons that make
 * each figure. FormCells splits a text into cells carrying point and colon flags, and CellCount
 * and TextWidth give the cell count and pixel width used for sizing.
 */
#include "LEDFontNumGeometry.h"

#include <limits>

namespace LEDFontNumGeometry {

const std::array<const char *, LEDEntryCount> LED = {
        "012345", // 0
        "12", // 1
        "01643", // 2
        "01623", // 3
        "5612", // 4
        "05623", // 5
        "054326", // 6
        "012", // 7
        "0123456", // 8, also the unlit layer
        "650123", // 9
        "6", // minus
        "7", // decimal point
        "89", // colon
};

namespace {

// Saturates rather than truncating, so a corner past the int range lands on the nearest edge
// instead of a wrapped coordinate.
int Pin(qint64 v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

// Corner list of one element. Unused trailing points repeat the given
// "fill" corner so that the polygon always has six points.
struct TCorners
{
    qint64 X;
    qint64 Y;
    TSegmentPolygon *Target;
    int Count = 0;

    void Add(qint64 dx, qint64 dy) { (*Target)[Count++] = QPoint(Pin(X + dx), Pin(Y + dy)); }
    // Repeated corners only add zero-length edges, so the shape stays as the written corners give
    // it; fillFrom must name a corner already added.
    void Finish(int fillFrom)
    {
        const QPoint fill = (*Target)[fillFrom];
        while (Count < PolygonPoints)
            (*Target)[Count++] = fill;
    }
};

} // namespace

TSegmentPolygons CalcSegments(int originX, int originY, int wordWidth, int wordHeight, int thick)
{
    // 64-bit throughout: the setters accept any value that keeps the stroke
    // inside the cell, however large.
    const qint64 W = wordWidth;
    const qint64 H = wordHeight;
    const qint64 T = thick;
    // With the default height 29 and stroke 3: h = 14, F = 15, q = 7 and t = 1.
    const qint64 h = (H - 1) / 2;
    const qint64 F = (H + 1) / 2;
    const qint64 q = (H + 1) / 4;
    const qint64 t = (T - 1) / 2;

    TSegmentPolygons d;
    auto element = [&](int no) { return TCorners{originX, originY, &d[no]}; };

    // At width 17 and stroke 3, the top is the trapezoid (2,0), (4,2), (9,2), (11,0), relative to
    // the origin.
    TCorners c = element(seTop);
    c.Add(2, 0);
    c.Add(T + 1, T - 1);
    c.Add(W - 2 * T - 2, T - 1);
    c.Add(W - T - 3, 0);
    c.Finish(3);

    c = element(seUpperRight);
    c.Add(W - T - 1, 1);
    c.Add(W - 2 * T, T);
    c.Add(W - 2 * T, h - T);
    c.Add(W - T - 1, h - 1);
    c.Finish(3);

    c = element(seLowerRight);
    c.Add(W - T - 1, h + 1);
    c.Add(W - 2 * T, h + T);
    c.Add(W - 2 * T, H - T - 1);
    c.Add(W - T - 1, H - 2);
    c.Finish(3);

    c = element(seBottom);
    c.Add(W - T - 3, H - 1);
    c.Add(W - 2 * T - 2, H - T);
    c.Add(T + 1, H - T);
    c.Add(2, H - 1);
    c.Finish(3);

    c = element(seLowerLeft);
    c.Add(0, H - 2);
    c.Add(T - 1, H - T - 1);
    c.Add(T - 1, h + T);
    c.Add(0, h + 1);
    c.Finish(3);

    c = element(seUpperLeft);
    c.Add(0, h - 1);
    c.Add(T - 1, h - T);
    c.Add(T - 1, T);
    c.Add(0, 1);
    c.Finish(3);

    c = element(seMiddle);
    if (T == 1) {
        // The general shape would fold over itself at stroke 1; a one-pixel
        // horizontal line is drawn instead.
        c.Add(T + 1, F - T);
        c.Add(2, F - 1);
        c.Add(T + 1, F + T - 2);
        c.Add(W - 2 * T - 2, F + T - 2);
        c.Add(W - T - 3, F - 1);
        c.Add(W - 2 * T - 2, F - T);
    } else {
        // Both middle shapes add all six corners, so no Finish is needed; at width 17, height 29
        // and stroke 3 this gives (3,13), (2,14), (3,15), (12,15), (11,14), (12,13).
        c.Add(T, F - T + 1);
        c.Add(2, F - 1);
        c.Add(T, F + T - 3);
        c.Add(W - 2 * T - 1, F + T - 3);
        c.Add(W - T - 3, F - 1);
        c.Add(W - 2 * T - 1, F - T + 1);
    }

    c = element(seDecimalPoint);
    // The point lies right of the cell width, in the gap before the next cell, from x = W - T + 1
    // to W + 1.
    c.Add(W - T + 1, H - T);
    c.Add(W - T + 1, H);
    c.Add(W + 1, H);
    c.Add(W + 1, H - T);
    c.Finish(0);

    c = element(seUpperColonDot);
    c.Add(W - T + 1, q - 1);
    c.Add(W + 1, q - 1);
    c.Add(W + 1, q - 1 + T);
    c.Add(W - T + 1, q - 1 + T);
    c.Finish(3);

    // The defaults give b = 15 + 1 + 7 - 3 = 20, so the two dots span rows 6 to 9 and 20 to 23.
    const qint64 b = F + t + q - T;
    c = element(seLowerColonDot);
    c.Add(W - T + 1, b);
    c.Add(W + 1, b);
    c.Add(W + 1, b + T);
    c.Add(W - T + 1, b + T);
    c.Finish(3);

    return d;
}

namespace {
bool IsMark(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(':');
}
} // namespace

std::vector<TLEDCell> FormCells(const QString &text)
{
    std::vector<TLEDCell> cells;
    cells.reserve(size_t(text.size()));
    // For example, "1..2" gives cell '1' with Point set, then cell '2'; a repeated mark only sets
    // the same flag again.
    for (const QChar c : text) {
        if (!IsMark(c)) {
            cells.push_back(TLEDCell{c});
        } else if (!cells.empty()) {
            if (c == QLatin1Char('.'))
                cells.back().Point = true;
            else
                cells.back().Colon = true;
        }
    }
    return cells;
}

int CellCount(const QString &text)
{
    int n = 0;
    for (const QChar c : text)
        if (!IsMark(c))
            ++n;
    return n;
}

qint64 TextWidth(int cellCount, int wordWidth, int space, int offsetX)
{
    // Two cells of width 17, with space 4 and margin 4, need 34 + 4 + 8 = 46 pixels; zero cells
    // give 2 * offsetX - space.
    return qint64(cellCount) * wordWidth + (qint64(cellCount) - 1) * space + 2 * qint64(offsetX);
}

} // namespace LEDFontNumGeometry

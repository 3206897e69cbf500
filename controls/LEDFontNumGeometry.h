#pragma once

#include <QPoint>
#include <QString>

#include <array>
#include <vector>

// The figure model of the seven-segment display: which elements make each
// figure, where every element lies inside a character cell, and how a text is
// split into cells. Pure integer arithmetic; nothing here paints.
namespace LEDFontNumGeometry {

// Drawable elements of one character cell, numbered as the segment table
// refers to them.
enum TSegmentElement {
    seTop = 0,
    seUpperRight = 1,
    seLowerRight = 2,
    seBottom = 3,
    seLowerLeft = 4,
    seUpperLeft = 5,
    seMiddle = 6,
    seDecimalPoint = 7,
    seUpperColonDot = 8,
    seLowerColonDot = 9,
};

constexpr int ElementCount = 10;
constexpr int PolygonPoints = 6;

using TSegmentPolygon = std::array<QPoint, PolygonPoints>;
// One polygon per element number: the polygon table of one cell.
using TSegmentPolygons = std::array<TSegmentPolygon, ElementCount>;

// Entries of the segment table beyond the ten digits.
constexpr int LEDUnlitEntry = 8; // every segment, the unlit layer of a cell
constexpr int LEDMinusEntry = 10;
constexpr int LEDPointEntry = 11;
constexpr int LEDColonEntry = 12;
constexpr int LEDEntryCount = 13;

// The segment table: each character of an entry is an element number, listed
// in drawing order.
extern const std::array<const char *, LEDEntryCount> LED;

// The ten polygons of the cell whose top-left corner is (originX, originY),
// for the cell width, the (odd) cell height and the stroke thickness. Values
// that do not fit in 32 bits are pinned to the 32-bit range instead of
// wrapping.
TSegmentPolygons CalcSegments(int originX, int originY, int wordWidth, int wordHeight, int thick);

// One character cell of a text: its character and the marks attached to it.
struct TLEDCell
{
    QChar Character;
    bool Point = false;
    bool Colon = false;
};

// Splits a text into cells: every '.' and ':' is taken out and attaches a
// point or a colon to the cell of the character before it; a mark with no
// character before it is dropped.
std::vector<TLEDCell> FormCells(const QString &text);

// Number of cells the text occupies (every character except '.' and ':').
int CellCount(const QString &text);

// Width that a text of cellCount cells needs, margins on both sides included.
// Computed in 64 bits, so absurd settings cannot overflow.
qint64 TextWidth(int cellCount, int wordWidth, int space, int offsetX);

} // namespace LEDFontNumGeometry

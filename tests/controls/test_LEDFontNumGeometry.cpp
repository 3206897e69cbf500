/*
 * Checks the seven-segment geometry of LEDFontNumGeometry. CalcSegments is compared with
 * hand-worked corner tables at several cell positions, and is swept over every usable size to
 * check that segments and marks stay in their bands. The file also checks that huge coordinates
 * are clamped, that the LED table lists the right element indices, that FormCells and CellCount
 * agree on how text becomes cells, and that TextWidth does its arithmetic in a type wide enough
 * not to overflow.
 */
#include "LEDFontNumGeometry.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <limits>
#include <ostream>
#include <vector>

namespace G = LEDFontNumGeometry;

namespace {

// Expected corners of one element, relative to the cell's top-left; Element is the index into the
// CalcSegments result, and the middle segment (element 6) lists six corners while the others list
// four.
struct WorkedElement
{
    int Element;
    std::vector<QPoint> Corners;
};

// A cell size and stroke as passed to CalcSegments, with the corners it must produce; a cell may
// list only some elements, so unlisted ones go unchecked.
struct WorkedCell
{
    const char *Name;
    int W, H, T;
    std::vector<WorkedElement> Elements;
};

// GoogleTest calls this to print a parameter, so a failing instance is shown by its Name rather
// than as raw bytes.
void PrintTo(const WorkedCell &cell, std::ostream *os)
{
    *os << cell.Name;
}

// Six points from the corners: the remaining points repeat the last corner,
// except for the decimal point, which repeats its first.
G::TSegmentPolygon Expected(const WorkedElement &e, QPoint corner)
{
    // The polygon is padded to PolygonPoints from the corners, then shifted by the cell's
    // position.
    G::TSegmentPolygon p;
    for (int i = 0; i < G::PolygonPoints; ++i) {
        // Every table entry has at least four corners, so size() - 1 is a valid index. For four
        // corners, points 4 and 5 copy corner 3.
        int from = i < int(e.Corners.size()) ? i : int(e.Corners.size()) - 1;
        // For the decimal point in W17_H29_T3 at corner (4, 4), points 4 and 5 become (15, 26) +
        // (4, 4) = (19, 30), its first corner.
        if (i >= int(e.Corners.size()) && e.Element == G::seDecimalPoint)
            from = 0;
        p[i] = e.Corners[from] + corner;
    }
    return p;
}

// The top segment's outer edge runs from x 2 to W - T - 3 (17 - 3 - 3 = 11, 50 - 10 - 3 = 37), and
// its inner edge lies at y T - 1. The marks span x W - T + 1 to W + 1 (15 to 18, 41 to 51), past
// the right edge of the cell.
const std::vector<WorkedCell> WorkedCells = {
        {"W17_H29_T3",
         17,
         29,
         3,
         {
                 {0, {{2, 0}, {4, 2}, {9, 2}, {11, 0}}},
                 {1, {{13, 1}, {11, 3}, {11, 11}, {13, 13}}},
                 {2, {{13, 15}, {11, 17}, {11, 25}, {13, 27}}},
                 {3, {{11, 28}, {9, 26}, {4, 26}, {2, 28}}},
                 {4, {{0, 27}, {2, 25}, {2, 17}, {0, 15}}},
                 {5, {{0, 13}, {2, 11}, {2, 3}, {0, 1}}},
                 {6, {{3, 13}, {2, 14}, {3, 15}, {10, 15}, {11, 14}, {10, 13}}},
                 {7, {{15, 26}, {15, 29}, {18, 29}, {18, 26}}},
                 {8, {{15, 6}, {18, 6}, {18, 9}, {15, 9}}},
                 {9, {{15, 20}, {18, 20}, {18, 23}, {15, 23}}},
         }},
        {"W50_H81_T10",
         50,
         81,
         10,
         {
                 {0, {{2, 0}, {11, 9}, {28, 9}, {37, 0}}},
                 {1, {{39, 1}, {30, 10}, {30, 30}, {39, 39}}},
                 {2, {{39, 41}, {30, 50}, {30, 70}, {39, 79}}},
                 {3, {{37, 80}, {28, 71}, {11, 71}, {2, 80}}},
                 {4, {{0, 79}, {9, 70}, {9, 50}, {0, 41}}},
                 {5, {{0, 39}, {9, 30}, {9, 10}, {0, 1}}},
                 {6, {{10, 32}, {2, 40}, {10, 48}, {29, 48}, {37, 40}, {29, 32}}},
                 {7, {{41, 71}, {41, 81}, {51, 81}, {51, 71}}},
                 {8, {{41, 19}, {51, 19}, {51, 29}, {41, 29}}},
                 {9, {{41, 55}, {51, 55}, {51, 65}, {41, 65}}},
         }},
        // Stroke 1: the middle segment becomes a one-pixel line.
        {"W17_H29_T1",
         17,
         29,
         1,
         {
                 {0, {{2, 0}, {2, 0}, {13, 0}, {13, 0}}},
                 {6, {{2, 14}, {2, 14}, {2, 14}, {13, 14}, {13, 14}, {13, 14}}},
                 {7, {{17, 28}, {17, 29}, {18, 29}, {18, 28}}},
                 {8, {{17, 6}, {18, 6}, {18, 7}, {17, 7}}},
                 {9, {{17, 21}, {18, 21}, {18, 22}, {17, 22}}},
         }},
        // Only stroke 1 takes the one-pixel line; stroke 0 keeps the general shape.
        {"W17_H29_T0", 17, 29, 0, {{6, {{0, 16}, {2, 14}, {0, 12}, {16, 12}, {14, 14}, {16, 16}}}}},
};

// Runs once per WorkedCells entry, with the cell returned by GetParam.
class WorkedPolygons : public ::testing::TestWithParam<WorkedCell>
{ };

TEST_P(WorkedPolygons, EveryElementMatchesTheWorkedCornersWhereverTheCellSits)
{
    const WorkedCell &cell = GetParam();
    // (4, 4) and (25, 4) are the first two cells with the initial margins
    // and spacing; the others probe negative and far corners.
    const QPoint corners[] = {{0, 0}, {4, 4}, {25, 4}, {-7, 13}, {1000, 2000}};
    // If any position changes the shape, CalcSegments is doing more than adding the corner to
    // every point.
    for (const QPoint corner : corners) {
        const G::TSegmentPolygons d = G::CalcSegments(corner.x(), corner.y(), cell.W, cell.H, cell.T);
        for (const WorkedElement &e : cell.Elements) {
            const G::TSegmentPolygon expected = Expected(e, corner);
            for (int i = 0; i < G::PolygonPoints; ++i)
                EXPECT_EQ(d[e.Element][i], expected[i]) << "element " << e.Element << " point " << i
                                                        << " corner " << corner.x() << "," << corner.y();
        }
    }
}

// The name generator turns each instance's name into the cell's Name, such as W17_H29_T3.
INSTANTIATE_TEST_SUITE_P(Cells, WorkedPolygons, ::testing::ValuesIn(WorkedCells),
                         [](const auto &info) { return std::string(info.param.Name); });

// W starts at 2T + 4 and H at 4T + 3, stepping by two; for T = 3 that is W from 10 and H from 15.
// Body segments must stay in x [X, X + W - T - 1], marks in [X + W - T + 1, X + W + 1], and only
// the decimal point may reach y Y + H.
TEST(LEDFontNumGeometry, SegmentsStayInsideTheCellAndMarksSitInTheGapForEveryUsableSize)
{
    for (int T = 1; T <= 10; ++T) {
        for (int W = 2 * T + 4; W <= 60; ++W) {
            for (int H = 4 * T + 3; H <= 91; H += 2) {
                const int X = 11, Y = 7;
                const G::TSegmentPolygons d = G::CalcSegments(X, Y, W, H, T);
                for (int e = 0; e < G::ElementCount; ++e) {
                    const bool mark = e >= G::seDecimalPoint;
                    const int minX = mark ? X + W - T + 1 : X;
                    const int maxX = mark ? X + W + 1 : X + W - T - 1;
                    const int maxY = e == G::seDecimalPoint ? Y + H : Y + H - 1;
                    for (const QPoint p : d[e]) {
                        ASSERT_TRUE(p.x() >= minX && p.x() <= maxX && p.y() >= Y && p.y() <= maxY)
                                << "W " << W << " H " << H << " T " << T << " element " << e << " point "
                                << p.x() << "," << p.y();
                    }
                }
            }
        }
    }
}

// X + W is about 2^32, far past int; the assertions require that the result is pinned at int's
// maximum and that the top segment's left x stays positive.
TEST(LEDFontNumGeometry, AbsurdSizesArePinnedInsteadOfWrapping)
{
    const int big = std::numeric_limits<int>::max();
    const G::TSegmentPolygons d = G::CalcSegments(big - 10, 0, big, 29, 3);
    // The right edge lies far beyond the 32-bit range: it must not wrap to
    // a negative coordinate.
    EXPECT_EQ(d[G::seDecimalPoint][2].x(), big);
    EXPECT_GT(d[G::seTop][0].x(), 0);
}

// Each entry names, by digit, the element indices lit for one figure; for example, entry 1 lights
// elements 1 and 2, and entry 12 lights the two marks 8 and 9.
TEST(LEDFontNumGeometry, SegmentTableListsTheElementsOfEachFigure)
{
    const char *expected[G::LEDEntryCount]
            = {"012345", "12",      "01643",  "01623", "5612", "05623", "054326",
               "012",    "0123456", "650123", "6",     "7",    "89"};
    for (int i = 0; i < G::LEDEntryCount; ++i)
        EXPECT_STREQ(G::LED[i], expected[i]) << "entry " << i;
}

// Cells as text: each cell's character, then '.' for a point and ':' for a
// colon, cells separated by '|'.
QString Describe(const std::vector<G::TLEDCell> &cells)
{
    // The point is always written before the colon, whatever order they had in the source text, so
    // "5:.6" describes as "5.:|6".
    QStringList parts;
    for (const G::TLEDCell &c : cells)
        parts << QString(c.Character) + (c.Point ? "." : "") + (c.Colon ? ":" : "");
    return parts.join('|');
}

// A point or colon attaches to the cell before it; with no cell before it, it is dropped, and a
// repeat adds nothing. CellCount must give the same count as FormCells without building the cells.
TEST(LEDFontNumGeometry, TextIsSplitIntoCellsWithPointsAndColonsOnThePrecedingCharacter)
{
    const struct
    {
        const char *Text;
        const char *Cells;
    } cases[] = {
            {"-12.5", "-|1|2.|5"}, {".5", "5"}, // nothing before the point: dropped
            {"1..2", "1.|2"}, // a second point changes nothing
            {"12:34", "1|2:|3|4"}, {"5:.6", "5.:|6"}, {"1E5", "1|E|5"}, // any character takes a cell
            {" 5", " |5"},         {"", ""},          {".:.", ""},
            {"-.", "-."}, // attached, though a minus never shows it
            {"00.0", "0|0.|0"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.Text);
        const std::vector<G::TLEDCell> cells = G::FormCells(text);
        EXPECT_EQ(Describe(cells), QString::fromLatin1(c.Cells)) << "text '" << c.Text << "'";
        EXPECT_EQ(G::CellCount(text), int(cells.size())) << "text '" << c.Text << "'";
    }
}

TEST(LEDFontNumGeometry, TextWidthCountsCellsGapsAndBothMargins)
{
    // The arguments are cells, cell width, gap and margin: 2 * 17 + 1 * 4 + 2 * 4 = 46.
    EXPECT_EQ(G::TextWidth(2, 17, 4, 4), 46);
    EXPECT_EQ(G::TextWidth(3, 17, 4, 4), 67);
    EXPECT_EQ(G::TextWidth(2, 50, 6, 4), 114);
    EXPECT_EQ(G::TextWidth(3, 17, 0, 4), 59);
    // With zero cells there are -1 gaps: 0 - 4 + 8 = 4.
    EXPECT_EQ(G::TextWidth(0, 17, 4, 4), 4); // no cells: the margins less one gap
    const int big = std::numeric_limits<int>::max();
    // Three cells, two gaps and two margins at int's maximum add up to far more than int can hold,
    // so TextWidth must compute in 64 bits.
    EXPECT_EQ(G::TextWidth(3, big, big, big), 3 * qint64(big) + 2 * qint64(big) + 2 * qint64(big));
}

} // namespace

/*
 * Tests TLEDFontNum, a segment display control, through its setters, its Qt properties, its
 * signals and the pixels it paints. Each control sits on a parent window that is never shown.
 * Paint grabs the control, which runs its paint, and the result is compared with polygons from
 * LEDFontNumGeometry::CalcSegments for the same cell origin, width, height and stroke. Colours are
 * ints with red in the low byte, converted by TLEDFontNum::ToQColor. The tests cover initial
 * values, when a change resizes the control (at once or only at the next paint), the limits the
 * setters enforce, which elements each character lights, click signalling and access by design
 * names through PropertyAdapter.
 */
#include "LEDFontNum.h"
#include "LEDFontNumGeometry.h"
#include "PropertyAdapter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QVariant>

#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace G = LEDFontNumGeometry;

// Readable colours in failure messages.
static void PrintTo(const QColor &c, std::ostream *os)
{
    *os << "rgb(" << c.red() << "," << c.green() << "," << c.blue() << ")";
}

namespace {

// A pixel well inside the element: the middle of its corners.
QPoint Inside(const G::TSegmentPolygon &p)
{
    // Starts from the first corner, so the polygon needs at least one point. The centre of the
    // bounding box is found by integer division; for example, x from 4 to 20 gives 12.
    int minX = p[0].x(), maxX = minX, minY = p[0].y(), maxY = minY;
    for (const QPoint q : p) {
        minX = std::min(minX, q.x());
        maxX = std::max(maxX, q.x());
        minY = std::min(minY, q.y());
        maxY = std::max(maxY, q.y());
    }
    return {(minX + maxX) / 2, (minY + maxY) / 2};
}

// Controls sit on a window as in the program; the window is never shown,
// as while the live window is still being created.
class LEDFontNumTest : public ::testing::Test
{
protected:
    // Declared before Led, so the window exists when Led is built. Led is parented to the window,
    // and the unique_ptr deletes both together.
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    // OffSetX/OffSetY are the margins, WordWidth/WordHeight the size of a cell, Thick the stroke
    // and Space the gap between cells.
    TLEDFontNum *Led = new TLEDFontNum(Window.get());

    // Runs the platform's paint of the control and returns what it painted.
    QImage Paint() { return Led->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // QObject::setProperty returns false when no declared property has that name, so a misspelt
    // name fails the test and reports the name.
    void Set(const char *property, const QVariant &value)
    {
        ASSERT_TRUE(Led->setProperty(property, value)) << property;
    }
};

TEST_F(LEDFontNumTest, NewControlHasItsInitialValuesUnderThePublishedNames)
{
    const std::pair<const char *, QVariant> initial[] = {
            {"OffSetX", 4},
            {"OffSetY", 4},
            {"WordWidth", 17},
            {"WordHeight", 29},
            {"Thick", 3},
            {"Space", 4},
            {"Text", QStringLiteral("00")},
            {"BGColor", 0x4A424A},
            {"LightColor", 0x00FFF7},
            {"DarkColor", 0x636363},
            {"AutoSize", true},
            {"DrawDarkColor", false},
    };
    for (const auto &[name, value] : initial)
        EXPECT_EQ(Led->property(name), value) << name;
    // For "00": two 17-pixel cells, one 4-pixel gap and two 4-pixel margins make 46, and 29 + 2 x
    // 4 makes 37. A new control is one pixel larger in each direction.
    EXPECT_EQ(Led->size(), QSize(47, 38));
    // A windowless control: it must not force a native window on its parent.
    EXPECT_FALSE(Led->testAttribute(Qt::WA_NativeWindow));
    EXPECT_FALSE(Led->internalWinId());
}

TEST_F(LEDFontNumTest, TextAssignmentResizesBeforeItReturns)
{
    // The first paint keeps 47x38 because drawing accepts a width of w + 1.
    Paint();
    EXPECT_EQ(Led->size(), QSize(47, 38))
            << "the first drawing of \"00\" keeps the initial size (46 + 1 = 47)";
    // Three cells: 3 x 17 + 2 x 4 + 2 x 4 = 67.
    Led->SetText(QStringLiteral("000"));
    EXPECT_EQ(Led->size(), QSize(67, 37));
    Led->SetText(QStringLiteral("00"));
    EXPECT_EQ(Led->size(), QSize(46, 37));
    Led->SetText(QStringLiteral(""));
    EXPECT_EQ(Led->size(), QSize(4, 37)) << "no cells: both margins less one gap";
    // Marks alone take no cell, so the width stays 4 even though the text is stored.
    Led->SetText(QStringLiteral(".:"));
    EXPECT_EQ(Led->Text(), QStringLiteral(".:"));
    EXPECT_EQ(Led->size(), QSize(4, 37));
}

// An unchanged text is skipped completely, so an oversized control stays oversized until the text
// really changes.
TEST_F(LEDFontNumTest, AssigningTheCurrentTextNeitherDrawsNorResizes)
{
    Led->resize(100, 50);
    Led->SetText(QStringLiteral("00"));
    EXPECT_EQ(Led->size(), QSize(100, 50));
    Led->SetText(QStringLiteral("01"));
    EXPECT_EQ(Led->size(), QSize(46, 37));
}

// SetWordWidth and SetSpace only request a repaint. SetDrawDarkColor draws at once and sizes with
// the new width and gap.
TEST_F(LEDFontNumTest, DrawDarkColorDrawsAtOnceWhileOtherSettersWaitForThePaint)
{
    Led->resize(100, 50);
    Led->SetWordWidth(20);
    Led->SetSpace(2);
    EXPECT_EQ(Led->size(), QSize(100, 50)) << "a repaint request does not resize";
    Led->SetDrawDarkColor(true);
    EXPECT_EQ(Led->size(), QSize(50, 37)) << "2 x 20 + 2 + 2 x 4";

    Led->SetOffSetX(10);
    Led->SetOffSetY(1);
    EXPECT_EQ(Led->size(), QSize(50, 37));
    // The margin changes take effect here: 2 x 20 + 2 + 2 x 10 = 62 and 29 + 2 x 1 = 31.
    Paint();
    EXPECT_EQ(Led->size(), QSize(62, 31)) << "the paint draws and sizes";
}

// The window is shown, so the paint requested by SetThick and SetOffSetY runs inside
// processEvents. The height grows to 29 + 2 x 10 = 49.
TEST_F(LEDFontNumTest, OnScreenAResizeByThePaintIsFollowedByAPaintAtTheNewSize)
{
    Window->resize(300, 200);
    Window->show();
    QApplication::processEvents();
    Led->SetWordWidth(30);
    Led->SetDrawDarkColor(true);
    EXPECT_EQ(Led->size(), QSize(72, 37));
    Led->SetThick(5); // waits for the paint
    Led->SetOffSetY(10);
    QApplication::processEvents();
    EXPECT_EQ(Led->size(), QSize(72, 49));

    // What reaches the window is the new text at the new size: the upper
    // right segment of the second cell is lit.
    const QImage window = Window->grab().toImage();
    // The second cell starts at margin 4, plus a 30-pixel cell, plus a 4-pixel gap, and sits 10
    // pixels down. Upper right is one of the elements that "0" lights. Window pixels are offset by
    // Led->pos().
    const G::TSegmentPolygons d = G::CalcSegments(4 + 30 + 4, 10, 30, 29, 5);
    EXPECT_EQ(window.pixelColor(Led->pos() + Inside(d[G::seUpperRight])), TLEDFontNum::ToQColor(0x00FFF7));
}

// The live window's two displays, given their stored geometry in the order
// stored settings assign it.
struct LiveDisplay
{
    // Name labels the case. Settings are assigned in order, cell before stroke, so the stroke
    // check sees the new cell. StoredSize is the size the control should measure itself to.
    const char *Name;
    std::vector<std::pair<const char *, QVariant>> Settings;
    QSize StoredSize;
};

void PrintTo(const LiveDisplay &d, std::ostream *os)
{
    *os << d.Name;
}

class LiveWindowDisplays : public LEDFontNumTest, public ::testing::WithParamInterface<LiveDisplay>
{
};

// Large is 2 x 50 + 6 + 8 = 114 by 81 + 8 = 89. Small has "00.0": the point takes no cell, so
// three cells make 3 x 17 + 0 + 8 = 59 by 37.
TEST_P(LiveWindowDisplays, MeasureTheirStoredSizeSoShowingThemDoesNotResize)
{
    const LiveDisplay &d = GetParam();
    Led->resize(d.StoredSize);
    for (const auto &[name, value] : d.Settings)
        Set(name, value);
    Paint();
    EXPECT_EQ(Led->size(), d.StoredSize);

    // From any other size, the first drawing gives the same size.
    Led->resize(10, 10);
    Paint();
    EXPECT_EQ(Led->size(), d.StoredSize);
}

INSTANTIATE_TEST_SUITE_P(Live, LiveWindowDisplays,
                         ::testing::Values(LiveDisplay{"Large",
                                                       {{"WordWidth", 50},
                                                        {"WordHeight", 81},
                                                        {"Thick", 10},
                                                        {"Space", 6},
                                                        {"Text", QStringLiteral("00")},
                                                        {"DrawDarkColor", false}},
                                                       QSize(114, 89)},
                                           LiveDisplay{"Small",
                                                       {{"Thick", 3},
                                                        {"Space", 0},
                                                        {"Text", QStringLiteral("00.0")},
                                                        {"DrawDarkColor", false}},
                                                       QSize(59, 37)}),
                         [](const auto &info) { return std::string(info.param.Name); });

// Sizing: the drawing compares with w + 1, the AutoSize setter with w.
TEST_F(LEDFontNumTest, SizingAfterDrawingAndByTheAutoSizeSetter)
{
    // Before is the size before drawing, After the expected size. ByAutoSizeSetter chooses whether
    // SetAutoSize or a paint does the sizing.
    const struct
    {
        QSize Before;
        bool ByAutoSizeSetter;
        QSize After;
    } cases[] = {
            {{47, 38}, false, {47, 38}}, // one wider than w: kept, height too
            {{46, 50}, false, {46, 37}}, // exactly w: assigned again, height follows
            {{100, 10}, false, {46, 37}},
            {{46, 50}, true, {46, 50}}, // setter: width already w, height left alone
            {{47, 50}, true, {46, 37}},
            {{100, 10}, true, {46, 37}},
    };
    for (const auto &c : cases) {
        Led->SetAutoSize(false);
        Led->resize(c.Before);
        if (c.ByAutoSizeSetter) {
            Led->SetAutoSize(true);
        } else {
            // SetAutoSize(true) already sizes the control, so Before is applied again to leave
            // only the paint's rule to test.
            Led->SetAutoSize(true);
            Led->resize(c.Before);
            Paint();
        }
        EXPECT_EQ(Led->size(), c.After) << c.Before.width() << "x" << c.Before.height()
                                        << (c.ByAutoSizeSetter ? " by the AutoSize setter" : " by drawing");
    }

    Led->SetAutoSize(false);
    Led->resize(100, 10);
    Led->SetText(QStringLiteral("123"));
    Paint();
    EXPECT_EQ(Led->size(), QSize(100, 10)) << "without AutoSize nothing resizes";
}

// The control is shown, so repaint() paints at once and applies the paint's own rule while the
// test watches.
TEST_F(LEDFontNumTest, OnScreenEveryPaintAppliesAutoSizeEvenWithAnUnchangedImage)
{
    Window->resize(300, 200);
    Window->show();
    Led->SetAutoSize(false);
    Led->resize(46, 50);
    QApplication::processEvents();
    Led->SetAutoSize(true);
    EXPECT_EQ(Led->size(), QSize(46, 50)) << "the setter leaves the height alone when the width fits";
    Led->repaint();
    EXPECT_EQ(Led->size(), QSize(46, 37)) << "the paint compares with w + 1 and assigns both";
}

// A hidden control neither draws nor resizes, not even from SetDrawDarkColor. Only the AutoSize
// setter sizes it, here to three cells, 67x37.
TEST_F(LEDFontNumTest, HiddenControlStoresItsTextWithoutDrawingOrResizing)
{
    Led->hide();
    Led->SetText(QStringLiteral("000"));
    EXPECT_EQ(Led->Text(), QStringLiteral("000"));
    EXPECT_EQ(Led->size(), QSize(47, 38));
    Led->SetDrawDarkColor(true);
    EXPECT_EQ(Led->size(), QSize(47, 38));

    // Its AutoSize setter still sizes it.
    Led->SetAutoSize(false);
    Led->SetAutoSize(true);
    EXPECT_EQ(Led->size(), QSize(67, 37));

    // Shown again, it draws the stored text.
    Led->resize(10, 10);
    Led->show();
    Paint();
    EXPECT_EQ(Led->size(), QSize(67, 37));
}

// Before lists properties set in order ahead of the one under test. Expected is the value read
// back after the assignment.
struct SetterCase
{
    const char *Name;
    std::vector<std::pair<const char *, int>> Before;
    const char *Property;
    int Value;
    int Expected;
};

TEST_F(LEDFontNumTest, SettersRefuseValuesThatBreakTheCellAndMakeTheHeightOdd)
{
    // With the initial 17x29 cell and stroke 3, the cases show that a height is first made odd and
    // then has to exceed four strokes, and a width has to exceed two strokes. For example, height
    // 12 becomes 13 > 12 and is accepted, while width 6 is not above 6 and is refused. A stroke t
    // is refused unless 2t < width and 4t < height; stroke 8 fails on height because 32 is not
    // below 29. A refused value leaves the old one in place.
    const SetterCase cases[] = {
            {"stroke too wide for the initial cell", {}, "Thick", 10, 3},
            {"stroke fits once the cell is set first",
             {{"WordWidth", 50}, {"WordHeight", 81}},
             "Thick",
             10,
             10},
            {"even height made odd", {}, "WordHeight", 30, 31},
            {"even height one below the current", {}, "WordHeight", 28, 29},
            {"height not above four strokes", {}, "WordHeight", 11, 29},
            {"smallest height for stroke 3", {}, "WordHeight", 12, 13},
            {"width not above two strokes", {}, "WordWidth", 6, 17},
            {"smallest width for stroke 3", {}, "WordWidth", 7, 7},
            {"stroke too tall for the height", {}, "Thick", 8, 3},
            {"widest stroke that fits", {}, "Thick", 7, 7},
            {"stroke 0 is not checked further", {}, "Thick", 0, 0},
            {"any margin", {}, "OffSetX", -5, -5},
            {"any gap", {}, "Space", -3, -3},
            {"huge values cannot overflow the checks",
             {{"WordWidth", std::numeric_limits<int>::max()}},
             "Thick",
             std::numeric_limits<int>::max() / 2 + 1,
             3},
    };
    for (const SetterCase &c : cases) {
        // A fresh control for each case, so no case inherits settings from the one before.
        TLEDFontNum led(Window.get());
        for (const auto &[name, value] : c.Before)
            led.setProperty(name, value);
        led.setProperty(c.Property, c.Value);
        EXPECT_EQ(led.property(c.Property).toInt(), c.Expected) << c.Name;
    }
}

// In each case the press lands at (5,5). Only a left press released inside the control emits
// Click, but MouseDown and MouseUp fire once in every case.
TEST_F(LEDFontNumTest, ClickNeedsALeftPressAndReleaseInsideTheControl)
{
    const struct
    {
        const char *Name;
        Qt::MouseButton Button;
        QPoint ReleaseAt;
        int Clicks;
    } cases[] = {
            {"left button inside", Qt::LeftButton, {5, 5}, 1},
            {"released outside", Qt::LeftButton, {200, 5}, 0},
            {"right button", Qt::RightButton, {5, 5}, 0},
    };
    for (const auto &c : cases) {
        int clicks = 0, downs = 0, ups = 0;
        TLEDFontNum led(Window.get());
        QObject::connect(&led, &TLEDFontNum::Click, [&] { ++clicks; });
        QObject::connect(&led, &TLEDFontNum::MouseDown, [&] { ++downs; });
        QObject::connect(&led, &TLEDFontNum::MouseUp, [&] { ++ups; });
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), c.Button, c.Button,
                          Qt::NoModifier);
        QApplication::sendEvent(&led, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(c.ReleaseAt), QPointF(c.ReleaseAt), c.Button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&led, &release);
        EXPECT_EQ(clicks, c.Clicks) << c.Name;
        EXPECT_EQ(downs, 1) << c.Name;
        EXPECT_EQ(ups, 1) << c.Name;
    }
}

// ---- rendered pixels ----

const int Background = 0x4A424A;
const int Light = 0x00FFF7;
const int Dark = 0x636363;

QColor PixelOf(const QImage &image, QPoint p)
{
    return image.pixelColor(p);
}

// Cell width, cell height, stroke and the gap between cells.
struct Geometry
{
    int W, H, T, Space;
};

void PrintTo(const Geometry &g, std::ostream *os)
{
    *os << "W " << g.W << " H " << g.H << " T " << g.T << " Space " << g.Space;
}

class RenderedDisplay : public LEDFontNumTest, public ::testing::WithParamInterface<Geometry>
{
protected:
    // Width and height are set before the stroke, so a stroke of 10 is checked against the 50x81
    // cell and not the initial one.
    void SetUp() override
    {
        const Geometry g = GetParam();
        Led->SetWordWidth(g.W);
        Led->SetWordHeight(g.H);
        Led->SetThick(g.T);
        Led->SetSpace(g.Space);
    }

    // Cell i starts i cell widths plus gaps to the right of the margin. For 17x29 with gap 4, cell
    // 1 starts at x = 4 + 21 = 25.
    G::TSegmentPolygons Cell(int i) const
    {
        const Geometry g = GetParam();
        return G::CalcSegments(Led->OffSetX() + i * (g.W + g.Space), Led->OffSetY(), g.W, g.H, g.T);
    }
};

// "8." lights every segment and the point, elements 0 to seDecimalPoint. The colon dots show the
// unlit layer.
TEST_P(RenderedDisplay, EightWithPointLightsEverySegmentAndThePoint)
{
    Led->SetDrawDarkColor(true);
    Led->SetText(QStringLiteral("8."));
    const QImage image = Paint();
    ASSERT_EQ(image.size(), Led->size());
    const G::TSegmentPolygons d = Cell(0);
    for (int e = 0; e <= G::seDecimalPoint; ++e)
        EXPECT_EQ(PixelOf(image, Inside(d[e])), TLEDFontNum::ToQColor(Light)) << "element " << e;
    for (int e : {G::seUpperColonDot, G::seLowerColonDot})
        EXPECT_EQ(PixelOf(image, Inside(d[e])), TLEDFontNum::ToQColor(Dark)) << "element " << e;
    // The 1-pixel outline belongs to the element: the point reaches the
    // cell's height and two pixels past its width.
    const QPoint pointCorner(Led->OffSetX() + GetParam().W + 1, Led->OffSetY() + GetParam().H);
    EXPECT_EQ(d[G::seDecimalPoint][2], pointCorner);
    EXPECT_EQ(PixelOf(image, pointCorner), TLEDFontNum::ToQColor(Light));
    EXPECT_EQ(PixelOf(image, pointCorner + QPoint(1, 1)), TLEDFontNum::ToQColor(Background));
    EXPECT_EQ(PixelOf(image, {0, 0}), QColor(74, 66, 74)) << "background outside the cell";
    // 0x00FFF7 becomes red 247, green 255, blue 0. The background value reads the same in either
    // byte order.
    EXPECT_EQ(PixelOf(image, Inside(d[G::seTop])), QColor(247, 255, 0)) << "red in the low byte";
}

// The pixels of the straight line from `from` to `to`; the edges of the
// worked cells are horizontal, vertical or diagonal, so each has one set.
std::vector<QPoint> LinePixels(QPoint from, QPoint to)
{
    // step is the sign of each axis, so a diagonal edge advances one pixel on both axes at once.
    // For example, (0,0) to (3,-3) gives four pixels.
    const QPoint delta = to - from;
    const int steps = std::max(std::abs(delta.x()), std::abs(delta.y()));
    // Any other slope would have no single pixel set, so the test refuses it.
    EXPECT_TRUE(delta.x() == 0 || delta.y() == 0 || std::abs(delta.x()) == std::abs(delta.y()));
    const QPoint step((delta.x() > 0) - (delta.x() < 0), (delta.y() > 0) - (delta.y() < 0));
    std::vector<QPoint> pixels;
    for (int i = 0; i <= steps; ++i)
        pixels.push_back(from + i * step);
    return pixels;
}

// "8.:" lights every element, so each edge of every element's polygon, wrapping from the last
// corner back to the first, has to be lit.
TEST_P(RenderedDisplay, EveryOutlinePixelOfEachElementIsLit)
{
    Led->SetText(QStringLiteral("8.:"));
    const QImage image = Paint();
    const G::TSegmentPolygons d = Cell(0);
    for (int e = 0; e < G::ElementCount; ++e) {
        for (int i = 0; i < G::PolygonPoints; ++i) {
            for (const QPoint p : LinePixels(d[e][i], d[e][(i + 1) % G::PolygonPoints]))
                EXPECT_EQ(PixelOf(image, p), TLEDFontNum::ToQColor(Light))
                        << "element " << e << " pixel " << p.x() << "," << p.y();
        }
    }
}

// Every figure lights exactly its own elements; everything else of each cell
// shows the unlit layer.
TEST_P(RenderedDisplay, EachCellLightsTheElementsOfItsFigureAndItsMarks)
{
    // Each string lists the lit element indices of one cell: 0 to 6 are segments, 7 the point, and
    // 8 and 9 the colon dots. A point or colon belongs to the cell before it. A leading point
    // lights nothing. A repeated point still lights one element.
    const struct
    {
        const char *Text;
        std::vector<const char *> Lit; // per cell
    } cases[] = {
            {"0123456789",
             {"012345", "12", "01346", "01236", "1256", "02356", "023456", "012", "0123456", "012356"}},
            {"-12.5", {"6", "12", "013467", "02356"}},
            {"12:34", {"12", "0134689", "01236", "1256"}},
            {"5:.6", {"02356789", "023456"}},
            {"1..2", {"127", "01346"}},
            {".5", {"02356"}},
            {"1E5", {"12", "", "02356"}}, // any other character: unlit layer only
            {" 5", {"", "02356"}},
            {"-.:", {"6"}}, // marks beside a minus are not drawn
    };
    Led->SetDrawDarkColor(true);
    for (const auto &c : cases) {
        Led->SetText(QString::fromLatin1(c.Text));
        const QImage image = Paint();
        ASSERT_EQ(image.size(), Led->size()) << c.Text;
        for (int i = 0; i < int(c.Lit.size()); ++i) {
            const std::string lit = c.Lit[i];
            const G::TSegmentPolygons d = Cell(i);
            for (int e = 0; e < G::ElementCount; ++e) {
                // Element indices are compared as single digit characters, which is enough for
                // elements 0 to 9.
                const bool on = lit.find(char('0' + e)) != std::string::npos;
                EXPECT_EQ(PixelOf(image, Inside(d[e])), TLEDFontNum::ToQColor(on ? Light : Dark))
                        << "text '" << c.Text << "' cell " << i << " element " << e;
            }
        }
    }
}

// A layer whose colour equals BGColor is skipped. With LightColor equal to the background, a lit
// segment shows the unlit layer underneath.
TEST_P(RenderedDisplay, ColoursEqualToTheBackgroundAreNotDrawn)
{
    const struct
    {
        const char *Name;
        int DarkColor;
        int LightColor;
        bool DrawDark;
        int UnlitSegment; // colour of an unlit segment ("1": top)
        int LitSegment; // colour of a lit segment ("1": upper right)
    } cases[] = {
            {"both layers", Dark, Light, true, Dark, Light},
            {"unlit layer off", Dark, Light, false, Background, Light},
            {"dark colour equals the background", Background, Light, true, Background, Light},
            {"light colour equals the background", Dark, Background, true, Dark, Dark},
            {"nothing to draw", Background, Background, true, Background, Background},
    };
    Led->SetText(QStringLiteral("1"));
    for (const auto &c : cases) {
        Led->SetDarkColor(c.DarkColor);
        Led->SetLightColor(c.LightColor);
        Led->SetDrawDarkColor(c.DrawDark);
        const QImage image = Paint();
        const G::TSegmentPolygons d = Cell(0);
        EXPECT_EQ(PixelOf(image, Inside(d[G::seTop])), TLEDFontNum::ToQColor(c.UnlitSegment)) << c.Name;
        EXPECT_EQ(PixelOf(image, Inside(d[G::seUpperRight])), TLEDFontNum::ToQColor(c.LitSegment)) << c.Name;
    }

    // With both layers off the whole control is background, lit cells or not.
    Led->SetText(QStringLiteral("88:88"));
    const QImage image = Paint();
    const QColor bg = TLEDFontNum::ToQColor(Background);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), bg) << x << "," << y;
}

// Test names such as W17_H29_T3, built from the geometry.
INSTANTIATE_TEST_SUITE_P(Sizes, RenderedDisplay,
                         ::testing::Values(Geometry{17, 29, 3, 4}, Geometry{50, 81, 10, 6}),
                         [](const auto &info) {
                             return "W" + std::to_string(info.param.W) + "_H" + std::to_string(info.param.H) +
                                    "_T" + std::to_string(info.param.T);
                         });

// With no gap, cell two starts at x = 21 and the first cell's point corner is at 22.
TEST_F(LEDFontNumTest, CellsAreDrawnInTurnSoTheNextCellsUnlitLayerCoversAPointReachingIntoIt)
{
    // Without a gap, the point of the first cell reaches two pixels into the
    // second cell, whose unlit lower left segment is drawn afterwards.
    Led->SetSpace(0);
    Led->SetDrawDarkColor(true);
    Led->SetText(QStringLiteral("8.1"));
    const QImage image = Paint();
    const G::TSegmentPolygons first = G::CalcSegments(4, 4, 17, 29, 3);
    const G::TSegmentPolygons second = G::CalcSegments(4 + 17, 4, 17, 29, 3);
    const QPoint shared = second[G::seLowerLeft][0];
    ASSERT_EQ(shared, QPoint(21, 31));
    ASSERT_GE(shared.x(), first[G::seDecimalPoint][0].x());
    // The later cell's unlit layer covers the point at 21, but the point still shows at 20.
    EXPECT_EQ(image.pixelColor(shared), TLEDFontNum::ToQColor(Dark));
    EXPECT_EQ(image.pixelColor(shared - QPoint(1, 0)), TLEDFontNum::ToQColor(Light));
}

// With stroke 1, the middle segment's polygon runs from corner 0 to corner 5 along a single row.
// The rows just above and below stay background.
TEST_F(LEDFontNumTest, StrokeOneDrawsTheMiddleSegmentAsAOnePixelLine)
{
    Led->SetThick(1);
    Led->SetText(QStringLiteral("-"));
    const QImage image = Paint();
    const G::TSegmentPolygons d = G::CalcSegments(4, 4, 17, 29, 1);
    const int y = d[G::seMiddle][0].y();
    const QColor light = TLEDFontNum::ToQColor(Light);
    const QColor bg = TLEDFontNum::ToQColor(Background);
    for (int x = d[G::seMiddle][0].x(); x <= d[G::seMiddle][5].x(); ++x)
        EXPECT_EQ(image.pixelColor(x, y), light) << x;
    EXPECT_EQ(image.pixelColor(10, y - 1), bg);
    EXPECT_EQ(image.pixelColor(10, y + 1), bg);
}

// Maximal width and gap push the width to QWIDGETSIZE_MAX, yet the composed image is capped at
// 4096 pixels. A minimal margin gives a width of 0.
TEST_F(LEDFontNumTest, AbsurdSettingsDrawWithoutCrashingOrHugeImages)
{
    Led->SetWordWidth(std::numeric_limits<int>::max());
    Led->SetSpace(std::numeric_limits<int>::max());
    Led->SetText(QStringLiteral("88.8"));
    EXPECT_EQ(Led->width(), QWIDGETSIZE_MAX);
    const QImage image = Led->ComposeImage();
    EXPECT_LE(image.width(), 4096);
    Led->SetOffSetX(std::numeric_limits<int>::min());
    Led->SetText(QStringLiteral("8"));
    Paint();
    EXPECT_EQ(Led->width(), 0);
}

// The second cell starts at 4 + (-19) + 100 = 85, so its point corner is at 67, inside the
// 70-pixel control. With AutoSize off, the size stays 70x40.
TEST_F(LEDFontNumTest, NegativeStrokeStillDrawsThePointOfACellJustPastTheRightEdge)
{
    // Stroke -10 and width -19 are accepted (2 x -10 < -19) and put a
    // cell's point 18 pixels left of its corner.
    Led->SetAutoSize(false);
    Led->resize(70, 40);
    Led->SetThick(-10);
    Led->SetWordWidth(-19);
    Led->SetSpace(100);
    Led->SetText(QStringLiteral("8.8."));
    ASSERT_EQ(Led->Thick(), -10);
    ASSERT_EQ(Led->WordWidth(), -19);
    const G::TSegmentPolygons second = G::CalcSegments(4 + 81, 4, -19, 29, -10);
    ASSERT_EQ(second[G::seDecimalPoint][2].x(), 67);
    EXPECT_EQ(Paint().pixelColor(68, 36), TLEDFontNum::ToQColor(Light));
}

TEST_F(LEDFontNumTest, PublishedPropertiesAreReachableByTheirDesignNamesIgnoringCase)
{
    namespace P = PropertyAdapter;
    // The names use the design spelling in any case. Values may be strings, as a language file
    // gives them, and are converted to the property's type.
    const TPropertyTarget target = P::Target(Led);
    // Texts as a language file gives them, in the order stored settings
    // assign them: the cell first, then the stroke.
    const std::pair<const char *, QVariant> values[] = {
            {"wordwidth", QStringLiteral("50")},
            {"WORDHEIGHT", QStringLiteral("80")},
            {"Thick", QStringLiteral("10")},
            {"offsetx", QStringLiteral("2")},
            {"Space", 6},
            {"BGColor", 16441526},
            {"lightcolor", 0},
            {"DarkColor", 16441526},
            {"DrawDarkColor", false},
            {"text", QStringLiteral("12.5")},
    };
    for (const auto &[name, value] : values)
        ASSERT_NO_THROW(P::SetValue(target, QString::fromLatin1(name), value)) << name;
    EXPECT_EQ(Led->WordWidth(), 50);
    // 80 is made odd, to 81.
    EXPECT_EQ(Led->WordHeight(), 81);
    EXPECT_EQ(Led->Thick(), 10);
    EXPECT_EQ(Led->OffSetX(), 2);
    EXPECT_EQ(Led->BGColor(), 16441526);
    EXPECT_EQ(Led->LightColor(), 0);
    EXPECT_EQ(P::GetValue(target, QStringLiteral("Text")).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(P::FindProperty(target, QStringLiteral("Text"))->kind, TPropertyKind::Text);
    EXPECT_EQ(P::FindProperty(target, QStringLiteral("BGColor"))->kind, TPropertyKind::Number);
    EXPECT_EQ(P::FindProperty(target, QStringLiteral("AutoSize"))->kind, TPropertyKind::Truth);
    // "12.5" takes three cells: 3 x 50 + 2 x 6 + 2 x 2 margins = 166, and 81 + 2 x 4 = 89.
    EXPECT_EQ(Led->size(), QSize(3 * 50 + 2 * 6 + 2 * 2, 8 + 81)) << "the text drew and sized at once";
}

} // namespace

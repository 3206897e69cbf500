// Cost of showing a new reading on the live window's large seven-segment
// display: assigning Text (which composes the image and sizes the control)
// and painting it on screen.

#include "LEDFontNum.h"
#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// The large display as the live window sets it up: five cells of 50 x 81,
// stroke 10, black digits on the panel colour, unlit segments not drawn.
struct LargeDisplay
{
    QWidget Window;
    TLEDFontNum *Led = new TLEDFontNum(&Window);

    explicit LargeDisplay(bool drawDark)
    {
        Window.resize(400, 168);
        Led->SetWordWidth(50);
        Led->SetWordHeight(81);
        Led->SetThick(10);
        Led->SetSpace(6);
        Led->SetLightColor(0);
        Led->SetBGColor(16441526);
        Led->SetDarkColor(drawDark ? 0x636363 : 16441526);
        Led->SetDrawDarkColor(drawDark);
        Led->SetText(QStringLiteral("88.888"));
        Window.show();
        QApplication::processEvents();
    }
};

const QString Readings[] = {QStringLiteral("12.345"), QStringLiteral("67.890")};

void BM_SetTextAndPaint(benchmark::State &state)
{
    LargeDisplay display(state.range(0) != 0);
    size_t i = 0;
    for (auto _ : state) {
        display.Led->SetText(Readings[i++ & 1]);
        display.Led->repaint();
    }
    state.SetLabel(state.range(0) ? "unlit layer drawn" : "as the live window");
}
BENCHMARK(BM_SetTextAndPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SetTextOnly(benchmark::State &state)
{
    LargeDisplay display(false);
    size_t i = 0;
    for (auto _ : state)
        display.Led->SetText(Readings[i++ & 1]);
    QApplication::processEvents();
}
BENCHMARK(BM_SetTextOnly)->Unit(benchmark::kMicrosecond);

} // namespace

QUORVEL_QT_BENCHMARK_MAIN()

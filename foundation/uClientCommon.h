#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// A window's mode. Every window is put into dfmEdit when it is made.
enum TDataFormMode { dfmDefault, dfmEdit, dfmSelect, dfmView };

namespace uClientCommon {

// Fills the rectangle with a two-colour gradient: start colour at the top
// (vertical) or at the left, end colour at the opposite edge.
void GradientFillRect(QPainter &canvas, const QRect &rect, const QColor &startColor, const QColor &endColor,
                      bool vertical);

} // namespace uClientCommon

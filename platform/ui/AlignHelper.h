#pragma once

class QWidget;

// Alignment and anchors of controls inside their parent, as the windows were
// designed: aligned controls take the parent's edges in the order top,
// bottom, left, right and share what is left when aligned to the client
// area; anchored controls keep their distance to the anchored edges when the
// parent is resized. Everything else keeps its designed pixel position.
// Any widget can be aligned: a menu bar or tool bar (alTop, auto-sized), a
// status bar (alBottom), a splitter between two aligned controls.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = int;

namespace AlignHelper {

void SetAlign(QWidget *control, TAlign align);
TAlign Align(const QWidget *control);

// An auto-sized aligned control takes the height (alTop, alBottom) or width
// (alLeft, alRight) of its size hint, and follows it when it changes (a tool
// bar given more buttons, a menu bar of another language).
void SetAutoSize(QWidget *control, bool autoSize);
bool AutoSize(const QWidget *control);

// Default: akLeft | akTop, a control that stays where it was designed.
void SetAnchors(QWidget *control, TAnchors anchors);
TAnchors Anchors(const QWidget *control);

// Lays out the aligned children of the parent now; runs by itself whenever
// the parent is resized or an aligned child is shown, hidden, resized or
// removed.
void Realign(QWidget *parent);

} // namespace AlignHelper

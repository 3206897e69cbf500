#pragma once

class QWidget;

// Alignment and anchors of controls inside their parent, as the windows were
// designed: aligned controls take the parent's edges in the order top,
// bottom, left, right and share what is left when aligned to the client
// area; anchored controls keep their distance to the anchored edges when the
// parent is resized. Everything else keeps its designed pixel position.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = int;

namespace AlignHelper {

void SetAlign(QWidget *control, TAlign align);
TAlign Align(const QWidget *control);

// Default: akLeft | akTop, a control that stays where it was designed.
void SetAnchors(QWidget *control, TAnchors anchors);
TAnchors Anchors(const QWidget *control);

// Lays out the aligned children of the parent now; runs by itself whenever
// the parent is resized or an aligned child is shown, hidden or removed.
void Realign(QWidget *parent);

} // namespace AlignHelper

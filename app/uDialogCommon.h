#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;
class TButton;

// What the About, Help and Options dialogs share: their frame, the Close
// button, and the look and action of the e-mail link.
namespace uDialogCommon {

// A dialog window of a fixed client size with only the system menu.
void SetUpDialog(QWidget *window, const QString &caption, int clientWidth, int clientHeight);

// The "&Close" button at its place, kept at the window's top right; Esc
// presses it.
TButton *MakeCloseButton(QWidget *window, const QRect &geometry);

// The maker's support address, shown by both boxes.
QString SupportAddress();

// Mouse over a link: blue and underlined; away from it: the system's text
// colour, no underline. Only the underline of the font style changes.
void Hover(QLabel *label);
void Unhover(QLabel *label);

// Asks the desktop to open an e-mail to the address; nothing is reported
// when no mail program answers.
void OpenMail(const QString &address);

} // namespace uDialogCommon

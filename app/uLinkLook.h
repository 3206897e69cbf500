#pragma once

#include <QString>

class QLabel;

// What the link labels of the About and Help boxes share.
namespace uLinkLook {

// The maker's support address, shown by both boxes.
QString SupportAddress();

// Mouse over a link: blue and underlined; away from it: the system's text
// colour, no underline. Only the underline of the font style changes.
void Hover(QLabel *label);
void Unhover(QLabel *label);

// Asks the desktop to open an e-mail to the address; nothing is reported
// when no mail program answers.
void OpenMail(const QString &address);

} // namespace uLinkLook

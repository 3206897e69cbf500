#pragma once

#include <QString>

// Texts of menu items shown elsewhere, as the title of the dialog an item
// opens.
namespace MenuText {

// The caption as it reads without its accelerator: "Prin&t setup" gives
// "Print setup", "A && B" gives "A & B", and the bracketed accelerator that
// Chinese captions carry goes whole: "打印设置(&T)" gives "打印设置".
QString WithoutAccelerator(const QString &caption);

} // namespace MenuText

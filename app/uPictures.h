#pragma once

#include <QIcon>
#include <QImage>

// The pictures of the main window and its dialogs, drawn for this program by
// pictures/MakePictures.cpp and compiled into it.
namespace uPictures {

constexpr int kToolImageCount = 10;

// The main window's client picture (JPEG, 322 x 606).
QImage ClientPicture();
// The About box's picture (JPEG, 160 x 290).
QImage AboutPicture();
// The Help box's picture (PNG, 128 x 128).
QImage HelpPicture();
// Tool image 0 to 9 (24 x 24), the main window's image list in its order; a
// null icon for any other index.
QIcon ToolImage(int index);

} // namespace uPictures

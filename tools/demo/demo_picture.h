#pragma once

#include <QImage>

namespace zvr::demo {

// The picture of a graphic panel of the demo house, "<panel name>.bmp" in the project: its
// 240 x 128 screen with a title bar, a house and six buttons, black on white.
QImage demoPanelPicture();

} // namespace zvr::demo

#include "demo_picture.h"

namespace zvr::demo {

namespace {

constexpr uint kWhite = 0;
constexpr uint kBlack = 1;

void box(QImage& image, int x0, int y0, int x1, int y1, bool filled = false) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (filled || x == x0 || x == x1 || y == y0 || y == y1)
                image.setPixel(x, y, kBlack);
        }
    }
}

} // namespace

QImage demoPanelPicture() {
    QImage image(240, 128, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(kWhite);
    box(image, 0, 0, 239, 127);
    box(image, 0, 0, 239, 14, true);
    // The house: its walls, door and window, and the roof as two slopes.
    box(image, 16, 60, 80, 116);
    box(image, 40, 88, 56, 116);
    box(image, 24, 70, 36, 80);
    for (int i = 0; i <= 34; ++i) {
        image.setPixel(14 + i, 60 - i * 30 / 34, kBlack);
        image.setPixel(82 - i, 60 - i * 30 / 34, kBlack);
    }
    // Six buttons in two columns, each with a lamp.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            const int x = 112 + column * 62;
            const int y = 24 + row * 34;
            box(image, x, y, x + 54, y + 28);
            box(image, x + 6, y + 8, x + 18, y + 20, row == column);
        }
    }
    return image;
}

} // namespace zvr::demo

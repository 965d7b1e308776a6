/*
 * Shows a panel screen picture scaled up by kScale, with black overlay pixels and an optional 30 x
 * 16 cell grid drawn over it. Mouse events are divided by kScale into picture coordinates and
 * passed to moveTo and clickAt, which tests can also call. While the layer is shown these report
 * cells and hide the layer on a click. While it is hidden they report pixel colours and add
 * clicked pixels to the overlay.
 */
#include "panel/ui/panel_screen_view.h"

#include "panel/panel_memory.h"

#include <QMouseEvent>
#include <QPainter>

namespace zvr::panel {

PanelScreenView::PanelScreenView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imgScreen"));
    setMouseTracking(true);
    // The fixed size is one picture column wider than the screen. With a 240 x 128 screen and
    // kScale 2 it is 482 x 256.
    setFixedSize(sizeHint());
}

QSize PanelScreenView::sizeHint() const {
    return {(kScreenWidth + 1) * kScale, kScreenHeight * kScale};
}

void PanelScreenView::setPicture(const QImage& image) {
    m_image = image;
    // The QImage is kept for painting and the PanelPicture for the isBlack lookups in moveTo.
    m_picture = PanelPicture::fromImage(image);
    update();
}

void PanelScreenView::setLayerShown(bool shown) {
    m_layer = shown;
    update();
}

void PanelScreenView::moveTo(int x, int y) {
    if (m_layer) {
        // No signal is sent where cellAt gives no cell.
        if (const auto cell = cellAt(x, y))
            emit cellHovered(*cell);
        return;
    }
    // A pixel counts as black when either the picture or the overlay has it.
    const bool black = m_picture.isBlack(x, y) || overlayHas(x, y);
    emit pictureHovered(x, y, black ? QStringLiteral("zwart") : QStringLiteral("Wit"));
}

void PanelScreenView::clickAt(int x, int y) {
    if (m_layer) {
        // The layer is hidden before layerClicked is emitted, so receivers already see
        // layerShown() false.
        setLayerShown(false);
        emit layerClicked();
        return;
    }
    // The bounds check drops clicks in the extra column, and anything outside the picture, before
    // encoding.
    if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight) {
        // A pixel is stored as y * kScreenWidth + x. With width 240, (3, 2) becomes 483, and
        // paintEvent decodes it back with % and /.
        m_overlay.insert(y * kScreenWidth + x);
        update();
    }
}

void PanelScreenView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(QRect(0, 0, m_image.width() * kScale, m_image.height() * kScale), m_image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const int pixel : m_overlay)
        p.drawRect((pixel % kScreenWidth) * kScale, (pixel / kScreenWidth) * kScale, kScale,
                   kScale);
    if (m_layer) {
        p.setPen(QColor(0, 120, 215, 160));
        // There are 29 vertical lines every 8 picture pixels, dividing the width into 30 columns.
        // The next loop draws 15 lines for 16 rows.
        for (int c = 1; c < 30; ++c)
            p.drawLine(c * 8 * kScale, 0, c * 8 * kScale, height());
        for (int r = 1; r < 16; ++r)
            p.drawLine(0, r * 8 * kScale - (r == 1 ? kScale : 0), width(),
                       r * 8 * kScale - (r == 1 ? kScale : 0));
    }
    p.setPen(Qt::gray);
    p.setBrush(Qt::NoBrush);
    // The border is shrunk by one pixel so its right and bottom edges fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PanelScreenView::mouseMoveEvent(QMouseEvent* event) {
    // Integer division maps widget pixels to picture pixels. At kScale 2, widget x 7 becomes
    // picture x 3.
    const QPoint at = event->position().toPoint() / kScale;
    moveTo(at.x(), at.y());
}

void PanelScreenView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint() / kScale;
    clickAt(at.x(), at.y());
}

} // namespace zvr::panel

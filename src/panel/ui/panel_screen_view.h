#pragma once

#include "panel/panel_picture.h"

#include <QImage>
#include <QSet>
#include <QWidget>

#include <optional>

namespace zvr::panel {

// The panel's screen as the settings window shows it: the picture (240 x 128, drawn twice its
// size), the pixels the installer clicked on an overlay of their own (never part of the
// picture that is sent), and the position layer: the 30 x 16 cells a value can be placed in.
class PanelScreenView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScale = 2;
    explicit PanelScreenView(QWidget* parent = nullptr);

    void setPicture(const QImage& image);
    const PanelPicture& picture() const { return m_picture; }
    // The position layer (hidden at first).
    void setLayerShown(bool shown);
    bool layerShown() const { return m_layer; }
    // The overlay's pixels (clicked while the layer is hidden).
    bool overlayHas(int x, int y) const { return m_overlay.contains(y * kScreenWidth + x); }

    // What the mouse does, in picture coordinates (for tests as for the mouse).
    void moveTo(int x, int y);
    void clickAt(int x, int y);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The mouse over the picture (the layer hidden): its place and colour ("zwart", "Wit").
    void pictureHovered(int x, int y, const QString& colour);
    // The mouse over the layer: the cell under it (the lines between cells give none).
    void cellHovered(int cell);
    // A click on the layer: the layer is hidden and the cell last hovered is chosen.
    void layerClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    PanelPicture m_picture;
    QImage m_image;
    QSet<int> m_overlay;
    bool m_layer = false;
};

} // namespace zvr::panel

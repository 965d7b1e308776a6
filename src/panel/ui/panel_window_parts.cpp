/*
 * Two helpers shared by the panel windows. One starts the image editor through the platform. The
 * other builds a box of activation buttons whose clicks call back with the kind and number of the
 * screen.
 */
#include "panel/ui/panel_window_parts.h"

#include "modules/ui/module_window.h"
#include "platform/platform.h"
#include "project/project_store.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

namespace zvr::panel {

Status openImageEditor(modules::ModuleWindowContext& context) {
    // The program path is built from the store's AppDir with no arguments, and the platform's
    // Status is returned as it is.
    return context.platform.startProgram(
        context.store.AppDir() + QStringLiteral("editor/imagedit.exe"), {});
}

QGroupBox* makeActivationBox(QWidget* parent,
                             const std::function<void(bool text, int screen)>& activate) {
    auto* box = new QGroupBox(QStringLiteral("Activeer scherm"), parent);
    box->setObjectName(QStringLiteral("gbActivate"));
    auto* grid = new QGridLayout(box);
    grid->setSpacing(2);
    const auto button = [&](bool text, int n, int row, int column) {
        auto* b = new QPushButton(
            text ? QStringLiteral("Txt %1").arg(n) : QStringLiteral("Graf %1").arg(n), box);
        b->setObjectName(text ? QStringLiteral("btnTxt%1").arg(n)
                              : QStringLiteral("btnGraf%1").arg(n));
        b->setMaximumWidth(52);
        // The lambda holds its own copy of activate, so the callback outlives this call. The box
        // is the context object, so the connection ends with the box.
        QObject::connect(b, &QPushButton::clicked, box, [activate, text, n] { activate(text, n); });
        grid->addWidget(b, row, column);
    };
    for (int t = 1; t <= 8; ++t)
        button(true, t, 0, t - 1);
    for (int g = 1; g <= 16; ++g)
        button(false, g, 1 + (g - 1) / 8, (g - 1) % 8);
    return box;
}

} // namespace zvr::panel

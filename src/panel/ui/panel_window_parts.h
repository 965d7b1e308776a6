#pragma once

#include "common/result.h"

#include <functional>

class QGroupBox;
class QWidget;

namespace zvr::modules {
struct ModuleWindowContext;
}

namespace zvr::panel {

// "Editor openen": the image editor ("editor/imagedit.exe" in the program folder) started
// through the platform.
Status openImageEditor(modules::ModuleWindowContext& context);

// "Activeer scherm": "Txt 1".."Txt 8" (btnTxt1..) and "Graf 1".."Graf 16" (btnGraf1..), eight a
// row. `activate` gets whether a text screen was chosen and its number.
QGroupBox* makeActivationBox(QWidget* parent,
                             const std::function<void(bool text, int screen)>& activate);

} // namespace zvr::panel

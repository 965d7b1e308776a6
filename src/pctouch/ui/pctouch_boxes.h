#pragma once

#include "pctouch/touch_runtime.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zvr {
class Platform;
}

namespace zvr::pctouch {

// The panel's general settings box ("Algemene knop instellingen"): the navigation and
// action buttons' width, height, gaps and font height, the navigation panel's width, the
// press sound, the screen saver with its seconds (editable only while it is on) and the top
// picture with its chooser. "Gegevens opslaan" hands the layout to `saved` when every number
// field holds a whole number; otherwise nothing is handed on, the first wrong field takes
// the focus and the box stays.
class TouchGeneralBox : public QWidget {
public:
    TouchGeneralBox(Platform& platform, std::function<QString()> picturesFolder,
                    QWidget* parent = nullptr);

    // Fills the fields from this layout.
    void load(const TouchLayout& layout);
    std::function<void(const TouchLayout&)> saved;

private:
    void save();
    void choosePicture();

    Platform& m_platform;
    std::function<QString()> m_picturesFolder;
    TouchLayout m_base;
    QHash<QString, QLineEdit*> m_numbers; // by setting key
    QCheckBox* m_sound = nullptr;
    QCheckBox* m_saver = nullptr;
    QLineEdit* m_topImage = nullptr;
};

// The navigation boxes: "Nieuwe navigatie knop" and "Navigatie knop aanpassen", each with
// "Omschrijving" (required) and "Tekening" (a chooser that keeps the file name only).
// "Gegevens opslaan" hands caption and picture to `saved`.
class TouchNavigationBox : public QWidget {
public:
    TouchNavigationBox(Platform& platform, std::function<QString()> picturesFolder,
                       QWidget* parent = nullptr);

    // Opens for a new entry (empty fields) or for a change of this caption and picture.
    void openNew();
    void openChange(const QString& caption, const QString& image);
    bool isChange() const { return m_change; }
    std::function<void(const QString& caption, const QString& image)> saved;

private:
    void open(bool change, const QString& caption, const QString& image);
    void save();

    Platform& m_platform;
    std::function<QString()> m_picturesFolder;
    bool m_change = false;
    QLabel* m_title = nullptr;
    QLineEdit* m_caption = nullptr;
    QLineEdit* m_image = nullptr;
};

inline const QString kCaptionRequired =
    QStringLiteral("Voor deze knop is een omschrijving verplicht");

} // namespace zvr::pctouch

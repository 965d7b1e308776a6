#pragma once

#include "members/lookup_filters.h"
#include "members/lookup_modes.h"
#include "members/ui/chooser_context.h"

#include <QList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zvr::data {
class TableBinder;
}

namespace zvr::members {

// The target lookup ("Zoek een member"): the one place where the installer picks a member.
// The caller sets the mode (`RetVal`, lookup_modes.h) and, for the modes that write rows,
// the hand-over; a click on a member applies the mode. The list is the member view
// cdsLookup with quick filters by group, category, module family, name and a typed
// expression.
class TLookup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 354;
    static constexpr int kWideWidth = 691;

    explicit TLookup(ChooserContext context, QWidget* parent = nullptr);
    ~TLookup() override;

    // The mode of the next click.
    int RetVal = 0;
    // Sets the mode and shows the window in front; the filters stay as they are.
    void showMode(int mode);
    // Sets the mode and, when one is given, the filter text: it stands in edFilter and is
    // applied as typed ("Address = '12' and Group = '5'"); then shows the window in front.
    // Every window opens the lookup through this (or showMode), so a pick never runs in the
    // mode another window left behind.
    void open(int mode, const QString& filterText);

    // The filters, as the buttons apply them.
    void applyCategory(LookupCategory category);
    void applyGroup(int group);
    void showAll();
    void applyNameFilter(const QString& text);
    // "Stel zelf een zoekstring samen": edFilter as typed; an expression that does not
    // compile is reported with its position and the previous filter stays.
    void applyTypedFilter();
    void applyModuleList(int entry);
    // "Meer..." and the small button beside the module list.
    void widen();
    void narrow();

    // A click on the member at the list's cursor.
    void pickCurrent();

    bool isAutoFilter() const;
    void setAutoFilter(bool on);

    // The data chooser that modes 2, 3 and 14 open (the program links it).
    void
    setDataChooserOpener(std::function<void(const DataChooserRequest&, const PickedMember&)> open) {
        m_openDataChooser = std::move(open);
    }

signals:
    // The window closed (the function chooser closes with it).
    void lookupClosed();
    void autoFilterToggled(bool on);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildFilterPanel();
    QWidget* buildCategoryPanel();
    void markPressed(QPushButton* button);
    void applyExpression(const QString& expression, QPushButton* pressed);
    int mainHeight() const;

    ChooserContext m_context;
    std::function<void(const DataChooserRequest&, const PickedMember&)> m_openDataChooser;
    data::TableBinder* m_binder = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_filter = nullptr;
    QLineEdit* m_filterName = nullptr;
    QComboBox* m_modules = nullptr;
    QCheckBox* m_autoFilter = nullptr;
    QWidget* m_categoryPanel = nullptr;
    QList<QPushButton*> m_filterButtons;
};

} // namespace zvr::members

#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QListView;
class QPushButton;
class QStackedLayout;
class QTableView;
class QToolButton;

namespace zvr::data {
class Table;
class TableBinder;
class TableModel;
} // namespace zvr::data

namespace zvr::bus {

class BusConnection;
class DailyLog;
class MonitorLines;
class MonitorListModel;

// The bus monitor window ("Busmonitor"): the telegrams on the bus as text lines, and the
// day's bus log to browse, filter and reorder. It carries the connect and disconnect
// pictures of the link, which follow the link's state.
//
// Two views: the list alone (width 314) and the list with the log view in front of it
// (width 465). The log view is cdsLookBusm, read from the day's file when it is opened; rows
// logged afterwards appear when it is opened again. Closing the window hides it, writes the
// day's log and closes the log table, so logging pauses until the project is opened again
// or the settings are saved with logging ticked; when the rows cannot be written the log
// stays open with them and the installer is told.
class TBusMonitor : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kListWidth = 314;
    static constexpr int kDataBaseWidth = 465;

    // bus and log may be null (no link pictures act, no log is written); look is the log
    // view's table (cdsLookBusm), null for no log view.
    TBusMonitor(MonitorLines& lines, BusConnection* bus, DailyLog* log, data::Table* look,
                QWidget* parent = nullptr);
    ~TBusMonitor() override;

    // `ClearBusMonitor` ("Wis lijst").
    void ClearBusMonitor();
    // "Standaard View" and "Open DataBase View".
    void showStandardView();
    void openDataBaseView();
    bool isDataBaseViewShown() const;

    // The log view's filter: filta, filtg and `FilterIt`.
    const QString& filta() const { return m_filta; }
    const QString& filtg() const { return m_filtg; }
    void FilterIt();
    // "Filter op deze member": the current row's Aad and Agr.
    void filterOnCurrentRow();
    // The target lookup's choice in mode 21: the member's Address and Group.
    void filterOnMember(int address, int group);
    // "Stop Filtering" and "Stop Filtering + select record".
    void stopFiltering();
    void stopFilteringAndSelect();
    // The "Time" title: ascending and descending Nr in turn.
    void toggleOrder();

    // Opens the target lookup on the log view in mode 21 ("Zoek een member om te filteren");
    // the entry is disabled until the lookup window gives this.
    void setMemberLookup(std::function<void()> openLookup);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    QWidget* buildTop();
    void buildLogView();
    void showLinkMade(bool made);
    void adjustNameColumn();
    void scrollToNewLines();

    MonitorLines& m_lines;
    QPointer<BusConnection> m_bus;
    QPointer<DailyLog> m_log;
    data::Table* m_look;
    std::function<void()> m_openLookup;

    MonitorListModel* m_listModel = nullptr;
    QListView* m_list = nullptr;
    QTableView* m_logView = nullptr;
    data::TableBinder* m_binder = nullptr;
    QStackedLayout* m_views = nullptr;
    QToolButton* m_connect = nullptr;
    QLabel* m_connectLabel = nullptr;
    QToolButton* m_disconnect = nullptr;
    QLabel* m_disconnectLabel = nullptr;
    QAction* m_searchMember = nullptr;

    QString m_filta;
    QString m_filtg;
    int m_filtn = 0;
};

} // namespace zvr::bus

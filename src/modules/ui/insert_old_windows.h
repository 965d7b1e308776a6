#pragma once

#include "modules/legacy_import.h"

#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace zvr::data {
class Table;
}

namespace zvr::modules {

struct ModuleWindowContext;

// What the three import windows share: the context, the target (the hand-over's table at its
// row, the member view, the current member), the lookup on a line that needs it, and the
// installer's messages.
class TInsertOldWindow : public QWidget {
    Q_OBJECT
public:
    explicit TInsertOldWindow(ModuleWindowContext& context, QWidget* parent = nullptr);

protected:
    ModuleWindowContext& context() const { return m_context; }
    QVBoxLayout* body() const { return m_body; }
    // The target of a line; `oldType` for the display lines.
    LegacyTarget target(const QString& oldType = {}) const;
    bool hasTarget() const;
    // A refused line is told; a line that needs the lookup opens it on the hand-over.
    void handle(const Result<LegacyLineResult>& done);
    void openLookup(const LegacyLineResult& result);
    void showWarning(const QString& text);
    void showInformation(const QString& text);
    Status reopen(const QList<data::Table*>& tables);
    QTableView* addGrid(data::Table* table, const QString& objectName,
                        const QList<std::pair<QString, QString>>& columns, const QString& hint);
    QPushButton* addButton(QWidget* parent, const char* name, const QString& caption);

private:
    ModuleWindowContext& m_context;
    QVBoxLayout* m_body = nullptr;
};

// "InsertOld": the output and logic lines of a legacy module beside the action table the
// hand-over points at, with the searches over the legacy modules.
class TInsertOld : public TInsertOldWindow {
    Q_OBJECT
    Q_PROPERTY(QString OldType READ OldType WRITE setOldType)
public:
    explicit TInsertOld(ModuleWindowContext& context, QWidget* parent = nullptr);

    const QString& OldType() const { return m_oldType; }
    void setOldType(const QString& type) { m_oldType = type; }

    // Opening: both tables read again; the module and lines the kind shows.
    void FormShow();
    // "<---Data invoegen" (F4) and "<---Data display invoegen".
    void InsertData();
    void InsertDisplayData();
    void NextModule();
    void ResetFilters();
    void PrintModule();
    // A click in the module grid: the And, Or and Cyclus columns show their lines.
    void moduleGridClicked(int column);
    void search(const LegacySearchEdit& edit, const QString& typed);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void finish(const Result<LegacyLineResult>& done);
    QString m_oldType;
    QTableView* m_modules = nullptr;
    QTableView* m_lines = nullptr;
    QCheckBox* m_next = nullptr;
    QList<QLineEdit*> m_searches;
};

// "InsertOldIn": the lines of a legacy push-button module into the push-button registers.
class TInsertOldIn : public TInsertOldWindow {
    Q_OBJECT
public:
    explicit TInsertOldIn(ModuleWindowContext& context, QWidget* parent = nullptr);

    void FormShow();
    // "btnInsertOld": one line; false when it was refused or needs the lookup.
    bool InsertLine();
    // "Button1": both module settings, then up to 40 lines.
    void InsertAll();
    void UsePins();
    void UseShortPress();
    void NextModule();
    void RemoveModuleFilter();
    void search(const QString& typed);

    static constexpr int kLinesPerRun = 40;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_search = nullptr;
    QCheckBox* m_next = nullptr;
};

// "InsertOldGPNBut": every legacy panel button line into the panel buttons.
class TInsertOldGPNBut : public TInsertOldWindow {
    Q_OBJECT
public:
    explicit TInsertOldGPNBut(ModuleWindowContext& context, QWidget* parent = nullptr);

    void FormShow();
    // "Button1": one line.
    void InsertLine();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* m_next = nullptr;
};

} // namespace zvr::modules

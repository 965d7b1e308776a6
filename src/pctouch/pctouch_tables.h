#pragma once

#include "common/result.h"
#include "data/table.h"
#include "data/text_tables.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTime>

#include <memory>

namespace zvr::pctouch {

// The PC touch panel's tables (TDataModulePCTouch): created with the project's data module,
// before any window, and kept for the whole run.
//
//   cdsPCTouchNav    PCTouchNav.xml    one row per screen, ordered by Indexer
//   cdsPCTouchBut    PCTouchBut.xml    buttons; detail of the navigation on Screen,
//                                      ordered by Screen, Indexer
//   cdsPCTouchAct    PCTouchAct.xml    four telegrams per button; detail of the navigation
//                                      on Screen, ordered by Screen, Register
//   cdsPCTouchReact  PCTouchReact.xml  the PC's reactions to bus telegrams, by ActionID
//   cdsLookup1       Members.xml       the panel's own view on the members (never written)
//
// Events: a new action row takes Screen from the current navigation row, Button from the
// current button and Name = Screen + Button; a button row takes Screen from the current
// navigation row before it is stored; a new reaction row starts with Flank 1, On_Off true.
//
// Calculated columns: the action and reaction rows' Aad, Agr, AName, AFct, AFlank; the
// button rows' ActionCapt and Active (touch_rows.h: kept empty in the file). They follow
// changes of cdsLookup1.
class PCTouchTables : public QObject {
    Q_OBJECT

public:
    // texts: the project's function and edge names, shared (null: the built-in names). It
    // must outlive this object or be replaced with setTextTables().
    explicit PCTouchTables(const data::TextTables* texts = nullptr, QObject* parent = nullptr);
    ~PCTouchTables() override;

    data::Table* cdsPCTouchNav() const { return m_nav; }
    data::Table* cdsPCTouchBut() const { return m_but; }
    data::Table* cdsPCTouchAct() const { return m_act; }
    data::Table* cdsPCTouchReact() const { return m_react; }
    data::Table* cdsLookup1() const { return m_lookup1; }

    // By component name; null for another name.
    data::Table* table(const QString& componentName) const;
    // Navigation, buttons, actions, reactions, members view.
    QList<data::Table*> tables() const;

    void setTextTables(const data::TextTables* texts);

    // A new screen: Name = Screen = "Nav" + ..., Indexer = rows + 1 (touch_rows.h).
    Status appendNavigation(const QString& caption, const QString& image, const QTime& now);
    // A new button of the current screen with its four action rows.
    Status appendButton(const QTime& now);

private:
    const data::TextTables& texts() const;

    const data::TextTables* m_texts;
    data::Table* m_nav;
    data::Table* m_but;
    data::Table* m_act;
    data::Table* m_react;
    data::Table* m_lookup1;
};

// The component names of the PC touch tables, in the order of tables().
const QStringList& pcTouchTableNames();

// A table with the columns, indexes and active index of one PC touch table (no links, no
// events, calculated columns left empty): for reading a file on its own. Null for a name
// that is not one of pcTouchTableNames().
std::unique_ptr<data::Table> createPCTouchTableDefinition(const QString& componentName);

// The navigation table's Indexer must be its tenth column: files of earlier revisions lack
// it, and the project store adds a required integer Indexer when the tenth column
// definition is another. True when the tenth column is Indexer.
bool navigationHasIndexer(const data::Table& navigation);
// Adds that column to a closed table whose tenth column is not Indexer and which has no
// Indexer column at all; true when it was added.
bool ensureNavigationIndexer(data::Table& navigation);

} // namespace zvr::pctouch

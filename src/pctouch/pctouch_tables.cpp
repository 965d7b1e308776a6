/*
 * Defines the PC touch panel's five tables through one list of component names and define
 * functions. The table names and stand-alone table definitions are both derived from that list.
 * PCTouchTables creates the tables in list order and makes buttons and actions details of the
 * navigation table on Screen. It installs handlers that fill new rows, set a button's Screen
 * before posting, and compute calculated columns from the members view, recalculating when that
 * view changes.
 */
#include "pctouch/pctouch_tables.h"

#include "pctouch/touch_rows.h"

namespace zvr::pctouch {

using namespace Qt::StringLiterals;
using data::Column;
using data::IndexDef;
using data::Table;

namespace {

void defineNavigation(Table& t) {
    // Indexer is the tenth column (navigationHasIndexer).
    t.addColumns({Column::text(u"Name"_s), Column::text(u"Screen"_s),
                  Column::text(u"Caption"_s, 40), Column::integer(u"Top"_s),
                  Column::integer(u"Left"_s), Column::integer(u"Width"_s),
                  Column::integer(u"Height"_s), Column::boolean(u"Button"_s),
                  Column::text(u"Image"_s, 150), Column::integer(u"Indexer"_s)});
    // Navigation rows are ordered by this Indexer index.
    t.addIndex(IndexDef::over(u"cdsPCTouchNavIndexer"_s, {u"Indexer"_s}));
    t.setActiveIndex(u"cdsPCTouchNavIndexer"_s);
    // An outdated file is refused: the project store sets it aside and a new one is made.
    t.setMissingColumnsRefused(true);
}

void defineButtons(Table& t) {
    t.addColumns({Column::text(u"Name"_s), Column::text(u"Screen"_s), Column::text(u"ActionID"_s),
                  Column::text(u"Caption"_s, 50), Column::text(u"ButCap"_s, 50),
                  Column::integer(u"Top"_s), Column::integer(u"Left"_s),
                  Column::integer(u"Width"_s), Column::integer(u"Height"_s),
                  Column::text(u"GlyphOn"_s, 100), Column::text(u"GlyphOff"_s, 100),
                  Column::integer(u"Indexer"_s), Column::text(u"StartIt"_s, 100),
                  // Kept in the file, always empty; shown calculated.
                  Column::text(kActionCapt, 50).keptEmptyInFile(),
                  Column::boolean(kActive).keptEmptyInFile()});
    // Buttons are ordered within their screen by Indexer.
    t.addIndex(IndexDef::over(u"cdsPCTouchButIndexer"_s, {u"Screen"_s, u"Indexer"_s}));
    t.setActiveIndex(u"cdsPCTouchButIndexer"_s);
    // An outdated file is refused: the project store sets it aside and a new one is made.
    t.setMissingColumnsRefused(true);
}

void defineActions(Table& t) {
    t.addColumns(actionColumns());
    t.addColumns(targetColumns(u"Aad"_s));
    // Actions are ordered by Screen, then Register.
    t.addIndex(IndexDef::over(u"cdsPCTouchActIndexScreen"_s, {u"Screen"_s, u"Register"_s}));
    t.setActiveIndex(u"cdsPCTouchActIndexScreen"_s);
}

void defineReactions(Table& t) {
    defineReactionTable(t, u"PCTouchModuleID"_s, u"cdsPCTouchReactIndexActionID"_s);
}

const QList<TableDefinition>& definitions() {
    // The order fixes the indexes the constructor uses (0 navigation through 4 members view) and
    // the order of pcTouchTableNames(). Reordering it would give members the wrong tables.
    static const QList<TableDefinition> list = {
        {u"cdsPCTouchNav"_s, defineNavigation}, {u"cdsPCTouchBut"_s, defineButtons},
        {u"cdsPCTouchAct"_s, defineActions},    {u"cdsPCTouchReact"_s, defineReactions},
        {u"cdsLookup1"_s, defineMemberView},
    };
    return list;
}

} // namespace

const QStringList& pcTouchTableNames() {
    // The names are computed once, on first use, from the same list.
    static const QStringList names = tableNames(definitions());
    return names;
}

std::unique_ptr<Table> createPCTouchTableDefinition(const QString& componentName) {
    return createTableDefinition(definitions(), componentName);
}

bool navigationHasIndexer(const Table& navigation) {
    // Both conditions are needed: a nine-column file gives false, and so does one whose tenth
    // column (index 9) has another name. The name is compared without case.
    return navigation.columnCount() >= 10 &&
           navigation.column(9).name.compare(u"Indexer"_s, Qt::CaseInsensitive) == 0;
}

bool ensureNavigationIndexer(Table& navigation) {
    // Nothing is added when Indexer is already the tenth column, exists anywhere else, or the
    // table is open. Each of these returns false.
    if (navigationHasIndexer(navigation) || navigation.columnIndex(u"Indexer"_s) >= 0 ||
        navigation.isOpen())
        return false;
    navigation.addColumn(Column::integer(u"Indexer"_s).required());
    return true;
}

PCTouchTables::PCTouchTables(const data::TextTables* texts, QObject* parent)
    : QObject(parent), m_texts(texts), m_nav(createTable(definitions()[0], this)),
      m_but(createTable(definitions()[1], this)), m_act(createTable(definitions()[2], this)),
      m_react(createTable(definitions()[3], this)), m_lookup1(createTable(definitions()[4], this)) {
    (void)m_but->setMasterLink(m_nav, {u"Screen"_s});
    (void)m_act->setMasterLink(m_nav, {u"Screen"_s});

    m_but->setBeforePostHandler([this](Table& buttons) -> Status {
        // The button takes Screen only when navigation has a current row or is being edited. A
        // failed setValue becomes an error Status carrying the table's error text.
        if (m_nav->hasCurrentRow() || m_nav->isEditing()) {
            if (!buttons.setValue(u"Screen"_s, m_nav->value(u"Screen"_s)))
                return makeError(buttons.errorString());
        }
        return {};
    });
    // A new action row is filled from the current navigation and button rows.
    m_act->setNewRowHandler([this](Table& actions) { fillNewActionRow(*m_nav, *m_but, actions); });
    m_react->setNewRowHandler([](Table& reactions) {
        reactions.setValue(u"Flank"_s, 1);
        reactions.setValue(u"On_Off"_s, true);
    });

    m_but->setCalculateHandler(
        [this](data::CalcRow& row) { calculateButtonColumns(row, m_lookup1); });
    for (Table* table : {m_act, m_react}) {
        table->setCalculateHandler([this](data::CalcRow& row) {
            // texts() is read at each calculation, so replacing the text tables changes the names
            // of later calculations.
            calculateTargetColumns(row, m_lookup1, this->texts(), u"Aad"_s);
        });
    }
    // Buttons, actions and reactions recalculate whenever cdsLookup1 changes. Navigation has no
    // calculated columns.
    for (Table* table : {m_but, m_act, m_react})
        table->recalculateOnChangeOf(m_lookup1);
}

PCTouchTables::~PCTouchTables() = default;

Table* PCTouchTables::table(const QString& componentName) const {
    return findTable(tables(), componentName);
}

QList<Table*> PCTouchTables::tables() const {
    return {m_nav, m_but, m_act, m_react, m_lookup1};
}

void PCTouchTables::setTextTables(const data::TextTables* texts) {
    m_texts = texts;
    // Only actions and reactions are refreshed, because only their calculation uses the text
    // tables.
    m_act->refreshCalculated();
    m_react->refreshCalculated();
}

const data::TextTables& PCTouchTables::texts() const {
    // A null pointer falls back to the built-in text tables.
    return m_texts ? *m_texts : defaultTextTables();
}

Status PCTouchTables::appendNavigation(const QString& caption, const QString& image,
                                       const QTime& now) {
    return appendNavigationRow(*m_nav, now, {{u"Caption"_s, caption}, {u"Image"_s, image}});
}

Status PCTouchTables::appendButton(const QTime& now) {
    return appendButtonRows(*m_nav, *m_but, *m_act, now);
}

} // namespace zvr::pctouch

/*
 * Defines the phone's six tables and wires them together. A definition list gives each table's
 * columns and indexes, and the constructor creates one table per definition as a child of
 * PhoneTables. Buttons and actions follow the navigation table on Screen. Handlers fill new action
 * rows, derive lsb and msb before an action row is posted, and compute shown columns from the
 * members view. Replacing the text tables recalculates the action and reaction rows.
 */
#include "phone/phone_tables.h"

#include "pctouch/touch_rows.h"

namespace zvr::phone {

using namespace Qt::StringLiterals;
using data::Column;
using data::IndexDef;
using data::Table;
using pctouch::kAad;
using pctouch::kActionCapt;
using pctouch::kActive;
using pctouch::TableDefinition;

namespace {

void defineNavigation(Table& t) {
    t.addColumns({Column::text(u"Name"_s), Column::text(u"Screen"_s),
                  Column::text(u"Caption"_s, 40), Column::boolean(u"Button"_s),
                  Column::integer(u"Indexer"_s)});
    t.addIndex(IndexDef::over(u"cdsIPhoneNavIndexer"_s, {u"Indexer"_s}));
    // The index must be added before it can be made active.
    t.setActiveIndex(u"cdsIPhoneNavIndexer"_s);
}

void defineButtons(Table& t) {
    // ActionCapt and Active are kept in the file and stay empty there; they are shown
    // calculated.
    t.addColumns({Column::text(u"Name"_s), Column::text(u"Screen"_s),
                  Column::text(u"Caption"_s, 50), Column::text(kActionCapt, 50).keptEmptyInFile(),
                  Column::text(u"ButCap"_s, 50), Column::boolean(kActive).keptEmptyInFile(),
                  Column::text(u"ActionID"_s), Column::integer(u"Indexer"_s),
                  Column::text(u"StartIt"_s, 100), Column::text(u"BtnName"_s, 50),
                  Column::integer(u"Group"_s), Column::integer(u"Address"_s),
                  Column::integer(u"Dim"_s)});
    // Ordering by Screen first keeps each screen's buttons together, in Indexer order within the
    // screen.
    t.addIndex(IndexDef::over(u"cdsIPhoneButIndexer"_s, {u"Screen"_s, u"Indexer"_s}));
    t.setActiveIndex(u"cdsIPhoneButIndexer"_s);
    // An outdated file is refused: the project store sets it aside with the action file.
    t.setMissingColumnsRefused(true);
}

void defineActions(Table& t) {
    t.addColumns(pctouch::actionColumns());
    // Aad is kept in the file, always empty there; it shows the target's address.
    QList<Column> target = pctouch::targetColumns(kAad);
    // Only the first target column, kAad, is kept empty in the file; the other target columns keep
    // their defaults.
    target.first() = target.first().keptEmptyInFile();
    // lsb and msb go in after the action columns and before the target columns, which fixes the
    // column order.
    t.addColumns({Column::integer(u"lsb"_s), Column::integer(u"msb"_s)});
    t.addColumns(target);
    t.addIndex(IndexDef::over(u"cdsIPhoneActIndexScreen"_s, {u"Screen"_s, u"Register"_s}));
    t.setActiveIndex(u"cdsIPhoneActIndexScreen"_s);
    // An outdated file is refused: the project store sets it aside with the button file.
    t.setMissingColumnsRefused(true);
}

void defineReactions(Table& t) {
    pctouch::defineReactionTable(t, u"IPhoneModuleID"_s, u"cdsIPhoneReactIndexActionID"_s);
}

void defineSettings(Table& t) {
    t.addColumns({Column::text(u"ProjectName"_s, 200), Column::text(u"Comfort1"_s),
                  Column::text(u"Comfort2"_s), Column::text(u"Comfort3"_s),
                  Column::text(u"Comfort4"_s)});
}

// The phone module only reads its view of the members.
void defineMemberView(Table& t) {
    pctouch::defineMemberView(t);
    // Marked read-only after the shared member-view definition has been applied.
    t.setReadOnly(true);
}

const QList<TableDefinition>& definitions() {
    // The constructor takes entries by position (0 nav … 5 lookup), and phoneTableNames() follows
    // this order, so reordering the list breaks both.
    static const QList<TableDefinition> list = {
        {u"cdsIPhoneNav"_s, defineNavigation}, {u"cdsIPhoneBut"_s, defineButtons},
        {u"cdsIPhoneAct"_s, defineActions},    {u"cdsIPhoneReact"_s, defineReactions},
        {u"cdsSettings"_s, defineSettings},    {u"cdsLookup1"_s, defineMemberView},
    };
    return list;
}

} // namespace

pctouch::TouchTables touchTables(const PhoneTables& tables) {
    // The fifth member is null: reactions are left out of the touch windows' tables.
    return {tables.cdsIPhoneNav(), tables.cdsIPhoneBut(), tables.cdsIPhoneAct(),
            tables.cdsLookup1(), nullptr};
}

bool targetResolves(const Table& members, const QString& actionId) {
    // The pseudo-targets "DATAW" and "MISCW" resolve without any member lookup.
    if (actionId == u"DATAW"_s || actionId == u"MISCW"_s)
        return true;
    return pctouch::findMember(members, actionId).has_value();
}

const QStringList& phoneTableNames() {
    // Built once, on the first call.
    static const QStringList names = pctouch::tableNames(definitions());
    return names;
}

std::unique_ptr<Table> createPhoneTableDefinition(const QString& componentName) {
    return pctouch::createTableDefinition(definitions(), componentName);
}

// Every table is created with this object as its parent, so Qt deletes them along with it; the
// defaulted destructor relies on that.
PhoneTables::PhoneTables(const data::TextTables* texts, QObject* parent)
    : QObject(parent), m_texts(texts), m_nav(pctouch::createTable(definitions()[0], this)),
      m_but(pctouch::createTable(definitions()[1], this)),
      m_act(pctouch::createTable(definitions()[2], this)),
      m_react(pctouch::createTable(definitions()[3], this)),
      m_settings(pctouch::createTable(definitions()[4], this)),
      m_lookup1(pctouch::createTable(definitions()[5], this)) {
    (void)m_but->setMasterLink(m_nav, {u"Screen"_s});
    (void)m_act->setMasterLink(m_nav, {u"Screen"_s});

    m_act->setNewRowHandler(
        [this](Table& actions) { pctouch::fillNewActionRow(*m_nav, *m_but, actions); });
    m_act->setBeforePostHandler([this](Table& actions) -> Status {
        // Address 0 is a member like any other: the bytes follow the target whenever it
        // resolves, and keep their values only while the row names no target.
        if (!targetResolves(*m_lookup1, actions.value(u"ActionID"_s).toString()))
            return {};
        const int address = actions.value(kAad).toInt();
        // With Agr 2, Function 128 and a target at address 17, this sets lsb to 17 and msb to 130.
        const int msb = actions.value(u"Agr"_s).toInt() + actions.value(u"Function"_s).toInt();
        if (!actions.setValue(u"lsb"_s, address) || !actions.setValue(u"msb"_s, msb))
            return makeError(actions.errorString());
        return {};
    });

    m_but->setCalculateHandler(
        [this](data::CalcRow& row) { pctouch::calculateButtonColumns(row, m_lookup1); });
    m_act->setCalculateHandler([this](data::CalcRow& row) {
        pctouch::calculateTargetColumns(row, m_lookup1, this->texts(), kAad);
    });
    m_react->setCalculateHandler([this](data::CalcRow& row) {
        pctouch::calculateTargetColumns(row, m_lookup1, this->texts(), u"Aad"_s);
    });
    // Any change in the members view recalculates the button, action and reaction rows.
    for (Table* table : {m_but, m_act, m_react})
        table->recalculateOnChangeOf(m_lookup1);
}

PhoneTables::~PhoneTables() = default;

Table* PhoneTables::table(const QString& componentName) const {
    return pctouch::findTable(tables(), componentName);
}

QList<Table*> PhoneTables::tables() const {
    return {m_nav, m_but, m_act, m_react, m_settings, m_lookup1};
}

void PhoneTables::setTextTables(const data::TextTables* texts) {
    m_texts = texts;
    // Only the action and reaction calculations take the text tables, so only those two are
    // refreshed.
    m_act->refreshCalculated();
    m_react->refreshCalculated();
}

const data::TextTables& PhoneTables::texts() const {
    // Falls back to the built-in names when no text tables are set.
    return m_texts ? *m_texts : pctouch::defaultTextTables();
}

Status PhoneTables::appendNavigation(const QString& caption, const QTime& now) {
    return pctouch::appendNavigationRow(*m_nav, now, {{u"Caption"_s, caption}});
}

Status PhoneTables::appendButton(const QTime& now) {
    // Appends one button to the current screen, plus its action rows.
    return pctouch::appendButtonRows(*m_nav, *m_but, *m_act, now);
}

} // namespace zvr::phone

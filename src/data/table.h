#pragma once

#include "common/result.h"
#include "data/column.h"
#include "data/filter.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace zvr::datapacket {
struct Packet;
}

namespace zvr::data {

class Table;

// Keeps a table's rows in the table's file itself: see Table::setFileKeeper().
class TableFileKeeper {
public:
    virtual ~TableFileKeeper() = default;
    // The table was opened on the file at path (Table::loadFromFile).
    virtual Status takeFile(const QString& path) = 0;
    // The file at path is to hold every row (Table::saveToFile).
    virtual Status writeFile(const QString& path) = 0;
};

// A row's identity: stable for the life of the row, whatever the order, filter or edits;
// never reused within a table. 0 is no row.
using RowId = quint64;
// A remembered row (RowId): survives re-sorting, filtering and edits of other rows.
using Bookmark = RowId;

// One field of an index.
struct IndexField {
    QString column;
    bool descending = false;
    bool caseInsensitive = false;
};

enum class IndexOption { Descending = 0x1, CaseInsensitive = 0x2, Unique = 0x4 };
Q_DECLARE_FLAGS(IndexOptions, IndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(IndexOptions)

// A named index over several fields. The active index of a table sets its row order; rows
// equal on every field keep the order in which they were added. A unique index refuses a
// post that would make two rows equal on all its fields.
struct IndexDef {
    QString name;
    QList<IndexField> fields;
    bool unique = false;

    // The options hold for every field: IndexDef::over("cdsMembersIndexGroupAddressDesc",
    // {"Group", "Address"}, IndexOption::Descending | IndexOption::CaseInsensitive).
    static IndexDef over(QString name, const QStringList& columns, IndexOptions options = {});
};

enum class LocateOption {
    CaseInsensitive = 0x1,
    PartialKey = 0x2, // the last text value is a prefix: "12" finds "12345Ho"
};
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// The row a calculate handler fills: read any column, set the derived ones.
class CalcRow {
public:
    const Table& table() const { return m_table; }
    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    // Only derived columns are set here; the value is converted to the column's type.
    void setValue(int column, const QVariant& value);
    void setValue(const QString& column, const QVariant& value);

private:
    friend class Table;
    CalcRow(const Table& table, QList<QVariant>& values) : m_table(table), m_values(values) {}
    const Table& m_table;
    QList<QVariant>& m_values;
};

// An in-memory table: the platform's client data set, as every window of the program
// uses it.
//
//     auto* members = new Table("cdsMembers", this);
//     members->addColumns({Column::text("MemberID"), Column::text("Name", 100),
//                          Column::integer("Group"), Column::integer("Address"),
//                          Column::integer("ScreenAddress").derived()});
//     members->addIndex(IndexDef::over("cdsMembersIndexGroupAddress", {"Group", "Address"},
//                                      IndexOption::CaseInsensitive));
//     members->setActiveIndex("cdsMembersIndexGroupAddress");
//     members->setBeforePostHandler([](Table& t) -> Status { ... });
//     Status loaded = members->loadFromFile(projDir + "/Members.xml");
//
// Definition. Columns (stored, derived, transient: see Column) and named indexes are added
// before the table is opened. Column names are found without regard to case. A table is
// closed until open() or a load.
//
// Rows and order. Every row has a RowId. The visible rows are those that match the master
// link and, while filtering is on, the filter; they are in the order of the active index
// (no active index: the order in which the rows were added). recordCount() and the cursor
// see only visible rows; hidden rows stay in the table, are found by findKey() and are
// written by storedRows(). A change of filter or master row makes the first visible row
// current; a change of index keeps the current row.
//
// Cursor. first(), last(), next(), prior(), moveTo(), locate() and gotoBookmark() move the
// current row; eof() and bof() as on the platform (next() on the last row sets eof(), so
// `first(); while (!eof()) { ...; next(); }` walks the visible rows).
//
// Editing. setValue() on the current row starts an edit (state Edit); append() and
// insert() start a new row (state Insert) whose master link fields are copied from the
// master's current row before the new-row handler runs. post() runs the before-post
// handler, which may refuse with a message (the row stays in edit), checks required
// columns and unique indexes, stores the row, and runs the after-post handler; cancel()
// drops the edit. A cursor move posts a pending edit first; when that post is refused the
// cursor stays and errorOccurred() reports why. Text longer than its column's width is
// cut to the width when set, as the platform does; text read from a file is kept whole.
//
// Derived columns are filled by the calculate handler when a row is read after it was
// stored or changed, and after refreshCalculated() (for instance when a table they look up
// in changed: recalculateOnChangeOf()).
class Table : public QObject {
    Q_OBJECT

public:
    enum class State { Browse, Edit, Insert };
    Q_ENUM(State)

    explicit Table(QString componentName, QObject* parent = nullptr);
    ~Table() override;

    const QString& componentName() const { return m_componentName; }

    // --- Definition --------------------------------------------------------------------

    // Returns the column's number. A duplicate name, or a column added while the table is
    // open, is a definition error.
    int addColumn(const Column& column);
    void addColumns(const QList<Column>& columns);
    void addIndex(const IndexDef& index);

    const ColumnList& columns() const { return m_columns; }
    int columnCount() const { return m_columns.size(); }
    // -1 when the table has no such column.
    int columnIndex(const QString& name) const { return m_columns.indexOf(name); }
    const Column& column(int index) const { return m_columns.at(index); }
    // The stored columns' numbers, in column order: the columns of the file (neither
    // derived nor transient, or derived and kept empty in the file).
    const QList<int>& storedColumns() const { return m_storedColumns; }

    QStringList indexNames() const;
    // "" makes the order the order of adding. False (and nothing changes) for an unknown
    // name.
    bool setActiveIndex(const QString& name);
    QString activeIndex() const;

    // A read-only table (a view of another table's file) refuses every edit, new row and
    // deletion with "<component>: Cannot modify a read-only dataset"; it is still loaded,
    // cleared, filtered and moved through.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // Definition mistakes (unknown column in an index, duplicate names ...). Opening or
    // loading a table with definition errors fails with the first of them.
    const QStringList& definitionErrors() const { return m_definitionErrors; }

    // --- Events ------------------------------------------------------------------------

    // After append()/insert(), with the new row in edit: fill defaults with setValue().
    void setNewRowHandler(std::function<void(Table&)> handler);
    // Before a post: fill row numbers with setValue(), or refuse with an error.
    void setBeforePostHandler(std::function<Status(Table&)> handler);
    void setAfterPostHandler(std::function<void(Table&)> handler);
    // Fills the derived columns of one row. The derived columns are empty when it starts.
    void setCalculateHandler(std::function<void(CalcRow&)> handler);
    // Derived values are calculated again when next read.
    void refreshCalculated();
    // Refreshes the derived values whenever the rows of `source` change.
    void recalculateOnChangeOf(Table* source);

    // --- Open, load, write -------------------------------------------------------------

    bool isOpen() const { return m_open; }
    // Opens the table empty when it is closed.
    Status open();
    // Drops every row and pending edit; the definition, filter, index and link stay.
    void close();
    // Removes every row; the table stays open.
    void clear();

    // Replaces the rows by these rows of stored values (in storedColumns() order) and
    // opens the table at its first row. Values are converted to the column types; a value
    // that does not convert is an error and leaves the table as it was.
    Status loadRows(const QList<QList<QVariant>>& rows);
    // Every row's stored values in storedColumns() order, in the order rows were added.
    QList<QList<QVariant>> storedRows() const;
    // Rows in the table, visible or not.
    int totalRowCount() const { return int(m_storage.size()); }

    // The data-packet files. Columns are matched by name without regard to case; columns of
    // the file that the table does not have are ignored. A stored column missing from the
    // file (a file of an earlier revision) is read as empty in every row and written with
    // the next save; loading a file says once which columns it lacked. Derived and transient
    // columns are never read or written.
    // A table whose outdated files are repaired another way refuses them instead: a stored
    // column missing from the file is then the error "<component>: Field '<column>' not
    // found".
    void setMissingColumnsRefused(bool refused) { m_refuseMissingColumns = refused; }
    bool refusesMissingColumns() const { return m_refuseMissingColumns; }
    // A derived column kept in the file is written empty, and what the file holds for it is
    // not read.
    Status loadPacket(const datapacket::Packet& packet);
    datapacket::Packet toPacket() const;
    // With a file keeper: loading opens the table empty and hands the file to the keeper;
    // saving asks the keeper to write what it holds.
    Status loadFromFile(const QString& path);
    Status saveToFile(const QString& path) const;

    // A table whose rows live in its file and in the keeper (the day's bus log, which adds
    // rows to the end of its file and holds none in memory). Null: the table reads and
    // writes its file whole. The keeper is not owned.
    void setFileKeeper(TableFileKeeper* keeper) { m_fileKeeper = keeper; }
    TableFileKeeper* fileKeeper() const { return m_fileKeeper; }

    // A view of another table's file (the members views) is loaded from
    // that file and never written: saveToFile refuses it and leaves the file as it is, so a
    // view that holds only some of the file's columns can never cut the file down to them.
    void setViewOfFile(bool view) { m_viewOfFile = view; }
    bool isViewOfFile() const { return m_viewOfFile; }

    // --- Filter ------------------------------------------------------------------------

    // Compiles the expression (see Filter). An expression that does not compile is an
    // error with its position, and the previous filter stays in force.
    Status setFilter(const QString& expression);
    QString filter() const { return m_filter.expression(); }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    // setFilter() and, when it compiles, setFiltered(true).
    Status applyFilter(const QString& expression);

    // --- Master/detail -----------------------------------------------------------------

    // Shows only the rows whose detail fields equal the master fields of the master's
    // current row (detail fields default to the master field names). When the active
    // index begins with the detail fields the rows are found through it, comparing as
    // that index does; otherwise exactly.
    Status setMasterLink(Table* master, const QStringList& masterFields,
                         const QStringList& detailFields = {});
    void clearMasterLink();
    Table* master() const { return m_master; }

    // --- Cursor ------------------------------------------------------------------------

    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    // Position of the current row among the visible rows, from 0; -1 without one.
    int position() const { return m_pos; }
    bool hasCurrentRow() const { return m_pos >= 0; }
    RowId currentRowId() const;

    bool first();
    bool last();
    bool next();
    bool prior();
    bool moveTo(int position);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // Moves to the first visible row (in view order) whose fields hold these values.
    bool locate(const QString& column, const QVariant& value, LocateOptions options = {});
    bool locate(const QStringList& columns, const QVariantList& values, LocateOptions options = {});

    Bookmark bookmark() const { return currentRowId(); }
    // False when the row no longer exists or is not visible.
    bool gotoBookmark(Bookmark bookmark);
    bool gotoRow(RowId row) { return gotoBookmark(row); }

    // Finds, without moving the cursor, the first row (in the index's order) whose leading
    // index fields hold the key, comparing as the index does; searches all rows, visible
    // or not. 0 when none. PartialKey: the last text value is a prefix (CaseInsensitive has
    // no effect here: the index's own options decide).
    RowId findKey(const QString& indexName, const QVariantList& key,
                  LocateOptions options = {}) const;
    bool containsRow(RowId row) const;

    // Values of any row by id, and of a visible row by position (for grids).
    QVariant rowValue(RowId row, int column) const;
    QVariant rowValue(RowId row, const QString& column) const;
    QVariant valueAt(int position, int column) const;
    RowId rowIdAt(int position) const;

    // --- The current row ---------------------------------------------------------------

    // In Edit and Insert the edited values; no value without a current row.
    QVariant value(int column) const;
    QVariant value(const QString& column) const;

    State state() const { return m_state; }
    bool isEditing() const { return m_state != State::Browse; }
    // Sets a stored column of the current row (starting an edit when browsing). False,
    // with the reason in errorString(), for an unknown or derived column, a value that does
    // not convert, or no current row.
    bool setValue(int column, const QVariant& value);
    bool setValue(const QString& column, const QVariant& value);

    bool edit();
    // Start a new row: append() at the end of the order of adding, insert() before the
    // current row there (with an active index both take their place in the index).
    bool append();
    bool insert();
    Status post();
    void cancel();
    // Deletes the current row (in Insert: cancels the new row).
    Status remove();

    // The reason the last refused operation gave.
    const QString& errorString() const { return m_errorString; }

signals:
    // The visible rows are about to change as a whole, and have changed.
    void viewAboutToBeReset();
    void viewReset();
    // The visible row at this position has new values (it did not move).
    void rowChanged(int position);
    // Derived values may have changed in every row.
    void calculatedChanged();
    // The current row is another one, or its values or state changed.
    void currentChanged();
    void stateChanged(zvr::data::Table::State state);
    // A value of the row in edit changed.
    void fieldChanged(int column);
    // Stored rows were added, changed, removed or loaded.
    void contentChanged();
    // An operation that returns no result was refused (a post on a cursor move).
    void errorOccurred(const QString& message);
    // The table was closed: its rows are gone until it opens again.
    void closed();

public:
    struct Row;
    struct Index;

private:
    friend class CalcRow;
    class Reader;

    Row* rowById(RowId id) const;
    Row* currentRow() const;
    QVariant cell(Row* row, int column) const;
    void calculate(QList<QVariant>& values, quint32& stamp) const;
    bool fail(const QString& message) const;
    bool refuseReadOnly() const;
    Status definitionStatus() const;
    // Replaces the rows: stored column i of row r takes rows[r][sourceOf[i]] (none when
    // sourceOf[i] is -1 or past the row's end).
    // Rows that are not shared with the caller are taken over without a copy.
    Status loadMapped(QList<QList<QVariant>> rows, const QList<int>& sourceOf);
    // addedColumns: where the stored columns the packet lacks are named (may be null).
    Status loadPacketRows(datapacket::Packet packet, QStringList* addedColumns);

    Index* findIndex(const QString& name) const;
    const std::vector<Row*>& sortedRows(Index& index) const;
    int compareRows(const Index& index, const Row* a, const Row* b) const;
    int compareKey(const Index& index, const Row* row, const QVariantList& key, bool partial) const;
    bool isVisible(Row* row) const;
    bool linkMatches(Row* row) const;
    void readMasterLink();
    void masterMoved();

    void rebuildView(bool keepCurrent);
    void placeCursor(int position, bool atBof = false, bool atEof = false);
    bool prepareMove();
    void setState(State state);
    void replaceRows(std::vector<std::unique_ptr<Row>> rows);
    Row* storeNewRow(RowId insertBefore);
    void storeEdit(Row* row, const QList<int>& changedColumns);
    void placeInView(Row* row, bool isNew, bool insertedInside);
    void addToIndexes(Row* row);
    void removeFromIndexes(Row* row);
    void invalidateIndexes();
    bool isStructural(const QList<int>& changedColumns) const;
    Status checkRequired() const;
    Status checkUnique(const Row* self) const;

    QString m_componentName;
    ColumnList m_columns;
    QList<int> m_storedColumns;
    QStringList m_definitionErrors;
    std::vector<std::unique_ptr<Index>> m_indexes;
    Index* m_active = nullptr;

    std::vector<std::unique_ptr<Row>> m_storage; // the order of adding
    QHash<RowId, Row*> m_byId;
    RowId m_nextId = 1;
    bool m_open = false;
    bool m_readOnly = false;
    bool m_viewOfFile = false;
    bool m_refuseMissingColumns = false;

    std::vector<Row*> m_view; // visible rows in order
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;

    Filter m_filter;
    bool m_filtered = false;
    bool m_filterReadsDerived = false;

    QPointer<Table> m_master;
    QList<int> m_masterColumns;
    QList<int> m_detailColumns;
    QList<Qt::CaseSensitivity> m_linkCase;
    QVariantList m_linkValues;
    bool m_linkHasValues = false;
    QMetaObject::Connection m_masterConnection;
    QMetaObject::Connection m_masterDestroyed;

    State m_state = State::Browse;
    mutable QList<QVariant> m_buffer; // derived values in it are a cache
    mutable quint32 m_bufferStamp = 0;
    RowId m_editRow = 0;
    RowId m_insertBefore = 0;

    std::function<void(Table&)> m_onNewRow;
    std::function<Status(Table&)> m_beforePost;
    std::function<void(Table&)> m_afterPost;
    std::function<void(CalcRow&)> m_onCalculate;
    quint32 m_calcStamp = 1;

    mutable QString m_errorString;
    TableFileKeeper* m_fileKeeper = nullptr;
};

} // namespace zvr::data

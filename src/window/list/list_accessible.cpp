// The list as a screen reader sees it: see list_accessible.h.
#include "list_accessible.h"

#include "notebook/note_text.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>

namespace {

// The accessible text wins where the model gives one. An empty or missing one falls back to what
// is displayed.
QString name_of(const QVariant &accessible, const QVariant &display)
{
    const QString name = accessible.toString();
    return name.isEmpty() ? display.toString() : name;
}

// A cell's text as it is said, its display text unchanged: the id as «номер 42» (a bare number
// reads like the row's own), the date stamp in words.
QString spoken(int column, const QString &text)
{
    // An empty id skips this branch and goes out empty, so the word for "number" is never said
    // with nothing after it.
    if (column == 0 && !text.isEmpty())
        return QStringLiteral("номер ") + text;
    if (column == 1)
        return note_text::spoken_date(text);
    return text;
}

// The columns in the order a person reads a row, the note, its date, then its number: the
// shown order reversed (ID, Дата, Заметка). Orca reads a row's cells by their column; what
// shows, and the numbering of the children Qt's own events use, stay as shown. The same
// function maps back.
int read_column(int column, int columns)
{
    // With three columns, 0 becomes 2, 1 stays 1 and 2 becomes 0; a second pass gives the first
    // value back. The range is not checked here: column -1 of three would come out as 3, so
    // callers check first where the column comes from outside.
    return columns - 1 - column;
}

// A part of the list without an object or children of its own: a cell, a header, the corner.
class ListPart : public QAccessibleInterface
{
public:
    explicit ListPart(QTableView *view) : view_(view) {}

    // These parts are no QObjects, so Qt can't find them by object. ListAccessible::child()
    // registers each one with QAccessible, and it is known by its id from then on.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        const QAccessibleInterface *list = parent();
        return list ? list->window() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        // The list's interface is looked up at each call rather than kept, so no pointer to it can
        // go stale here.
        return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}

protected:
    // Becomes null when the view is destroyed, while a part may still be registered. The isValid()
    // of each kind of part tests it before anything else is read.
    QPointer<QTableView> view_;
};

// One cell of the list: it follows its note when rows come and go.
class ListCell : public ListPart, public QAccessibleTableCellInterface
{
public:
    ListCell(QTableView *view, const QModelIndex &index) : ListPart(view), index_(index) {}

    // The index turns invalid when its row or column is removed or the model is reset. The other
    // methods rely on this test before they use the view or its selection.
    bool isValid() const override { return view_ && view_->model() && index_.isValid(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name)
            return spoken(index_.column(), name_of(index_.data(Qt::AccessibleTextRole),
                                                   index_.data(Qt::DisplayRole)));
        if (t == QAccessible::Description)
            return index_.data(Qt::AccessibleDescriptionRole).toString();
        return QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // visualRect() answers in the viewport's coordinates and a screen reader expects the
        // screen's, so the rectangle is moved by the viewport's own origin on the screen.
        QRect r = view_->visualRect(index_);
        r.translate(view_->viewport()->mapToGlobal(QPoint(0, 0)));
        return r;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
            return st;
        // Both rectangles are in screen coordinates here. A cell scrolled out of the view keeps
        // its place in the table and stays a valid child; it is only marked invisible.
        const QRect shown(view_->mapToGlobal(QPoint(0, 0)), view_->size());
        if (!shown.intersects(rect()))
            st.invisible = true;
        QItemSelectionModel *selection = view_->selectionModel();
        st.selected = selection->isSelected(index_);
        // The current cell is where the focus is only while the list has it.
        st.focused = view_->hasFocus() && selection->currentIndex() == index_;
        if (index_.flags() & Qt::ItemIsSelectable) {
            st.selectable = true;
            st.focusable = true;
            st.multiSelectable = view_->selectionMode() == QAbstractItemView::MultiSelection;
            st.extSelectable = view_->selectionMode() == QAbstractItemView::ExtendedSelection;
        }
        return st;
    }

    // The class has two bases, so the table cell part lies at its own address within the object.
    // The cast must come before the pointer turns into void *, as the caller reads it back as
    // exactly that type.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && view_->selectionModel()->isSelected(index_);
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        // The shown column, not the one from columnIndex(): headers are numbered as they are
        // shown.
        return headers(Qt::Horizontal, index_.column());
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override
    {
        return headers(Qt::Vertical, index_.row());
    }
    int columnIndex() const override
    {
        // Counted in reading order: of three columns the note, shown as column 2, answers 0.
        // ListAccessible::cellAt() maps the same way, so asking the table for this row and column
        // leads back to this cell.
        return isValid() ? read_column(index_.column(), view_->model()->columnCount()) : -1;
    }
    int rowIndex() const override { return index_.row(); }
    // The column as the model has it, which indexOfChild() needs because children are numbered in
    // shown order. Using columnIndex() there would give the place of another cell in the row.
    int shown_column() const { return index_.column(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QList<QAccessibleInterface *> headers(Qt::Orientation orientation, int section) const
    {
        // header() belongs to ListAccessible and not to Qt's interface, hence the cast. When the
        // view is gone, table() is null and the list of headers comes back empty.
        const auto *list = dynamic_cast<const ListAccessible *>(table());
        QAccessibleInterface *header = list ? list->header(orientation, section) : nullptr;
        return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
    }

    QPersistentModelIndex index_;
};

// A column's header, or a row's, which the table shows at its side.
class ListHeader : public ListPart
{
public:
    ListHeader(QTableView *view, int section, Qt::Orientation orientation)
        : ListPart(view), section_(section), orientation_(orientation)
    {}

    int section() const { return section_; }
    Qt::Orientation orientation() const { return orientation_; }
    // Rows or columns inserted or removed: count of them from first on.
    void follow(bool inserted, int first, int count)
    {
        // Worked through: with rows 2 and 3 removed (first 2, count 2), header 1 stays, header 3
        // becomes -1 and header 5 becomes 3. With two rows inserted at 5, header 5 becomes 7,
        // since new rows go in before the one that stood there.
        if (section_ < first)
            return;
        if (inserted)
            section_ += count;
        else if (section_ < first + count)
            section_ = -1; // its own section is gone
        else
            section_ -= count;
    }

    bool isValid() const override
    {
        if (!view_ || !view_->model())
            return false;
        const int sections = orientation_ == Qt::Horizontal ? view_->model()->columnCount()
                                                            : view_->model()->rowCount();
        // A header whose section was removed holds -1 and fails here. indexOfChild() then finds no
        // place for it, which is how modelChange() comes to delete it.
        return section_ >= 0 && section_ < sections;
    }
    QAccessible::Role role() const override
    {
        return orientation_ == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }
    QAccessible::State state() const override { return {}; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return QString();
        const QAbstractItemModel *model = view_->model();
        const QString name =
            name_of(model->headerData(section_, orientation_, Qt::AccessibleTextRole),
                    model->headerData(section_, orientation_, Qt::DisplayRole));
        // A row's number said as one: a bare number read like the note's id beside it, and
        // differed from it.
        return orientation_ == Qt::Vertical && !name.isEmpty() ? QStringLiteral("строка ") + name
                                                               : name;
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QHeaderView *header =
            orientation_ == Qt::Horizontal ? view_->horizontalHeader() : view_->verticalHeader();
        const QPoint zero = header->mapToGlobal(QPoint(0, 0));
        // The position already takes scrolling into account. It runs along the header, so it is
        // added to x for a column and to y for a row, while the other side is the header's full
        // thickness.
        const int position = header->sectionViewportPosition(section_);
        const int size = header->sectionSize(section_);
        return orientation_ == Qt::Horizontal
                   ? QRect(zero.x() + position, zero.y(), size, header->height())
                   : QRect(zero.x(), zero.y() + position, header->width(), size);
    }

private:
    // A plain number, unlike a cell's persistent index: nothing in the model keeps it up to date,
    // so modelChange() has to move it through follow().
    int section_;
    Qt::Orientation orientation_;
};

// The button where the headers meet, which selects every row.
class ListCorner : public ListPart
{
public:
    using ListPart::ListPart;

    bool isValid() const override { return view_; }
    QAccessible::Role role() const override { return QAccessible::Pane; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text) const override { return QString(); }
    QRect rect() const override { return QRect(); }
};

// Qt calls a factory with the object's class name and then with those of its base classes, so a
// subclass of either table gets here too. Null means the object is left to the other factories and
// to Qt's own interfaces.
QAccessibleInterface *make_interface(const QString &classname, QObject *object)
{
    if (classname != QLatin1String("QTableWidget") && classname != QLatin1String("QTableView"))
        return nullptr;
    auto *view = qobject_cast<QTableView *>(object);
    return view ? new ListAccessible(view) : nullptr;
}

} // namespace

namespace list_accessible {

void install()
{
    // The initialiser of a local static runs on the first call only, so further calls install
    // nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(&make_interface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace list_accessible

ListAccessible::ListAccessible(QTableView *view) : QAccessibleWidget(view, QAccessible::Table) {}

ListAccessible::~ListAccessible()
{
    // Registered interfaces are held by QAccessible and not by this object. Without this loop the
    // cells and headers would stay registered after their table's interface is gone.
    for (const QAccessible::Id id : qAsConst(children_))
        QAccessible::deleteAccessibleInterface(id);
}

QTableView *ListAccessible::view() const
{
    // The constructor takes nothing but a QTableView, which is what makes the unchecked cast hold.
    return static_cast<QTableView *>(widget());
}

// As Qt's view counts them in the focus events it sends: the headers always have their place.
int ListAccessible::row_headers() const
{
    return view()->verticalHeader() ? 1 : 0;
}

int ListAccessible::column_headers() const
{
    return view()->horizontalHeader() ? 1 : 0;
}

int ListAccessible::index_of(int row, int column) const
{
    // With three columns and both headers each row takes four places: 0 is the corner, 1 to 3 the
    // column headers, 4 the header of row 0 and 5 to 7 its cells. The cell at row 2, column 1 is
    // (2 + 1) * 4 + 1 + 1 = 14. The column is the shown one; child() undoes this sum.
    return (row + column_headers()) * (columnCount() + row_headers()) + column + row_headers();
}

// Children are made on first request and kept by index, so that asking again gives the same
// interface and id. Index 14 in a table of three columns with both headers divides by 4 into row
// 3, column 2; taking off the header places leaves the cell at row 2, column 1.
QAccessibleInterface *ListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto known = children_.constFind(index); known != children_.cend()) {
        // Told of every change, the cache holds only children in place; without a screen
        // reader the view tells nothing, and a child moved or gone is made again.
        QAccessibleInterface *cached = QAccessible::accessibleInterface(*known);
        // A cell knows its present place through its persistent index. If rows moved and
        // modelChange() was not called, that place differs from the one it is stored under, and it
        // must not be handed out for the old one.
        if (cached && indexOfChild(cached) == index)
            return cached;
        if (cached)
            QAccessible::deleteAccessibleInterface(*known);
        children_.erase(known);
    }
    const int width = columnCount() + row_headers();
    int row = index / width;
    int column = index % width;
    QAccessibleInterface *made = nullptr;
    if (row_headers()) {
        if (column == 0) {
            // Place 0 of each row is a header, and in row 0 it is the corner when there are column
            // headers. The cast gives both branches of the conditional one type.
            made = column_headers() && row == 0
                       ? static_cast<QAccessibleInterface *>(new ListCorner(view()))
                       : new ListHeader(view(), row - column_headers(), Qt::Vertical);
        }
        --column;
    }
    // A row header or the corner made above is skipped here. For the rest, row 0 is the column
    // headers, and the rows below move up by one to match the model's.
    if (!made && column_headers()) {
        if (row == 0)
            made = new ListHeader(view(), column, Qt::Horizontal);
        --row;
    }
    if (!made) {
        const QModelIndex cell = view()->model()->index(row, column, view()->rootIndex());
        // Nothing has been stored yet, so an index that leads to no cell leaves no entry behind.
        if (!cell.isValid())
            return nullptr;
        made = new ListCell(view(), cell);
    }
    // Registering hands the interface over to QAccessible; only its id is kept, and deletion has
    // to go through that id.
    children_.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

int ListAccessible::childCount() const
{
    // Zero without a model makes child() refuse every index before it reaches the model. With a
    // model but no rows the column headers still count: three columns give (0 + 1) * 4 = 4.
    if (!view()->model())
        return 0;
    return (rowCount() + column_headers()) * (columnCount() + row_headers());
}

// The reverse of child(), worked out from where the part stands now and not from the cache. Both
// child() and modelChange() depend on that to notice parts that moved. A part that is no longer
// valid gives -1, as does an interface of another kind.
int ListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (const auto *cell = dynamic_cast<const ListCell *>(child))
        return cell->isValid() ? index_of(cell->rowIndex(), cell->shown_column()) : -1;
    if (const auto *header = dynamic_cast<const ListHeader *>(child)) {
        if (!header->isValid())
            return -1;
        // With three columns and both headers, column 2's header is 2 + 1 = 3 and row 2's header
        // is (2 + 1) * 4 = 12.
        return header->orientation() == Qt::Horizontal
                   ? header->section() + row_headers()
                   : (header->section() + column_headers()) * (columnCount() + row_headers());
    }
    if (dynamic_cast<const ListCorner *>(child))
        return 0;
    return -1;
}

// The section must exist, as child() checks only the resulting index: a column header 3 asked of
// three columns would be index 4, the header of row 0. Columns are counted as shown.
QAccessibleInterface *ListAccessible::header(Qt::Orientation orientation, int section) const
{
    if (orientation == Qt::Horizontal)
        return column_headers() ? child(section + row_headers()) : nullptr;
    return row_headers() ? child((section + column_headers()) * (columnCount() + row_headers()))
                         : nullptr;
}

QAccessibleInterface *ListAccessible::childAt(int x, int y) const
{
    // indexAt() wants viewport coordinates, but mapping from the screen gives the view's, which
    // include the headers. With the viewport at (30, 24) in the view, the view's point (50, 40) is
    // (20, 16) there. Where no cell is found the answer is null.
    const QPoint offset = view()->viewport()->mapTo(view(), QPoint(0, 0));
    const QModelIndex index = view()->indexAt(view()->mapFromGlobal(QPoint(x, y)) - offset);
    return index.isValid() ? child(index_of(index.row(), index.column())) : nullptr;
}

QAccessibleInterface *ListAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    // The same condition as in ListCell::state(), so the list never names a focused child that
    // doesn't call itself focused.
    if (!view()->hasFocus() || !current.isValid())
        return nullptr;
    return child(index_of(current.row(), current.column()));
}

QAccessible::State ListAccessible::state() const
{
    // The widget's own: focusable, and focused while it has the focus.
    QAccessible::State st = QAccessibleWidget::state();
    st.multiSelectable = view()->selectionMode() == QAbstractItemView::MultiSelection;
    st.extSelectable = view()->selectionMode() == QAbstractItemView::ExtendedSelection;
    return st;
}

void *ListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // As for a cell, the pointer must be that of the table part before it turns into void *. Other
    // types are left to the widget's interface.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *ListAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *ListAccessible::summary() const
{
    return nullptr;
}

QAccessibleInterface *ListAccessible::cellAt(int row, int column) const
{
    // Checked before the column is turned round: column -1 of three would become 3, and its index
    // would be that of the next row's header. In range, cellAt(0, 0) is the note, shown column 2,
    // which is child 7.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    return child(index_of(row, read_column(column, columnCount())));
}

int ListAccessible::columnCount() const
{
    return view()->model() ? view()->model()->columnCount(view()->rootIndex()) : 0;
}

int ListAccessible::rowCount() const
{
    return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
}

QString ListAccessible::columnDescription(int column) const
{
    // The column comes in reading order, so 0 asks the model for the last shown header. A model
    // must be set.
    return view()
        ->model()
        ->headerData(read_column(column, columnCount()), Qt::Horizontal)
        .toString();
}

QString ListAccessible::rowDescription(int row) const
{
    return view()->model()->headerData(row, Qt::Vertical).toString();
}

int ListAccessible::selectedCellCount() const
{
    // Counts cells and not notes: two whole rows of three columns make 6.
    return view()->selectionModel()->selectedIndexes().size();
}

QList<QAccessibleInterface *> ListAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (const QModelIndex &index : view()->selectionModel()->selectedIndexes()) {
        // The selection holds shown columns, so they go into index_of() unmapped. An interface is
        // made for each selected cell that has none yet.
        if (QAccessibleInterface *cell = child(index_of(index.row(), index.column())))
            cells << cell;
    }
    return cells;
}

int ListAccessible::selectedColumnCount() const
{
    return selectedColumns().size();
}

int ListAccessible::selectedRowCount() const
{
    return selectedRows().size();
}

QList<int> ListAccessible::selectedColumns() const
{
    QList<int> columns;
    // Qt lists a column here only when it is selected in all rows; single rows selected add
    // nothing. The numbers are turned into reading order, as elsewhere in the table interface.
    for (const QModelIndex &index : view()->selectionModel()->selectedColumns())
        columns << read_column(index.column(), columnCount());
    return columns;
}

QList<int> ListAccessible::selectedRows() const
{
    QList<int> rows;
    // Rows read in the order shown, so unlike columns they need no mapping.
    for (const QModelIndex &index : view()->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

bool ListAccessible::isColumnSelected(int column) const
{
    return view()->selectionModel()->isColumnSelected(read_column(column, columnCount()),
                                                      view()->rootIndex());
}

bool ListAccessible::isRowSelected(int row) const
{
    return view()->selectionModel()->isRowSelected(row, view()->rootIndex());
}

bool ListAccessible::selectRow(int row)
{
    // Refusing here lets the caller know that nothing was selected, for a row out of range or a
    // list that allows no selection.
    if (row < 0 || row >= rowCount() || view()->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    // What a click on the row does: it alone is selected, and current.
    view()->selectRow(row);
    return true;
}

bool ListAccessible::selectColumn(int)
{
    // The list selects whole notes, never a column of them.
    return false;
}

bool ListAccessible::unselectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // One index is enough, as the Rows flag widens it to the whole row. The current cell stays
    // where it is, and the answer is true even if the row was not selected.
    const QModelIndex first = view()->model()->index(row, 0, view()->rootIndex());
    view()->selectionModel()->select(first,
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

bool ListAccessible::unselectColumn(int)
{
    return false;
}

// QAccessible calls this when a model change event is sent for the table. It renumbers the parts
// made so far, so that a screen reader holding one keeps a valid interface for as long as its note
// or section exists.
void ListAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    if (children_.isEmpty())
        return;
    using Change = QAccessibleTableModelChangeEvent;
    const Change::ModelChangeType type = event->modelChangeType();
    // Changed texts move nothing, and cells and headers read theirs from the model each time they
    // are asked.
    if (type == Change::DataChanged)
        return;
    if (type == Change::ModelReset) {
        // After a reset the cells' indexes are invalid and a header's number may stand for
        // something else, so none is carried over.
        for (const QAccessible::Id id : qAsConst(children_))
            QAccessible::deleteAccessibleInterface(id);
        children_.clear();
        return;
    }
    // Rows or columns came or went: each cell follows its note, a header moves with the
    // sections before it, and what is gone is deleted.
    const bool inserted = type == Change::RowsInserted || type == Change::ColumnsInserted;
    const bool of_rows = type == Change::RowsInserted || type == Change::RowsRemoved;
    const Qt::Orientation moved = of_rows ? Qt::Vertical : Qt::Horizontal;
    const int first = of_rows ? event->firstRow() : event->firstColumn();
    // The event names the first and last row or column, both included: rows 2 to 4 give first 2
    // and count 3.
    const int count = of_rows ? event->lastRow() - first + 1 : event->lastColumn() - first + 1;
    // A new table, because old and new numbers overlap. With three columns, a row inserted at the
    // top moves child 5 to 9, where another child may still be stored. A change of columns
    // renumbers rows too: going from three to four moves the header of row 1 from 8 to 10.
    QHash<int, QAccessible::Id> kept;
    for (const QAccessible::Id id : qAsConst(children_)) {
        QAccessibleInterface *iface = QAccessible::accessibleInterface(id);
        // Headers have to move before their index is asked for below, as it comes from their
        // section. Cells need no such step: the model has already updated their persistent
        // indexes. Headers of the other orientation keep their section.
        if (auto *header = dynamic_cast<ListHeader *>(iface);
            header && header->orientation() == moved)
            header->follow(inserted, first, count);
        const int index = indexOfChild(iface);
        // One part to a place: if two claim the same index, the first one met stays. The other is
        // deleted like those that have no place left, since dropping only its id would leave it
        // registered.
        if (index >= 0 && !kept.contains(index))
            kept.insert(index, id);
        else
            QAccessible::deleteAccessibleInterface(id);
    }
    children_ = kept;
}

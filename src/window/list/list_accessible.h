// The list as a screen reader sees it: the table, its headers and its cells, with states it can
// trust. Qt 5's own table interface reports the current cell focused wherever the focus is, and
// the table never focusable; this one reports what is so and is otherwise laid out as Qt's,
// but for the order of its columns: a row is read as a person reads it, the note, its date,
// then its number.
#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QTableView;

namespace list_accessible {

// Installed once for the program: makes the interface of every table widget.
void install();

} // namespace list_accessible

class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ListAccessible(QTableView *view);
    ~ListAccessible() override;

    // The header of a column or of a row, when the table has one.
    QAccessibleInterface *header(Qt::Orientation orientation, int section) const;

    // QAccessibleInterface
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    QTableView *view() const;
    // Children are numbered as Qt numbers them, which the view's own focus events rely on: the
    // corner and each row's header before the row's cells, the column headers as row 0.
    int row_headers() const;
    int column_headers() const;
    int index_of(int row, int column) const;

    mutable QHash<int, QAccessible::Id> children_;
};

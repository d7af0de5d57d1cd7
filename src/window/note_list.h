// How the note list reads and moves: the full text of a cut cell as a tooltip, entering and
// leaving the list by keyboard, the search field leading into it, the context menu of a row,
// and showing a new result from its top. A helper on the window's own table, not a subclass.
#pragma once

#include <QObject>

class QKeyEvent;
class QLineEdit;
class QModelIndex;
class QPoint;
class QTableWidget;

class NoteList : public QObject
{
    Q_OBJECT

public:
    // Watches table and search_input, both owned by the window; the helper is a child of table.
    NoteList(QTableWidget *table, QLineEdit *search_input);

    // Scrolls to the first row, for a result the user has not seen yet. Selection and the
    // current cell stay where they are.
    void show_from_top();

    // Whether the cell shows less than its whole text: it holds a line break or does not fit
    // its column.
    bool is_cut(const QModelIndex &index) const;

    // A cell's whole text as a tooltip: escaped, line breaks kept, long lines wrapped to a
    // readable width.
    static QString tooltip_text(const QString &text);

signals:
    // Chosen from a row's context menu; the row is the selected, current one.
    void edit_requested();
    void delete_requested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool show_tooltip(QEvent *event);
    void enter_by_tab();
    bool leave(bool forward);
    bool enter_from_search(const QKeyEvent &key);
    bool open_context_menu(QEvent *event);
    void select(int row);

    QTableWidget *table_;
    QLineEdit *search_input_;
};

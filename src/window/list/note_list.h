// How the note list reads and moves: the full text of a cut cell as a tooltip (or on Space),
// entering and leaving the list by keyboard, the search field leading into it, the context menu
// of a row, a search's hits marked in the notes, what an empty list says, and showing a new
// result from its top. A helper on the window's own table, not a subclass.
#pragma once

#include "notebook/search_outcome.h"

#include <QObject>
#include <QString>

class Announcer;
class HitDelegate;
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

    // What the rows show: the whole notebook (an outcome without a query), or the notes a
    // search found, with the expression that found them and, when it found none, what the
    // notebook's words say about it.
    void show_result(const SearchOutcome &outcome = SearchOutcome());

    // What the list says while it has no rows: how to add a note, or that the search found
    // nothing.
    QString empty_text() const;
    // What is said of the empty list as a search is typed: see empty_list_texts::briefly.
    QString empty_text_briefly() const;

    HitDelegate *hit_delegate() const { return delegate_; }

    // After the note at row was removed from the list: where that was the last row, the row
    // above becomes the selected, current one, so that Enter and Delete act on a note again.
    void keep_place_after_removal(int row);

    // Where the list speaks the current note when it gets the focus.
    void set_announcer(Announcer *announcer) { announcer_ = announcer; }

    // What a screen reader hears of the current note: its text, its date in words, then its
    // number; empty without a current note.
    QString current_note_spoken() const;

    // The key help a screen reader hears on entering the list: whole the first time, and short
    // from then on.
    static QString keys_help();
    static QString keys_help_short();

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
    void copy_requested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool show_tooltip(QEvent *event);
    void show_current_note();
    void hide_current_note();
    bool paint_empty_text(QObject *viewport, QEvent *event);
    void enter_by_tab();
    bool leave(bool forward);
    bool enter_from_search(const QKeyEvent &key);
    bool open_context_menu(QEvent *event);
    void select(int row);
    // After a fill: the cells' new texts, told to assistive technology while one listens.
    void tell_assistive_technology();
    // The list's description: what an empty list says, or the key help.
    void describe();
    void speak_current_note();

    QTableWidget *table_;
    QLineEdit *search_input_;
    HitDelegate *delegate_;
    SearchOutcome outcome_;
    // The list's own description, its keys, which the empty list's text stands in for.
    QString keys_description_;
    bool painting_ = false;
    bool note_shown_ = false; // the tooltip shows the note that Space asked for
    Announcer *announcer_ = nullptr;
};

// The notebook's main window: the note field, the live search, the note list and the commands
// that change notes.
#pragma once

#include "database/notebook_db.h"
#include "notebook/search_outcome.h"
#include "notebook/undo_history.h"

#include <QMainWindow>

#include <memory>

class Announcer;
class NoteList;
class QLabel;
class StatusLine;
class TableFiller;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QVBoxLayout;

class NotebookApp : public QMainWindow
{
    Q_OBJECT

public:
    // Opens the notebook at database_path. Throws db::Error when it can't be opened, its schema
    // can't be created or its notes can't be read, and std::bad_alloc when there is not enough
    // memory to list them; no window exists then.
    explicit NotebookApp(const QString &database_path = QStringLiteral("notebook.db"),
                         QWidget *parent = nullptr);
    ~NotebookApp() override;

    // The window's own connection, for tests that need to act on it.
    db::Connection &connection() { return *conn; }

    void load_notes();
    void search_notes();
    void add_note();
    void clear_input();
    void edit_selected_note();
    void edit_note(int row, int column);
    void delete_note();
    // Takes back the last delete or edit made in this window.
    void undo_change();
    // Puts the current row's note text on the clipboard.
    void copy_note();
    // Reads the list again when another program changed the notebook since it was read,
    // keeping the user on the same notes; run when the window becomes active. Waits for the
    // end of a command whose question or prompt is open.
    void catch_up();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Marks a command's run, its dialogs included, during which the list is not caught up.
    class Command;

    // Lists every note; false when they could not be read, the failure reported.
    bool list_all();
    // Reads again what the list shows, every note or the search's result; false on failure.
    bool refresh_list();
    // Opens the file now at the notebook's path in place of the one moved or replaced under
    // the window, checked as at start, and lists its notes.
    void follow_file_at_path();
    // The search's result for a trimmed query (every note when it is empty), shown in the
    // list; false when the search failed, the list then showing what it showed.
    bool show_search(const QString &query);
    // Whether the list shows exactly what the search statement would list for query now: it was
    // filled for that query and no other program has changed the file since.
    bool list_shows(const QString &query);
    // Remembers the file's version before a reading statement, so that the list is known to
    // show what the file holds until another program commits a change.
    void note_file_version();
    // The note id as stored, read without waiting; listed, the row's own cells, stands in
    // while another copy holds the file. Nothing when the note is gone.
    std::optional<db::StoredNote> stored_note(std::int64_t id, const db::StoredNote &listed);
    void add_shortcuts();
    void fill_table(db::NoteRows rows);
    // The status bar's count after a fill: of a search's outcome, or of every note.
    void show_count(const SearchOutcome &outcome = SearchOutcome());
    void set_search_failure(const QString &message);
    // Shows what a command did in the status bar; it is spoken when the command ends.
    void tell(const QString &message);
    // Has a screen reader speak the status bar's message and count, and what the list says
    // while it is empty.
    void announce();
    // The row the edit and delete commands act on, or -1 when nothing is selected.
    int target_row() const;
    // Warns and returns false when text is too long or can't be stored as typed.
    bool is_storable(const QString &text);
    void warn(const QString &text);
    // A warning for a change that could not be made, with the reason below its text.
    void report_failure(const QString &text, const QString &reason);
    void report_failure(const QString &text, const db::Error &error);

    QString database_path;
    std::unique_ptr<db::Connection> conn;

    QWidget *central_widget = nullptr;
    // Hides QWidget::layout(), which nothing here needs: the central widget owns the layout.
    QVBoxLayout *layout = nullptr;
    QTextEdit *note_input = nullptr;
    QHBoxLayout *button_layout = nullptr;
    QPushButton *add_button = nullptr;
    QPushButton *clear_button = nullptr;
    QLineEdit *search_input = nullptr;
    QTableWidget *table = nullptr;
    QHBoxLayout *action_layout = nullptr;
    QPushButton *edit_button = nullptr;
    QPushButton *delete_button = nullptr;
    // The list's own behaviour: tooltips, keyboard, context menu, scrolling.
    NoteList *list = nullptr;
    // Fills the table, keeping the items of removed rows for the next longer result.
    std::unique_ptr<TableFiller> filler;
    // The status bar: what was just done, and how many notes are listed.
    StatusLine *status = nullptr;
    // Speaks the result of each command and search to a screen reader.
    Announcer *announcer = nullptr;
    bool announce_pending = false;
    // How many notes the last full list held: the count a search is out of.
    std::int64_t total_notes = 0;
    // The file's version when the list was last read (db::data_version).
    std::int64_t listed_version = -1;
    // The rows this window's own connection had changed then: a write of its own that no
    // refresh followed (a tool of the tests', say) leaves the list stale too.
    std::int64_t listed_changes = -1;
    // The trimmed search text the list was last filled for; empty while it shows every note.
    QString shown_query;
    // A file at the path that was refused in place of a moved one, until another comes.
    db::FileStamp refused_file;
    int commands_running = 0;
    bool catch_up_pending = false;
    UndoHistory history;
};

// The notebook's main window: see notebook_app.h.
#include "notebook_app.h"

#include "accessible_ids.h"
#include "dialog_buttons.h"
#include "note_dialogs.h"
#include "notebook/change_texts.h"
#include "notebook/count_texts.h"
#include "notebook/failure_texts.h"
#include "notebook/memory_room.h"
#include "notebook/note_text.h"
#include "notebook/search_outcome.h"
#include "notebook/spoken_text.h"
#include "window/field/line_edit_accessible.h"
#include "window/field/note_field.h"
#include "window/field/paste_guard.h"
#include "window/list/list_accessible.h"
#include "window/list/list_place.h"
#include "window/list/note_list.h"
#include "window/list/table_filler.h"
#include "window/status/announcer.h"
#include "window/status/status_accessible.h"
#include "window/status/status_line.h"
#include "window_fit.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A statement waiting for another program's lock blocks the window for up to 5 seconds; the
// cursor says so.
void show_wait_cursor(bool waiting)
{
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The search field's tooltip while no failure shows: the query forms, for the eye.
QString search_help()
{
    return QStringLiteral("Слова ищутся целиком, в любом порядке.\n"
                          "слово* — слова, которые начинаются так\n"
                          "\"два слова\" — слова подряд, как фраза\n"
                          "OR — любое из слов, NOT — без слова\n"
                          "Ctrl+F — к поиску, Escape — очистить поиск");
}

// A button's tooltip as its description for a screen reader, which says the name first: without
// the name the tooltip repeats, and its keys in words.
void describe_for_the_ear(QPushButton *button)
{
    QString description = button->toolTip();
    const QString name_then_keys = button->text() + QStringLiteral(" (");
    if (description.startsWith(name_then_keys) && description.endsWith(QLatin1Char(')')))
        description = description.mid(name_then_keys.size()).chopped(1);
    button->setAccessibleDescription(spoken_text::for_the_ear(description));
}

} // namespace

class NotebookApp::Command
{
public:
    explicit Command(NotebookApp &window) : window_(window) { ++window_.commands_running; }
    ~Command()
    {
        if (--window_.commands_running > 0)
            return;
        // What the command did, as the status bar now says it, for a screen reader.
        if (window_.announce_pending)
            window_.announce();
        // The window came back to the front while the command's dialog was open: it is caught
        // up once the command has ended, from the event loop.
        if (window_.catch_up_pending)
            QMetaObject::invokeMethod(&window_, &NotebookApp::catch_up, Qt::QueuedConnection);
    }
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

private:
    NotebookApp &window_;
};

NotebookApp::NotebookApp(const QString &database_path, QWidget *parent)
    : QMainWindow(parent), database_path(database_path)
{
    // Before anything asks how the list looks to a screen reader.
    list_accessible::install();
    status_accessible::install();
    line_edit_accessible::install();
    dialog_buttons::install(this);
    setWindowTitle(QStringLiteral("Записная книжка"));
    setGeometry(100, 100, 800, 600);
    // Where 800 by 600 at (100, 100) does not fit the screen at its scale, the window opens
    // inside it, clear of panels; the layout gives the list less height.
    if (window_fit::has_real_screens())
        if (const QScreen *screen = QGuiApplication::screenAt(geometry().center()))
            setGeometry(window_fit::placed(geometry(), window_fit::work_area(*screen)));
    // The icon is compiled into this static library, whose resources nobody registers for us.
    Q_INIT_RESOURCE(resources);
    setWindowIcon(QIcon(QStringLiteral(":/icons/notes.svg")));

    conn = db::open_notebook(database_path);
    conn->set_wait_observer(show_wait_cursor);
    db::create_database(*conn);

    central_widget = new QWidget(this);
    setCentralWidget(central_widget);
    layout = new QVBoxLayout(central_widget);

    note_input = new NoteField(central_widget);
    note_input->setObjectName(QStringLiteral("note_input"));
    note_input->setPlaceholderText(QStringLiteral("Введите заметку (до 255 символов)"));
    note_input->setFixedHeight(100);
    note_input->setAccessibleName(QStringLiteral("Новая заметка"));
    // Tab moves on to the buttons, as in any form; a note has no use for tab characters.
    note_input->setTabChangesFocus(true);
    layout->addWidget(note_input);

    button_layout = new QHBoxLayout;
    add_button = new QPushButton(QStringLiteral("Добавить заметку"), central_widget);
    add_button->setObjectName(QStringLiteral("add_button"));
    add_button->setToolTip(QStringLiteral("Добавить заметку (Ctrl+Enter)"));
    connect(add_button, &QPushButton::clicked, this, &NotebookApp::add_note);
    clear_button = new QPushButton(QStringLiteral("Очистить"), central_widget);
    clear_button->setObjectName(QStringLiteral("clear_button"));
    clear_button->setToolTip(QStringLiteral("Очистить оба поля: заметку и поиск"));
    connect(clear_button, &QPushButton::clicked, this, &NotebookApp::clear_input);
    button_layout->addWidget(add_button);
    button_layout->addWidget(clear_button);
    layout->addLayout(button_layout);

    search_input = new QLineEdit(central_widget);
    search_input->setObjectName(QStringLiteral("search_input"));
    search_input->setPlaceholderText(QStringLiteral("Введите запрос для поиска..."));
    search_input->setAccessibleName(QStringLiteral("Поиск"));
    line_edit_accessible::hear_focus_first(search_input);
    set_search_failure(QString());
    connect(search_input, &QLineEdit::textChanged, this, &NotebookApp::search_notes);
    paste_guard::install(search_input);
    layout->addWidget(search_input);

    table = new QTableWidget(0, 3, central_widget);
    table->setObjectName(QStringLiteral("table"));
    table->setAccessibleName(QStringLiteral("Список заметок"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Дата"), QStringLiteral("Заметка")});
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    table->setColumnWidth(0, 50);
    table->setColumnWidth(1, 150);
    table->setSelectionBehavior(QTableWidget::SelectRows);
    table->setEditTriggers(QTableWidget::NoEditTriggers);
    connect(table, &QTableWidget::cellDoubleClicked, this, &NotebookApp::edit_note);
    layout->addWidget(table);
    filler = std::make_unique<TableFiller>(table);
    list = new NoteList(table, search_input);
    connect(list, &NoteList::edit_requested, this, &NotebookApp::edit_selected_note);
    connect(list, &NoteList::delete_requested, this, &NotebookApp::delete_note);
    connect(list, &NoteList::copy_requested, this, &NotebookApp::copy_note);

    action_layout = new QHBoxLayout;
    edit_button = new QPushButton(QStringLiteral("Редактировать"), central_widget);
    edit_button->setObjectName(QStringLiteral("edit_button"));
    edit_button->setToolTip(
        QStringLiteral("Изменить выбранную заметку (Enter, F2 или двойной щелчок по строке)"));
    connect(edit_button, &QPushButton::clicked, this, &NotebookApp::edit_selected_note);
    delete_button = new QPushButton(QStringLiteral("Удалить"), central_widget);
    delete_button->setObjectName(QStringLiteral("delete_button"));
    delete_button->setToolTip(QStringLiteral("Удалить выбранную заметку (Delete)"));
    connect(delete_button, &QPushButton::clicked, this, &NotebookApp::delete_note);
    action_layout->addWidget(edit_button);
    action_layout->addWidget(delete_button);
    layout->addLayout(action_layout);
    for (QPushButton *button : {add_button, clear_button, edit_button, delete_button})
        describe_for_the_ear(button);

    // Below the rows, outside the central widget: what was done, and how many notes are listed.
    status = new StatusLine(statusBar());
    announcer = new Announcer(this, statusBar());
    list->set_announcer(announcer);
    // A paste the other program didn't hand over is said there too.
    paste_guard::set_teller(this, [this](const QString &message) {
        Command command(*this);
        tell(message);
    });

    add_shortcuts();

    // Unlike load_notes, a notebook that can't be read at start-up is a failed start: the
    // error goes to the caller instead of a message box over a window nobody sees yet. So is
    // one too large for the memory the process may have (std::bad_alloc).
    note_file_version();
    db::NoteRows rows = db::list_notes(*conn);
    memory_room::ensure(memory_room::needed_for(rows));
    fill_table(std::move(rows));
    list->show_result();
    show_count();
    // Heard once the window has the focus: the announcer waits for it.
    announcer->say(change_texts::window_opened(total_notes));
}

NotebookApp::~NotebookApp() = default;

void NotebookApp::add_shortcuts()
{
    // A key that works only while widget has the focus.
    const auto key_on = [](QWidget *widget, const QKeySequence &keys) {
        auto *shortcut = new QShortcut(keys, widget);
        shortcut->setContext(Qt::WidgetShortcut);
        return shortcut;
    };
    // Each key runs the same handler as its button, with the same warnings and questions.
    for (const auto &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(key_on(note_input, keys), &QShortcut::activated, this, &NotebookApp::add_note);
    // Not the keypad's Enter: in the list it is the screen reader's own key ("where am I").
    for (const auto &keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_F2)})
        connect(key_on(table, keys), &QShortcut::activated, this, &NotebookApp::edit_selected_note);
    connect(key_on(table, QKeySequence::Delete), &QShortcut::activated, this,
            &NotebookApp::delete_note);
    // The note's text, whichever cell of its row is current.
    connect(key_on(table, QKeySequence(Qt::CTRL | Qt::Key_C)), &QShortcut::activated, this,
            &NotebookApp::copy_note);
    // In the two text fields Ctrl+Z stays their own undo: they claim the key before any
    // shortcut of the window sees it.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
            &NotebookApp::undo_change);
    connect(key_on(search_input, QKeySequence(Qt::Key_Escape)), &QShortcut::activated, search_input,
            &QLineEdit::clear);

    // Spelled out: the standard Quit sequence is empty under some platform themes.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this,
            &QWidget::close);

    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        search_input->setFocus(Qt::ShortcutFocusReason);
        search_input->selectAll();
    });

    setTabOrder(note_input, add_button);
    setTabOrder(add_button, clear_button);
    setTabOrder(clear_button, search_input);
    setTabOrder(search_input, table);
    setTabOrder(table, edit_button);
    setTabOrder(edit_button, delete_button);
}

void NotebookApp::closeEvent(QCloseEvent *event)
{
    conn->close();
    event->accept();
}

void NotebookApp::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        catch_up();
}

void NotebookApp::catch_up()
{
    // An open question or prompt is not disturbed: its command ends first.
    if (commands_running > 0 || QApplication::activeModalWidget()) {
        catch_up_pending = true;
        return;
    }
    catch_up_pending = false;
    if (!conn->is_open())
        return;
    if (conn->file_has_moved()) {
        follow_file_at_path();
        return;
    }
    try {
        const db::WithoutWaiting at_once(*conn);
        if (db::data_version(*conn) == listed_version)
            return;
    } catch (const db::Error &) {
        // The file can't be asked right now; the next activation asks again.
        return;
    }
    const Command command(*this);
    const ListPlace place = ListPlace::of(table);
    if (!refresh_list()) {
        tell(change_texts::list_not_caught_up());
        return;
    }
    place.restore(table);
    tell(change_texts::list_caught_up());
}

void NotebookApp::follow_file_at_path()
{
    // A file refused once is not asked about at every activation; a file put there since is.
    const db::FileStamp at_path = db::file_stamp(database_path);
    if (refused_file.exists && at_path == refused_file)
        return;
    const Command command(*this);
    std::unique_ptr<db::Connection> opened;
    try {
        // Checked as at start: another program's file is refused and left as it is.
        opened = db::open_notebook(database_path);
        db::create_database(*opened);
    } catch (const db::Error &error) {
        refused_file = db::file_stamp(database_path);
        report_failure(QStringLiteral("Не удалось открыть записную книжку!"), error);
        return;
    }
    refused_file = db::FileStamp();
    opened->set_wait_observer(show_wait_cursor);
    conn->close();
    conn = std::move(opened);
    // What this window changed was changed in the other file; taken back here, it would act
    // on notes that merely share an id.
    history.clear();
    if (!refresh_list()) {
        tell(change_texts::list_not_caught_up());
        return;
    }
    tell(change_texts::file_replaced(!at_path.exists));
}

bool NotebookApp::refresh_list()
{
    return shown_query.isEmpty() ? list_all() : show_search(shown_query);
}

void NotebookApp::note_file_version()
{
    try {
        // Not worth a wait of its own: the statement after it waits for the lock anyway.
        const db::WithoutWaiting at_once(*conn);
        listed_version = db::data_version(*conn);
        listed_changes = conn->total_changes();
    } catch (const db::Error &) {
        // Unknown: the next activation reads the list again.
        listed_version = -1;
    }
}

void NotebookApp::load_notes()
{
    list_all();
}

bool NotebookApp::list_all()
{
    const Command command(*this);
    note_file_version();
    try {
        fill_table(db::list_notes(*conn));
    } catch (const db::Error &error) {
        listed_version = -1;
        report_failure(QStringLiteral("Не удалось загрузить заметки!"), error);
        return false;
    }
    shown_query.clear();
    list->show_result();
    show_count();
    return true;
}

void NotebookApp::search_notes()
{
    const Command command(*this);
    const QString query = search_input->text().trimmed();
    // A key that leaves the query as it was (a space between words, a Backspace over one)
    // would only list the same notes again.
    if (list_shows(query))
        return;
    // What the last command did is no longer what the list is about.
    status->clear_message();
    announce_pending = true;
    if (show_search(query))
        list->show_from_top();
}

bool NotebookApp::list_shows(const QString &query)
{
    // After a change every note is listed beside the search text (shown_query is empty): the
    // next key narrows again.
    if (query != shown_query || listed_version < 0 || conn->total_changes() != listed_changes)
        return false;
    try {
        const db::WithoutWaiting at_once(*conn);
        return db::data_version(*conn) == listed_version;
    } catch (const db::Error &) {
        return false;
    }
}

bool NotebookApp::show_search(const QString &query)
{
    SearchResult result;
    note_file_version();
    try {
        result = run_search(*conn, query);
    } catch (const db::Error &error) {
        // A modal box on every keystroke would be unbearable; the field itself shows that the
        // list no longer follows its text, and the table keeps what it showed.
        set_search_failure(QStringLiteral("Не удалось выполнить поиск! ") +
                           failure_texts::reason(error, database_path));
        return false;
    }
    set_search_failure(QString());
    fill_table(std::move(result.rows));
    shown_query = query;
    list->show_result(result.outcome);
    show_count(result.outcome);
    return true;
}

void NotebookApp::show_count(const SearchOutcome &outcome)
{
    const std::int64_t listed = table->rowCount();
    if (!outcome.is_search())
        total_notes = listed;
    // After a change the list shows every note while the field still holds a search.
    const bool search_set_aside = !outcome.is_search() && !search_input->text().trimmed().isEmpty();
    status->set_count(count_texts::after_fill(outcome, listed, total_notes, search_set_aside));
}

void NotebookApp::tell(const QString &message)
{
    status->show_message(message);
    announce_pending = true;
}

void NotebookApp::announce()
{
    announce_pending = false;
    // As the status bar reads, and in a few words what the list says when a search found
    // nothing: a sentence for each key typed, cut short by the next key's echo.
    QStringList parts;
    for (const QString &part : {status->message(), status->count(),
                                table->rowCount() == 0 ? list->empty_text_briefly() : QString()}) {
        QString sentence = part.simplified();
        if (sentence.isEmpty())
            continue;
        if (!QStringLiteral(".!?…").contains(sentence.back()))
            sentence += QLatin1Char('.');
        parts << sentence;
    }
    announcer->say(parts.join(QLatin1Char(' ')));
}

void NotebookApp::set_search_failure(const QString &message)
{
    const QString tooltip = message.isEmpty() ? search_help() : message;
    if (search_input->toolTip() == tooltip)
        return;
    search_input->setToolTip(tooltip);
    // A screen reader would read the tooltip as the field's description; it hears the
    // placeholder, or what went wrong, and the query forms stay for the eye.
    search_input->setAccessibleDescription(
        spoken_text::for_the_ear(message.isEmpty() ? search_input->placeholderText() : message));
    search_input->setStyleSheet(
        message.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 2px solid #d32f2f; }"));
}

void NotebookApp::fill_table(db::NoteRows rows)
{
    filler->fill(rows);
}

void NotebookApp::add_note()
{
    const Command command(*this);
    const QString text = note_input->toPlainText().trimmed();
    if (text.isEmpty()) {
        warn(QStringLiteral("Заметка не может быть пустой!"));
        return;
    }
    if (!is_storable(text))
        return;
    try {
        db::insert_note(*conn, note_text::date_stamp(QDateTime::currentDateTime()), text);
    } catch (const db::Error &error) {
        // The typed text stays in the field, so the user can try again. Nothing was stored, so
        // the list is still right: reloading would only wait for the same lock once more.
        report_failure(QStringLiteral("Не удалось сохранить заметку!"), error);
        return;
    }
    note_input->clear();
    tell(change_texts::added(text));
    load_notes();
    list->show_from_top();
}

void NotebookApp::clear_input()
{
    const Command command(*this);
    status->clear_message();
    announce_pending = true;
    // Through the fields' own editing rather than clear(), which would also forget their undo:
    // Ctrl+Z in either field brings back what "Очистить" took.
    QTextCursor everything(note_input->document());
    everything.select(QTextCursor::Document);
    everything.removeSelectedText();
    search_input->clear();
}

int NotebookApp::target_row() const
{
    const QItemSelectionModel *selection = table->selectionModel();
    if (!selection->hasSelection())
        return -1;
    // A Ctrl-click can deselect the current row while others stay selected; the command then
    // acts on a highlighted note, never on one the user took out of the selection.
    const int current = table->currentRow();
    if (current >= 0 && selection->rowIntersectsSelection(current, QModelIndex()))
        return current;
    int top = -1;
    for (const QItemSelectionRange &range : selection->selection()) {
        if (top < 0 || range.top() < top)
            top = range.top();
    }
    return top;
}

std::optional<db::StoredNote> NotebookApp::stored_note(std::int64_t id,
                                                       const db::StoredNote &listed)
{
    // Should the notebook be locked right now, the list's cells stand in without a wait: the
    // change itself waits its turn later, and compares with them then.
    try {
        const db::WithoutWaiting at_once(*conn);
        return db::read_stored_note(*conn, id);
    } catch (const db::Error &) {
        return listed;
    }
}

void NotebookApp::edit_selected_note()
{
    const Command command(*this);
    const int row = target_row();
    if (row < 0) {
        warn(QStringLiteral("Выберите заметку для редактирования!"));
        return;
    }
    const qint64 id = table->item(row, 0)->text().toLongLong();
    QString text = table->item(row, 2)->text();

    // The prompt starts from the note as stored, which another copy may have changed since
    // the list was filled; the update is written only while the note still holds it.
    const std::optional<db::StoredNote> stored = stored_note(
        id, {id, db::Value::of_text(table->item(row, 1)->text()), db::Value::of_text(text)});
    if (!stored) {
        // Nobody types into a note that is no longer there.
        load_notes();
        report_failure(QStringLiteral("Не удалось изменить заметку!"),
                       change_texts::edit_of_deleted_note());
        return;
    }
    db::Value started_from = stored->note;
    if (stored->note.text() != text) {
        text = stored->note.text();
        tell(change_texts::changed_since_listed());
    }

    // After a failed update the prompt comes back with what the user entered, so nothing typed
    // is lost: they can try again or cancel.
    for (;;) {
        if (!note_dialogs::ask_new_text(this, text) || text.trimmed().isEmpty())
            return;
        if (!is_storable(text))
            return;
        db::TextChange change;
        try {
            change = db::edit_note_text(*conn, id, started_from, text);
        } catch (const db::Error &error) {
            // The list is unchanged, so the prompt comes back over it at once.
            report_failure(QStringLiteral("Не удалось изменить заметку!"), error);
            continue;
        }
        if (change.result == db::TextChange::Result::replaced) {
            // Another copy's text is not overwritten unseen: the list shows it, and the prompt
            // comes back with what was typed, to be saved over it only if the user says so.
            report_failure(QStringLiteral("Не удалось изменить заметку!"),
                           change_texts::edit_found_note_changed());
            started_from = change.before;
            load_notes();
            continue;
        }
        if (change.result == db::TextChange::Result::gone) {
            report_failure(QStringLiteral("Не удалось изменить заметку!"),
                           change_texts::edit_found_note_deleted(text));
            tell(change_texts::edit_not_written());
        } else if (change.before.same_as(change.after)) {
            // Written all the same, but there is nothing to take back.
            tell(change_texts::text_unchanged());
        } else {
            history.note_edited(id, change.before, change.after);
            tell(UndoHistory::edited_message(change.before.text(), change.after.text()));
        }
        break;
    }
    load_notes();
}

void NotebookApp::edit_note(int row, int column)
{
    Q_UNUSED(column)
    table->selectRow(row);
    edit_selected_note();
}

void NotebookApp::delete_note()
{
    const Command command(*this);
    // The modal question leaves no way to change the selection, so the row asked about is the
    // row deleted.
    const int row = target_row();
    if (row < 0) {
        warn(QStringLiteral("Выберите заметку для удаления!"));
        return;
    }
    const qint64 id = table->item(row, 0)->text().toLongLong();
    // The question asks about the note as stored, which another copy may have changed since
    // the list was filled; the delete goes ahead only while the note still holds that text.
    const QString listed_text = table->item(row, 2)->text();
    const std::optional<db::StoredNote> asked = stored_note(
        id, {id, db::Value::of_text(table->item(row, 1)->text()), db::Value::of_text(listed_text)});
    if (!asked) {
        // Gone all the same, but not by this window's hand: nothing to ask, nothing to take back.
        tell(change_texts::already_deleted());
        load_notes();
        return;
    }
    if (asked->note.text() != listed_text)
        tell(change_texts::changed_since_listed_for_delete());
    // The selection stays at its position after a refresh, so the highlighted row may hold
    // another note than the one picked earlier: the question says which note it is.
    if (!note_dialogs::confirm_delete(this, asked->date.text(), asked->note.text()))
        return;
    db::Deletion deletion;
    try {
        // The note as the delete found it, read under the same lock, is what Ctrl+Z brings back.
        deletion = db::delete_note(*conn, id, asked->note);
    } catch (const db::Error &error) {
        report_failure(QStringLiteral("Не удалось удалить заметку!"), error);
        return;
    }
    switch (deletion.result) {
    case db::Deletion::Result::deleted:
        history.note_deleted(deletion.note);
        tell(UndoHistory::deleted_message(deletion.note.note.text()));
        break;
    case db::Deletion::Result::gone:
        tell(change_texts::already_deleted());
        break;
    case db::Deletion::Result::replaced:
        // Another copy's newer text is never deleted unseen: the list shows it, and the user
        // may ask again.
        load_notes();
        report_failure(QStringLiteral("Не удалось удалить заметку!"),
                       change_texts::delete_found_note_changed(deletion.note.note.text()));
        return;
    }
    load_notes();
    list->keep_place_after_removal(row);
}

void NotebookApp::undo_change()
{
    const Command command(*this);
    UndoHistory::Undone undone;
    try {
        undone = history.undo(*conn);
    } catch (const db::Error &error) {
        report_failure(QStringLiteral("Не удалось вернуть заметку!"), error);
        return;
    }
    tell(UndoHistory::undone_message(undone));
    if (undone.outcome != UndoHistory::Outcome::nothing)
        load_notes();
}

void NotebookApp::copy_note()
{
    int row = target_row();
    if (row < 0)
        row = table->currentRow();
    if (row < 0)
        return;
    QGuiApplication::clipboard()->setText(table->item(row, 2)->text());
    // Nothing on the screen changes; a screen reader hears what was copied.
    announcer->say(change_texts::copied(table->item(row, 2)->text()));
}

bool NotebookApp::is_storable(const QString &text)
{
    if (note_text::code_point_count(text) > note_text::max_length) {
        warn(QStringLiteral("Заметка не может превышать 255 символов!"));
        return false;
    }
    if (note_text::has_unpaired_surrogate(text)) {
        // Stored as UTF-8 it would silently become a different character.
        warn(QStringLiteral("Заметка содержит недопустимые символы!"));
        return false;
    }
    return true;
}

void NotebookApp::warn(const QString &text)
{
    accessible_ids::set_aside_last();
    QMessageBox::warning(this, QStringLiteral("Ошибка"), text);
}

void NotebookApp::report_failure(const QString &text, const db::Error &error)
{
    // The window follows a file moved or replaced under it once the user has read why.
    if (error.cause() == db::Cause::moved)
        catch_up_pending = true;
    report_failure(text, failure_texts::reason(error, database_path));
}

void NotebookApp::report_failure(const QString &text, const QString &reason)
{
    accessible_ids::set_aside_last();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Ошибка"), text, QMessageBox::Ok, this);
    // The reason carries the engine's words, and with them whatever a trigger of the file
    // raised: shown as written, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(reason);
    // The reason can hold the user's own text, which must stay within reach to copy.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (auto *details = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        details->setTextFormat(Qt::PlainText);
        details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    box.exec();
}

// The note list's own behaviour: see note_list.h.
#include "note_list.h"

#include "hit_delegate.h"
#include "notebook/count_texts.h"
#include "notebook/empty_list_texts.h"
#include "notebook/note_text.h"
#include "notebook/spoken_text.h"
#include "window/accessible_ids.h"
#include "window/status/announcer.h"
#include "window/style/paint_over.h"
#include "window/style/row_colours.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolTip>

namespace {

// A tooltip shows the beginning of a longer note: enough to read, and no note from a file made
// elsewhere, megabytes long, is laid out whole.
constexpr int tooltip_code_points = 2000;

} // namespace

NoteList::NoteList(QTableWidget *table, QLineEdit *search_input)
    : QObject(table), table_(table), search_input_(search_input), delegate_(new HitDelegate(this)),
      keys_description_(keys_help())
{
    table_->setItemDelegateForColumn(2, delegate_);
    // Moving to another row puts away the note that Space showed.
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &NoteList::hide_current_note);
    table_->installEventFilter(this);
    // Tooltip and mouse context-menu events go to the viewport, not to the table itself.
    table_->viewport()->installEventFilter(this);
    search_input_->installEventFilter(this);
    describe();
}

void NoteList::show_from_top()
{
    table_->scrollToTop();
}

void NoteList::show_result(const SearchOutcome &outcome)
{
    outcome_ = outcome;
    if (outcome.is_search())
        delegate_->set_query(outcome.matched);
    else
        delegate_->clear_query();
    describe();
    tell_assistive_technology();
    table_->viewport()->update();
}

QString NoteList::keys_help()
{
    return QStringLiteral("Enter или F2 — изменить заметку, Delete — удалить, Пробел — показать "
                          "заметку целиком, Ctrl+C — копировать заметку, Ctrl+Z — вернуть "
                          "удалённую или изменённую заметку, клавиша меню — действия, Ctrl+Tab — "
                          "выйти из списка");
}

QString NoteList::keys_help_short()
{
    return QStringLiteral("Enter — изменить, Delete — удалить");
}

void NoteList::describe()
{
    // A screen reader can't see the painted text: while the list is empty, it is the list's
    // description.
    const QString description =
        spoken_text::for_the_ear(table_->rowCount() == 0 ? empty_text() : keys_description_);
    if (table_->accessibleDescription() != description)
        table_->setAccessibleDescription(description);
}

QString NoteList::current_note_spoken() const
{
    const int row = table_->currentRow();
    const QTableWidgetItem *note = row >= 0 ? table_->item(row, 2) : nullptr;
    const QTableWidgetItem *date = row >= 0 ? table_->item(row, 1) : nullptr;
    const QTableWidgetItem *id = row >= 0 ? table_->item(row, 0) : nullptr;
    if (!note || !date || !id)
        return QString();
    // As a person reads a row: the note (a long one up to the beginning a tooltip shows), its
    // date in words, then its number. In «», which the spoken form drops: the note is the
    // user's text, said as written.
    return QStringLiteral("«%1». %2. номер %3")
        .arg(note_text::shortened(note->text(), tooltip_code_points).simplified(),
             note_text::spoken_date(date->text()), id->text());
}

void NoteList::speak_current_note()
{
    // Qt 5 tells a screen reader that the list has the focus, never which note is current;
    // what Enter and Delete act on is said right after.
    // Only while the window is in front: the focus comes back to the list, and with it this
    // call, when a dialog closes.
    if (announcer_ && table_->hasFocus() && Announcer::has_focus_back(table_->window()))
        announcer_->say(current_note_spoken());
}

void NoteList::tell_assistive_technology()
{
    if (!QAccessible::isActive() || table_->rowCount() == 0)
        return;
    // The fill changes the cells' texts in place and tells the view once for the whole range,
    // for which Qt 5's view tells assistive technology nothing; a screen reader that keeps the
    // cells' names would read the previous result. What the view sends for one changed cell,
    // for the whole range, and each cell on screen's new name.
    QAccessibleTableModelChangeEvent changed(table_, QAccessibleTableModelChangeEvent::DataChanged);
    changed.setFirstRow(0);
    changed.setLastRow(table_->rowCount() - 1);
    changed.setFirstColumn(0);
    changed.setLastColumn(table_->columnCount() - 1);
    QAccessible::updateAccessibility(&changed);

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(table_);
    QAccessibleTableInterface *cells = list ? list->tableInterface() : nullptr;
    if (!cells)
        return;
    const int first = qMax(0, table_->rowAt(0));
    int last = table_->rowAt(table_->viewport()->height() - 1);
    if (last < 0)
        last = table_->rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < table_->columnCount(); ++column) {
            if (QAccessibleInterface *cell = cells->cellAt(row, column)) {
                QAccessibleEvent renamed(cell, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&renamed);
            }
        }
    }
}

QString NoteList::empty_text() const
{
    return empty_list_texts::for_outcome(outcome_);
}

QString NoteList::empty_text_briefly() const
{
    return empty_list_texts::briefly(outcome_);
}

namespace {

// " ещё 5 символов", with the noun's form for the number.
QString more_characters(int count)
{
    return QStringLiteral(" ещё %1 %2")
        .arg(count_texts::number(count),
             count_texts::noun_for(count, u"символ", u"символа", u"символов"));
}

} // namespace

bool NoteList::is_cut(const QModelIndex &index) const
{
    const QString text = index.data().toString();
    // No character is narrower than a pixel, short of those that draw nothing.
    if (text.size() > 4 * table_->visualRect(index).width())
        return true;
    // A line break shows only the first line in a row of one line's height.
    if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator) ||
        text.contains(QChar::ParagraphSeparator))
        return true;
    // The item delegate keeps this margin on each side of a cell's text.
    const int margin =
        table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1;
    const int room = table_->visualRect(index).width() - 2 * margin;
    return table_->fontMetrics().horizontalAdvance(text) > room;
}

bool NoteList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == search_input_) {
        return event->type() == QEvent::KeyPress &&
               enter_from_search(*static_cast<QKeyEvent *>(event));
    }
    switch (event->type()) {
    case QEvent::Paint:
        return watched == table_->viewport() && paint_empty_text(watched, event);
    case QEvent::ToolTip:
        return watched == table_->viewport() && show_tooltip(event);

    case QEvent::ContextMenu:
        return open_context_menu(event);
    case QEvent::FocusOut:
        if (watched == table_) {
            hide_current_note();
            // The whole key help was heard on the first entry; from then on a short reminder.
            if (keys_description_ != keys_help_short()) {
                keys_description_ = keys_help_short();
                describe();
            }
        }
        return false;
    case QEvent::FocusIn: {
        if (watched != table_)
            return false;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            enter_by_tab();
        // After the screen reader has heard of the focus, from the event loop.
        QMetaObject::invokeMethod(this, &NoteList::speak_current_note, Qt::QueuedConnection);
        return false;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == table_ && key->modifiers() == Qt::NoModifier) {
            // Space reads the whole note, as hovering does; the view still selects the row.
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
                show_current_note();
                return false;
            }
            if (key->key() == Qt::Key_Escape && note_shown_) {
                hide_current_note();
                return true;
            }
            // The view stays where it is, which a screen reader does not say.
            if (key->key() == Qt::Key_Down && announcer_ && table_->rowCount() > 0 &&
                table_->currentRow() == table_->rowCount() - 1) {
                announcer_->say(QStringLiteral("Последняя заметка в списке."));
                return false;
            }
        }
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (watched != table_ || !tab || !(key->modifiers() & Qt::ControlModifier))
            return false;
        // Ctrl+Shift+Tab arrives as Backtab on X11, as Tab with Shift elsewhere.
        return leave(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
    }
    default:
        return false;
    }
}

bool NoteList::show_tooltip(QEvent *event)
{
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = table_->indexAt(help->pos());
    if (!index.isValid() || !is_cut(index)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), tooltip_text(index.data().toString()), table_->viewport(),
                       table_->visualRect(index));
    return true;
}

void NoteList::hide_current_note()
{
    if (!note_shown_)
        return;
    note_shown_ = false;
    QToolTip::hideText();
}

void NoteList::show_current_note()
{
    // The whole note, where the hover tooltip would show it, for a reader without a mouse.
    const int row = table_->currentRow();
    const QTableWidgetItem *item = row >= 0 ? table_->item(row, 2) : nullptr;
    if (!item)
        return;
    const QRect cell = table_->visualItemRect(item);
    QToolTip::showText(table_->viewport()->mapToGlobal(cell.bottomLeft()),
                       tooltip_text(item->text()), table_->viewport(), cell);
    note_shown_ = QToolTip::isVisible();
}

bool NoteList::paint_empty_text(QObject *viewport, QEvent *event)
{
    if (painting_ || table_->rowCount() > 0)
        return false;
    // The table paints first (its grid, nothing else without rows); the text goes on top.
    paint_over::widget_first(viewport, event, painting_);

    auto *widget = static_cast<QWidget *>(viewport);
    QPainter painter(widget);
    painter.setPen(row_colours::quiet_text(widget->palette()));
    const QFontMetrics metrics = widget->fontMetrics();
    const int margin = metrics.height();
    const QRect room = widget->rect().adjusted(margin, margin, -margin, -margin);
    painter.drawText(room, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, empty_text());
    return true;
}

QString NoteList::tooltip_text(const QString &whole)
{
    // The beginning of a longer note, its "…", and how much more there is.
    const int total = note_text::code_point_count(whole);
    const QString text = total > tooltip_code_points
                             ? note_text::shortened(whole, tooltip_code_points) +
                                   more_characters(total - tooltip_code_points)
                             : whole;
    // Rich text, so that long lines wrap; the note's own characters are escaped and its line
    // breaks kept.
    QString html = Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
    // Left to itself a tooltip label wraps to a narrow column of a few words; a long line
    // reads better at about 60 characters.
    const QFontMetrics metrics(QToolTip::font());
    const int readable = metrics.averageCharWidth() * 60;
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    if (widest > readable)
        html = QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
                   .arg(QString::number(readable), html);
    return html;
}

void NoteList::enter_by_tab()
{
    // What Enter, F2 and Delete act on must be highlighted, not merely tinted as current.
    if (table_->rowCount() == 0)
        return;
    QItemSelectionModel *selection = table_->selectionModel();
    if (selection->hasSelection()) {
        if (!table_->currentIndex().isValid()) {
            const int selected = selection->selectedRows().value(0).row();
            if (selected >= 0)
                selection->setCurrentIndex(table_->model()->index(selected, 2),
                                           QItemSelectionModel::NoUpdate);
        }
        return;
    }
    const int current = table_->currentRow();
    select(current >= 0 ? current : 0);
}

bool NoteList::leave(bool forward)
{
    // Tab moves between the list's cells; Ctrl+Tab goes on to the next control, as in any
    // other Qt table.
    QWidget *window = table_->window();
    QWidget *next = table_;
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        if (next != table_ && !table_->isAncestorOf(next) && window->isAncestorOf(next) &&
            next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (next != table_);
    return false;
}

bool NoteList::enter_from_search(const QKeyEvent &key)
{
    // Down or Enter after typing a search goes to the first match, as in a combo box's list.
    const bool plain = key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier;
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const bool into_list = enter || key.key() == Qt::Key_Down;
    if (!plain || !into_list)
        return false;
    if (table_->rowCount() == 0) {
        if (!enter || outcome_.advice.suggestion.isEmpty())
            return false;
        // The suggestion goes in as if typed, so the search runs as always, and Ctrl+Z in the
        // field brings back what the user had typed.
        search_input_->selectAll();
        search_input_->insert(outcome_.advice.suggestion);
        return true;
    }
    table_->setFocus(Qt::OtherFocusReason);
    select(0);
    return true;
}

bool NoteList::open_context_menu(QEvent *event)
{
    auto *menu_event = static_cast<QContextMenuEvent *>(event);
    int row = -1;
    QPoint at;
    if (menu_event->reason() == QContextMenuEvent::Mouse) {
        // The menu acts on the row clicked, so it becomes the selected, current row first.
        const QPoint pos = table_->viewport()->mapFromGlobal(menu_event->globalPos());
        row = table_->rowAt(pos.y());
        if (row < 0)
            return true;
        select(row);
        at = menu_event->globalPos();
    } else {
        // The Menu key: the menu of the current row, shown at that row.
        row = table_->currentRow();
        if (row < 0)
            return true;
        const QRect cell = table_->visualRect(table_->model()->index(row, 0));
        at = table_->viewport()->mapToGlobal(cell.bottomLeft());
    }

    accessible_ids::set_aside_last();
    QMenu menu(table_);
    const QAction *copy = menu.addAction(QStringLiteral("Копировать"));
    const QAction *edit = menu.addAction(QStringLiteral("Редактировать"));
    // Last, away from the pointer's first stop.
    const QAction *remove = menu.addAction(QStringLiteral("Удалить"));
    // The command runs once the menu is gone, not from inside its event loop.
    const QAction *chosen = menu.exec(at);
    if (chosen == edit)
        emit edit_requested();
    else if (chosen == remove)
        emit delete_requested();
    else if (chosen == copy)
        emit copy_requested();
    return true;
}

void NoteList::keep_place_after_removal(int row)
{
    const int rows = table_->rowCount();
    if (rows == 0 || row < rows || table_->selectionModel()->hasSelection())
        return;
    select(rows - 1);
    if (table_->hasFocus())
        speak_current_note();
}

void NoteList::select(int row)
{
    // Without a current column the note's own cell becomes current, so that a screen reader
    // reads the note, not its id.
    const int column = table_->currentColumn() >= 0 ? table_->currentColumn() : 2;
    table_->setCurrentCell(row, column,
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

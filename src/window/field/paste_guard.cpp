// The guard on pastes and drops: see paste_guard.h.
#include "paste_guard.h"

#include "notebook/count_texts.h"
#include "notebook/note_text.h"
#include "offered_text.h"
#include "wayland_offer.h"
#include "window/accessible_ids.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include <optional>

namespace paste_guard {

namespace {

using offered_text::Size;
using offered_text::Source;

// Holds a window's teller, as its child.
class Teller : public QObject
{
public:
    Teller(QWidget *window, std::function<void(const QString &)> tell)
        : QObject(window), tell(std::move(tell))
    {
        setObjectName(QStringLiteral("paste_teller"));
    }
    std::function<void(const QString &)> tell;
};

// The clipboard as a menu found it silent while the menu is open: its Paste says so at once
// instead of waiting for the other program again. Forgotten when the menu goes, or at once when
// no menu was shown.
const QMimeData *silent_in_menu = nullptr;
bool menu_holds_silence = false;

// Where source comes from, when another program may be offering it.
std::optional<Source> foreign_source(const QMimeData *source, bool dropped)
{
    if (dropped)
        return Source::drop;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (source == clipboard->mimeData(QClipboard::Clipboard))
        return Source::clipboard;
    if (clipboard->supportsSelection() && source == clipboard->mimeData(QClipboard::Selection))
        return Source::selection;
    return std::nullopt;
}

// The size of source against the largest paste: measured through the display server when
// another program offers it, else in memory.
Size size_of(const QMimeData *source, bool dropped)
{
    if (!dropped && source == silent_in_menu)
        return Size::unanswered;
    Size size = Size::unknown;
    if (const std::optional<Source> from = foreign_source(source, dropped))
        size = offered_text::measure(*from, note_text::largest_paste);
    if (size == Size::unknown)
        size = note_text::too_large_to_paste(*source) ? Size::too_large : Size::fits;
    return size;
}

void refuse(QWidget *field, const QString &text)
{
    accessible_ids::set_aside_last();
    QMessageBox::warning(field->window(), QStringLiteral("Ошибка"), text);
}

class LineGuard : public QObject
{
public:
    explicit LineGuard(QLineEdit *field) : QObject(field), field_(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != field_ || field_->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste) &&
                   !accept_clipboard(QClipboard::Clipboard);
        case QEvent::MouseButtonRelease:
            // X11's selection, pasted by the middle button.
            return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
                   QGuiApplication::clipboard()->supportsSelection() &&
                   !accept_clipboard(QClipboard::Selection);
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (accept(field_, drop->mimeData(), !drop->source()))
                return false;
            drop->ignore();
            return true;
        }
        case QEvent::ContextMenu:
            show_menu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        default:
            return false;
        }
    }

private:
    bool accept_clipboard(QClipboard::Mode mode)
    {
        return accept(field_, QGuiApplication::clipboard()->mimeData(mode));
    }

    // The field's own menu, as QLineEdit shows it, with its Paste checked first.
    void show_menu(const QPoint &at)
    {
        const QMimeData *source = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        QMenu *menu = !source || fits(source) ? field_->createStandardContextMenu()
                                              : menu_without_clipboard_text();
        const QString paste_label = QLineEdit::tr("&Paste");
        for (QAction *action : menu->actions()) {
            if (!action->text().startsWith(paste_label))
                continue;
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, field_, [this] {
                if (accept_clipboard(QClipboard::Clipboard))
                    field_->paste();
            });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu_shown(menu);
        menu->popup(at);
    }

    // QLineEdit's menu enables Paste by reading the clipboard's whole text, which a huge one
    // can't be read as, nor a silent one in time. Read-only, the field asks nothing and leaves out
    // its editing entries: they are put back as QLineEdit makes them, Paste enabled, to say why it
    // is refused.
    QMenu *menu_without_clipboard_text()
    {
        field_->setReadOnly(true);
        QMenu *menu = field_->createStandardContextMenu();
        field_->setReadOnly(false);
        QAction *copy = menu->actions().value(0);
        QAction *after_copy = menu->actions().value(1);
        const auto add = [&](QAction *before, const char *label, QKeySequence::StandardKey key,
                             bool enabled, void (QLineEdit::*slot)()) {
            QString text = QLineEdit::tr(label);
            if (key != QKeySequence::UnknownKey)
                text += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
            auto *action = new QAction(text, menu);
            action->setEnabled(enabled);
            menu->insertAction(before, action);
            connect(action, &QAction::triggered, field_, slot);
        };
        const bool selected = field_->hasSelectedText();
        add(copy, "&Undo", QKeySequence::Undo, field_->isUndoAvailable(), &QLineEdit::undo);
        add(copy, "&Redo", QKeySequence::Redo, field_->isRedoAvailable(), &QLineEdit::redo);
        menu->insertSeparator(copy);
        add(copy, "Cu&t", QKeySequence::Cut, selected && field_->echoMode() == QLineEdit::Normal,
            &QLineEdit::cut);
        add(after_copy, "&Paste", QKeySequence::Paste, true, &QLineEdit::paste);
        add(after_copy, "Delete", QKeySequence::UnknownKey, selected, &QLineEdit::del);
        return menu;
    }

    QLineEdit *field_;
};

} // namespace

bool accept(QWidget *field, const QMimeData *source, bool dropped)
{
    if (!source)
        return true;
    switch (size_of(source, dropped)) {
    case Size::too_large:
        refuse(field, too_large_text());
        return false;
    case Size::unanswered:
        if (auto *teller = field->window()->findChild<Teller *>(QStringLiteral("paste_teller"),
                                                                Qt::FindDirectChildrenOnly))
            teller->tell(unanswered_text());
        return false;
    case Size::fits:
    case Size::unknown:
        break;
    }
    // The search field would keep only the beginning of a text longer than it takes: a drop
    // goes in beside the text, a paste in place of the selection.
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        const int kept = line->text().size() - (dropped ? 0 : line->selectedText().size());
        if (source->text().size() > line->maxLength() - kept) {
            refuse(field, too_long_for_field_text(line->maxLength()));
            return false;
        }
    }
    return true;
}

bool fits(const QMimeData *source)
{
    const Size size = size_of(source, false);
    if (size == Size::unanswered && !silent_in_menu) {
        silent_in_menu = source;
        // The menu that asked shows before the event loop runs again.
        QTimer::singleShot(0, [] {
            if (!menu_holds_silence)
                silent_in_menu = nullptr;
        });
    }
    return size == Size::fits;
}

void menu_shown(QMenu *menu)
{
    if (!silent_in_menu)
        return;
    menu_holds_silence = true;
    // Its Paste is chosen before it is deleted.
    QObject::connect(menu, &QObject::destroyed, [] {
        silent_in_menu = nullptr;
        menu_holds_silence = false;
    });
}

bool may_offer_text(const QMimeData *source, bool rich)
{
    if (!source)
        return false;
    return source->hasText() ||
           (rich &&
            (source->hasHtml() || source->hasFormat(QStringLiteral("application/x-qrichtext")) ||
             source->hasFormat(QStringLiteral("application/x-qt-richtext"))));
}

void install(QLineEdit *field)
{
    new LineGuard(field);
    // The program's own data device must hear of the clipboard's offers before a paste asks.
    wayland_offer::start();
}

void set_teller(QWidget *window, std::function<void(const QString &)> tell)
{
    new Teller(window, std::move(tell));
}

QString too_large_text()
{
    return QStringLiteral(
        "Вставляемый текст слишком велик (больше 256 КБ), поле оставлено как было!");
}

QString too_long_for_field_text(int most)
{
    return QStringLiteral("Вставляемый текст длиннее, чем вмещает поле поиска (%1 знаков), поле "
                          "оставлено как было!")
        .arg(count_texts::number(most));
}

QString unanswered_text()
{
    return QStringLiteral(
        "Программа не отдала скопированный текст, поле как было.");
}

} // namespace paste_guard

// The guard on pastes and drops: see paste_guard.h.
#include "paste_guard.h"

#include "notebook/note_text.h"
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

namespace paste_guard {

namespace {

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
            if (accept(field_, drop->mimeData()))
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
        QMenu *menu = paste_fits(QClipboard::Clipboard) ? field_->createStandardContextMenu()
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
        menu->popup(at);
    }

    bool paste_fits(QClipboard::Mode mode) const
    {
        const QMimeData *source = QGuiApplication::clipboard()->mimeData(mode);
        return !source || !note_text::too_large_to_paste(*source);
    }

    // QLineEdit's menu enables Paste by reading the clipboard's whole text, which a huge one
    // can't be read as. Read-only, the field asks nothing and leaves out its editing entries:
    // they are put back as QLineEdit makes them, Paste enabled, to say why it is refused.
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

bool accept(QWidget *field, const QMimeData *source)
{
    if (!source || !note_text::too_large_to_paste(*source))
        return true;
    accessible_ids::set_aside_last();
    QMessageBox::warning(field->window(), QStringLiteral("Ошибка"),
                         QStringLiteral("Вставляемый текст слишком велик (больше 256 КБ), "
                                        "поле оставлено как было!"));
    return false;
}

void install(QLineEdit *field)
{
    new LineGuard(field);
}

} // namespace paste_guard

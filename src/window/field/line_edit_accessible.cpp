// The one-line fields' accessible interface: see line_edit_accessible.h.
#include "line_edit_accessible.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QVariant>

namespace {

// Adds the two text interfaces to Qt's plain widget one. Reading goes through shown(), so a
// password stays hidden, while editing works on the field's real text.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit LineEditAccessible(QLineEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {}

    // The value is what the field shows. Whatever is still empty is asked of the widget's
    // interface, and a description empty even there falls back to the placeholder, so a hint such
    // as "Поиск" is heard though no description was set.
    QString text(QAccessible::Text t) const override
    {
        QString text = t == QAccessible::Value ? shown() : QString();
        if (text.isEmpty())
            text = QAccessibleWidget::text(t);
        if (text.isEmpty() && t == QAccessible::Description)
            text = field()->placeholderText();
        return text;
    }

    // Only the value is the field's content; a name or a description goes to the widget's
    // interface.
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        field()->setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (field()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        // Holds for each mode but Normal, also for the one that shows letters while they are
        // typed.
        if (field()->echoMode() != QLineEdit::Normal)
            state.passwordEdit = true;
        state.selectableText = true;
        return state;
    }

    // The casts matter: each base lies at its own place in the object, and a void pointer made
    // from plain this would be read as the wrong interface. Other types are left to the base
    // class.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTextInterface
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        // A line edit has one selection at most, number 0. With letters 2, 3 and 4 selected the
        // range is 2 to 5, the end being one past the last; otherwise it stays 0 to 0.
        if (index != 0 || !field()->hasSelectedText())
            return;
        *start = field()->selectionStart();
        *end = *start + field()->selectedText().size();
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    // There is no room for a second selection, so the new range replaces the old one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        // Qt's field takes a start and a length: 2 to 5 becomes start 2, length 3.
        if (index == 0)
            field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return shown().size(); }

    // With the caret at 5, letter 7 begins the width of letters 5 and 6 to the right of it, and
    // letter 3 the width of letters 3 and 4 to the left. The widths are those of the shown text,
    // so stars are measured as stars.
    QRect characterRect(int offset) const override
    {
        // Empty at the end of the text or past it, and at each offset of a field that echoes
        // nothing.
        const QString letter = text(offset, offset + 1);
        if (letter.isEmpty())
            return QRect();
        // Measured from the caret, the one place of the text Qt tells.
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics metrics = field()->fontMetrics();
        const int position = field()->cursorPosition();
        const int x = offset >= position
                          ? caret.x() + metrics.horizontalAdvance(text(position, offset))
                          : caret.x() - metrics.horizontalAdvance(text(offset, position));
        QRect rect(x, caret.y(), metrics.horizontalAdvance(letter), metrics.height());
        // Screen readers work in screen coordinates; moveTo shifts the corner and keeps the size.
        rect.moveTo(field()->mapToGlobal(rect.topLeft()));
        return rect;
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }

    void scrollToSubstring(int start, int end) override
    {
        // Moving the caret makes the field scroll to it. The end is visited first and the start
        // last, so the start is in view even when the range is wider than the field; the caret
        // stays there.
        field()->setCursorPosition(end);
        field()->setCursorPosition(start);
    }

    // No attributes, over the whole text: a range that ends where it begins tells Orca that
    // the text ends there.
    QString attributes(int offset, int *start, int *end) const override
    {
        Q_UNUSED(offset);
        *start = 0;
        *end = characterCount();
        return QString();
    }

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override
    {
        // Built from field()->text(), not shown(), or a password's stars would be written back as
        // its text. setText replaces the whole content, which also clears the undo history and
        // puts the caret at the end.
        field()->setText(field()->text().remove(start, end - start));
    }
    void insertText(int offset, const QString &text) override
    {
        field()->setText(field()->text().insert(offset, text));
    }
    void replaceText(int start, int end, const QString &text) override
    {
        // The length is end - start: a range of 2 to 5 takes out three letters and puts text at 2.
        field()->setText(field()->text().replace(start, end - start, text));
    }

private:
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }

    // What the field shows: a password's letters as stars, as Qt's own interface has them.
    QString shown() const
    {
        // With NoEcho even the length is hidden, so characterCount gives 0. The other modes give
        // one star for each letter, which keeps offsets in the shown text equal to those in the
        // real one.
        switch (field()->echoMode()) {
        case QLineEdit::Normal:
            return field()->text();
        case QLineEdit::NoEcho:
            return QString();
        default:
            return QString(field()->text().size(), QLatin1Char('*'));
        }
    }
};

// Qt asks by class name, going up from the object's own class, so a class derived from QLineEdit
// gets here too unless its own name found an interface first. Null lets Qt go on looking; an
// interface returned is Qt's to delete.
QAccessibleInterface *make_interface(const QString &classname, QObject *object)
{
    if (classname != QLatin1String("QLineEdit"))
        return nullptr;
    auto *field = qobject_cast<QLineEdit *>(object);
    return field ? new LineEditAccessible(field) : nullptr;
}

// Takes the place of the field's own handling of a Tab focus. It is a child of the field, so
// field_ stays valid as long as the filter does.
class FocusFirst : public QObject
{
public:
    explicit FocusFirst(QLineEdit *field) : QObject(field), field_(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != field_ || event->type() != QEvent::FocusIn || !QAccessible::isActive())
            return false;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // This also lets through the event sent below, whose reason is another: without the test
        // it would come back here and be sent again without end.
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        // The field takes the focus as for any other reason, without selecting; it selects once
        // Qt has said the focus came, as after Ctrl+F.
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        // sendEvent returns once the field has handled the event, so the selection is queued after
        // the focus was reported.
        QCoreApplication::sendEvent(field_, &plain);
        // The field is the call's context: if it is deleted before the event loop gets here, the
        // call is dropped.
        QMetaObject::invokeMethod(
            field_,
            [field = field_] {
                // By now the focus may have moved on, or something may have been selected that
                // must not be replaced.
                if (field->hasFocus() && !field->hasSelectedText())
                    field->selectAll();
            },
            Qt::QueuedConnection);
        // The Tab event stops here; passed on, it would make the field select its text at once.
        return true;
    }

private:
    QLineEdit *field_;
};

} // namespace

namespace line_edit_accessible {

// The static is set on the first call, so further calls do not add the factory again. Qt asks
// factories installed later first, and its own after them.
void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&make_interface);
        return true;
    }();
    Q_UNUSED(installed);
}

// Nothing is kept of the filter: the field owns it and deletes it. Call it once for a field, as
// each call adds another.
void hear_focus_first(QLineEdit *field)
{
    new FocusFirst(field);
}

} // namespace line_edit_accessible

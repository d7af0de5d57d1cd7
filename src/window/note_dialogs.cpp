// The edit prompt and the delete question: see note_dialogs.h.
#include "note_dialogs.h"

#include "accessible_ids.h"
#include "notebook/note_text.h"
#include "window/field/line_edit_accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace note_dialogs {

namespace {

// Enough to tell one note from another without making the question a page long.
constexpr int shown_code_points = 100;

// The keys of Yes and No by where they are, not by the letter the layout gives them: under a
// Russian layout the Y key types «н» and the N key «т», and Qt's box knows only Y and N. X and
// Wayland number the keys as evdev does plus 8: Y is 29, N is 57.
class PhysicalAnswers : public QObject
{
public:
    explicit PhysicalAnswers(QMessageBox *box) : QObject(box), box_(box)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != box_ || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        // Y and N themselves are the box's own.
        if (key->key() == Qt::Key_Y || key->key() == Qt::Key_N)
            return false;
        const QString text = key->text().toLower();
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        if (key->nativeScanCode() == 29 || text == QStringLiteral("н"))
            answer = QMessageBox::Yes;
        else if (key->nativeScanCode() == 57 || text == QStringLiteral("т"))
            answer = QMessageBox::No;
        QAbstractButton *button = answer != QMessageBox::NoButton ? box_->button(answer) : nullptr;
        if (!button)
            return false;
        button->click();
        return true;
    }

private:
    QMessageBox *box_;
};

// QInputDialog selects its field's text as it shows, before its window is there, and Orca
// read that selection out of the blue, then the note once more with the prompt. The field's
// text machinery tells nothing until the prompt is shown; the prompt then reads the note,
// selected, once.
class QuietUntilShown : public QObject
{
public:
    QuietUntilShown(QInputDialog *dialog, QLineEdit *field) : QObject(dialog)
    {
        if (!QAccessible::isActive())
            return;
        for (QObject *child : field->children())
            if (child->inherits("QWidgetLineControl"))
                control_ = child;
        if (!control_)
            return;
        control_->blockSignals(true);
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && control_) {
            control_->blockSignals(false);
            control_ = nullptr;
        }
        return false;
    }

private:
    QObject *control_ = nullptr;
};

} // namespace

bool ask_new_text(QWidget *parent, QString &text)
{
    // QInputDialog::getText, with room: its default field is about 190 pixels wide and cuts
    // the dialog's title.
    accessible_ids::set_aside_last();
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Редактировать заметку"));
    dialog.setLabelText(QStringLiteral("Введите новую заметку:"));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(text);
    for (auto *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    if (auto *field = dialog.findChild<QLineEdit *>()) {
        line_edit_accessible::hear_focus_first(field);
        new QuietUntilShown(&dialog, field);
        const QFontMetrics metrics = field->fontMetrics();
        field->setMinimumWidth(metrics.averageCharWidth() * 60);
    }
    // The title is drawn by the window manager in a font we can't ask for; this leaves room
    // for it and the title bar's buttons in any common one.
    const QFontMetrics metrics = dialog.fontMetrics();
    dialog.setMinimumWidth(metrics.horizontalAdvance(dialog.windowTitle()) * 3 / 2 + 120);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.textValue();
    return true;
}

bool confirm_delete(QWidget *parent, const QString &date, const QString &note)
{
    accessible_ids::set_aside_last();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"),
                    QStringLiteral("Удалить выбранную заметку?"),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    new PhysicalAnswers(&box);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(delete_details(date, note));
    // The note is the user's text: shown as typed, never read as markup.
    if (auto *details = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        details->setTextFormat(Qt::PlainText);
    box.exec();
    return box.standardButton(box.clickedButton()) == QMessageBox::Yes;
}

QString delete_details(const QString &date, const QString &note)
{
    return date + QLatin1Char('\n') + note_text::shortened(note, shown_code_points);
}

} // namespace note_dialogs

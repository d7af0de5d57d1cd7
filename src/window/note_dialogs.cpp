// The edit prompt and the delete question: see note_dialogs.h.
#include "note_dialogs.h"

#include "note_text.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace note_dialogs {

namespace {

// Enough to tell one note from another without making the question a page long.
constexpr int shown_code_points = 100;

} // namespace

bool ask_new_text(QWidget *parent, QString &text)
{
    // QInputDialog::getText, with room: its default field is about 190 pixels wide and cuts
    // the dialog's title.
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Редактировать заметку"));
    dialog.setLabelText(QStringLiteral("Введите новую заметку:"));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(text);
    for (auto *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    if (auto *field = dialog.findChild<QLineEdit *>()) {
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
    QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"),
                    QStringLiteral("Удалить выбранную заметку?"),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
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

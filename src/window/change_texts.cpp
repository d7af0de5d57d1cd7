// What the window says about other copies' changes: see change_texts.h.
#include "change_texts.h"

namespace change_texts {

// Returns fixed texts ready to show, with no state behind them; the caller chooses by what became
// of the note, and just one text takes in what the user typed.
QString already_deleted()
{
    return QStringLiteral("Заметку уже удалили в другой копии программы. Ничего не изменено");
}

QString changed_since_listed()
{
    return QStringLiteral("Заметку изменили в другой копии программы: в поле её текущий текст");
}

QString deleted_since_listed()
{
    return QStringLiteral("Заметку удалили в другой копии программы: сохранить текст не выйдет");
}

QString text_unchanged()
{
    return QStringLiteral("Текст заметки остался прежним");
}

QString edit_not_written()
{
    return QStringLiteral("Ничего не изменено: заметку удалили в другой копии программы");
}

QString edit_found_note_deleted(const QString &typed)
{
    // typed goes in last and is not scanned for place markers again, so a "%1" in the user's own
    // text stays as typed.
    return QStringLiteral("Заметку удалили в другой копии программы. Введённый текст не "
                          "сохранён; его можно выделить здесь и скопировать:\n\n%1")
        .arg(typed);
}

QString edit_found_note_changed()
{
    return QStringLiteral("Пока вы редактировали, заметку изменили в другой копии программы. "
                          "Её новый текст теперь в списке, а ваш снова в поле: сохраните его "
                          "ещё раз или отмените.");
}

} // namespace change_texts

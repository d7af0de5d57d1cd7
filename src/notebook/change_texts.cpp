// What the window says about other copies' changes: see change_texts.h.
#include "change_texts.h"

#include "count_texts.h"
#include "note_text.h"

namespace change_texts {

// The message gets a shorter limit for the note, 20, than copied gives its own, 40.
QString added(const QString &note)
{
    return QStringLiteral("Добавлена %1").arg(note_text::quoted_beginning(note, 20));
}

QString already_deleted()
{
    return QStringLiteral("Заметку уже удалили в другой копии. Ничего не изменено");
}

QString changed_since_listed()
{
    return QStringLiteral("Заметку изменили в другой копии: в поле её новый текст");
}

QString changed_since_listed_for_delete()
{
    return QStringLiteral("Заметку изменили в другой копии: в вопросе её новый текст");
}

QString list_caught_up()
{
    return QStringLiteral("Список обновлён: файл изменён извне");
}

QString copied(const QString &note)
{
    return QStringLiteral("Скопировано: %1.").arg(note_text::quoted_beginning(note, 40));
}

// Builds two sentences: the count or its wording for zero, then where the keys go.
QString window_opened(std::int64_t notes)
{
    // Zero is put in words instead of «Заметок: 0». Any other number goes to count as both listed
    // and total with searching false, so 25 gives «Заметок: 25. Фокус в поле «Новая заметка».»
    return QStringLiteral("%1. Фокус в поле «Новая заметка».")
        .arg(notes == 0 ? QStringLiteral("Заметок пока нет")
                        : count_texts::count(notes, notes, false));
}

QString list_not_caught_up()
{
    return QStringLiteral("Список не обновлён: показаны заметки, прочитанные раньше");
}

QString file_replaced(bool created)
{
    // Short enough to stand whole beside any count at the window's width.
    return created ? QStringLiteral("Файла больше нет: открыта новая записная книжка")
                   : QStringLiteral("Файл заменён извне: открыт новый, Ctrl+Z его не касается");
}

QString edit_of_deleted_note()
{
    return QStringLiteral("Заметку удалили в другой копии программы. Список обновлён.");
}

// Unlike the one-line messages, this says why nothing was deleted, what the note holds now and
// what to do next. The new text stands in mid-sentence, so it is held to a limit of 60.
QString delete_found_note_changed(const QString &now)
{
    return QStringLiteral("Пока вы отвечали, заметку изменили в другой копии программы, и она "
                          "не удалена. Теперь в ней: «%1». Список обновлён: если заметка не "
                          "нужна и такой, удалите её снова.")
        .arg(note_text::shortened(now, 60));
}

QString text_unchanged()
{
    return QStringLiteral("Текст заметки остался прежним");
}

QString edit_not_written()
{
    return QStringLiteral("Ничего не изменено: заметку удалили в другой копии");
}

// The typed text goes in whole, with no limit, because this message is where the user can still
// copy it from. It comes last, after a blank line, so that it can be selected apart from the
// explanation. With a single arg call, a «%1» inside the typed text stays as it was typed.
QString edit_found_note_deleted(const QString &typed)
{
    return QStringLiteral("Заметку удалили в другой копии программы. Введённый текст не "
                          "сохранён; его можно выделить здесь и скопировать:\n\n%1")
        .arg(typed);
}

// Takes no text, unlike edit_found_note_deleted: what was typed is back in the field, so it need
// not be shown here.
QString edit_found_note_changed()
{
    return QStringLiteral("Пока вы редактировали, заметку изменили в другой копии программы. "
                          "Её новый текст теперь в списке, а ваш снова в поле: сохраните его "
                          "ещё раз или отмените.");
}

} // namespace change_texts

// Failure texts: see failure_texts.h.
#include "failure_texts.h"

#include <QFileInfo>

namespace failure_texts {

namespace {

// text points at a UTF-16 literal, which lives as long as the program, so the table can be
// constexpr and a QString is made only for the row that is looked up.
struct Sentence
{
    db::Cause cause;
    const char16_t *text;
};

// Every cause in one table, so the wording stays consistent and is reviewed in one place.
constexpr Sentence sentences[] = {
    {db::Cause::busy,
     u"Записную книжку занимает другая программа: файл не освободился за 5 секунд"},
    {db::Cause::read_only,
     u"Записная книжка доступна только для чтения: нет права записи в файл или в его папку"},
    {db::Cause::disk_full, u"На диске закончилось место"},
    {db::Cause::file_too_large,
     u"Файл записной книжки достиг наибольшего размера, который разрешает система"},
    {db::Cause::io, u"Ошибка ввода-вывода при обращении к файлу записной книжки"},
    {db::Cause::corrupt, u"Файл записной книжки повреждён или не является записной книжкой"},
    {db::Cause::cant_open, u"Не удаётся открыть или создать файл записной книжки"},
    {db::Cause::foreign,
     u"Файл принадлежит другой программе: это не записная книжка, и он оставлен как есть"},
    {db::Cause::refused,
     u"Записная книжка отклонила изменение: его отменил триггер в файле, ничего не сохранено"},
    {db::Cause::altered,
     u"Код в самом файле записной книжки (его триггер) отменил или изменил это действие, "
     u"поэтому оно не выполнено, ничего не изменено"},
    {db::Cause::out_of_memory, u"Не хватает памяти, чтобы прочитать и показать заметки"},
    {db::Cause::runaway,
     u"Файл записной книжки заставляет это действие выполняться без конца: его триггеры или "
     u"представления не завершились за 30 секунд работы процессора, ничего не сохранено"},
    {db::Cause::overlong,
     u"Действие заняло больше 30 секунд работы процессора и прервано, ничего не сохранено"},
    {db::Cause::unbounded_call,
     u"Код в самом файле записной книжки вызывает функцию, работу которой программа не может "
     u"ограничить, поэтому действие не выполнено, ничего не сохранено"},
    {db::Cause::temp_space,
     u"Действию понадобилось больше временного места на диске, чем разрешено (256 МБ или "
     u"вдвое больше размера записной книжки), ничего не сохранено"},
    {db::Cause::growth_bound,
     u"Изменение увеличило бы файл записной книжки больше чем на 64 МБ: так делает триггер в "
     u"файле, ничего не сохранено"},
    {db::Cause::ids_exhausted, u"В записной книжке не осталось номеров для новых заметок"},
    {db::Cause::newer_format,
     u"Файл записной книжки записан более новой версией SQLite, чем та, с которой работает "
     u"программа; он оставлен как есть"},
    {db::Cause::moved,
     u"Файл записной книжки перемещён или заменён другой программой: изменение не сохранено, "
     u"а список будет прочитан из файла, который теперь на его месте"},
    {db::Cause::memory_bound,
     u"Файлу записной книжки нужно больше памяти, чем программа разрешает базе данных "
     u"(512 МБ): так бывает с повреждённым или чужим файлом, ничего не сохранено"},
    {db::Cause::other, u"Ошибка базы данных"},
};

// The first row with the cause wins. A cause that has no row is answered by a second call with
// db::Cause::other, and that call ends only because the table holds a row for other: without the
// row this function would call itself without end.
QString sentence(db::Cause cause)
{
    // fromUtf16 is given no length, so it reads up to the literal's terminating zero.
    for (const Sentence &entry : sentences) {
        if (entry.cause == cause)
            return QString::fromUtf16(entry.text);
    }
    return sentence(db::Cause::other);
}

// A relative path is resolved against the current directory: "notes.db" in a process running in
// /home/u becomes "/home/u/notes.db". The file need not exist, which matters here because the path
// is mostly wanted after an open that failed. Symbolic links stay as written.
QString full_path(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// The cause as this notebook's path explains it: a file that can't be opened because a folder
// stands in its place says so, instead of the engine's bare "unable to open".
QString sentence_for(db::Cause cause, const QString &database_path)
{
    // The cause is compared first, so the file system is asked only for cant_open. isDir() follows
    // symbolic links, so a link to a folder counts as a folder too, and a path where nothing
    // exists gives false and keeps the table's sentence.
    if (cause == db::Cause::cant_open && QFileInfo(database_path).isDir())
        return QStringLiteral("На месте файла записной книжки — папка, а не файл");
    return sentence(cause);
}

// Both startup messages are built here so that they keep one shape, such as "notes:
// /home/u/notes.db: На диске закончилось место (database or disk is full)". Unlike reason(), the
// line always carries the path and ends without a full stop.
QString startup_line(db::Cause cause, const QString &engine_text, const QString &database_path)
{
    // All three values go into one arg() call, which fills the markers in a single pass. With
    // chained calls a path that itself contains "%2" would have that part replaced by the next
    // value.
    return QStringLiteral("notes: %1: %2 (%3)")
        .arg(full_path(database_path), sentence_for(cause, database_path), engine_text);
}

} // namespace

QString reason(const db::Error &error, const QString &database_path)
{
    QString text = sentence_for(error.cause(), database_path);
    // Only cant_open names the file, and it does so for the folder sentence as well. The path goes
    // in before the engine's text, giving «Не удаётся открыть или создать файл записной книжки
    // «/home/u/notes.db» (unable to open database file).»
    if (error.cause() == db::Cause::cant_open)
        text += QStringLiteral(" «%1»").arg(full_path(database_path));
    // text may already hold a path, so it and the engine's message are again substituted in one
    // pass: a "%2" in a folder's name stays as it is.
    return QStringLiteral("%1 (%2).").arg(text, error.message());
}

QString startup_message(const db::Error &error, const QString &database_path)
{
    return startup_line(error.cause(), error.message(), database_path);
}

// This case has no db::Error to take the words from, so the cause and the text in brackets are
// both fixed here.
QString startup_out_of_memory(const QString &database_path)
{
    return startup_line(db::Cause::out_of_memory, QStringLiteral("out of memory"), database_path);
}

} // namespace failure_texts

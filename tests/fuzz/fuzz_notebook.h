// What both fuzzers share: turning bytes into text and a small real notebook in memory.
#pragma once

#include "database/notebook_db.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// An even first byte reads the rest as UTF-8, an odd one as UTF-16, which reaches what UTF-8
// can't spell: unpaired surrogates among them.
inline QString text_from(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return {};
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const int length = static_cast<int>(size - 1);
    if (data[0] % 2 == 0)
        return QString::fromUtf8(bytes, length);
    QString text(length / 2, Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                              static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    return text;
}

[[noreturn]] inline void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.toUtf8().constData());
    std::abort();
}

inline db::Connection &notebook()
{
    static db::Connection *conn = [] {
        auto *c = new db::Connection(QStringLiteral(":memory:"));
        db::create_database(*c);
        const char *notes[] = {"Купить молоко и хлеб", "e-mail the report by 10:30",
                               "see example.com",      "Ёлка в гостиной",
                               "Café on the corner",   "NOT a real operator",
                               "\"quoted\" words",     "две\nстроки"};
        for (const char *note : notes)
            db::insert_note(*c, QStringLiteral("2026-01-01 10:00:00"), QString::fromUtf8(note));
        return c;
    }();
    return *conn;
}

} // namespace fuzz

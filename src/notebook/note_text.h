// Rules for a note's text and its date stamp, shared by the commands that add and edit notes.
#pragma once

#include <QDateTime>
#include <QString>

class QMimeData;

namespace note_text {

// A note holds at most this many Unicode code points.
constexpr int max_length = 255;

// Code points, not UTF-16 units: a character outside the BMP counts once.
int code_point_count(const QString &text);

// True when text holds half of a surrogate pair on its own. UTF-8 can't hold one, so such a
// note could not be stored as it was typed.
bool has_unpaired_surrogate(const QString &text);

// text cut to its first max_code_points code points with "…" after them when it is longer; a
// surrogate pair is never split.
QString shortened(const QString &text, int max_code_points);

// The note's beginning in «» for a one-line message: line breaks become spaces, and a text
// longer than max_code_points is cut after its last whole word that fits, with "…"; a first
// word longer than that is cut inside.
QString quoted_beginning(const QString &text, int max_code_points);

// The edited note after in «» for a one-line message, as quoted_beginning, unless the first word
// the edit changed from before lies beyond the beginning: then from that word on, after "…",
// so the quote shows what changed.
QString quoted_change(const QString &before, const QString &after, int max_code_points);

// The most bytes of text a field takes in one paste or drop: a thousand times a note, and far
// below what a QString can hold or a text field can lay out in good time.
constexpr int largest_paste = 256 * 1024;

// Whether source offers text larger than largest_paste in any form a text field reads (plain,
// HTML, Qt's rich text). Only the sizes of its bytes are looked at, so no text is made of them.
bool too_large_to_paste(const QMimeData &source);

// A date stamp as it is said: «2 января 2026 года, 9:30» for "2026-01-02 09:30:00", in words a
// Russian voice reads as a date, where the stamp's digit groups are read one by one. A text that
// is no stamp comes back as it is.
QString spoken_date(const QString &stamp);

// "yyyy-MM-dd HH:mm:ss" with ASCII digits, whatever the user's locale.
QString date_stamp(const QDateTime &time);

} // namespace note_text

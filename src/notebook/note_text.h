// Rules for a note's text and its date stamp, shared by the commands that add and edit notes.
#pragma once

#include <QDateTime>
#include <QString>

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

// "yyyy-MM-dd HH:mm:ss" with ASCII digits, whatever the user's locale.
QString date_stamp(const QDateTime &time);

} // namespace note_text

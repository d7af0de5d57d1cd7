// The program's texts as a screen reader's Russian voice should say them. What shows on the
// screen is written for the eye: «» around a note, "…" where it is cut, Ctrl+Z, mo* for the
// words a beginning finds. A Russian voice says none of «» and "…", so a quoted note had no end
// and a cut one no sign of the cut, reads Ctrl+Z as English («кэнтроул плюс зэд») and "*" as
// «звезда». The spoken form says each in words; the user's own text inside «» is left as it is.
#pragma once

#include <QString>

namespace spoken_text {

// text as it is to be heard:
// - «…» around a quote dropped, with a pause (a comma) where the sentence goes on after it;
// - a quote cut with "…" ends with «, и так далее», and one that begins with it (the part of
//   an edited note that changed) begins with «начало пропущено»; other ellipses are dropped;
// - keys named as Russian users say them, outside quotes: Ctrl+Z «Контрол Зет», Enter «Энтер»,
//   F2 «Эф два»;
// - a word ending in "*", outside quotes, «слова на …».
QString for_the_ear(const QString &text);

} // namespace spoken_text

// Russian words written in Latin letters, read back: the passport scheme and BGN/PCGN (kh, ts,
// ch, sh, shch, zh, iu, ia) through ICU's own transliterator, ISO 9's and GOST's letters with
// diacritics through ICU's Latin-Cyrillic, and the informal spellings people type (ya/ja,
// yu/ju, yo/jo, h, c, tz, sch, w, x, ' for ь).
#pragma once

#include <QString>
#include <QStringList>

namespace transliteration {

// Whether ICU's transliterators could be made.
bool available();

// The Cyrillic words a folded Latin word may spell, the plainest reading first, each once, at
// most limit of them; the ambiguities of the schemes (е, э or ё; и, й or ы; ь left out) are
// among them. Empty for a word that holds anything but Latin letters and an apostrophe.
QStringList cyrillic_readings(const QString &latin, int limit);

} // namespace transliteration

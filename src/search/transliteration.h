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

// The schemes' plain readings of a folded Latin word (as cyrillic_readings' first ones), with
// each ц also read as тс, which ts spells too ("tsya" in "vstretitsya"), at most limit.
QStringList plain_readings(const QString &latin, int limit);

// What a Cyrillic word keeps of its letters through any of the schemes: е for е, э and ё, и
// for и, й and ы (y and i stand for either), and no ь or ъ (which the schemes write as ' or
// leave out). Two words with one skeleton may be one word in Latin letters.
QString skeleton(const QString &cyrillic);

// The beginnings that every word of reading's skeleton begins with, one of them: the letters
// before the first a soft sign may follow (from the third on), each е, ё, и, й, ы either way.
QStringList skeleton_beginnings(const QString &reading);

} // namespace transliteration

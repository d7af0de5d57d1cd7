// The colours a row of the note list and the keyboard's marks are drawn in, worked out in one
// place from the palette: the muted selection of a list without the focus, the tint under a
// search hit, the focus frame, the counter and the empty list's explanation, each with the
// contrast it needs against what it is drawn on, in light and dark palettes alike.
#pragma once

#include <QColor>
#include <QPalette>

class QStyleOptionViewItem;
class QWidget;

namespace row_colours {

// The contrast ratio of two colours as WCAG defines it: 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b);

// colour, or the nearest shade of it (towards black or white, away from against) that has at
// least ratio against it.
QColor with_contrast(const QColor &colour, const QColor &against, double ratio);

// Whether a selected item of a view is drawn muted: its view lacks the keyboard focus, so
// Enter and Delete would not act on it.
bool is_muted(const QStyleOptionViewItem &item, const QWidget *widget);

// The palette of a muted selection: the highlight a third of the way from the page to the
// highlight, its text the page's text, in the active and inactive groups.
QPalette muted(const QPalette &palette);

// The palette an item is drawn with: muted where is_muted says so.
QPalette for_item(const QStyleOptionViewItem &item, const QWidget *widget);

// The tint under a search hit in a cell whose text is text on background: apart from the
// background, and leaving the text at least 3:1, or 4.5:1 where the palette gave it that.
QColor hit_tint(const QColor &background, const QColor &text, const QColor &highlight);

// The keyboard focus frame of a button: the highlight, at least 3:1 against the button and the
// window around it.
QColor focus_frame(const QPalette &palette);

// The counter's colour past the limit: red, at least 4.5:1 against the field's page.
QColor over_limit(const QPalette &palette);

// Quiet text on a page (the counter, the empty list's explanation): the palette's placeholder
// colour, or the nearest shade of it that reads at 4.5:1 against the page.
QColor quiet_text(const QPalette &palette);

} // namespace row_colours

// The list's and the focus marks' colours: see row_colours.h.
#include "row_colours.h"

#include <QAbstractItemView>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

namespace row_colours {

namespace {

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

QColor mixed(const QColor &a, const QColor &b, double share_of_b)
{
    return QColor::fromRgbF(a.redF() * (1 - share_of_b) + b.redF() * share_of_b,
                            a.greenF() * (1 - share_of_b) + b.greenF() * share_of_b,
                            a.blueF() * (1 - share_of_b) + b.blueF() * share_of_b);
}

// How far a hit's tint stands from the ground it lies on, at the least: enough to be seen as a
// patch, little enough to keep it a tint.
constexpr double tint_apart = 1.15;

// The error red of the search field's frame.
const QColor error_red(0xd3, 0x2f, 0x2f);

} // namespace

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor with_contrast(const QColor &colour, const QColor &against, double ratio)
{
    if (contrast(colour, against) >= ratio)
        return colour;
    // Away from against: darker on a light ground, lighter on a dark one; whichever end can
    // reach the ratio at all, should the other not.
    QColor end = luminance(against) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    if (contrast(end, against) < ratio)
        end = end == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
    // Judged in the eight bits a channel is painted with, so the painted colour keeps the ratio.
    const auto painted = [&](double share) {
        return QColor(mixed(colour, end, share).rgb());
    };
    double low = 0;
    double high = 1;
    for (int step = 0; step < 20; ++step) {
        const double middle = (low + high) / 2;
        if (contrast(painted(middle), against) >= ratio)
            high = middle;
        else
            low = middle;
    }
    return painted(high);
}

bool is_muted(const QStyleOptionViewItem &item, const QWidget *widget)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(widget);
    return view && (item.state & QStyle::State_Selected) && !view->hasFocus();
}

QPalette muted(const QPalette &palette)
{
    QPalette result = palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor highlight = palette.color(group, QPalette::Highlight);
        const QColor base = palette.color(group, QPalette::Base);
        // A third of the way from the page to the highlight: clearly selected, clearly not
        // where the keys go.
        result.setColor(group, QPalette::Highlight, mixed(base, highlight, 1.0 / 3));
        result.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
    return result;
}

QPalette for_item(const QStyleOptionViewItem &item, const QWidget *widget)
{
    return is_muted(item, widget) ? muted(item.palette) : item.palette;
}

QColor hit_tint(const QColor &background, const QColor &text, const QColor &highlight)
{
    const double needed = contrast(text, background) >= 4.5 ? 4.5 : 3.0;
    const auto stands_apart = [&](const QColor &tint) {
        return contrast(tint, background) >= tint_apart;
    };
    // A tint of the highlight on the row's own ground, deeper where the theme's highlight is
    // pale: an inactive window's selection under Plasma's colour schemes is nearly the page.
    for (const double share : {0.35, 0.55, 0.8}) {
        const QColor tint = with_contrast(mixed(background, highlight, share), text, needed);
        if (stands_apart(tint))
            return tint;
    }
    // On a ground that is the highlight already (a selected row, a muted one) or that the
    // highlight can't be told from: a shade of the ground, away from the text where the ground
    // has room that way, else towards it as far as the text stays readable.
    const QColor away =
        luminance(text) > luminance(background) ? QColor(Qt::black) : QColor(Qt::white);
    const QColor towards = away == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
    for (const QColor &end : {away, towards}) {
        for (int percent = 10; percent <= 60; percent += 5) {
            const QColor tint(mixed(background, end, percent / 100.0).rgb());
            if (stands_apart(tint) && contrast(tint, text) >= needed)
                return tint;
        }
    }
    return with_contrast(mixed(background, away, 0.3), text, needed);
}

QColor focus_frame(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor button = palette.color(QPalette::Button);
    QColor frame = palette.color(QPalette::Highlight);
    // Against the darker or lighter of the two, whichever is harder to stand out from.
    for (int pass = 0; pass < 2; ++pass) {
        frame = with_contrast(frame, window, 3.0);
        frame = with_contrast(frame, button, 3.0);
    }
    return frame;
}

QColor over_limit(const QPalette &palette)
{
    // Small text: 4.5:1, a little over since small glyphs are drawn with softened edges and
    // their strongest pixels fall just short of the pen's colour.
    return with_contrast(error_red, palette.color(QPalette::Base), 4.8);
}

QColor quiet_text(const QPalette &palette)
{
    // Qt's own placeholder colour is the text's at half opacity: judged as it lands on the page.
    const QColor base = palette.color(QPalette::Base);
    const QColor placeholder = palette.color(QPalette::PlaceholderText);
    return with_contrast(mixed(base, placeholder, placeholder.alphaF()), base, 4.8);
}

} // namespace row_colours

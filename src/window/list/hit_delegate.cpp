// The search result's painting: see hit_delegate.h.
#include "hit_delegate.h"

#include "window/style/focus_style.h"
#include "window/style/row_colours.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// How much of the text before a hit stays in sight when the line starts later: a few words.
constexpr int context_characters = 16;
// Tokenizing every text once per search is cheap, but a list scrolled end to end would keep
// every note's hits: enough for several screens, then start again.
constexpr int cached_texts = 2000;

const QChar ellipsis(0x2026);

// No cell is wider than a few thousand characters can fill; laying out a note of megabytes
// (from a file made elsewhere) would freeze the window, and Qt's text widths overflow near
// 3.8 million characters.
constexpr int laid_out_characters = 4000;

bool is_line_break(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// The longest start of text (whole characters) that fits width with "…" after it.
int fitting_length(const QString &text, const QFontMetrics &metrics, int width)
{
    int low = 0;
    int high = text.size();
    const int room = width - metrics.horizontalAdvance(ellipsis);
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    if (low > 0 && low < text.size() && text[low - 1].isHighSurrogate())
        --low;
    return low;
}

// The hits are bold: measured in bold throughout, the line never runs past its cell.
QFontMetrics bold_metrics(QFont font)
{
    font.setBold(true);
    return QFontMetrics(font);
}

} // namespace

HitDelegate::HitDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

HitDelegate::Line HitDelegate::drawn_part(const QString &text,
                                          const QVector<search_hits::Span> &hits)
{
    if (text.size() <= laid_out_characters)
        return Line{text, hits};
    // From shortly before the first hit, which line_for then brings into sight, to as much as
    // any cell shows after it.
    int start = hits.isEmpty() ? 0 : qMax(0, hits.first().start - context_characters);
    if (start > 0 && text.at(start).isLowSurrogate())
        --start;
    int end = qMin(text.size(), start + laid_out_characters);
    if (end < text.size() && text.at(end - 1).isHighSurrogate())
        --end;
    const QString before = start > 0 ? QString(ellipsis) : QString();
    Line part{before + text.mid(start, end - start) + ellipsis, {}};
    const int shift = before.size() - start;
    for (const search_hits::Span &hit : hits) {
        if (hit.start >= end)
            break;
        if (hit.end > start)
            part.marks.push_back(
                search_hits::Span{qMax(hit.start, start) + shift, qMin(hit.end, end) + shift});
    }
    return part;
}

void HitDelegate::set_query(const QString &expression)
{
    query_ = search_hits::Query::parse(expression);
    hits_.clear();
}

void HitDelegate::clear_query()
{
    query_ = search_hits::Query();
    hits_.clear();
}

const QVector<search_hits::Span> &HitDelegate::hits_for(const QString &text) const
{
    auto found = hits_.constFind(text);
    if (found != hits_.constEnd())
        return *found;
    if (hits_.size() >= cached_texts)
        hits_.clear();
    return *hits_.insert(text, query_.hits(text));
}

HitDelegate::Line HitDelegate::line_for(const QString &text, const QVector<search_hits::Span> &hits,
                                        const QFontMetrics &metrics, int width)
{
    QString flat = text;
    for (QChar &c : flat) {
        if (is_line_break(c))
            c = QLatin1Char(' ');
    }
    Line line{flat, hits};

    // The first hit out of sight: begin shortly before it, at the start of a word.
    if (!hits.isEmpty() && metrics.horizontalAdvance(flat.left(hits.first().end)) > width) {
        int start = qMax(0, hits.first().start - context_characters);
        while (start > 0 && start < hits.first().start && !flat.at(start - 1).isSpace())
            ++start;
        if (start > 0 && flat.at(start).isLowSurrogate())
            ++start;
        if (start > 0) {
            line.text = ellipsis + flat.mid(start);
            for (search_hits::Span &mark : line.marks) {
                mark.start = mark.start - start + 1;
                mark.end = mark.end - start + 1;
            }
        }
    }

    if (metrics.horizontalAdvance(line.text) > width) {
        const int kept = fitting_length(line.text, metrics, width);
        line.text = line.text.left(kept) + ellipsis;
        QVector<search_hits::Span> shown;
        for (search_hits::Span mark : line.marks) {
            if (mark.start >= kept)
                break;
            mark.end = qMin(mark.end, kept);
            shown.push_back(mark);
        }
        line.marks = shown;
    }
    return line;
}

QRect HitDelegate::text_rect(const QStyleOptionViewItem &option)
{
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The cell holds text alone (no icon, no check box); the style keeps this margin on either
    // side of it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return option.rect.adjusted(margin, 0, -margin, 0);
}

QString HitDelegate::display_text(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QRect room = text_rect(cell);
    if (has_query()) {
        const QVector<search_hits::Span> &hits = hits_for(cell.text);
        if (!hits.isEmpty()) {
            const Line part = drawn_part(cell.text, hits);
            return line_for(part.text, part.marks, bold_metrics(cell.font), room.width()).text;
        }
    }
    // As the standard delegate draws it in a row of one line: the first line, elided.
    QString first = drawn_part(cell.text, {}).text;
    const int end = std::find_if(first.begin(), first.end(), is_line_break) - first.begin();
    if (end < first.size())
        first = first.left(end) + ellipsis;
    return cell.fontMetrics.elidedText(first, Qt::ElideRight, room.width());
}

void HitDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget *widget = cell.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QVector<search_hits::Span> &hits =
        has_query() ? hits_for(cell.text) : QVector<search_hits::Span>();
    if (hits.isEmpty()) {
        // What QStyledItemDelegate::paint does, on no more text than a cell can show.
        cell.text = drawn_part(cell.text, {}).text;
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }

    const QRect room = text_rect(cell);
    const Line part = drawn_part(cell.text, hits);
    const Line line = line_for(part.text, part.marks, bold_metrics(cell.font), room.width());

    // Background, selection and focus as the style draws them, then the text ourselves.
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    // The colours the style drew the row's other cells in: muted where the focus style mutes
    // the selection, so the note reads like its id and date in every state.
    const QPalette palette = qobject_cast<const FocusStyle *>(style)
                                 ? row_colours::for_item(cell, widget)
                                 : cell.palette;
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (cell.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    const bool selected = cell.state & QStyle::State_Selected;
    const QColor text_colour =
        palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor background = palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    // The hit keeps the text's own colour, on a tint it stays readable on.
    const QColor tint =
        row_colours::hit_tint(background, text_colour, palette.color(group, QPalette::Highlight));

    QVector<QTextLayout::FormatRange> formats;
    for (const search_hits::Span &mark : line.marks) {
        QTextLayout::FormatRange range;
        range.start = mark.start;
        range.length = mark.end - mark.start;
        range.format.setFontWeight(QFont::Bold);
        range.format.setBackground(tint);
        formats.push_back(range);
    }
    QTextLayout layout(line.text, cell.font);
    QTextOption text_option;
    text_option.setWrapMode(QTextOption::NoWrap);
    text_option.setTextDirection(cell.direction);
    layout.setTextOption(text_option);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine text_line = layout.createLine();
    text_line.setLineWidth(room.width());
    layout.endLayout();

    painter->save();
    painter->setClipRect(room);
    painter->setPen(text_colour);
    const qreal top = room.top() + (room.height() - text_line.height()) / 2;
    layout.draw(painter, QPointF(room.left(), top));
    painter->restore();
}

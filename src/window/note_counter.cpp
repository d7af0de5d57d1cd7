// The note field's counter: see note_counter.h.
#include "note_counter.h"

#include "note_text.h"
#include "paint_over.h"
#include "row_colours.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>

namespace {

// The note as the add command takes it: plain text without white space at its ends.
int counted(const QString &plain)
{
    return note_text::code_point_count(plain.trimmed());
}

} // namespace

NoteCounter::NoteCounter(QTextEdit *field)
    : QObject(field), field_(field), description_(field->accessibleDescription())
{
    field_->installEventFilter(this);
    connect(field_, &QTextEdit::textChanged, this, &NoteCounter::follow_text);
}

QFont NoteCounter::counter_font() const
{
    QFont font = field_->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

int NoteCounter::strip_height() const
{
    const QFontMetrics metrics(counter_font());
    return metrics.height() + metrics.height() / 3;
}

void NoteCounter::keep_margins(const QMargins &margins)
{
    margins_ = margins;
    field_->setContentsMargins(margins);
}

QRect NoteCounter::area() const
{
    if (!showing_)
        return QRect();
    // Below the text's viewport and inside the field's own border, which the frame draws around
    // the viewport alone while the strip takes its margin.
    const QRect inside = field_->contentsRect();
    const int border = field_->frameWidth();
    return QRect(border, inside.bottom() + 1, field_->width() - 2 * border,
                 field_->height() - border - (inside.bottom() + 1));
}

void NoteCounter::follow_text()
{
    const QString plain = field_->toPlainText();
    const bool show = !plain.isEmpty();
    if (show != showing_) {
        showing_ = show;
        // The field's height stays as it is: the text's viewport gives up the strip. The frame
        // keeps its own width in the same margins.
        QMargins margins = field_->contentsMargins();
        margins.setBottom(margins.bottom() + (show ? strip_height() : -strip_height()));
        keep_margins(margins);
    }
    // The count for a screen reader, without an announcement at every key.
    QString description = description_;
    if (show) {
        const int count = counted(plain);
        description = QStringLiteral("%1 из %2 символов%3")
                          .arg(count)
                          .arg(note_text::max_length)
                          .arg(count > note_text::max_length ? QStringLiteral(", больше предела")
                                                             : QString());
    }
    if (field_->accessibleDescription() != description)
        field_->setAccessibleDescription(description);
    field_->update();
}

QString NoteCounter::text_for(const QString &plain)
{
    if (plain.isEmpty())
        return QString();
    return QStringLiteral("%1 / %2").arg(counted(plain)).arg(note_text::max_length);
}

bool NoteCounter::is_over(const QString &plain)
{
    return counted(plain) > note_text::max_length;
}

QString NoteCounter::text() const
{
    return text_for(field_->toPlainText());
}

bool NoteCounter::eventFilter(QObject *watched, QEvent *event)
{
    // The frame sets its margins anew whenever it is polished or restyled, without the strip.
    if (event->type() == QEvent::ContentsRectChange && watched == field_ && showing_ &&
        field_->contentsMargins() != margins_) {
        QMargins margins = field_->contentsMargins();
        margins.setBottom(margins.bottom() + strip_height());
        keep_margins(margins);
        return false;
    }
    if (event->type() != QEvent::Paint || painting_ || watched != field_ || !showing_)
        return false;
    // The field paints its frame first; the counter goes into the strip below the text.
    paint_over::widget_first(watched, event, painting_);
    paint();
    return true;
}

void NoteCounter::paint()
{
    const QString plain = field_->toPlainText();
    const QString shown = text_for(plain);
    if (shown.isEmpty())
        return;
    QPainter painter(field_);
    const QRect strip = area();
    // The strip continues the text's page, and the field's border runs round both again.
    painter.fillRect(strip, field_->viewport()->palette().color(QPalette::Base));
    QStyleOptionFrame frame;
    frame.initFrom(field_);
    frame.rect = field_->rect();
    frame.frameShape = field_->frameShape();
    frame.lineWidth = field_->lineWidth();
    frame.midLineWidth = field_->midLineWidth();
    if (field_->frameShadow() == QFrame::Sunken)
        frame.state |= QStyle::State_Sunken;
    else if (field_->frameShadow() == QFrame::Raised)
        frame.state |= QStyle::State_Raised;
    field_->style()->drawControl(QStyle::CE_ShapedFrame, &frame, &painter, field_);
    const QFont font = counter_font();
    painter.setFont(font);
    painter.setPen(is_over(plain) ? row_colours::over_limit(field_->palette())
                                  : field_->palette().color(QPalette::PlaceholderText));
    const int margin = QFontMetrics(font).height() / 3;
    painter.drawText(strip.adjusted(margin, 0, -margin, -margin / 2),
                     Qt::AlignRight | Qt::AlignVCenter, shown);
}

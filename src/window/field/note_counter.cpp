// The note field's counter: see note_counter.h.
#include "note_counter.h"

#include "note_field.h"
#include "notebook/note_text.h"
#include "window/style/paint_over.h"
#include "window/style/row_colours.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// The note as the add command takes it: plain text without white space at its ends.
int counted(const QString &plain)
{
    return note_text::code_point_count(plain.trimmed());
}

} // namespace

NoteCounter::NoteCounter(NoteField *field)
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

int NoteCounter::wanted_height() const
{
    if (!showing_)
        return 0;
    const QFontMetrics metrics(counter_font());
    return metrics.height() + metrics.height() / 3;
}

QRect NoteCounter::area() const
{
    if (!showing_)
        return QRect();
    const QRect inside = field_->contentsRect();
    const int top = field_->viewport()->geometry().bottom() + 1;
    return QRect(inside.left(), top, inside.width(), inside.bottom() + 1 - top);
}

void NoteCounter::follow_text()
{
    const QString plain = field_->toPlainText();
    showing_ = !plain.isEmpty();
    // Only when the counter comes or goes, or the font changed: never in answer to the
    // layout itself, which the margin would set going round again.
    field_->set_strip_height(wanted_height());
    // The count for a screen reader, without an announcement at every key.
    QString description = description_;
    if (showing_) {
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
    if (watched != field_)
        return false;
    if (event->type() == QEvent::FontChange) {
        field_->set_strip_height(wanted_height());
        return false;
    }
    if (event->type() != QEvent::Paint || painting_ || !showing_)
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
    const QRect strip = area();
    if (shown.isEmpty() || strip.isEmpty())
        return;
    QPainter painter(field_);
    // The strip continues the text's page; the field's border already runs round both.
    const QPalette &page = field_->viewport()->palette();
    painter.fillRect(strip, page.color(QPalette::Base));
    const QFont font = counter_font();
    painter.setFont(font);
    painter.setPen(is_over(plain) ? row_colours::over_limit(page) : row_colours::quiet_text(page));
    const int margin = QFontMetrics(font).height() / 3;
    // Where a style runs the vertical scroll bar down past the text, the count keeps left of it.
    QRect room = strip.adjusted(margin, 0, -margin, -margin / 2);
    const QScrollBar *bar = field_->verticalScrollBar();
    // The bar lives in a container of the scroll area's; its place in the field's terms.
    const QRect bar_rect(bar->mapTo(field_, QPoint(0, 0)), bar->size());
    if (bar->isVisible() && bar_rect.intersects(strip))
        room.setRight(qMin(room.right(), bar_rect.left() - margin));
    painter.drawText(room, Qt::AlignRight | Qt::AlignVCenter, shown);
}

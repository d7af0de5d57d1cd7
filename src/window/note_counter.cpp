// The note field's counter: see note_counter.h.
#include "note_counter.h"

#include "note_text.h"
#include "paint_over.h"

#include <QEvent>
#include <QPainter>
#include <QTextEdit>

namespace {

// The red of the search field's failure frame.
const QColor error_colour(0xd3, 0x2f, 0x2f);

// The note as the add command takes it: plain text without white space at its ends.
int counted(const QString &plain)
{
    return note_text::code_point_count(plain.trimmed());
}

} // namespace

NoteCounter::NoteCounter(QTextEdit *field) : QObject(field), field_(field)
{
    field_->viewport()->installEventFilter(this);
    connect(field_, &QTextEdit::textChanged, field_->viewport(), QOverload<>::of(&QWidget::update));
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
    if (event->type() != QEvent::Paint || painting_ || watched != field_->viewport())
        return false;
    // The field paints its text first; the counter goes on top, in a corner the text rarely
    // reaches.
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
    QWidget *viewport = field_->viewport();
    QPainter painter(viewport);
    QFont font = field_->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    painter.setFont(font);
    painter.setPen(is_over(plain) ? error_colour
                                  : field_->palette().color(QPalette::PlaceholderText));
    const int margin = QFontMetrics(font).height() / 3;
    painter.drawText(viewport->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignRight | Qt::AlignBottom, shown);
}

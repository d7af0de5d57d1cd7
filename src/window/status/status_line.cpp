// The window's status bar: see status_line.h.
#include "status_line.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QSizeGrip>
#include <QStatusBar>

#include <algorithm>

namespace {

// Room between the two labels, as the bar's own layout spaces its widgets.
constexpr int gap = 8;

// Shows text on label within width, with the whole text where a reader can still find it.
void show_within(QLabel *label, const QString &text, int width)
{
    const QString shown = StatusLine::shortened(text, label->fontMetrics(), width);
    label->setText(shown);
    const bool cut = shown != text;
    label->setToolTip(cut ? text : QString());
    // Named even while it shows nothing: a screen reader finds every part of the bar by name.
    label->setAccessibleName(text.isEmpty() ? QStringLiteral("Сообщений нет") : text);
}

} // namespace

StatusLine::StatusLine(QStatusBar *bar) : QObject(bar), bar_(bar)
{
    // Named for what it holds: Orca says the role itself, «строка состояния», and would say it
    // twice.
    bar->setAccessibleName(QStringLiteral("Последнее действие и число заметок"));
    if (auto *grip = bar->findChild<QSizeGrip *>())
        grip->setAccessibleName(QStringLiteral("Изменить размер окна"));
    message_ = new QLabel(bar);
    message_->setObjectName(QStringLiteral("status_message"));
    message_->setTextFormat(Qt::PlainText);
    // The message takes whatever width the count leaves; its text never asks for more, so a
    // new message can't move the layout.
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Set, so that a tooltip of a shortened message does not stand in for a description.
    message_->setAccessibleDescription(QStringLiteral("Последнее действие"));
    bar->addWidget(message_, 1);

    count_ = new QLabel(bar);
    count_->setObjectName(QStringLiteral("count_label"));
    count_->setTextFormat(Qt::PlainText);
    count_->setAccessibleDescription(QStringLiteral("Заметки в списке"));
    bar->addPermanentWidget(count_);

    bar->installEventFilter(this);
}

void StatusLine::show_message(const QString &text)
{
    message_text_ = text;
    fit();
}

void StatusLine::clear_message()
{
    show_message(QString());
}

void StatusLine::set_count(const QString &text)
{
    count_text_ = text;
    fit();
}

bool StatusLine::eventFilter(QObject *watched, QEvent *event)
{
    // The bar's layout has placed the labels by the time its filters hear of a resize.
    if (watched == bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        fit();
    return false;
}

void StatusLine::fit()
{
    // The labels' outer edges stay where the bar puts them whatever their texts, so the room
    // for both is known before the bar lays them out again.
    const int room = count_->geometry().right() - message_->geometry().left() + 1 - gap;
    const QFontMetrics metrics = count_->fontMetrics();
    const int whole_count = metrics.horizontalAdvance(count_text_);
    const int whole_message = message_->fontMetrics().horizontalAdvance(message_text_);
    // The count's first sentence ("Найдено: 7 из 25") is never cut; what follows it may be.
    const int sentence_end = count_text_.indexOf(QLatin1String(". "));
    const int least_count =
        sentence_end < 0
            ? whole_count
            : metrics.horizontalAdvance(count_text_.left(sentence_end) + QChar(0x2026));
    int count_width = whole_count;
    if (!message_text_.isEmpty() && whole_message + whole_count > room)
        count_width = std::max({room - whole_message, qMin(whole_count, room / 3), least_count});
    show_within(count_, count_text_, qMin(count_width, room));
    const int shown_count = metrics.horizontalAdvance(count_->text());
    show_within(message_, message_text_, room - shown_count);
}

QString StatusLine::shortened(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis(QChar(0x2026));
    // Back from the end, word by word, to the first beginning that fits with its "…".
    int end = text.size();
    for (;;) {
        end = text.lastIndexOf(QLatin1Char(' '), end - 1);
        if (end <= 0)
            break;
        QString head = text.left(end);
        // A beginning ends on its last word, not on the punctuation that led to the next.
        while (!head.isEmpty() && QStringLiteral(" .,:;—–-").contains(head.back()))
            head.chop(1);
        if (!head.isEmpty() && metrics.horizontalAdvance(head + ellipsis) <= width)
            return head + ellipsis;
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

// The window's status bar: on its left what was just done, on its right how many notes are
// listed. Both are shortened at a word boundary when the bar is too narrow for them, the
// message last, and a shortened text keeps its whole wording as tooltip and accessible name.
#pragma once

#include <QObject>
#include <QString>

class QFontMetrics;
class QLabel;
class QStatusBar;

class StatusLine : public QObject
{
    Q_OBJECT

public:
    explicit StatusLine(QStatusBar *bar);

    void show_message(const QString &text);
    void clear_message();
    void set_count(const QString &text);

    // The texts as given, whether or not they are shown whole.
    QString message() const { return message_text_; }
    QString count() const { return count_text_; }

    // text if it fits width, or its longest beginning that ends with a whole word and fits
    // with "…"; a first word too long for width is cut where it must be.
    static QString shortened(const QString &text, const QFontMetrics &metrics, int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shares the bar's width between the two texts: the message first, the count never below
    // a third of the bar (or its own width) nor its first sentence.
    void fit();

    QStatusBar *bar_;
    QLabel *message_;
    QLabel *count_;
    QString message_text_;
    QString count_text_;
};

// The room left in the note field: "200 / 255" painted in its lower right corner while it holds
// text, counted as the add command counts, in the error colour past the limit. While it shows,
// the field keeps a strip at its foot for it, so it never covers the text, and a screen reader
// finds the count in the field's description.
#pragma once

#include <QFont>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>

class QTextEdit;

class NoteCounter : public QObject
{
    Q_OBJECT

public:
    // Paints on field's viewport; the counter is a child of field.
    explicit NoteCounter(QTextEdit *field);

    // The counter for a field holding plain: empty for an empty field.
    static QString text_for(const QString &plain);
    // Whether plain would be refused as too long.
    static bool is_over(const QString &plain);

    // What the field shows now.
    QString text() const;
    // Where the counter is drawn, in the field's coordinates: below its viewport.
    QRect area() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint();
    void follow_text();
    void keep_margins(const QMargins &margins);
    int strip_height() const;
    QFont counter_font() const;

    QTextEdit *field_;
    QString description_; // the field's own accessible description
    bool painting_ = false;
    bool showing_ = false;
    QMargins margins_; // what the field's margins were set to, strip included
};

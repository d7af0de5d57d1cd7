// The room left in the note field: "200 / 255" painted in its lower right corner while it holds
// text, counted as the add command counts, in the error colour past the limit. While it shows,
// the field gives it a strip at its foot below the text's viewport, so it never covers the
// text, and a screen reader finds the count in the field's description.
#pragma once

#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>

class NoteField;

class NoteCounter : public QObject
{
    Q_OBJECT

public:
    // Paints on field below its viewport; the counter is a child of field.
    explicit NoteCounter(NoteField *field);

    // The counter for a field holding plain: empty for an empty field.
    static QString text_for(const QString &plain);
    // Whether plain would be refused as too long.
    static bool is_over(const QString &plain);

    // What the field shows now.
    QString text() const;
    // The strip the counter is drawn in, in the field's coordinates: below its viewport,
    // inside its border. Empty while the field is empty.
    QRect area() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint();
    void follow_text();
    // The strip's height for the field's font now.
    int wanted_height() const;
    QFont counter_font() const;

    NoteField *field_;
    QString description_; // the field's own accessible description
    bool painting_ = false;
    bool showing_ = false;
};

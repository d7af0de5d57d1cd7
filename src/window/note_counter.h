// The room left in the note field: "200 / 255" painted in its lower right corner while it holds
// text, counted as the add command counts, in the error colour past the limit.
#pragma once

#include <QObject>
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint();

    QTextEdit *field_;
    bool painting_ = false;
};

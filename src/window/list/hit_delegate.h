// Paints the "Заметка" cells of a search result with the words the search matched in bold on a
// tint, and shows a long note from shortly before its first hit when the hit would be cut off.
// The items keep their texts; only the painting changes.
#pragma once

#include "search/search_hits.h"

#include <QHash>
#include <QStyledItemDelegate>

class HitDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit HitDelegate(QObject *parent = nullptr);

    // The query the list's rows were found with (its words marked from now on), or none.
    void set_query(const QString &expression);
    void clear_query();
    bool has_query() const { return query_.is_valid(); }

    // A cell's text as drawn in a width of so many pixels, on one line: from its start, or
    // from "…" shortly before the first hit; "…" at the end where the rest is cut. marks gets
    // the hits within it.
    struct Line
    {
        QString text;
        QVector<search_hits::Span> marks;
    };
    static Line line_for(const QString &text, const QVector<search_hits::Span> &hits,
                         const QFontMetrics &metrics, int width);

    // The part of a long text that is laid out at all: a few thousand characters from shortly
    // before the first hit, with "…" where it was cut, and the hits within it.
    static Line drawn_part(const QString &text, const QVector<search_hits::Span> &hits);

    // What paint() draws for index in option's rectangle: the hit line, or for a cell without
    // hits the text as the standard delegate elides it.
    QString display_text(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    const QVector<search_hits::Span> &hits_for(const QString &text) const;
    // The room for the text inside the cell, as the style lays it out.
    static QRect text_rect(const QStyleOptionViewItem &option);

    search_hits::Query query_;
    // Worked out once for each text shown, not at every paint.
    mutable QHash<QString, QVector<search_hits::Span>> hits_;
};

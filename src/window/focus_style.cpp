// The focus style: see focus_style.h.
#include "focus_style.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOption>

FocusStyle::FocusStyle(const QString &base_key) : QProxyStyle(base_key) {}

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // Fusion marks a focused button with a one-pixel line a shade off its border, which is
    // easy to miss; the keyboard user needs to find it at a glance.
    if (element == PE_PanelButtonCommand && (option->state & State_HasFocus) &&
        (option->state & State_KeyboardFocusChange)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(option->palette.color(QPalette::Highlight), 2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        painter->restore();
    }
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption *option,
                             QPainter *painter, const QWidget *widget) const
{
    // A selection looks the same whether or not its list has the focus, so nothing shows
    // where Enter or Delete would act. Away from the focus it is drawn muted.
    const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    const auto *view = qobject_cast<const QAbstractItemView *>(widget);
    if (element == CE_ItemViewItem && item && view && (item->state & State_Selected) &&
        !view->hasFocus()) {
        QStyleOptionViewItem muted(*item);
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            const QColor highlight = item->palette.color(group, QPalette::Highlight);
            const QColor base = item->palette.color(group, QPalette::Base);
            // A third of the way from the page to the highlight: clearly selected, clearly
            // not where the keys go.
            const QColor blend = QColor::fromRgbF(
                base.redF() + (highlight.redF() - base.redF()) / 3,
                base.greenF() + (highlight.greenF() - base.greenF()) / 3,
                base.blueF() + (highlight.blueF() - base.blueF()) / 3);
            muted.palette.setColor(group, QPalette::Highlight, blend);
            muted.palette.setColor(group, QPalette::HighlightedText,
                                   item->palette.color(group, QPalette::Text));
        }
        QProxyStyle::drawControl(element, &muted, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

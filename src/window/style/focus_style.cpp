// The focus style: see focus_style.h.
#include "focus_style.h"

#include "row_colours.h"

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
        QPen pen(row_colours::focus_frame(option->palette), 2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        painter->restore();
    }
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    // A selection looks the same whether or not its list has the focus, so nothing shows
    // where Enter or Delete would act. Away from the focus it is drawn muted.
    const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    if (element == CE_ItemViewItem && item && row_colours::is_muted(*item, widget)) {
        QStyleOptionViewItem muted(*item);
        muted.palette = row_colours::muted(item->palette);
        QProxyStyle::drawControl(element, &muted, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

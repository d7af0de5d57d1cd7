// The desktop's own style, with keyboard focus made plain: a focused button gets a strong frame,
// and a list's selection is in full colour only while the list has the focus.
#pragma once

#include <QProxyStyle>

class FocusStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Wraps the style of that key (as QStyleFactory knows it); the desktop's default when empty.
    explicit FocusStyle(const QString &base_key = QString());

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

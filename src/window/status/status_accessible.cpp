// The status bar's accessible interface: see status_accessible.h.
#include "status_accessible.h"

#include <QAccessibleWidget>
#include <QSizeGrip>
#include <QStatusBar>

namespace {

class StatusBarAccessible : public QAccessibleWidget
{
public:
    explicit StatusBarAccessible(QStatusBar *bar) : QAccessibleWidget(bar, QAccessible::StatusBar)
    {}

    int childCount() const override { return static_cast<int>(parts().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> shown = parts();
        return index >= 0 && index < shown.size()
                   ? QAccessible::queryAccessibleInterface(shown.at(index))
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? parts().indexOf(qobject_cast<QWidget *>(child->object())) : -1;
    }

private:
    // The bar's widgets in the order Qt lists them, the grip left out: it is a handle for the
    // mouse, and the window manager's keys resize the window.
    QList<QWidget *> parts() const
    {
        QList<QWidget *> shown;
        for (QObject *child : widget()->children()) {
            auto *part = qobject_cast<QWidget *>(child);
            if (part && !part->isWindow() && !qobject_cast<QSizeGrip *>(part))
                shown << part;
        }
        return shown;
    }
};

QAccessibleInterface *make_interface(const QString &classname, QObject *object)
{
    if (classname != QLatin1String("QStatusBar"))
        return nullptr;
    auto *bar = qobject_cast<QStatusBar *>(object);
    return bar ? new StatusBarAccessible(bar) : nullptr;
}

} // namespace

namespace status_accessible {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&make_interface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace status_accessible

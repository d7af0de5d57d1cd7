// Numbers of accessible objects set aside: see accessible_ids.h.
#include "accessible_ids.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QRect>

namespace {

// Holds a number and nothing else: no object, no parent, never in the tree.
class Placeholder : public QAccessibleInterface
{
public:
    bool isValid() const override { return true; }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }
};

} // namespace

namespace accessible_ids {

void set_aside_last()
{
    // The one set aside before stays taken until the next is: its number, below the new
    // one's, is never handed out again.
    static QAccessible::Id previous = 0;
    const QAccessible::Id taken = QAccessible::registerAccessibleInterface(new Placeholder);
    if (previous != 0)
        QAccessible::deleteAccessibleInterface(previous);
    previous = taken;
}

} // namespace accessible_ids

// What the window tells a screen reader: see announcer.h.
#include "announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QWidget>

namespace {

// The announcer's accessible object: a notification named by the text last said, in the
// window's tree beside its widgets, showing nothing of its own.
class AnnouncementInterface : public QAccessibleObject
{
public:
    explicit AnnouncementInterface(Announcer *announcer)
        : QAccessibleObject(announcer), announcer_(announcer)
    {}

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? announcer_->text() : QString();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(announcer_->window());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

private:
    Announcer *announcer_;
};

QAccessibleInterface *announcement_factory(const QString &class_name, QObject *object)
{
    if (class_name == QLatin1String("Announcer"))
        return new AnnouncementInterface(static_cast<Announcer *>(object));
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget *window) : QObject(window)
{
    static const bool installed = [] {
        QAccessible::installFactory(announcement_factory);
        return true;
    }();
    Q_UNUSED(installed)
    // Its accessible object is made now, before any of the list's cells: a screen reader that
    // keeps a cell's path must never find it handed on to the announcer, as a number given back
    // by a cell that was replaced could be.
    QAccessible::queryAccessibleInterface(this);
    // The focus back in the window: a text that waited is said after what the screen reader
    // says of the focus, from the event loop.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (waiting_ && now && this->window()->isAncestorOf(now))
            QMetaObject::invokeMethod(this, &Announcer::flush, Qt::QueuedConnection);
    });
}

QWidget *Announcer::window() const
{
    return static_cast<QWidget *>(parent());
}

void Announcer::say(const QString &text)
{
    if (text.isEmpty())
        return;
    text_ = waiting_ ? text_ + QLatin1Char(' ') + text : text;
    waiting_ = true;
    flush();
}

void Announcer::flush()
{
    // The window itself active, with the focus in it: a dialog that has just closed may still
    // count as active until the window system gives the window its focus back.
    const QWidget *focus = QApplication::focusWidget();
    if (!waiting_ || QApplication::activeWindow() != window() ||
        QApplication::activeModalWidget() || !focus || !window()->isAncestorOf(focus))
        return;
    waiting_ = false;
    send();
}

void Announcer::send()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

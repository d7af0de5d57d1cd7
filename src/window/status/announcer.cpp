// What the window tells a screen reader: see announcer.h.
#include "announcer.h"

#include "notebook/spoken_text.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace {

// An announcement's accessible object: a notification named by its text, in the status bar's
// tree beside its texts (never counted among its children), showing nothing of its own.
class AnnouncementInterface : public QAccessibleObject
{
public:
    explicit AnnouncementInterface(Announcement *announcement)
        : QAccessibleObject(announcement), announcement_(announcement)
    {}

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? announcement_->text : QString();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(
            static_cast<Announcer *>(announcement_->parent())->status_bar());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

private:
    Announcement *announcement_;
};

QAccessibleInterface *announcement_factory(const QString &class_name, QObject *object)
{
    if (class_name == QLatin1String("Announcement"))
        return new AnnouncementInterface(static_cast<Announcement *>(object));
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget *window, QWidget *status_bar)
    : QObject(window), status_bar_(status_bar)
{
    static const bool installed = [] {
        QAccessible::installFactory(announcement_factory);
        return true;
    }();
    Q_UNUSED(installed)
    for (Announcement *&announcement : announcements_) {
        announcement = new Announcement(this);
        QAccessible::queryAccessibleInterface(announcement);
    }
    // The focus back in the window: a text that waited is said after what the screen reader
    // says of the focus, from the event loop.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (waiting_ && now && this->window()->isAncestorOf(now))
            QMetaObject::invokeMethod(this, &Announcer::flush, Qt::QueuedConnection);
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        if (waiting_ && now && now == this->window()->windowHandle())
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
    const QString spoken = spoken_text::for_the_ear(text);
    text_ = waiting_ ? text_ + QLatin1Char(' ') + spoken : spoken;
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

bool Announcer::has_focus_back(const QWidget *window)
{
    // The window itself active, with the focus in it, as the window system sees it too: after a
    // dialog closes, Qt gives the window its focus back at once, and the window system (and the
    // screen reader with it) only later.
    const QWidget *focus = QApplication::focusWidget();
    return QApplication::activeWindow() == window && !QApplication::activeModalWidget() && focus &&
           window->isAncestorOf(focus) && QGuiApplication::focusWindow() == window->windowHandle();
}

void Announcer::send()
{
    Announcement *announcement = announcements_[next_];
    next_ = (next_ + 1) % announcements_.size();
    announcement->text = text_;
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

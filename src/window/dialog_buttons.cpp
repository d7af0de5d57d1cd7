// The standard buttons' spoken names: see dialog_buttons.h.
#include "dialog_buttons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>

namespace dialog_buttons {

namespace {

// An empty string means the button has no name here and keeps the one it has.
QString spoken(QDialogButtonBox::StandardButton button)
{
    switch (button) {
    case QDialogButtonBox::Yes:
        return QStringLiteral("Да");
    case QDialogButtonBox::No:
        return QStringLiteral("Нет");
    case QDialogButtonBox::Ok:
        return QStringLiteral("ОК");
    case QDialogButtonBox::Cancel:
        return QStringLiteral("Отмена");
    default:
        return QString();
    }
}

// Installed on the application, it is handed the events of all its objects, so the cheap test of
// the type comes before the cast.
class Namer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A box's buttons are all made by the time it shows, as its dialog opens.
        if (event->type() != QEvent::Show)
            return false;
        if (auto *box = qobject_cast<QDialogButtonBox *>(watched)) {
            for (QAbstractButton *button : box->buttons()) {
                const QString name = spoken(box->standardButton(button));
                // A box shown a second time has its names already, and they are not set again.
                if (!name.isEmpty() && button->accessibleName() != name)
                    button->setAccessibleName(name);
            }
        }
        // The event is only watched: returning true would keep the box from getting its own show
        // event.
        return false;
    }
};

} // namespace

// Needs the application object to exist. Each call adds one more filter, which Qt drops from the
// application when owner deletes it.
void install(QObject *owner)
{
    qApp->installEventFilter(new Namer(owner));
}

} // namespace dialog_buttons

// What the window tells a screen reader without moving the focus: the result of a command or a
// search, spoken as a notification. An object of the accessibility tree only, never a widget:
// nothing shows, nothing takes the focus, and sighted use is unchanged.
#pragma once

#include <QObject>
#include <QString>

class Announcer : public QObject
{
    Q_OBJECT

public:
    // A child of window, whose accessible object it stands beside.
    explicit Announcer(QWidget *window);

    // Has text spoken now. Screen readers (Orca among them) speak a notification by its name
    // when it is shown; a changed name or description alone reaches them from Qt 5 as an
    // object rather than text and is dropped. While the window is not the active one (a
    // question of the command is still closing), the text waits: the screen reader would cut
    // it short with what it says of the focus coming back. It is said with the next text, or
    // by flush().
    void say(const QString &text);

    // Says a text still waiting, once the window is active again.
    void flush();

    // The last text said or waiting to be said.
    QString text() const { return text_; }

    QWidget *window() const;

private:
    void send();

    QString text_;
    bool waiting_ = false;
};

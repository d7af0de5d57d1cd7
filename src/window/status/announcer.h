// What the window tells a screen reader without moving the focus: the result of a command or a
// search, spoken as a notification of the status bar. An object of the accessibility tree
// only, never a widget: nothing shows, nothing takes the focus, and sighted use is unchanged.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstddef>

// One thing said, as its own accessible object: a screen reader reads a notification's name
// when it comes to the event, maybe after the next text was said, so each keeps its own.
class Announcement : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    QString text;
};

class Announcer : public QObject
{
    Q_OBJECT

public:
    // A child of window. Its notifications belong to status_bar: Orca says «уведомление» before
    // a notification's text unless it comes from a status bar.
    Announcer(QWidget *window, QWidget *status_bar);

    // Has text spoken now, in the words a Russian voice says it (spoken_text::for_the_ear). Screen
    // readers (Orca among them) speak a notification by its name when it is shown; a changed name
    // or description alone reaches them from Qt 5 as an object rather than text and is dropped.
    // While the window is not the active one (a question of the command is still closing), the text
    // waits: the screen reader would cut it short with what it says of the focus coming back. It is
    // said with the next text, or by flush().
    void say(const QString &text);

    // Says a text still waiting, once the window is active again.
    void flush();

    // The last text said or waiting to be said, as it is said.
    QString text() const { return text_; }

    QWidget *window() const;
    QWidget *status_bar() const { return status_bar_; }

    // Whether window is in front with the focus in it, for Qt and for the window system alike.
    static bool has_focus_back(const QWidget *window);

private:
    void send();

    QWidget *status_bar_;
    QString text_;
    bool waiting_ = false;
    // Made with the announcer, before any of the list's cells, and used in turn: a screen
    // reader that keeps a cell's path must never find it handed on to an announcement, as a
    // number given back by a cell that was replaced could be.
    std::array<Announcement *, 4> announcements_{};
    std::size_t next_ = 0;
};

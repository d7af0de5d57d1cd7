// How much text another program offers for a paste or a drop, learned from the display server
// before its bytes are taken: Qt's QMimeData::data() reads a whole X selection or Wayland pipe
// before anyone sees its size, and waits for an owner that doesn't answer again for each format.
// Here the X server says a selection's size before its data (an INCR transfer is counted as
// it comes and left past the bound), a Wayland offer is read up to the bound and closed, and
// the whole paste shares one wait.
#pragma once

#include <chrono>
#include <functional>

class QByteArray;

namespace offered_text {

// Where the text comes from: the clipboard (Ctrl+V, the menu), X11's selection (the middle
// button), or the drag being dropped.
enum class Source { clipboard, selection, drop };

enum class Size {
    fits,       // every text form is within the bound, or there is no text: Qt may read it
    too_large,  // some text form is larger than the bound
    unanswered, // the other program didn't hand its text over in time, or stopped partway
    unknown,    // no way to ask here (another platform, or the text is the program's own)
};

// The longest a paste waits for the program that offers the text.
constexpr std::chrono::milliseconds longest_wait{2000};

// Measures the text forms source offers against bound bytes, taking at most about bound bytes
// and waiting at most longest_wait for all of them together. The wait cursor shows once the
// other program is slow to answer.
Size measure(Source source, long long bound);

// Whether a format named so is text as a field reads it: what QMimeData's text() and html()
// and QTextEdit read, under the names X and Wayland clients give them.
bool is_text_form(const QByteArray &name);

// One paste's wait on the program that offers the text, shared by all its questions.
class Wait
{
public:
    using Clock = std::chrono::steady_clock;

    // slow is called once, when the other program has kept the paste waiting for a moment.
    Wait(Clock::time_point deadline, std::function<void()> slow);

    // Waits until fd can be read; false once the deadline has passed.
    bool until_readable(int fd);

private:
    Clock::time_point deadline_;
    std::function<void()> slow_;
    bool told_slow_ = false;
};

} // namespace offered_text

// The size of an X selection before its bytes: see x11_selection.h.
//
// Qt's own connection can't be used for this: its reader thread takes every event that comes
// on it, and a selection's answer is an event. So the program keeps a second connection to the
// same X server, and asks on a new window of it for each paste; a window that gave up on an
// owner is destroyed, so that owner's late answers go nowhere.
#include "x11_selection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>
#include <xcb/xcb.h>

namespace x11_selection {

using offered_text::Size;

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

// The most targets read from an owner's list: far more than any program offers.
constexpr std::uint32_t most_targets = 1024;

// The program's second connection to Qt's X server, opened at the first paste.
class Server
{
public:
    static Server *get()
    {
        static std::unique_ptr<Server> server = open();
        return server && !xcb_connection_has_error(server->connection_) ? server.get() : nullptr;
    }

    ~Server() { xcb_disconnect(connection_); }

    xcb_connection_t *connection() const { return connection_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char *name)
    {
        auto found = atoms_.find(name);
        if (found != atoms_.end())
            return found->second;
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name),
            nullptr));
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        atoms_.emplace(name, atom);
        return atom;
    }

    bool is_text(xcb_atom_t target)
    {
        auto found = text_.find(target);
        if (found != text_.end())
            return found->second;
        Reply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, target), nullptr));
        const bool text = reply && offered_text::is_text_form(
                                       QByteArray(xcb_get_atom_name_name(reply.get()),
                                                  xcb_get_atom_name_name_length(reply.get())));
        text_.emplace(target, text);
        return text;
    }

private:
    Server(xcb_connection_t *connection, xcb_window_t root) : connection_(connection), root_(root)
    {}

    static std::unique_ptr<Server> open()
    {
        // The display Qt opened, which -display may have named instead of DISPLAY.
        QByteArray name;
        if (QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface())
            if (auto *display = static_cast<Display *>(
                    native->nativeResourceForIntegration(QByteArrayLiteral("display"))))
                name = XDisplayString(display);
        int screen_number = 0;
        xcb_connection_t *connection =
            xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screen_number);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return nullptr;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screen_number && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem == 0) {
            xcb_disconnect(connection);
            return nullptr;
        }
        return std::unique_ptr<Server>(new Server(connection, screens.data->root));
    }

    xcb_connection_t *connection_;
    xcb_window_t root_;
    std::unordered_map<std::string, xcb_atom_t> atoms_;
    std::unordered_map<xcb_atom_t, bool> text_;
};

// One paste's questions to the owner of a selection, on a window made for them.
class Request
{
public:
    Request(Server &server, xcb_atom_t selection, offered_text::Wait &wait)
        : server_(server), c_(server.connection()), window_(xcb_generate_id(c_)),
          selection_(selection), property_(server.atom("_NOTES_SELECTION")), wait_(wait)
    {
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, server.root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
    }

    ~Request()
    {
        xcb_destroy_window(c_, window_);
        xcb_flush(c_);
    }

    Size measure(long long bound)
    {
        std::vector<xcb_atom_t> targets;
        switch (targets_offered(targets)) {
        case Answer::timed_out:
            return Size::unanswered;
        case Answer::refused:
            // An owner that lists nothing may still give the usual forms.
            for (const char *name : {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain",
                                     "STRING", "text/uri-list"})
                targets.push_back(server_.atom(name));
            break;
        case Answer::value:
            break;
        }
        for (xcb_atom_t target : targets) {
            if (!server_.is_text(target))
                continue;
            const Size size = measure(target, bound);
            if (size != Size::fits)
                return size;
        }
        return Size::fits;
    }

private:
    enum class Answer { value, refused, timed_out };

    // The next event of this request's window, or nothing once the deadline has passed.
    Reply<xcb_generic_event_t> next_event()
    {
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(c_)) {
                Reply<xcb_generic_event_t> owned(event);
                const int type = event->response_type & 0x7f;
                if ((type == XCB_SELECTION_NOTIFY &&
                     reinterpret_cast<xcb_selection_notify_event_t *>(event)->requestor ==
                         window_) ||
                    (type == XCB_PROPERTY_NOTIFY &&
                     reinterpret_cast<xcb_property_notify_event_t *>(event)->window == window_))
                    return owned;
            }
            if (xcb_connection_has_error(c_) || !wait_.until_readable(xcb_get_file_descriptor(c_)))
                return nullptr;
        }
    }

    // Asks the owner for the selection as target and waits for its answer.
    Answer convert(xcb_atom_t target)
    {
        xcb_convert_selection(c_, window_, selection_, target, property_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        while (Reply<xcb_generic_event_t> event = next_event()) {
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                continue;
            auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event.get());
            return notify->property == XCB_ATOM_NONE ? Answer::refused : Answer::value;
        }
        return Answer::timed_out;
    }

    Reply<xcb_get_property_reply_t> property(bool remove, std::uint32_t longs)
    {
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
            c_,
            xcb_get_property(c_, remove, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, longs),
            nullptr));
    }

    Answer targets_offered(std::vector<xcb_atom_t> &targets)
    {
        const Answer answer = convert(server_.atom("TARGETS"));
        if (answer != Answer::value)
            return answer;
        Reply<xcb_get_property_reply_t> list = property(true, most_targets);
        if (!list || list->type != XCB_ATOM_ATOM || list->format != 32)
            return Answer::refused;
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(list.get()));
        targets.assign(atoms, atoms + xcb_get_property_value_length(list.get()) / 4);
        return Answer::value;
    }

    // The size of the selection as target, learned before its bytes: the X server tells how
    // many bytes a property holds without sending them; an incremental transfer is counted
    // chunk by chunk and left once past bound.
    Size measure(xcb_atom_t target, long long bound)
    {
        switch (convert(target)) {
        case Answer::timed_out:
            return Size::unanswered;
        case Answer::refused:
            return Size::fits;
        case Answer::value:
            break;
        }
        Reply<xcb_get_property_reply_t> head = property(false, 0);
        if (!head)
            return Size::unanswered;
        if (head->type != server_.atom("INCR")) {
            xcb_delete_property(c_, window_, property_);
            return head->bytes_after > bound ? Size::too_large : Size::fits;
        }
        // The value of INCR is a lower bound of the whole size; taking it away asks for the
        // first chunk.
        Reply<xcb_get_property_reply_t> incr = property(true, 1);
        if (!incr)
            return Size::unanswered;
        if (xcb_get_property_value_length(incr.get()) >= 4) {
            std::uint32_t at_least = 0;
            std::memcpy(&at_least, xcb_get_property_value(incr.get()), 4);
            if (at_least > bound)
                return Size::too_large;
        }
        xcb_flush(c_);
        long long received = 0;
        while (Reply<xcb_generic_event_t> event = next_event()) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event.get());
            if (change->atom != property_ || change->state != XCB_PROPERTY_NEW_VALUE)
                continue;
            Reply<xcb_get_property_reply_t> chunk = property(false, 0);
            if (!chunk)
                return Size::unanswered;
            if (chunk->bytes_after == 0) {
                xcb_delete_property(c_, window_, property_);
                return Size::fits;
            }
            received += chunk->bytes_after;
            if (received > bound)
                return Size::too_large;
            // Read with the property taken away, which asks for the next chunk; the bytes
            // themselves are Qt's to read once the whole is known to fit.
            property(true, (chunk->bytes_after + 3) / 4);
            xcb_flush(c_);
        }
        // The owner stopped partway: nothing of it is pasted.
        return Size::unanswered;
    }

    Server &server_;
    xcb_connection_t *c_;
    xcb_window_t window_;
    xcb_atom_t selection_;
    xcb_atom_t property_;
    offered_text::Wait &wait_;
};

} // namespace

bool available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && Server::get();
}

Size measure(const char *selection, long long bound, offered_text::Wait &wait)
{
    Server *server = Server::get();
    if (!server)
        return Size::unknown;
    const xcb_atom_t atom = server->atom(selection);
    xcb_connection_t *c = server->connection();
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return Size::fits;
    return Request(*server, atom, wait).measure(bound);
}

} // namespace x11_selection

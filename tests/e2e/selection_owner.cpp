// Another X client offering text, for the paste tests: it owns CLIPBOARD or PRIMARY (or, as a
// drag's source, XdndSelection) and answers each request for text the way it is told to, with
// bytes it makes as it sends them, so that 4 GB cost it no memory.
//
//   selection_owner SELECTION MODE [SIZE [DECLARED]] [--text TEXT [--repeat N]]
//                   [--type TARGET] [--drag WINDOW X Y]
//
// MODE: exact   the whole text in one property, its size known to the requestor at once;
//       incr    the INCR protocol, announcing DECLARED (default SIZE) and sending SIZE bytes in
//               64 KB chunks;
//       slow    INCR at 1 KB a second;
//       stop    INCR that stops after its first chunk;
//       silent  owns the selection and never answers.
// The text is TEXT (UTF-8), N times over, when given, else SIZE bytes of 'x', offered as
// UTF8_STRING, text/plain;charset=utf-8, text/plain and STRING, or as TARGET alone. It prints
// "ready" once it owns the selection (after the drop, for a drag) and exits when it loses it, after
// the drag's end, or after a minute.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *c;
xcb_window_t window;

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

struct Options
{
    std::string selection;
    std::string mode;
    unsigned long long size = 0;
    unsigned long long declared = 0;
    std::string text;
    bool has_text = false;
    std::string type;
    xcb_window_t drag_target = 0;
    int drag_x = 0, drag_y = 0;
};

// The bytes at offset, count of them, of the offered text.
std::string bytes_at(const Options &options, unsigned long long offset, std::size_t count)
{
    if (options.has_text)
        return options.text.substr(std::size_t(offset), count);
    return std::string(std::size_t(std::min<unsigned long long>(count, options.size - offset)),
                       'x');
}

// An incremental transfer under way to one requestor's property.
struct Transfer
{
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_atom_t type;
    unsigned long long sent = 0;
    bool done = false;
    std::chrono::steady_clock::time_point next; // slow mode: when the next chunk may go
    bool waiting = false;                       // the requestor took the last chunk
};

void send_notify(const xcb_selection_request_event_t *request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = property;
    xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&notify));
}

void send_client_message(xcb_window_t to, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1,
                         std::uint32_t d2, std::uint32_t d3, std::uint32_t d4)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to;
    message.type = type;
    message.data.data32[0] = d0;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    message.data.data32[4] = d4;
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: selection_owner SELECTION MODE [SIZE [DECLARED]] "
                             "[--text TEXT] [--drag WINDOW X Y]\n");
        return 2;
    }
    Options options;
    options.selection = argv[1];
    options.mode = argv[2];
    std::vector<std::string> numbers;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--text" && i + 1 < argc) {
            options.text = argv[++i];
            options.has_text = true;
        } else if (arg == "--type" && i + 1 < argc) {
            options.type = argv[++i];
        } else if (arg == "--repeat" && i + 1 < argc) {
            const std::string once = options.text;
            for (int times = std::atoi(argv[++i]); times > 1; --times)
                options.text += once;
        } else if (arg == "--drag" && i + 3 < argc) {
            options.drag_target = xcb_window_t(std::strtoul(argv[i + 1], nullptr, 0));
            options.drag_x = std::atoi(argv[i + 2]);
            options.drag_y = std::atoi(argv[i + 3]);
            i += 3;
        } else {
            numbers.push_back(arg);
        }
    }
    if (!numbers.empty())
        options.size = std::strtoull(numbers[0].c_str(), nullptr, 10);
    if (options.has_text)
        options.size = options.text.size();
    options.declared =
        numbers.size() > 1 ? std::strtoull(numbers[1].c_str(), nullptr, 10) : options.size;

    int screen_number = 0;
    c = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "selection_owner: no X server\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen_number; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);

    const bool drag = options.drag_target != 0;
    const xcb_atom_t selection = atom(drag ? "XdndSelection" : options.selection.c_str());
    const xcb_atom_t targets_atom = atom("TARGETS");
    const xcb_atom_t incr_atom = atom("INCR");
    const std::vector<xcb_atom_t> text_targets = {
        atom("UTF8_STRING"), atom("text/plain;charset=utf-8"), atom("text/plain"), XCB_ATOM_STRING};
    xcb_set_selection_owner(c, window, selection, XCB_CURRENT_TIME);
    xcb_flush(c);

    const xcb_atom_t xdnd_enter = atom("XdndEnter"), xdnd_position = atom("XdndPosition"),
                     xdnd_status = atom("XdndStatus"), xdnd_drop = atom("XdndDrop"),
                     xdnd_leave = atom("XdndLeave"), xdnd_finished = atom("XdndFinished"),
                     xdnd_copy = atom("XdndActionCopy");
    if (drag) {
        send_client_message(options.drag_target, xdnd_enter, window, 5u << 24, text_targets[0],
                            text_targets.size() > 1 ? text_targets[1] : 0,
                            text_targets.size() > 2 ? text_targets[2] : 0);
        send_client_message(options.drag_target, xdnd_position, window, 0,
                            std::uint32_t(options.drag_x << 16 | options.drag_y), XCB_CURRENT_TIME,
                            xdnd_copy);
        xcb_flush(c);
    } else {
        std::printf("ready\n");
        std::fflush(stdout);
    }

    const std::size_t chunk = options.mode == "slow" ? 1024 : 64 * 1024;
    std::map<std::pair<xcb_window_t, xcb_atom_t>, Transfer> transfers;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const auto send_chunk = [&](Transfer &transfer) {
        const std::string bytes =
            transfer.sent < options.size ? bytes_at(options, transfer.sent, chunk) : std::string();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property,
                            transfer.type, 8, std::uint32_t(bytes.size()), bytes.data());
        transfer.sent += bytes.size();
        transfer.done = bytes.empty();
        transfer.waiting = false;
        xcb_flush(c);
    };

    while (std::chrono::steady_clock::now() < until) {
        // Slow transfers send their next chunk on time.
        const auto now = std::chrono::steady_clock::now();
        for (auto &[key, transfer] : transfers)
            if (transfer.waiting && now >= transfer.next)
                send_chunk(transfer);
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                return 1;
            pollfd socket{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&socket, 1, 50);
            continue;
        }
        const int type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            std::free(event);
            return 0;
        }
        if (type == XCB_CLIENT_MESSAGE) {
            auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (message->type == xdnd_status) {
                if (message->data.data32[1] & 1) {
                    send_client_message(options.drag_target, xdnd_drop, window, 0, XCB_CURRENT_TIME,
                                        0, 0);
                    std::printf("ready\n");
                } else {
                    send_client_message(options.drag_target, xdnd_leave, window, 0, 0, 0, 0);
                    std::printf("refused\n");
                }
                std::fflush(stdout);
                xcb_flush(c);
            } else if (message->type == xdnd_finished) {
                std::free(event);
                return 0;
            }
        } else if (type == XCB_SELECTION_REQUEST && options.mode != "silent") {
            auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
            const xcb_atom_t property =
                request->property == XCB_ATOM_NONE ? request->target : request->property;
            const bool text = std::find(text_targets.begin(), text_targets.end(),
                                        request->target) != text_targets.end();
            if (request->target == targets_atom) {
                std::vector<xcb_atom_t> list = text_targets;
                list.insert(list.begin(), targets_atom);
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                    XCB_ATOM_ATOM, 32, std::uint32_t(list.size()), list.data());
                send_notify(request, property);
            } else if (!text) {
                send_notify(request, XCB_ATOM_NONE);
            } else if (options.mode == "exact") {
                const std::string bytes = bytes_at(options, 0, std::size_t(options.size));
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                    request->target, 8, std::uint32_t(bytes.size()), bytes.data());
                send_notify(request, property);
            } else {
                // INCR: the requestor's window tells of each chunk it takes.
                const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, &events);
                const std::uint32_t declared =
                    std::uint32_t(std::min<unsigned long long>(options.declared, 0xffffffffu));
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                    incr_atom, 32, 1, &declared);
                send_notify(request, property);
                Transfer transfer{
                    request->requestor, property, request->target, 0, false, {}, false};
                transfers[{request->requestor, property}] = transfer;
            }
            xcb_flush(c);
        } else if (type == XCB_PROPERTY_NOTIFY) {
            auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event);
            auto found = transfers.find({change->window, change->atom});
            if (found != transfers.end() && change->state == XCB_PROPERTY_DELETE) {
                Transfer &transfer = found->second;
                if (transfer.done) {
                    transfers.erase(found);
                } else if (options.mode == "stop" && transfer.sent > 0) {
                    // Stopped partway: nothing more ever comes.
                } else if (options.mode == "slow" && transfer.sent > 0) {
                    transfer.waiting = true;
                    transfer.next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                } else {
                    send_chunk(transfer);
                }
            }
        }
        std::free(event);
    }
    return 0;
}

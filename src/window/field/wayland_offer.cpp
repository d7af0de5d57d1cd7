// The size of a Wayland offer before its bytes: see wayland_offer.h.
//
// qtwayland reads an offer's pipe to its end, on the GUI thread, once for each format asked.
// The program's own data device hears of the same offers (the compositor sends each offer to
// every data device of the focused client) on an event queue of its own, which Qt's event
// thread fills as it reads the display and which is dispatched here only when a paste asks.
#include "wayland_offer.h"

#include "primary-selection-unstable-v1-client-protocol.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace wayland_offer {

using offered_text::Size;
using offered_text::Source;

namespace {

// An offer of either protocol: the clipboard's and a drag's (wl_data_offer), or the middle
// button's selection (zwp_primary_selection_offer_v1).
struct Offer
{
    // Held as the common wl_proxy of both protocols, so one map can keep either kind; primary says
    // which type to cast it back to before a request.
    wl_proxy *proxy = nullptr;
    bool primary = false;
    std::vector<QByteArray> types;
};

// A child of the application, so that it goes before Qt's display connection does.
class Device : public QObject
{
public:
    // Returned by reference so that start() can fill the pointer and the destructor can empty it.
    // After the device goes, available() answers false instead of reaching a deleted object.
    static Device *&instance()
    {
        static Device *device = nullptr;
        return device;
    }

    static Device *make()
    {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            return nullptr;
        QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
        if (!native)
            return nullptr;
        auto *display = static_cast<wl_display *>(
            native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
        auto *seat = static_cast<wl_seat *>(
            native->nativeResourceForIntegration(QByteArrayLiteral("wl_seat")));
        // Both come from Qt's own connection: the device shares Qt's display and seat and opens no
        // connection of its own.
        if (!display || !seat)
            return nullptr;
        auto *device = new Device(display);
        // Deleting a half-bound device works because the destructor tests each protocol object for
        // null before destroying it.
        if (!device->bind(seat)) {
            delete device;
            return nullptr;
        }
        return device;
    }

    ~Device() override
    {
        instance() = nullptr;
        // Proxies go first, the wrapper after them and the queue last: libwayland wants no proxy
        // left attached to a queue when it is destroyed.
        for (auto &[proxy, offer] : offers_)
            destroy(offer);
        if (device_)
            wl_data_device_destroy(device_);
        if (manager_)
            wl_data_device_manager_destroy(manager_);
        if (primary_device_)
            zwp_primary_selection_device_v1_destroy(primary_device_);
        if (primary_manager_)
            zwp_primary_selection_device_manager_v1_destroy(primary_manager_);
        if (registry_)
            wl_registry_destroy(registry_);
        wl_proxy_wrapper_destroy(wrapper_);
        wl_event_queue_destroy(queue_);
    }

    // The clipboard and a drop need only the data device, which bind() insists on; the selection
    // needs the optional primary protocol as well.
    bool has(Source source) const { return source != Source::selection || primary_device_; }

    // Takes in what the compositor has said since the last paste.
    void catch_up() { wl_display_roundtrip_queue(display_, queue_); }

    // Null when the slot is empty, as with a cleared clipboard. The pointer leads into offers_,
    // where a later dispatch of the queue may erase the entry, so it is asked for after
    // catch_up().
    const Offer *offer(Source source) const
    {
        const wl_proxy *kept = source == Source::drop        ? drag_
                               : source == Source::selection ? primary_
                                                             : clipboard_;
        auto found = offers_.find(kept);
        return kept && found != offers_.end() ? &found->second : nullptr;
    }

    // Has the other program write offer as type into fd.
    void receive(const Offer &offer, const QByteArray &type, int fd)
    {
        if (offer.primary)
            zwp_primary_selection_offer_v1_receive(
                reinterpret_cast<zwp_primary_selection_offer_v1 *>(offer.proxy), type.constData(),
                fd);
        else
            wl_data_offer_receive(reinterpret_cast<wl_data_offer *>(offer.proxy), type.constData(),
                                  fd);
        // Sends the request now: the wait that follows polls only the pipe, and a request still in
        // the client's buffer would leave the other program unasked until the deadline.
        wl_display_flush(display_);
    }

private:
    explicit Device(wl_display *display)
        : QObject(QCoreApplication::instance()), display_(display),
          queue_(wl_display_create_queue(display)),
          wrapper_(static_cast<wl_display *>(wl_proxy_create_wrapper(display)))
    {
        // Proxies made through the wrapper are on this queue from birth, and so are those made
        // from them: registry, managers, devices, offers. Moving a proxy after its creation would
        // leave a moment in which its first events could land on Qt's queue.
        wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper_), queue_);
    }

    // Takes two round trips: the first brings the compositor's globals, from which the managers
    // are bound, the second the first events of the devices made from them. False means there is
    // no data device manager; a missing primary manager only leaves the selection unsupported.
    bool bind(wl_seat *seat)
    {
        registry_ = wl_display_get_registry(wrapper_);
        // The listener tables are static because libwayland keeps the pointer to them, not a copy,
        // for as long as the proxy lives.
        static const wl_registry_listener registry_listener = {
            [](void *data, wl_registry *registry, std::uint32_t name, const char *interface,
               std::uint32_t) {
                auto *self = static_cast<Device *>(data);
                // The first global of the name is taken; a second would otherwise overwrite the
                // pointer and leave the earlier proxy undestroyed.
                if (!self->manager_ &&
                    std::strcmp(interface, wl_data_device_manager_interface.name) == 0)
                    self->manager_ = static_cast<wl_data_device_manager *>(
                        wl_registry_bind(registry, name, &wl_data_device_manager_interface, 1));
                if (!self->primary_manager_ &&
                    std::strcmp(interface,
                                zwp_primary_selection_device_manager_v1_interface.name) == 0)
                    self->primary_manager_ =
                        static_cast<zwp_primary_selection_device_manager_v1 *>(wl_registry_bind(
                            registry, name, &zwp_primary_selection_device_manager_v1_interface, 1));
            },
            [](void *, wl_registry *, std::uint32_t) {},
        };
        wl_registry_add_listener(registry_, &registry_listener, this);
        wl_display_roundtrip_queue(display_, queue_);
        if (!manager_)
            return false;

        device_ = wl_data_device_manager_get_data_device(manager_, seat);
        // Only the first entry is called: the manager is bound at version 1, its devices and
        // offers inherit that, and the other two events came in version 3. They are filled so that
        // the table has no null entry.
        static const wl_data_offer_listener offer_listener = {
            [](void *data, wl_data_offer *offer, const char *type) {
                static_cast<Device *>(data)->typed(reinterpret_cast<wl_proxy *>(offer), type);
            },
            [](void *, wl_data_offer *, std::uint32_t) {},
            [](void *, wl_data_offer *, std::uint32_t) {},
        };
        static const wl_data_device_listener device_listener = {
            // data_offer: a new offer, whose types follow.
            [](void *data, wl_data_device *, wl_data_offer *offer) {
                auto *self = static_cast<Device *>(data);
                // The offer is in no slot yet. Its types come next, then the enter or selection
                // event that puts it in one, so the entry must exist before typed() adds to it.
                self->offers_[reinterpret_cast<wl_proxy *>(offer)] = {
                    reinterpret_cast<wl_proxy *>(offer), false, {}};
                wl_data_offer_add_listener(offer, &offer_listener, self);
            },
            // enter: a drag comes over the window. Its offer is kept past the drop and the
            // drag's leave, for the drop's paste to read.
            [](void *data, wl_data_device *, std::uint32_t, wl_surface *, wl_fixed_t, wl_fixed_t,
               wl_data_offer *offer) {
                auto *self = static_cast<Device *>(data);
                self->keep(self->drag_, reinterpret_cast<wl_proxy *>(offer));
            },
            [](void *, wl_data_device *) {},
            [](void *, wl_data_device *, std::uint32_t, wl_fixed_t, wl_fixed_t) {},
            [](void *, wl_data_device *) {},
            // selection: the clipboard's offer, or none.
            [](void *data, wl_data_device *, wl_data_offer *offer) {
                auto *self = static_cast<Device *>(data);
                self->keep(self->clipboard_, reinterpret_cast<wl_proxy *>(offer));
            },
        };
        wl_data_device_add_listener(device_, &device_listener, this);

        if (primary_manager_) {
            primary_device_ =
                zwp_primary_selection_device_manager_v1_get_device(primary_manager_, seat);
            static const zwp_primary_selection_offer_v1_listener primary_offer_listener = {
                [](void *data, zwp_primary_selection_offer_v1 *offer, const char *type) {
                    static_cast<Device *>(data)->typed(reinterpret_cast<wl_proxy *>(offer), type);
                },
            };
            static const zwp_primary_selection_device_v1_listener primary_listener = {
                [](void *data, zwp_primary_selection_device_v1 *,
                   zwp_primary_selection_offer_v1 *offer) {
                    auto *self = static_cast<Device *>(data);
                    self->offers_[reinterpret_cast<wl_proxy *>(offer)] = {
                        reinterpret_cast<wl_proxy *>(offer), true, {}};
                    zwp_primary_selection_offer_v1_add_listener(offer, &primary_offer_listener,
                                                                self);
                },
                [](void *data, zwp_primary_selection_device_v1 *,
                   zwp_primary_selection_offer_v1 *offer) {
                    auto *self = static_cast<Device *>(data);
                    self->keep(self->primary_, reinterpret_cast<wl_proxy *>(offer));
                },
            };
            zwp_primary_selection_device_v1_add_listener(primary_device_, &primary_listener, this);
        }
        // The listeners are in place before this dispatch, since libwayland drops events for a
        // proxy that has none.
        wl_display_roundtrip_queue(display_, queue_);
        return true;
    }

    // Copies the name into a QByteArray: libwayland's string lasts only for the callback.
    void typed(wl_proxy *proxy, const char *type) { offers_[proxy].types.emplace_back(type); }

    static void destroy(const Offer &offer)
    {
        if (offer.primary)
            zwp_primary_selection_offer_v1_destroy(
                reinterpret_cast<zwp_primary_selection_offer_v1 *>(offer.proxy));
        else
            wl_data_offer_destroy(reinterpret_cast<wl_data_offer *>(offer.proxy));
    }

    // Keeps offer in slot and lets go of every offer no slot holds now.
    void keep(wl_proxy *&slot, wl_proxy *offer)
    {
        // The slot is one of clipboard_, drag_ and primary_, and is set before the sweep so that
        // the new offer survives it. With A in clipboard_ and B in drag_, a new clipboard offer C
        // replaces A, which is destroyed, while B stays. A null offer just empties the slot.
        slot = offer;
        for (auto it = offers_.begin(); it != offers_.end();) {
            if (it->first != clipboard_ && it->first != drag_ && it->first != primary_) {
                destroy(it->second);
                it = offers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    wl_display *display_;
    wl_event_queue *queue_;
    wl_display *wrapper_;
    wl_registry *registry_ = nullptr;
    wl_data_device_manager *manager_ = nullptr;
    wl_data_device *device_ = nullptr;
    zwp_primary_selection_device_manager_v1 *primary_manager_ = nullptr;
    zwp_primary_selection_device_v1 *primary_device_ = nullptr;
    std::map<const wl_proxy *, Offer> offers_;
    wl_proxy *clipboard_ = nullptr;
    wl_proxy *drag_ = nullptr;
    wl_proxy *primary_ = nullptr;
};

struct Descriptor
{
    explicit Descriptor(int fd = -1) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    // A copy would close the same descriptor twice, the second time perhaps one opened since under
    // the same number.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd;
};

// Receives offer as type and reads it, its bytes thrown away, until its end or past bound.
Size measure_type(Device &device, const Offer &offer, const QByteArray &type, long long bound,
                  offered_text::Wait &wait)
{
    int ends[2];
    // Non-blocking, so that an empty pipe gives EAGAIN and the waiting is left to wait, with its
    // deadline. Failure here gives unknown, and paste_guard then judges the size in memory.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return Size::unknown;
    const Descriptor reading(ends[0]);
    {
        // Closed at the end of this block: while this process held a writing end, the read below
        // would never see the end of the data.
        const Descriptor writing(ends[1]);
        device.receive(offer, type, writing.fd);
    }
    long long received = 0;
    char bytes[64 * 1024];
    for (;;) {
        const ssize_t read_now = read(reading.fd, bytes, sizeof bytes);
        if (read_now == 0)
            return Size::fits;
        if (read_now > 0) {
            received += read_now;
            // Exactly bound bytes still fit. With a bound of 100000 and full reads, 65536 passes
            // and 131072 is too large, so at most one buffer is taken past the bound. Returning
            // closes the reading end, which stops the transfer.
            if (received > bound)
                return Size::too_large;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return Size::unanswered;
        // Also true when the writer has closed its end, as poll reports the hang-up; the next read
        // then returns 0 and the type fits.
        if (!wait.until_readable(reading.fd))
            return Size::unanswered;
    }
}

} // namespace

void start()
{
    // Repeated calls keep the one device. When make() gave null, the next call tries again.
    if (!Device::instance())
        Device::instance() = Device::make();
}

bool available(Source source)
{
    return Device::instance() && Device::instance()->has(source);
}

Size measure(Source source, long long bound, offered_text::Wait &wait)
{
    Device *device = Device::instance();
    if (!device || !device->has(source))
        return Size::unknown;
    // The offers seen so far may be stale, as this queue is dispatched only here once bind() is
    // done. It must come before offer(), since it can destroy the offers it replaces.
    device->catch_up();
    const Offer *offer = device->offer(source);
    if (!offer)
        return Size::fits;
    // The offer may go while a type is read: the compositor's next offer replaces it.
    const Offer kept = *offer;
    // The bound is for each type alone, not their sum: two forms of 60 bytes fit a bound of 100.
    // The wait is shared, so time spent on one type is gone for the next, and the first type that
    // doesn't fit ends the questions.
    for (const QByteArray &type : kept.types) {
        if (!offered_text::is_text_form(type))
            continue;
        const Size size = measure_type(*device, kept, type, bound, wait);
        if (size != Size::fits)
            return size;
    }
    return Size::fits;
}

} // namespace wayland_offer

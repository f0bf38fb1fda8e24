// SPDX-License-Identifier: GPL-3.0-or-later
/* An X selection read whole. The request names a property of a small window of this call's own;
   the owner answers with a SelectionNotify. A text too large for one property comes as the type
   INCR: deleting the property asks for the first piece, each piece arrives as a new value of
   the property (PropertyNotify) and is deleted in turn, and an empty piece ends the text. Every
   wait polls the connection with a deadline, so a silent owner costs at most the timeout. */
#include "platform/selection_os.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>

namespace {

struct DisplayClose {
    void operator()(Display *display) const { XCloseDisplay(display); }
};

using Clock = std::chrono::steady_clock;

// The next event for window of the type wanted (and, for a property, of that property's new
// value) before the deadline; false when none came.
bool wait_for(Display *display, Window window, int type, Atom property, Clock::time_point end,
              XEvent &event)
{
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (event.type != type || event.xany.window != window) continue;
            if (type == PropertyNotify &&
                (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue))
                continue;
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (poll(&connection, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            return false;
    }
}

struct Piece {
    Atom type = None;
    int format = 0;
    std::string bytes;
    bool read = false;
};

// The property's whole value, deleted once read (which asks an incremental owner for more).
Piece take_property(Display *display, Window window, Atom property)
{
    Piece piece;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 0x1fffffff, True, AnyPropertyType,
                           &piece.type, &piece.format, &count, &after, &data) != Success)
        return piece;
    const size_t unit = piece.format == 32 ? sizeof(long) : piece.format == 16 ? 2 : 1;
    if (data) {
        piece.bytes.assign(reinterpret_cast<const char *>(data), count * unit);
        XFree(data);
    }
    piece.read = after == 0;
    return piece;
}

int hand_out(const std::string &text, char **out, size_t *length)
{
    *out = static_cast<char *>(std::malloc(text.size() + 1));
    if (!*out) return OS_SELECTION_NONE;
    std::memcpy(*out, text.data(), text.size());
    (*out)[text.size()] = '\0';
    *length = text.size();
    return OS_SELECTION_READ;
}

}  // namespace

int os_selection_readtext(const char *selection, size_t max, int timeout_ms, char **out,
                          size_t *length) noexcept
{
    return os_selection_read(selection, "UTF8_STRING", max, timeout_ms, out, length);
}

int os_selection_read(const char *selection, const char *target_name, size_t max, int timeout_ms,
                      char **out, size_t *length) noexcept
{
    if (!selection || !target_name || !out || !length) return OS_SELECTION_NONE;
    *out = nullptr;
    *length = 0;
    try {
        std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
        if (!display) return OS_SELECTION_NONE;
        Display *d = display.get();
        const Atom name = XInternAtom(d, selection, False);
        const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
        const Atom target = XInternAtom(d, target_name, False);
        // A text may come as the older Latin-1 type too; any other target only as itself.
        auto wanted = [&](Atom type) {
            return type == target || (target == utf8 && type == XA_STRING);
        };
        const Atom incremental = XInternAtom(d, "INCR", False);
        const Atom property = XInternAtom(d, "ZOL_SELECTION", False);
        if (XGetSelectionOwner(d, name) == None) return OS_SELECTION_NONE;
        const Window window =
            XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(d, window, PropertyChangeMask);
        XConvertSelection(d, name, target, property, window, CurrentTime);
        XFlush(d);
        const auto wait = std::chrono::milliseconds(timeout_ms > 0 ? timeout_ms : 1);
        XEvent event;
        std::string text;
        int answer = OS_SELECTION_NONE;
        if (wait_for(d, window, SelectionNotify, None, Clock::now() + wait, event) &&
            event.xselection.property == property) {
            Piece first = take_property(d, window, property);
            if (first.type == incremental) {
                XFlush(d);  // the deletion asks for the first piece
                answer = OS_SELECTION_READ;
                while (answer == OS_SELECTION_READ) {
                    if (!wait_for(d, window, PropertyNotify, property, Clock::now() + wait,
                                  event)) {
                        answer = OS_SELECTION_NONE;
                        break;
                    }
                    Piece piece = take_property(d, window, property);
                    XFlush(d);
                    if (!piece.read) answer = OS_SELECTION_NONE;
                    else if (piece.bytes.empty()) break;
                    else if (text.size() + piece.bytes.size() > max)
                        answer = OS_SELECTION_TOOLARGE;
                    else text += piece.bytes;
                }
            } else if (first.read && first.format == 8 && wanted(first.type)) {
                answer = first.bytes.size() > max ? OS_SELECTION_TOOLARGE : OS_SELECTION_READ;
                if (answer == OS_SELECTION_READ) text.swap(first.bytes);
            }
        }
        XDestroyWindow(d, window);
        if (answer != OS_SELECTION_READ || text.empty())
            return answer == OS_SELECTION_TOOLARGE ? answer : OS_SELECTION_NONE;
        return hand_out(text, out, length);
    } catch (...) {
        return OS_SELECTION_NONE;  // out of memory for the text
    }
}

unsigned long os_selection_owner(const char *selection) noexcept
{
    if (!selection) return 0;
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) return 0;
    return XGetSelectionOwner(display.get(), XInternAtom(display.get(), selection, False));
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Window activation through the window manager's conventions: the candidates are the window
   manager's client list when it keeps one, else the root's children in stacking order; a
   window belongs to a process by its _NET_WM_PID and is activated with a _NET_ACTIVE_WINDOW
   request to the root. A window may vanish while it is looked at, so X errors are silenced for
   the time of the call (the handler is process-wide; the previous one is put back). */
#include "platform/window_os.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

std::mutex handler_lock;  // one call at a time swaps the process-wide error handler

int ignore_error(Display *, XErrorEvent *)
{
    return 0;
}

struct DisplayClose {
    void operator()(Display *display) const { XCloseDisplay(display); }
};

// The 32-bit items of a window property of the given type; empty when it has none.
std::vector<unsigned long> property_items(Display *display, Window window, Atom property,
                                          Atom type)
{
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, 1L << 20, False, type, &actual_type,
                           &actual_format, &count, &remaining, &data) == Success &&
        data && actual_type == type && actual_format == 32) {
        auto *values = reinterpret_cast<unsigned long *>(data);  // Xlib hands 32-bit items as longs
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}

bool has_title(Display *display, Window window, Atom net_wm_name, Atom utf8_string)
{
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    bool titled = XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8_string,
                                     &actual_type, &actual_format, &count, &remaining,
                                     &data) == Success &&
                  data && count > 0;
    if (data) XFree(data);
    if (titled) return true;
    char *name = nullptr;
    titled = XFetchName(display, window, &name) && name && *name;
    if (name) XFree(name);
    return titled;
}

std::vector<Window> candidates(Display *display, Window root, Atom client_list)
{
    std::vector<unsigned long> clients = property_items(display, root, client_list, XA_WINDOW);
    if (!clients.empty()) return std::vector<Window>(clients.begin(), clients.end());
    Window root_return = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, root, &root_return, &parent, &children, &count) && children)
        windows.assign(children, children + count);
    if (children) XFree(children);
    return windows;
}

int activate(Display *display, int32_t pid)
{
    Window root = DefaultRootWindow(display);
    Atom client_list = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom wm_pid = XInternAtom(display, "_NET_WM_PID", False);
    Atom wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
    Atom active_window = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    for (Window window : candidates(display, root, client_list)) {
        std::vector<unsigned long> owner = property_items(display, window, wm_pid, XA_CARDINAL);
        if (owner.empty() || owner[0] != static_cast<unsigned long>(pid)) continue;
        if (!has_title(display, window, wm_name, utf8_string)) continue;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = active_window;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // a request on the user's behalf (a pager's)
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XSync(display, False);
        return 0;
    }
    return -1;
}

}  // namespace

int os_window_activate_process(int32_t pid) noexcept
{
    if (pid <= 0) return -1;
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) return -1;
    std::scoped_lock guard(handler_lock);
    XErrorHandler previous = XSetErrorHandler(ignore_error);
    int result = -1;
    try {
        result = activate(display.get(), pid);
    } catch (...) {
        result = -1;
    }
    XSync(display.get(), False);  // errors of this call arrive before the handler goes back
    XSetErrorHandler(previous);
    return result;
}

int os_window_exists(uint64_t id) noexcept
{
    if (id == 0) return 0;
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) return 0;
    std::scoped_lock guard(handler_lock);
    XErrorHandler previous = XSetErrorHandler(ignore_error);
    XWindowAttributes attributes;
    const Status found =
        XGetWindowAttributes(display.get(), static_cast<Window>(id), &attributes);
    XSync(display.get(), False);
    XSetErrorHandler(previous);
    return found != 0 ? 1 : 0;
}

int os_window_displayopens(void) noexcept
{
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    return display ? 1 : 0;
}

int os_window_makemanagernames(void) noexcept
{
    static Display *keeper = nullptr;  // open to the end of the run, see the header
    if (keeper) return 0;
    keeper = XOpenDisplay(nullptr);
    if (!keeper) return -1;
    static const char *const names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
        "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
        "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_STATE",
        "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MAXIMIZED_VERT",
        "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_MODAL",
        "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS", "_NET_WM_ICON", "_NET_WM_PID",
        "_NET_WM_WINDOW_OPACITY", "XdndAware"};
    for (const char *name : names) XInternAtom(keeper, name, False);
    XSync(keeper, False);
    return 0;
}

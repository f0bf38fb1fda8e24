// SPDX-License-Identifier: GPL-3.0-or-later
/* Caps Lock from the X keyboard extension's named indicator. Asked on key and mouse events, so
   one connection is opened on the first call and kept for the process (opening one per call
   would cost far more than the question); a mutex serialises its use, since one Xlib
   connection is not to be shared by threads unlocked. No display, or no keyboard extension,
   reads as unlocked. */
#include "platform/keyboard_os.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <mutex>

namespace {

std::mutex connection_lock;
Display *connection = nullptr;  // guarded by connection_lock; kept open once opened
bool tried = false;             // guarded by connection_lock: a failed open is not retried
Atom caps_lock_name = None;

Display *open_connection()
{
    if (tried) return connection;
    tried = true;
    if (!std::getenv("DISPLAY")) return nullptr;
    int major = XkbMajorVersion, minor = XkbMinorVersion, event = 0, error = 0, reason = 0;
    connection = XkbOpenDisplay(nullptr, &event, &error, &major, &minor, &reason);
    if (connection) caps_lock_name = XInternAtom(connection, "Caps Lock", False);
    return connection;
}

}  // namespace

int32_t os_keyboard_capslock(void) noexcept
{
    std::scoped_lock hold(connection_lock);
    Display *display = open_connection();
    if (!display) return 0;
    Bool on = False;
    if (caps_lock_name != None &&
        XkbGetNamedIndicator(display, caps_lock_name, nullptr, &on, nullptr, nullptr))
        return on ? 1 : 0;
    unsigned int state = 0;  // no named indicator: the first one is Caps Lock by custom
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success) return 0;
    return (state & 1u) ? 1 : 0;
}

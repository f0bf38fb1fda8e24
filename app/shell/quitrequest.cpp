// SPDX-License-Identifier: GPL-3.0-or-later
/* The quit request, through which the receiver's "quit" and "quitnow" and the window layer end
   the application. The receiver's "quitting" is 1 from the first request on and back to 0 only
   when a window refuses; a request made while the windows are still being asked (a save
   question's handler) is dropped. Once every window has closed the quit-confirmed flag is set,
   which the message debugger reads when a pause ends, and stays set. While the debugger holds
   execution at a break nothing closes: an alert says why. Main thread. */
#include "app/shell/debugger_hooks_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/system/sysdialog_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/workspace_hooks.h"
#include "zol_attr.h"
#include "zol_trace.h"

namespace {

bool asking = false;  // the re-entry flag

// Asks every window of a class to close through its "closeall"; true when none refused (or
// there is no such class to ask).
bool closed_all_of(const char *classname)
{
    t_class *windows = class_findbyname(gensym("nobox"), gensym(classname));
    method closeall = windows ? class_method(windows, gensym("closeall")) : nullptr;
    return !closeall || as_function<int32_t (*)(void)>(closeall)() == 0;
}

// The text editors keep windows of their own, which the window class does not know of; they
// are asked first, so that a cancelled question leaves every document open.
bool every_window_closed()
{
    return closed_all_of("jed") && closed_all_of("jwind");
}

void set_quitting(t_atom_long value)
{
    if (t_object *receiver = zol_receiver())
        object_attr_setlong(receiver, gensym("quitting"), value);
}

}  // namespace

int32_t zol_tryquit(void) noexcept
{
    workspace_hooks.zolworkspace_get();
    if (asking) return 0;
    asking = true;
    bool confirmed = false;
    if (msg_stack_getflag(ZOL_TRACE_PAUSED)) {
        sysdialog_modal(nullptr, "Quitting is not possible now",
                        "Before you can quit, you need to finish debugging", "OK", nullptr,
                        nullptr);
    } else {
        set_quitting(1);
        workspace_hooks.zolworkspace_quitbegin();
        confirmed = every_window_closed();
        if (confirmed) {
            app_setstoprequested(1);
            workspace_hooks.zolworkspace_quitend();
            if (t_object *mainloop = gensym("zolapplication")->s_thing)
                object_method(mainloop, gensym("quit"), reinterpret_cast<void *>(1));
        } else {
            set_quitting(0);
        }
    }
    if (!confirmed) workspace_hooks.zolworkspace_quitend();
    asking = false;
    return confirmed ? 1 : 0;
}

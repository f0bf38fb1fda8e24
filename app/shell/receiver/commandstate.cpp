// SPDX-License-Identifier: GPL-3.0-or-later
/* The command-state query of the application receiver: the menus ask it, just before a menu
   shows, whether a command bound to the receiver is enabled. The debugger's commands follow
   the message debugger, the scheduler's follow the scheduler, the commands that list recent
   files and windows are listed again first, and every other command that is also one of the
   receiver's attributes takes its check mark from that attribute. Main thread. */
#include "app/shell/receiver/commandstate.h"

#include "app/shell/menu_hooks.h"
#include "app/shell/receiver/receiver_handler_table.h"
#include "app/shell/receiver/receiver_help_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_attr.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"
#include "zol_trace.h"
#include "zol_windows.h"

namespace {

constexpr int32_t no_opinion = -1;

// Interned once; the query runs each time a menu opens.
struct Names {
    t_symbol *openrecent = gensym("openrecent");
    t_symbol *openrecentproject = gensym("openrecentproject");
    t_symbol *tracestep = gensym("tracestep");
    t_symbol *tracecontinue = gensym("tracecontinue");
    t_symbol *traceabort = gensym("traceabort");
    t_symbol *tracepause = gensym("tracepause");
    t_symbol *stopscheduler = gensym("stopscheduler");
    t_symbol *resume = gensym("resume");
    t_symbol *removeallwiretaps = gensym("removeallwiretaps");
    t_symbol *subwindow = gensym("subwindow");
    t_symbol *subwindow2 = gensym("subwindow2");
    t_symbol *reference = gensym("reference");
    t_symbol *newproj = gensym("newproj");
    t_symbol *activewindow = gensym("activewindow");
    t_symbol *activenonfloatingwindow = gensym("activenonfloatingwindow");
};

const Names &names()
{
    static const Names n;
    return n;
}

t_object *window_attribute(t_symbol *name)
{
    t_object *x = zol_receiver();
    if (!x || !object_attr_get(x, name)) return nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(x, name, &ac, &av) != ZOL_ERR_NONE) return nullptr;
    t_object *window = ac > 0 && atom_gettype(av) == atomtype_obj
                           ? static_cast<t_object *>(atom_getobj(av))
                           : nullptr;
    if (av) sysmem_freeptr(av);
    return window;
}

// Any other command: an integer attribute of the same name sets its check mark.
int32_t mark_from_attribute(t_object *x, t_symbol *name)
{
    if (!object_attr_get(x, name)) return no_opinion;  // most commands: asked without a word
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(x, name, &ac, &av) != ZOL_ERR_NONE) return no_opinion;
    if (ac > 0 && av && atom_gettype(av) == atomtype_long)
        jmenu_command_setstate(name, static_cast<int32_t>(atom_getlong(av)));
    if (av) sysmem_freeptr(av);
    return no_opinion;
}

void *receiver_updatecommand(t_object *x, t_symbol *name, int32_t *) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(receiver_commandstate(x, name)));
}

}  // namespace

int32_t receiver_commandstate(t_object *x, t_symbol *name) noexcept
{
    if (!x || !name) return no_opinion;
    const Names &n = names();
    if (name == n.openrecent || name == n.openrecentproject || name == n.subwindow ||
        name == n.subwindow2) {
        menu_hooks.command_reenumerate(name);
        return mark_from_attribute(x, name);
    }
    if (name == n.tracestep || name == n.tracecontinue || name == n.traceabort)
        return msg_stack_getflag(ZOL_TRACE_PAUSED) ? 1 : 0;
    if (name == n.tracepause) return msg_stack_isactive() ? 1 : 0;
    if (name == n.stopscheduler)
        return preferences_getchar("disableschedstop") == 0 && sched_suspended() == 0 ? 1 : 0;
    if (name == n.resume) return sched_suspended();
    if (name == n.removeallwiretaps) {
        int32_t count = view_hooks.wiretap_count();
        return count < 0 ? 0 : count;
    }
    if (name == n.reference) return reference_isenabled(name);
    if (name == n.newproj) return 1;
    return mark_from_attribute(x, name);
}

method receiver_commandstate_handler(const char *name) noexcept
{
    static const receiver_handler handlers[] = {
        {"updatecommand", as_method(receiver_updatecommand)},
    };
    return receiver_handler_find(handlers, name);
}

t_object *zol_getactivewindow(void) noexcept
{
    return window_attribute(names().activewindow);
}

t_object *zol_getactivenonfloatingwindow(void) noexcept
{
    return window_attribute(names().activenonfloatingwindow);
}

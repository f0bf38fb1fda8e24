// SPDX-License-Identifier: GPL-3.0-or-later
/* An object's error that also shows in the window of the patcher that shows the object: found
   through the object's box, handed to the patcher's queue of obtrusive errors, which posts it
   as well. The patcher is touched on the main thread only: from another thread the formatted
   text goes there first, as a deferred call the object's free purges. */
#include <cstdarg>
#include <cstdio>

#include "kernel/object/objects/liveobject.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_systhread.h"

namespace {

// x's own patcher when x is a box, else the patcher of the box that holds x; null for none.
t_object *showing_patcher(t_object *x)
{
    if (!x || !liveobject_check(x)) return nullptr;
    if (jbox_is(x)) return jbox_get_patcher(x);
    t_object *box = nullptr;
    if (object_obex_lookup(x, gensym("#B"), &box) != ZOL_ERR_NONE || !box ||
        !liveobject_check(box) || !jbox_is(box))
        return nullptr;
    return jbox_get_patcher(box);
}

void show(t_object *x, const char *text)
{
    t_object *patcher = showing_patcher(x);
    // The patcher posts the line itself, also when it has no window to show it in.
    if (patcher) jpatcher_post_obtrusive_error(patcher, x, text, nullptr, 0, nullptr, nullptr, nullptr);
    else object_error(x, "%s", text);
}

void show_task(t_object *x, t_symbol *text, int16_t, t_atom *) noexcept
{
    show(x, text ? text->s_name : "");
}

}  // namespace

void object_error_obtrusive(t_object *x, const char *format, ...) noexcept
{
    if (!format) return;
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (systhread_ismainthread()) {
        show(x, text);
        return;
    }
    if (!x || !defer_low(x, reinterpret_cast<method>(show_task), gensym(text), 0, nullptr))
        object_error(x, "%s", text);
}

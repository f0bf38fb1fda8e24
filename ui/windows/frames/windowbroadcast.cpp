// SPDX-License-Identifier: GPL-3.0-or-later
/* The owners' news goes through "iterate" so each owner hears it once, last list entry first,
   skipping windows whose owner is gone. An owner without the method ignores the message. */
#include "ui/windows/frames/windowbroadcast_internal.h"

#include "zol_windows.h"

namespace {

typedef t_atom_long (*t_iterator)(t_object *owner, void *argument, t_object *window);

void broadcast(t_iterator callback, void *argument)
{
    for (int32_t i = 0, count = jwind_getcount(); i < count; ++i) {
        if (t_object *window = jwind_getat(i)) {
            object_method(window, gensym("iterate"), reinterpret_cast<void *>(callback),
                          argument);
            return;
        }
    }
}

}  // namespace

t_atom_long jwind_processactive_broadcast(t_object *owner, void *argument, t_object *) noexcept
{
    object_method(owner, gensym("processactive"), argument);
    return 0;
}

t_atom_long jwind_scrollbarmode_broadcast(t_object *owner, void *, t_object *) noexcept
{
    object_method(owner, gensym("refreshscrollbarmode"));
    return 0;
}

void jwind_broadcast_processactive(t_atom_long active) noexcept
{
    broadcast(jwind_processactive_broadcast,
              reinterpret_cast<void *>(static_cast<t_ptr_int>(active ? 1 : 0)));
}

void jwind_broadcast_scrollbarmode(void) noexcept
{
    broadcast(jwind_scrollbarmode_broadcast, nullptr);
}

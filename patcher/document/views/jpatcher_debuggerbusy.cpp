// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether a patcher may close now: not while the debugger holds a message sent by or to one of
   its objects (or those of its subpatchers), since closing would free what the paused message
   is about to reach. The first such object shows why. Main thread. */
#include "patcher/document/views/jpatcher_debuggerbusy.h"

#include "patcher/document/jpatcher_internal.h"
#include "zol_patcher.h"
#include "zol_trace.h"
#include "zol_translation.h"

namespace {

// The walk hands each box's object (the box when it holds none), those inside subpatchers too.
t_atom_long on_stack(void *data, t_object *target)
{
    if (!target || !msg_stack_contains(target)) return 0;
    *static_cast<t_object **>(data) = target;
    return 1;
}

}  // namespace

int32_t jpatcher_debuggerbusy(t_object *patcher) noexcept
{
    if (!patcher || msg_stack_depth() == 0) return 0;
    t_object *found = nullptr;
    if (!jpatcher_boxwalk(patcher, on_stack, &found, JPATCHER_WALK_DESCEND) || !found) return 0;
    jpatcher_error_obtrusive(patcher, found,
                             str_tr("patcher cannot be closed because objects are in use by "
                                    "debugger"),
                             nullptr, nullptr, nullptr);
    return 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* A device frozen into a collective, unpacked into the project that runs it: the project
   takes the collective's files. Main thread. */
#include "app/prefs/collectives_internal.h"

#include "kernel/object/liveobject.h"
#include "zol_object.h"

int32_t xpcoll_unfreezedevice(t_object *collective, t_object *project) noexcept
{
    if (!collective || !project || !liveobject_check(project)) return -1;
    t_symbol *unfreeze = gensym("unfreezedevice");
    if (!zgetfn(project, unfreeze)) return -1;
    object_method(project, unfreeze, collective);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Projects as device patchers use them. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A new device project named name for the device patcher (which may be null): it has no
   folder or file of its own and holds one item, the device patcher itself, which the patcher
   then saves inside itself. Null when no project can be made. */
ZOL_API t_object *project_newfromdevicepatcher(t_symbol *name, t_object *patcher) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

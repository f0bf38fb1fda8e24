// SPDX-License-Identifier: GPL-3.0-or-later
/* Which project the code running on this thread belongs to. Project code makes its project
   current while it runs (loading its documents, answering its messages) and puts the previous
   one back after; file lookups and the default path ask for it. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The project of the code running on this thread, or null. */
ZOL_INTERNAL t_object *project_fromcontext(void) ZOL_NOEXCEPT;
/* Makes project (may be null) current on this thread; returns the one it replaces. */
ZOL_INTERNAL t_object *project_setcontext(t_object *project) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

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
/* Finds name along project's own search path: 0 with *path and *type set, else nonzero. No
   project has files of its own yet, so each answers "not found". */
ZOL_INTERNAL int16_t project_locatefile(t_object *project, char *name, int16_t *path,
                                        uint32_t *type, const uint32_t *types, int16_t count,
                                        int32_t flags, int32_t reserved) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The two delegates of the save-by-name strip, registered among the classes without a box:
   "favoritesave" (owner, frame, command, count, source atom) proposes a snippet name and
   "projectsave" (owner, frame, command, project) duplicates a project under the typed name.
   Made with object_new and machine words; a delegate made with a frame drives that frame's
   strip at once. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers both classes; later calls do nothing. */
ZOL_INTERNAL void savebyname_initclasses(void) ZOL_NOEXCEPT;
/* The snippet counter "favoritesave" proposes names from (tests). */
ZOL_INTERNAL int32_t favoritesave_getcounter(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void favoritesave_setcounter(int32_t counter) ZOL_NOEXCEPT;

/* Forgets both classes' last finish times, so a delegate may be made at once (tests). */
ZOL_INTERNAL void savebyname_resetguards(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

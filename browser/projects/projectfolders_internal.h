// SPDX-License-Identifier: GPL-3.0-or-later
/* The user's two project folders, which the path layer counts as managed: "Projects" and
   "Zol for Stage Devices" in the user's runtime folder. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The path ids of the projects folder and the devices folder (either may be null), 0 for one
   that does not exist. */
ZOL_INTERNAL void projects_userfolders(int16_t *projects, int16_t *devices) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

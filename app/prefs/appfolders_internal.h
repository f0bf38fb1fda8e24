// SPDX-License-Identifier: GPL-3.0-or-later
/* Folders that come with the application, found by name. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The existing plain subfolder name of folder path (not a bundle), or 0. */
ZOL_INTERNAL int16_t appfolders_subfolder(int16_t path, const char *name) ZOL_NOEXCEPT;
/* The application's own folder name: in the resources folder, beside the executable, in the
   resources' "support" folder, else the first folder of that name along the search path; 0
   when there is none. */
ZOL_INTERNAL int16_t appfolders_find(const char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

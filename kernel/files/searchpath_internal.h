// SPDX-License-Identifier: GPL-3.0-or-later
/* The search path as start-up builds it from the application's own folders. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Puts the support folder, those of its standard subfolders that exist (in their fixed
   order), then the application folder on the search path. Folders already there stay where
   they are. Main thread. */
ZOL_INTERNAL void searchpath_build(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

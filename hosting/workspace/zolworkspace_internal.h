// SPDX-License-Identifier: GPL-3.0-or-later
/* The workspace object, in the least form its callers need so far: one per process, made on
   first use and freed at quit, holding the dictionary in which open documents keep their
   records. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The workspace object, made when missing; null only when it cannot be made. */
ZOL_INTERNAL t_object *zolworkspace_get(void) ZOL_NOEXCEPT;
/* 1 once the workspace object exists (and until quit frees it). */
ZOL_INTERNAL int32_t zolworkspace_exists(void) ZOL_NOEXCEPT;
/* The workspace's dictionary of records; null without a workspace. */
ZOL_INTERNAL t_dictionary *zolworkspace_data(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The shared user-interface objects of the patcher views: one dictionary holding them, made when the first view asks and freed at quit. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"

ZOL_EXTERN_C_BEGIN

/* The patcher views' shared objects; null only when memory is short. */
ZOL_INTERNAL t_dictionary *patcherview_singletons_get(void) ZOL_NOEXCEPT;
/* Frees the patcher views' shared objects; a later get makes them anew. */
ZOL_INTERNAL void patcherview_singletons_free(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The global parameter settings: one dictionary of settings shared by every parameter, made when first asked for and freed at quit. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"

ZOL_EXTERN_C_BEGIN

/* The global parameter settings; null only when memory is short. */
ZOL_INTERNAL t_dictionary *parameter_settings_get(void) ZOL_NOEXCEPT;
/* Frees the global parameter settings and the settings object with its colours; a later get
   makes them anew. */
ZOL_INTERNAL void parameter_settings_free(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

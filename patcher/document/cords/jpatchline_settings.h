// SPDX-License-Identifier: GPL-3.0-or-later
/* A cord's own settings, copied between an old cord and the cord that replaces it (the views
   copy them when a cord is drawn again or reconnected). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The cord's own settings ("patchlinecolor" when its own, "disabled", "hidden") as a new
   dictionary (the caller frees it), and the reverse. */
ZOL_INTERNAL t_dictionary *jpatchline_getsettings(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchline_setsettings(t_object *cord, t_dictionary *d) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

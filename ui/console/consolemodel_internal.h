// SPDX-License-Identifier: GPL-3.0-or-later
/* The console model as the rest of the user interface sees it: the "zolwindow" singleton that
   holds every console line and tells its clients of them, and the settings the console window
   reads when it opens, which the model carries until the window does. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"

ZOL_EXTERN_C_BEGIN

/* The console model (the object bound to "__zolwindow__"), made when missing; null only when
   memory is short. */
ZOL_INTERNAL t_object *console_model_get(void) ZOL_NOEXCEPT;
/* The console window's settings: where it opens and whose lines it shows. */
ZOL_INTERNAL t_dictionary *console_model_settings(void) ZOL_NOEXCEPT;
/* Frees the model, its lines and its ring; a later get makes them anew. */
ZOL_INTERNAL void console_model_free(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The console window's model object: the dictionary the console window reads its settings and state from, made when first asked for and freed at quit. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"

ZOL_EXTERN_C_BEGIN

/* The console window's model; null only when memory is short. */
ZOL_INTERNAL t_dictionary *console_model_get(void) ZOL_NOEXCEPT;
/* Frees the console window's model and its ring of pending lines; a later get makes them
   anew. */
ZOL_INTERNAL void console_model_free(void) ZOL_NOEXCEPT;
/* Makes client a client of the model (once however often asked), so that the model's
   notifications ("zolwindow_updated") reach it, and lets it go again. */
ZOL_INTERNAL void console_model_attach(t_object *client) ZOL_NOEXCEPT;
ZOL_INTERNAL void console_model_detach(t_object *client) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour table's own side: the registry object whose clients hear "color_modified" with a
   colour's name, and the resets tests use. The exported colour calls are in zol_jcolor.h.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_jcolor.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The registry object (made on first use, registered as "jcolor_registry" under "nobox", kept
   for the process). */
ZOL_INTERNAL t_object *jcolor_registry(void) ZOL_NOEXCEPT;
/* Tells the registry's clients "color_modified" with name as data. */
ZOL_INTERNAL void jcolor_notify(t_symbol *name) ZOL_NOEXCEPT;
/* Puts every built-in colour back to its value and forgets every other colour; records handed
   out stay readable (tests). */
ZOL_INTERNAL void jcolor_reset(void) ZOL_NOEXCEPT;
/* Forgets every colour, the built-in ones too, until jcolor_reset (tests). */
ZOL_INTERNAL void jcolor_clear(void) ZOL_NOEXCEPT;
/* Empties the cache of jcolor_themecolour (graphics/colors/themecolour.h); the table calls it
   on every change of a colour, told or not. */
ZOL_INTERNAL void jcolor_themecolour_forget(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

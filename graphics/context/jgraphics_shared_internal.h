// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing layer's process-wide start-up state: the font scale and the shared checker
   pattern (an image pattern over an 8 by 8 RGB24 surface, black where x + y is even, white
   where odd). Made at start-up or on first use and freed by a quit task. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_jgraphics.h"

/* Sets the font scale to 1, makes the shared pattern and installs the quit task that frees
   it. Called once, as a step of the class initialisation. */
ZOL_INTERNAL void jgraphics_init_globals(void) ZOL_NOEXCEPT;
/* Makes the shared pattern and its surface unless they exist. */
ZOL_INTERNAL void jgraphics_make_shared(void) ZOL_NOEXCEPT;
/* Releases the shared pattern and its surface and clears both (nothing when absent). */
ZOL_INTERNAL void jgraphics_free_shared(void) ZOL_NOEXCEPT;
/* The shared pattern and surface, or null before they are made and after they are freed. */
ZOL_INTERNAL t_jpattern *jgraphics_shared_pattern(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_jsurface *jgraphics_shared_surface(void) ZOL_NOEXCEPT;
/* The global scale of font sizes. */
ZOL_INTERNAL double jgraphics_get_font_scale(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_set_font_scale(double scale) ZOL_NOEXCEPT;

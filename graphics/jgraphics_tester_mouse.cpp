// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's cursor on mouse entry. Until the cursor calls exist, entry shows
   nothing. Main thread. */
#include "graphics/jgraphics_tester_internal.h"

void jgraphics_tester_mouse_addmethods(t_class *) noexcept {}

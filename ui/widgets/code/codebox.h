// SPDX-License-Identifier: GPL-3.0-or-later
/* The code box: a box that keeps a piece of program text, saved with the patcher as "code",
   and shows it in one code editor per patcher view that shows the box. Main thread. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_INTERNAL void codebox_initclass(void) ZOL_NOEXCEPT;
/* The box's text as it stands ("code"); null for none or for another object. */
ZOL_INTERNAL const char *codebox_code(t_object *box) ZOL_NOEXCEPT;
/* Who hears the box's "compile" (not owned; null: nobody): for an owner that embeds the box. */
ZOL_INTERNAL void codebox_setcompiletarget(t_object *box, t_object *target) ZOL_NOEXCEPT;
/* The frame's fill: the box's "bgcolor". */
ZOL_INTERNAL juce::Colour codebox_bgcolour(t_object *box) ZOL_NOEXCEPT;

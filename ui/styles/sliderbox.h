// SPDX-License-Identifier: GPL-3.0-or-later
/* The horizontal slider "slider" in its least form: a whole value from 0 to `size` - 1, shown
   as a knob of `knobcolor` on a track of `bgcolor`. A person's press and drag set it from the
   mouse and send it ("slider_mousedown", then "modified" and the value out of its outlet for
   each change, "slider_mouseup"); `set` changes it silently, a number from a cord sets it
   without sending it on. `getvalueof` answers it. Main thread. */
#pragma once

#include "platform/internal_api.h"

/* Registers "slider" among the box classes; once. */
ZOL_INTERNAL void sliderbox_initclass(void) noexcept;

// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour well box "colorwell": shows a colour or a fill and edits it through the colour
   popup, which a click opens under the well and a second click closes, and through the shared
   colour panel the popup's panel button links it to. Chosen colours come back as writes of its
   colour attributes and go on to its listeners as "colorwell_begintransaction", "colorchange"
   (data: its fill record) and "colorwell_endtransaction" around each gesture, which a host
   applies as one edit; "colorwell_stop" when the panel leaves it. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

class ColorWellComponent;

/* Registers "colorwell" among the box classes; once. */
ZOL_INTERNAL void colorwell_initclass(void) noexcept;
/* The well's component while a view shows it, else null. */
ZOL_INTERNAL ColorWellComponent *colorwell_component(t_object *box) noexcept;
/* The panel's phases as the well's colour proxy reports them (1 begin, 2 change, 3 end,
   4 stop), with the colour or null: how the panel reaches the well. */
ZOL_INTERNAL void colorwell_proxyevent(t_object *box, int32_t phase, double *rgba) noexcept;

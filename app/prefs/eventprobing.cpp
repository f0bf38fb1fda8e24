// SPDX-License-Identifier: GPL-3.0-or-later
/* Stand-in for the "eventprobing" preference until the preference table holds it: the value
   is the send path's own probing flag, so reading and switching go straight to it. */
#include "app/prefs/eventprobing_internal.h"

#include "zol_trace.h"

void prefs_seteventprobing(int32_t on) noexcept
{
    outlet_eventprobe_enable(on);
}

int32_t prefs_geteventprobing(void) noexcept
{
    return outlet_eventprobe_enabled();
}

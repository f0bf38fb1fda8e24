// SPDX-License-Identifier: GPL-3.0-or-later
/* Stand-in for the watch tool's watchpoints: no watchpoint objects and no viewer exist yet, so
   freeing them all and refreshing the viewer have nothing to act on. Main thread. */
#include "ui/console/wiretap_internal.h"

void wiretap_freeall(void) noexcept
{
    wiretap_refresh();
}

void wiretap_refresh(void) noexcept
{
}

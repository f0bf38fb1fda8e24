// SPDX-License-Identifier: GPL-3.0-or-later
/* Stand-in for revealing an object in its patcher window: no patcher windows exist yet, so
   there is nothing to bring forward. Main thread. */
#include "ui/console/reveal_internal.h"

void object_reveal(t_object *, int32_t) noexcept
{
}

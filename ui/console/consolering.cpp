// SPDX-License-Identifier: GPL-3.0-or-later
/* The console model's ring of pending lines, as the preferences reach it. Main thread. */
#include "ui/console/consolering_internal.h"

#include "ui/console/zolwindow_internal.h"

t_postqueue *console_ring_get(void) noexcept
{
    t_zolwindow *x = zolwindow_singleton();
    return x ? x->ring : nullptr;
}

void console_ring_queuesize_changed(int32_t count) noexcept
{
    t_zolwindow *x = zolwindow_peek();
    if (x) postqueue_resize(x->ring, count);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The console model's ring of pending lines: its record lives in a kernel memory block the
   model owns, initialised in place. Main thread. */
#include "ui/console/consolering_internal.h"

#include "zol_sysmem.h"

namespace {

t_postqueue *ring = nullptr;  // main thread

}  // namespace

t_postqueue *console_ring_get(void) noexcept
{
    if (ring) return ring;
    void *memory = sysmem_newptr(sizeof(t_postqueue));
    if (!memory) return nullptr;
    ring = postqueue_init(memory);
    return ring;
}

void console_ring_queuesize_changed(int32_t count) noexcept
{
    if (ring) postqueue_resize(ring, count);
}

void console_ring_free(void) noexcept
{
    if (!ring) return;
    postqueue_destroy(ring);
    sysmem_freeptr(ring);
    ring = nullptr;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* A critical region's internal calls: for the kernel's conditions, and for regions made inside
   memory their owner already has. The scopes that hold a region are public (critical.h). */
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/sched/critical.h"
#include "platform/internal_api.h"
#include "zol_systhread.h"

/* For a condition wait: leaves a region the calling thread holds, however many times it entered
   it, and answers that count (0, leaving nothing, when the thread does not hold it).
   critical_reenter takes the region again with that count. */
ZOL_INTERNAL uint32_t critical_leave_all(t_critical region) noexcept;
ZOL_INTERNAL void critical_reenter(t_critical region, uint32_t depth) noexcept;

/* A region made inside memory its owner already has (a container's own block), so taking it
   touches memory next to what the owner reads anyway. room holds critical_region_size() bytes,
   8-byte aligned; the region needs no ending: the owner just frees the memory. */
ZOL_INTERNAL size_t critical_region_size(void) noexcept;
ZOL_INTERNAL t_critical critical_new_at(void *room) noexcept;

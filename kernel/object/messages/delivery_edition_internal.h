// SPDX-License-Identifier: GPL-3.0-or-later
/* Counts changes to what a delivery out of an outlet reaches: an outlet's cords, type or
   disabled flag (everything that refreshes its lone cord), any class's methods, a hub's
   receivers, the send watch and every object freed (it is also the live-object epoch,
   liveobject.h). A cache of final targets taken while the count stays the same still holds:
   one load tells. */
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/internal_api.h"

// Seen inside the library only: a send reads it without a look-up through the offset table.
extern __attribute__((visibility("hidden"))) std::atomic<uint64_t> delivery_edition_count;

inline uint64_t delivery_edition()
{
    return delivery_edition_count.load(std::memory_order_acquire);
}

inline void delivery_edition_bump()
{
    delivery_edition_count.fetch_add(1, std::memory_order_release);
}

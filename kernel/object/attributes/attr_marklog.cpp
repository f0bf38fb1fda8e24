// SPDX-License-Identifier: GPL-3.0-or-later
/* The records whose set mark went on lately, in the order they went on: the few a box's load
   marks are found here, so clearing a class's marks looks at those instead of every attribute
   of the class. A ring of the last entries, each held with the position it was written at;
   a reader that finds a slot written again, or not yet written, learns the log cannot answer.
   The pointers are only compared, never followed: a record may be freed while noted. Any
   thread, no lock. */
#include "kernel/object/attributes/attr_internal.h"

#include <atomic>

namespace {

struct Slot {
    std::atomic<uint64_t> written{0};  // position + 1 once the record is in; 0 while it changes
    std::atomic<attr_record *> record{nullptr};
};

constexpr uint64_t ring_size = ATTR_MARKLOG_SIZE;
static_assert((ring_size & (ring_size - 1)) == 0, "a power of two");

Slot ring[ring_size];
std::atomic<uint64_t> noted{1};  // positions start at 1: 0 stands for no position

}  // namespace

void attr_marklog_note(attr_record *r) noexcept
{
    // Release: a reader that counts this note sees the mark set before it.
    const uint64_t at = noted.fetch_add(1, std::memory_order_acq_rel);
    Slot &slot = ring[at & (ring_size - 1)];
    slot.written.store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    slot.record.store(r, std::memory_order_relaxed);
    slot.written.store(at + 1, std::memory_order_release);
}

uint64_t attr_marklog_position(void) noexcept
{
    return noted.load(std::memory_order_acquire);
}

bool attr_marklog_read(uint64_t from, uint64_t to, attr_record **records) noexcept
{
    if (from == 0 || to < from || to - from > ring_size) return false;
    for (uint64_t at = from; at < to; ++at) {
        const Slot &slot = ring[at & (ring_size - 1)];
        if (slot.written.load(std::memory_order_acquire) != at + 1) return false;
        attr_record *r = slot.record.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.written.load(std::memory_order_relaxed) != at + 1) return false;
        records[at - from] = r;
    }
    return true;
}

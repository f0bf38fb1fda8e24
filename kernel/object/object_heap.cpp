// SPDX-License-Identifier: GPL-3.0-or-later
/* Slots for small objects. Each 64 KB chunk serves one slot size (a multiple of 8 bytes, at
   least 16) and
   starts with its header and one state byte per slot; chunks are carved from 4 MB regions aligned
   to their size, and the regions are listed in a small lock-free table that only grows. A pointer
   is checked by finding its region in that table, then its chunk by masking, then its slot by
   arithmetic; nothing is read from memory the heap does not own, and heap memory is never given
   back, so a stale pointer still reads a slot (free or reused), never an unmapped page. */
#include "kernel/object/object_heap.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "zol_sysmem.h"

namespace {

/* Slots come in steps of 8 bytes: most kernel records are an odd multiple of 8, and rounding
   them to 16 would waste a sixth of a document's memory. A slot of an odd multiple of 8 is only
   8-byte aligned, which is all a record of that size can need (a type aligned to 16 has a size
   that is a multiple of 16). The smallest slot holds the two header words of an object. */
constexpr size_t slot_step = 8;
constexpr size_t min_slot = 16;
constexpr size_t data_alignment = 16;
constexpr size_t chunk_size = 64 * 1024;
constexpr size_t region_size = 4 * 1024 * 1024;
constexpr size_t chunks_per_region = region_size / chunk_size;
constexpr size_t class_count = objectheap_max_size / slot_step;
constexpr size_t region_table_size = 4096;  // power of two; kept at most half full
constexpr size_t max_regions = region_table_size / 2;
constexpr uint8_t slot_free = 0;
constexpr uint8_t slot_taken = 1;  // an object
constexpr uint8_t slot_block = 2;  // plain memory: never taken for an object, whatever it holds

struct ChunkHeader {
    uint32_t slot_size;    // 0 until the chunk serves a class; published last (release)
    uint32_t slot_count;
    uint32_t data_offset;  // first slot, 16-byte aligned, after the state bytes
    uint32_t size_class;
    uint32_t slot_inverse; // 2^32 / slot_size rounded up: an offset's slot by a multiply
};

/* With offsets and slot sizes below 2^16, (offset * slot_inverse) >> 32 is offset / slot_size
   exactly: the rounding adds less than offset / 2^32 < 2^-16 < 1 / slot_size. Every live-object
   check pays for this one, so it is a multiply, not a division. */
static_assert(chunk_size <= 65536 && objectheap_max_size < 65536);

struct FreeSlot {
    FreeSlot *next;
};

/* Held for a few instructions at a time, so spinning beats sleeping; after a while the waiter
   yields, in case the holder was preempted. */
class SpinLock {
public:
    void lock() noexcept
    {
        for (int spins = 0; held.exchange(true, std::memory_order_acquire); ++spins) {
            while (held.load(std::memory_order_relaxed)) {
                if (++spins > 64) std::this_thread::yield();
            }
        }
    }
    void unlock() noexcept { held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held{false};
};

struct SizeClass {
    SpinLock lock;
    FreeSlot *free_slots = nullptr;  // given back, reused first (most recently used memory)
    char *chunk = nullptr;           // chunk whose untouched slots are handed out next
    uint32_t fresh = 0;              // index of its first untouched slot
    size_t taken = 0;                // slots handed out and not given back
};

std::atomic<uintptr_t> regions[region_table_size];  // region bases; zero marks an empty slot
std::mutex carving;                                 // taken after a class lock, never before
char *current_region = nullptr;
size_t chunks_taken = chunks_per_region;
size_t region_count = 0;
SizeClass classes[class_count];

size_t region_home(uintptr_t base)
{
    return static_cast<size_t>(((base / region_size) * 0x9E3779B97F4A7C15ull) >> 52);
}

bool region_known(uintptr_t base)
{
    if (base == 0) return false;  // zero marks empty table slots; no region starts there
    for (size_t i = region_home(base), n = 0; n < region_table_size;
         ++n, i = (i + 1) % region_table_size) {
        uintptr_t v = regions[i].load(std::memory_order_acquire);
        if (v == base) return true;
        if (v == 0) return false;
    }
    return false;
}

// Under carving: the table has a single writer.
void region_publish(uintptr_t base)
{
    size_t i = region_home(base);
    while (regions[i].load(std::memory_order_relaxed) != 0) i = (i + 1) % region_table_size;
    regions[i].store(base, std::memory_order_release);
}

ChunkHeader *header_of(char *chunk)
{
    return reinterpret_cast<ChunkHeader *>(chunk);
}

// A slot's state is written under its class lock and read without it.
std::atomic_ref<uint8_t> state_of(char *chunk, uint32_t index)
{
    return std::atomic_ref<uint8_t>(reinterpret_cast<uint8_t *>(chunk + sizeof(ChunkHeader))[index]);
}

char *take_chunk()
{
    std::scoped_lock guard(carving);
    if (chunks_taken == chunks_per_region) {
        if (region_count == max_regions) return nullptr;
        // From the general allocator, so leak checkers see what objects in it point to.
        auto *region = static_cast<char *>(std::aligned_alloc(region_size, region_size));
        if (!region) return nullptr;
        for (size_t i = 0; i < chunks_per_region; ++i) {
            std::atomic_ref<uint32_t>(header_of(region + i * chunk_size)->slot_size)
                .store(0, std::memory_order_relaxed);
        }
        region_publish(reinterpret_cast<uintptr_t>(region));
        current_region = region;
        chunks_taken = 0;
        ++region_count;
    }
    return current_region + chunks_taken++ * chunk_size;
}

void format_chunk(char *chunk, uint32_t size_class)
{
    const uint32_t slot_size = (size_class + 1) * slot_step;
    auto count = static_cast<uint32_t>((chunk_size - sizeof(ChunkHeader)) / (slot_size + 1));
    auto offset_for = [](uint32_t n) {
        return static_cast<uint32_t>((sizeof(ChunkHeader) + n + data_alignment - 1) /
                                     data_alignment * data_alignment);
    };
    while (offset_for(count) + size_t{count} * slot_size > chunk_size) --count;
    ChunkHeader *header = header_of(chunk);
    header->slot_count = count;
    header->data_offset = offset_for(count);
    header->size_class = size_class;
    header->slot_inverse =
        static_cast<uint32_t>(((uint64_t{1} << 32) + slot_size - 1) / slot_size);
    std::memset(chunk + sizeof(ChunkHeader), slot_free, count);
    std::atomic_ref<uint32_t>(header->slot_size).store(slot_size, std::memory_order_release);
}

struct SlotPlace {
    char *chunk = nullptr;
    uint32_t index = 0;
};

// Where x sits in a region known to the heap, when it is the start of a slot of a formatted
// chunk.
bool locate_in_region(const void *x, SlotPlace &place)
{
    auto address = reinterpret_cast<uintptr_t>(x);
    char *chunk = reinterpret_cast<char *>(address & ~(chunk_size - 1));
    ChunkHeader *header = header_of(chunk);
    uint32_t slot_size =
        std::atomic_ref<uint32_t>(header->slot_size).load(std::memory_order_acquire);
    if (slot_size == 0) return false;
    size_t offset = address - reinterpret_cast<uintptr_t>(chunk);
    if (offset < header->data_offset) return false;
    offset -= header->data_offset;
    const size_t index = (uint64_t{offset} * header->slot_inverse) >> 32;
    if (index * slot_size != offset || index >= header->slot_count) return false;
    place.chunk = chunk;
    place.index = static_cast<uint32_t>(index);
    return true;
}

// Where x sits, when it is the start of a slot of a formatted chunk.
bool locate(const void *x, SlotPlace &place)
{
    auto address = reinterpret_cast<uintptr_t>(x);
    if (!address || !region_known(address & ~(region_size - 1))) return false;
    return locate_in_region(x, place);
}

// A slot the heap itself handed out or took back: no region look-up needed.
SlotPlace own_place(const void *slot)
{
    auto address = reinterpret_cast<uintptr_t>(slot);
    char *chunk = reinterpret_cast<char *>(address & ~(chunk_size - 1));
    const ChunkHeader *header = header_of(chunk);
    size_t offset = address - reinterpret_cast<uintptr_t>(chunk) - header->data_offset;
    return {chunk, static_cast<uint32_t>(offset / header->slot_size)};
}

std::atomic_ref<intptr_t> magic_word(const void *x)
{
    return std::atomic_ref<intptr_t>(const_cast<intptr_t *>(static_cast<const intptr_t *>(x))[1]);
}

}  // namespace

namespace {

void *take_slot(size_t size, uint8_t kind)
{
    if (size > objectheap_max_size) return nullptr;
    const auto size_class = static_cast<uint32_t>((std::max(size, min_slot) - 1) / slot_step);
    SizeClass &c = classes[size_class];
    std::scoped_lock guard(c.lock);
    char *slot = nullptr;
    if (c.free_slots) {
        slot = reinterpret_cast<char *>(c.free_slots);
        c.free_slots = c.free_slots->next;
        // The next one out is needed soon and is likely cold: start bringing it in now.
        if (c.free_slots) __builtin_prefetch(c.free_slots, 1);
    } else {
        if (!c.chunk || c.fresh == header_of(c.chunk)->slot_count) {
            char *chunk = take_chunk();
            if (!chunk) return nullptr;
            format_chunk(chunk, size_class);
            c.chunk = chunk;
            c.fresh = 0;
        }
        ChunkHeader *header = header_of(c.chunk);
        slot = c.chunk + header->data_offset + size_t{c.fresh++} * header->slot_size;
    }
    SlotPlace place = own_place(slot);
    magic_word(slot).store(0, std::memory_order_relaxed);  // not live until its maker says so
    state_of(place.chunk, place.index).store(kind, std::memory_order_release);
    ++c.taken;
    return slot;
}

bool give_slot(void *x, uint8_t kind)
{
    SlotPlace place;
    if (!locate(x, place)) return false;
    SizeClass &c = classes[header_of(place.chunk)->size_class];
    std::scoped_lock guard(c.lock);
    std::atomic_ref<uint8_t> state = state_of(place.chunk, place.index);
    if (state.load(std::memory_order_relaxed) != kind) return false;
    magic_word(x).store(0, std::memory_order_relaxed);
    state.store(slot_free, std::memory_order_release);
    --c.taken;
    auto *freed = static_cast<FreeSlot *>(x);
    freed->next = c.free_slots;
    c.free_slots = freed;
    return true;
}

}  // namespace

void *objectheap_alloc(size_t size) noexcept
{
    return take_slot(size, slot_taken);
}

bool objectheap_free(void *x) noexcept
{
    return give_slot(x, slot_taken);
}

void *smallblock_alloc(size_t size) noexcept
{
    if (objectheap_enabled()) {
        if (void *slot = take_slot(size, slot_block)) return slot;
    }
    return sysmem_newptr(static_cast<t_ptr_size>(size));
}

void smallblock_free(void *block) noexcept
{
    if (!block) return;
    if (objectheap_contains(block)) {
        give_slot(block, slot_block);
    } else {
        sysmem_freeptr(block);
    }
}

bool objectheap_contains(const void *x) noexcept
{
    auto address = reinterpret_cast<uintptr_t>(x);
    return address && region_known(address & ~(region_size - 1));
}

// No lock: heap memory stays mapped, so reading a slot freed meanwhile is safe, and a check can
// never promise more than "live when looked at" anyway.
bool objectheap_islive(const void *x, intptr_t magic) noexcept
{
    return objectheap_check(x, magic) == 1;
}

int objectheap_check(const void *x, intptr_t magic) noexcept
{
    auto address = reinterpret_cast<uintptr_t>(x);
    if (!address || !region_known(address & ~(region_size - 1))) return -1;
    SlotPlace place;
    if (!locate_in_region(x, place)) return 0;
    if (state_of(place.chunk, place.index).load(std::memory_order_acquire) != slot_taken) {
        return 0;
    }
    return magic_word(x).load(std::memory_order_relaxed) == magic ? 1 : 0;
}

ObjectHeapUse objectheap_use() noexcept
{
    ObjectHeapUse use;
    for (size_t i = 0; i < class_count; ++i) {
        std::scoped_lock guard(classes[i].lock);
        use.in_slots += classes[i].taken * (i + 1) * slot_step;
    }
    std::scoped_lock guard(carving);
    use.reserved = region_count * region_size;
    return use;
}

bool objectheap_enabled() noexcept
{
    static const bool enabled = [] {
#if defined(__SANITIZE_ADDRESS__)
        bool on = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        bool on = false;
#else
        bool on = true;
#endif
#else
        bool on = true;
#endif
        if (const char *choice = std::getenv("ZOL_OBJECT_MEMORY")) {
            if (std::strcmp(choice, "slots") == 0) on = true;
            if (std::strcmp(choice, "malloc") == 0) on = false;
        }
        return on;
    }();
    return enabled;
}

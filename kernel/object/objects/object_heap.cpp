// SPDX-License-Identifier: GPL-3.0-or-later
/* Slots for small objects. Each 64 KB chunk serves one slot size (a multiple of 8 bytes, at
   least 16) and
   starts with its header and one state byte per slot; chunks are carved from 4 MB regions aligned
   to their size, and the regions are listed in a small lock-free table that only grows. A pointer
   is checked by finding its region in that table, then its chunk by masking, then its slot by
   arithmetic; nothing is read from memory the heap does not own, and heap memory is never given
   back, so a stale pointer still reads a slot (free or reused), never an unmapped page.
   An arena is one more slot list of a given size, with chunks of its own: what is made from it
   lies side by side, with nothing of other lists in between. Everything below that says size
   class holds for arenas too (the chunk header's size_class names either).
   Transient chunks hold what one thread makes to free soon after (a document it parses, reads
   and frees by itself): their slots are handed out front to back and never again, and a chunk
   whose slots all came back is carved anew for whatever size asks next, so the memory of a
   document freed piece by piece serves the objects made from it meanwhile.
   Locks: the carving lock is taken under a class lock, never before; the list of thread caches
   is never held with either, nor is the lock that makes arenas. */
#include "kernel/object/objects/object_heap.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "kernel/object/objects/liveobject.h"
#include "platform/heap_os.h"
#include "zol_object.h"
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
/* Slot lists: the size classes, then the arenas (objectheap_arena_new). */
constexpr size_t arena_count = 128;
constexpr size_t list_count = class_count + arena_count;
/* A transient chunk's size_class: this plus the size class of its slots. */
constexpr uint32_t transient_base = list_count;
/* Regions faulted in a page at a time before huge pages are asked for: what start-up (3.5 MB)
   and a document of some thousand boxes (11 MB for 5,000) fill. A huge page is zeroed whole
   when it is first touched, while the open chunk of each slot size leaves its rest unused:
   1.2 MB of a 5,000-box load's memory when huge pages began after 8 MB, 1.8 MB after 16. */
constexpr size_t small_page_regions = 5;
constexpr size_t region_table_size = 4096;  // power of two; kept at most half full
constexpr size_t max_regions = region_table_size / 2;
constexpr uint8_t slot_free = 0;
constexpr uint8_t slot_taken = objectheap_slot_taken;  // an object
constexpr uint8_t slot_block = 2;  // plain memory: never taken for an object, whatever it holds

struct ChunkHeader {
    uint32_t slot_size;    // 0 until the chunk serves a class; published last (release)
    uint32_t slot_count;
    uint32_t data_offset;  // first slot, 16-byte aligned, after the state bytes
    uint32_t size_class;
    uint32_t reciprocal;   // ceil(2^32 / slot_size): a slot's index by multiplying, not dividing
    uint32_t live;         // a transient chunk's slots out, under its list's lock
    char *next_spare;      // among the spare chunks, under the carving lock
};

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
    FreeSlot *batches = nullptr;     // full batches from thread caches, reused first
    FreeSlot *free_slots = nullptr;  // single slots given back outside thread caches
    char *chunk = nullptr;           // chunk whose untouched slots are handed out next
    uint32_t fresh = 0;              // index of its first untouched slot
    size_t taken = 0;                // slots out of the class, in use or in a thread's cache
};

std::atomic<uintptr_t> regions[region_table_size];  // region bases; zero marks an empty slot
std::mutex carving;                                 // taken after a class lock, never before
char *current_region = nullptr;
size_t chunks_taken = chunks_per_region;
size_t region_count = 0;
std::atomic<uintptr_t> last_carved{0};              // the chunk carved last
char *spare_chunks = nullptr;  // transient chunks whose slots all came back; under carving
// Under carving: bulks under way (objectheap_bulk_begin), and whether they carved fresh chunks.
size_t bulk_depth = 0;
bool bulk_grew = false;
// Regions made but not carved from yet, from ready up to ready_end (new_region).
constexpr size_t regions_per_block = 8;
char *ready = nullptr;
char *ready_end = nullptr;
SizeClass classes[list_count];
// An arena's slot size, set once before its number is handed out; 0 for arenas not made.
std::atomic<uint32_t> arena_slot_sizes[arena_count];
std::mutex arena_making;
uint32_t arenas_made = 0;  // under arena_making

uint32_t slot_size_of(uint32_t list)
{
    if (list < class_count) return (list + 1) * slot_step;
    if (list >= transient_base) return (list - transient_base + 1) * slot_step;
    return arena_slot_sizes[list - class_count].load(std::memory_order_relaxed);
}

size_t region_home(uintptr_t base)
{
    return static_cast<size_t>(((base / region_size) * 0x9E3779B97F4A7C15ull) >> 52);
}

// The regions this thread found last. Regions are never given back, so a base once found stays
// known, and most checks in a row fall in the same region or alternate between two (a new
// object and an older one it refers to). Both start at 1, which no base equals (bases are
// multiples of the region size), so a null pointer is never taken for one.
__attribute__((tls_model("initial-exec"))) thread_local constinit uintptr_t last_region = 1;
__attribute__((tls_model("initial-exec"))) thread_local constinit uintptr_t other_region = 1;

[[gnu::noinline]] bool region_known_slow(uintptr_t base)
{
    if (base == other_region) {
        other_region = last_region;
        last_region = base;
        return true;
    }
    if (base == 0) return false;  // zero marks empty table slots; no region starts there
    for (size_t i = region_home(base), n = 0; n < region_table_size;
         ++n, i = (i + 1) % region_table_size) {
        uintptr_t v = regions[i].load(std::memory_order_acquire);
        if (v == base) {
            other_region = last_region;
            last_region = base;
            return true;
        }
        if (v == 0) return false;
    }
    return false;
}

inline bool region_known(uintptr_t base)
{
    return base == last_region || region_known_slow(base);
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

/* The region for the heap's place-th; not published until carved from. Regions are made
   several at a time, in one block of their own apart from the C heap's blocks: made one by one,
   each left a gap before it to align it, which the C heap then filled page by page. From the
   general allocator, so leak checkers see what objects in it point to. */
char *new_region(size_t place)
{
    if (ready == ready_end) {
        constexpr size_t block_size = regions_per_block * region_size;
        auto *block = static_cast<char *>(std::aligned_alloc(region_size, block_size));
        if (!block) return nullptr;
        ready = block;
        ready_end = block + block_size;
    }
    char *region = std::exchange(ready, ready + region_size);
    // Chunks are carved front to back: a large load faults the region in 2 MB at a time.
    // The first regions come in page by page: start-up leaves a partly filled chunk in each
    // of some seventy slot lists, and a huge page would bring in all of it at once. A bulk is
    // a large document, sure to fill most of what it grows: its regions come in huge pages
    // wherever they fall.
    if (bulk_depth > 0 || place >= small_page_regions) os_heap_preferhuge(region, region_size);
    return region;
}

// A chunk's header is written when the chunk is carved, not before: touching all of a new
// region's headers at once would bring in every page of it. Readers tell a chunk not carved yet
// by last_carved instead, and never read its header.
char *take_chunk()
{
    std::scoped_lock guard(carving);
    if (char *spare = spare_chunks) {
        // Already carved and faulted in: its header said "no slots" since it came back.
        spare_chunks = header_of(spare)->next_spare;
        return spare;
    }
    bool fresh_region = false;
    if (chunks_taken == chunks_per_region) {
        if (region_count == max_regions) return nullptr;
        char *region = new_region(region_count);
        if (!region) return nullptr;
        current_region = region;
        chunks_taken = 0;
        ++region_count;
        fresh_region = true;
    }
    if (bulk_depth > 0) bulk_grew = true;
    char *chunk = current_region + chunks_taken++ * chunk_size;
    std::atomic_ref<uint32_t>(header_of(chunk)->slot_size).store(0, std::memory_order_relaxed);
    last_carved.store(reinterpret_cast<uintptr_t>(chunk), std::memory_order_release);
    // Published after last_carved: whoever finds the region also sees which of its chunks exist.
    if (fresh_region) region_publish(reinterpret_cast<uintptr_t>(current_region));
    return chunk;
}

// Regions are carved in order, so only the newest can hold chunks not carved yet: those after
// the last one carved.
bool chunk_carved(uintptr_t chunk)
{
    uintptr_t last = last_carved.load(std::memory_order_acquire);
    return (chunk & ~(region_size - 1)) != (last & ~(region_size - 1)) || chunk <= last;
}

void format_chunk(char *chunk, uint32_t size_class)
{
    const uint32_t slot_size = slot_size_of(size_class);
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
    header->reciprocal = static_cast<uint32_t>(((uint64_t{1} << 32) + slot_size - 1) / slot_size);
    header->live = 0;
    std::memset(chunk + sizeof(ChunkHeader), slot_free, count);
    std::atomic_ref<uint32_t>(header->slot_size).store(slot_size, std::memory_order_release);
}

/* offset / slot_size, exact for every multiple of the slot size below the chunk size: with
   offset = k * size and reciprocal = (2^32 + e) / size, e < size, the error k * e stays below
   2^16. An offset that is no multiple is refused by the caller's product check either way. */
size_t slot_index(const ChunkHeader *header, size_t offset)
{
    static_assert(chunk_size <= (size_t{1} << 16) && objectheap_max_size <= (size_t{1} << 16));
    return static_cast<size_t>((uint64_t{offset} * header->reciprocal) >> 32);
}

struct SlotPlace {
    char *chunk = nullptr;
    uint32_t index = 0;
};

// Where x sits in a region known to the heap, when it is the start of a slot of a formatted
// chunk. Inline: every check of a pointer met for the first time asks it.
[[gnu::always_inline]] inline bool locate_in_region(const void *x, SlotPlace &place)
{
    auto address = reinterpret_cast<uintptr_t>(x);
    if (!chunk_carved(address & ~(chunk_size - 1))) return false;
    char *chunk = reinterpret_cast<char *>(address & ~(chunk_size - 1));
    ChunkHeader *header = header_of(chunk);
    uint32_t slot_size =
        std::atomic_ref<uint32_t>(header->slot_size).load(std::memory_order_acquire);
    if (slot_size == 0) return false;
    size_t offset = address - reinterpret_cast<uintptr_t>(chunk);
    if (offset < header->data_offset) return false;
    offset -= header->data_offset;
    const size_t index = slot_index(header, offset);
    if (index * slot_size != offset || index >= header->slot_count) return false;
    place.chunk = chunk;
    place.index = static_cast<uint32_t>(index);
    return true;
}

// Where x sits, when it is the start of a slot of a formatted chunk.
bool locate(const void *x, SlotPlace &place)
{
    auto address = reinterpret_cast<uintptr_t>(x);
    if (!region_known(address & ~(region_size - 1))) return false;
    return locate_in_region(x, place);
}

// A slot the heap itself handed out or took back: no region look-up needed.
SlotPlace own_place(const void *slot)
{
    auto address = reinterpret_cast<uintptr_t>(slot);
    char *chunk = reinterpret_cast<char *>(address & ~(chunk_size - 1));
    const ChunkHeader *header = header_of(chunk);
    size_t offset = address - reinterpret_cast<uintptr_t>(chunk) - header->data_offset;
    return {chunk, static_cast<uint32_t>(slot_index(header, offset))};
}

const uint8_t *state_byte(SlotPlace place)
{
    return reinterpret_cast<const uint8_t *>(place.chunk + sizeof(ChunkHeader)) + place.index;
}

std::atomic_ref<intptr_t> magic_word(const void *x)
{
    return std::atomic_ref<intptr_t>(const_cast<intptr_t *>(static_cast<const intptr_t *>(x))[1]);
}

}  // namespace

namespace {

/* Transient slots of one size class: the chunk handed out front to back. */
struct TransientList {
    SpinLock lock;
    char *chunk = nullptr;
    uint32_t fresh = 0;  // index of its first slot not handed out
    size_t taken = 0;    // slots out of the list
};

TransientList transients[class_count];
__attribute__((tls_model("initial-exec"))) thread_local constinit uint32_t transient_depth = 0;

// A transient chunk whose slots all came back becomes a spare for the next chunk asked for.
// Nothing of it is known any more: this thread, the only one that knew its objects, forgets
// the places it remembered in it, as they may hold other objects' slots once it is carved anew.
[[gnu::noinline]] void recycle_chunk(char *chunk)
{
    const auto begin = reinterpret_cast<uintptr_t>(chunk);
    for (LiveObjectKnown &known : liveobject_known) {
        if (reinterpret_cast<uintptr_t>(known.object) - begin < chunk_size) known = {};
    }
    std::atomic_ref<uint32_t>(header_of(chunk)->slot_size).store(0, std::memory_order_release);
    std::scoped_lock guard(carving);
    header_of(chunk)->next_spare = spare_chunks;
    spare_chunks = chunk;
}

[[gnu::noinline]] char *take_transient(uint32_t size_class)
{
    TransientList &t = transients[size_class];
    char *emptied = nullptr;
    char *slot = nullptr;
    {
        std::scoped_lock guard(t.lock);
        if (!t.chunk || t.fresh == header_of(t.chunk)->slot_count) {
            char *chunk = take_chunk();
            if (!chunk) return nullptr;
            format_chunk(chunk, transient_base + size_class);
            if (t.chunk && header_of(t.chunk)->live == 0) emptied = t.chunk;
            t.chunk = chunk;
            t.fresh = 0;
        }
        ChunkHeader *header = header_of(t.chunk);
        slot = t.chunk + header->data_offset + size_t{t.fresh++} * header->slot_size;
        ++header->live;
        ++t.taken;
    }
    if (emptied) recycle_chunk(emptied);
    return slot;
}

[[gnu::noinline]] void give_transient(char *chunk, uint32_t size_class)
{
    TransientList &t = transients[size_class];
    bool emptied = false;
    {
        std::scoped_lock guard(t.lock);
        --t.taken;
        // The chunk still handed out from goes when the next one takes its place.
        emptied = --header_of(chunk)->live == 0 && chunk != t.chunk;
    }
    if (emptied) recycle_chunk(chunk);
}

/* Each thread keeps free slots of every size class it uses, so making and freeing an object
   takes no lock. Slots move between a thread and its class in whole batches of a fixed size per
   class, so the class lock is taken once per batch and no list is ever walked: a thread's list
   that reaches a batch is set aside as its spare, and a spare already there goes to the class; an
   empty list takes the spare back, else a batch from the class. The last slot a thread freed is
   the first it makes again. A thread's slots go back to their classes when it ends. */
constexpr size_t batch_bytes = 8 * 1024;  // a thread keeps at most two batches per class
constexpr uint32_t batch_min = 4;

constexpr uint16_t batch_size_for(size_t slot_size)
{
    return static_cast<uint16_t>(std::max<size_t>(batch_min, batch_bytes / slot_size));
}

// A table rather than a division: asked on every slot given back. An arena's entry is written
// once, before its number is handed out.
constinit std::array<uint16_t, list_count> batch_sizes = [] {
    std::array<uint16_t, list_count> sizes{};
    for (uint32_t i = 0; i < class_count; ++i) sizes[i] = batch_size_for((i + 1) * slot_step);
    return sizes;
}();

uint32_t batch_size(uint32_t size_class)
{
    return batch_sizes[size_class];
}

/* A batch on its class's stack keeps the batch under it in the magic word of its first slot.
   Checks read a slot's state byte before its magic, and an 8-byte aligned address is never the
   (odd) magic, so a free slot holding a link is told dead as surely as one holding zero. */
static_assert((ZOL_OBJECT_MAGIC & 7) != 0);

void batch_link(FreeSlot *batch, FreeSlot *under)
{
    magic_word(batch).store(reinterpret_cast<intptr_t>(under), std::memory_order_relaxed);
}

FreeSlot *batch_under(FreeSlot *batch)
{
    return reinterpret_cast<FreeSlot *>(magic_word(batch).load(std::memory_order_relaxed));
}

// Under the class lock.
void class_push_batch(SizeClass &c, FreeSlot *batch, uint32_t count)
{
    batch_link(batch, c.batches);
    c.batches = batch;
    c.taken -= count;
}

struct ThreadSlots {
    FreeSlot *heads[list_count];     // slots are taken from and given to the top of this list
    uint32_t head_counts[list_count];  // slots in it, below a batch
    FreeSlot *spares[list_count];    // a full batch set aside, or null
    // All slots kept (list and spare). Written by its thread only; read by objectheap_use on
    // others, so atomic (relaxed).
    std::atomic<uint32_t> counts[list_count];
    ThreadSlots *next;  // in the list of caches; under cache_list_lock
    bool listed;        // a thread's own cache, in that list
};

/* A thread starts on the shared empty cache, which is only ever read: its first take or give
   makes the thread's own. When the thread ends, its slots go back and it returns to the shared
   one for good, so what it frees later goes straight to the classes. */
constinit ThreadSlots no_slots{};
__attribute__((tls_model("initial-exec"))) thread_local constinit ThreadSlots *thread_slots =
    &no_slots;
__attribute__((tls_model("initial-exec"))) thread_local constinit bool slots_returned = false;
std::mutex cache_list_lock;  // never held with a class lock
ThreadSlots *cache_list = nullptr;

void count_cached(ThreadSlots &cache, uint32_t size_class, int32_t change)
{
    const uint32_t count = cache.counts[size_class].load(std::memory_order_relaxed);
    cache.counts[size_class].store(count + static_cast<uint32_t>(change),
                                   std::memory_order_relaxed);
}

// The thread's list of one class became a full batch: it becomes the spare, and the spare
// there before goes to the class.
[[gnu::noinline]] void cache_set_aside(ThreadSlots &cache, uint32_t size_class)
{
    FreeSlot *full = cache.heads[size_class];
    FreeSlot *before = cache.spares[size_class];
    cache.spares[size_class] = full;
    cache.heads[size_class] = nullptr;
    cache.head_counts[size_class] = 0;
    if (!before) return;
    const uint32_t count = batch_size(size_class);
    count_cached(cache, size_class, -static_cast<int32_t>(count));
    SizeClass &c = classes[size_class];
    std::scoped_lock guard(c.lock);
    class_push_batch(c, before, count);
}

// Every slot of the cache of one class goes back to the class.
void cache_return(ThreadSlots &cache, uint32_t size_class)
{
    SizeClass &c = classes[size_class];
    FreeSlot *spare = cache.spares[size_class];
    FreeSlot *first = cache.heads[size_class];
    const uint32_t listed = cache.head_counts[size_class];
    cache.spares[size_class] = nullptr;
    cache.heads[size_class] = nullptr;
    cache.head_counts[size_class] = 0;
    cache.counts[size_class].store(0, std::memory_order_relaxed);
    FreeSlot *last = first;
    while (last && last->next) last = last->next;
    std::scoped_lock guard(c.lock);
    if (spare) class_push_batch(c, spare, batch_size(size_class));
    if (first) {
        last->next = c.free_slots;
        c.free_slots = first;
        c.taken -= listed;
    }
}

struct CacheReturn {
    ~CacheReturn()
    {
        ThreadSlots *cache = thread_slots;
        thread_slots = &no_slots;
        slots_returned = true;
        if (!cache->listed) return;
        for (uint32_t i = 0; i < list_count; ++i) cache_return(*cache, i);
        {
            std::scoped_lock guard(cache_list_lock);
            for (ThreadSlots **at = &cache_list; *at; at = &(*at)->next) {
                if (*at == cache) {
                    *at = cache->next;
                    break;
                }
            }
        }
        std::free(cache);  // nothing to destroy: pointers and counters
    }
};

// The thread's own cache, made on first use; null once its slots went back or when it cannot
// be made: the classes are then used directly.
[[gnu::noinline]] ThreadSlots *cache_enlist()
{
    if (thread_slots->listed) return thread_slots;
    if (slots_returned) return nullptr;
    try {
        static thread_local CacheReturn on_exit;  // gives the slots back when the thread ends
        (void)on_exit;
        void *memory = std::malloc(sizeof(ThreadSlots));
        if (!memory) return nullptr;
        auto *cache = new (memory) ThreadSlots{};
        cache->listed = true;
        {
            std::scoped_lock guard(cache_list_lock);
            cache->next = cache_list;
            cache_list = cache;
        }
        thread_slots = cache;
        return cache;
    } catch (...) {
        return nullptr;
    }
}

// A fresh slot of the class's current chunk, under the class lock; null when memory ran out.
char *carve_slot(SizeClass &c, uint32_t size_class)
{
    if (!c.chunk || c.fresh == header_of(c.chunk)->slot_count) {
        char *chunk = take_chunk();
        if (!chunk) return nullptr;
        format_chunk(chunk, size_class);
        c.chunk = chunk;
        c.fresh = 0;
    }
    ChunkHeader *header = header_of(c.chunk);
    return c.chunk + header->data_offset + size_t{c.fresh++} * header->slot_size;
}

// Under the class lock, for a thread without a cache: one slot, the given-back ones first
// (most recently used memory); the rest of a batch opened for it become single slots.
char *class_take(SizeClass &c, uint32_t size_class)
{
    char *slot = reinterpret_cast<char *>(c.free_slots);
    if (slot) {
        c.free_slots = c.free_slots->next;
    } else if (FreeSlot *batch = c.batches) {
        c.batches = batch_under(batch);
        c.free_slots = batch->next;
        slot = reinterpret_cast<char *>(batch);
    } else {
        slot = carve_slot(c, size_class);
        if (!slot) return nullptr;
    }
    ++c.taken;
    return slot;
}

/* Fresh slots linked into a thread's list at a time. Linking writes into each slot, so a whole
   batch of them would pass through the data cache long before its slots are used and come back
   in again when they are; a few at a time are still there when their makers fill them. */
constexpr uint32_t fresh_per_refill = 16;

/* Returns one slot for a thread whose list of the class is empty: the top of its spare, else of
   a batch of the class, else a single slot the class was given back (walking that list ahead
   would wait on one cold slot after another), else a fresh slot, and the thread's list is filled
   with the rest of that batch or with a few fresh slots of the same chunk. Only the slot
   returned may open a new chunk, so memory is not carved ahead of need. */
[[gnu::noinline]] char *cache_refill(uint32_t size_class)
{
    SizeClass &c = classes[size_class];
    ThreadSlots *cache = cache_enlist();
    if (cache && cache->spares[size_class]) {
        FreeSlot *batch = cache->spares[size_class];
        cache->spares[size_class] = nullptr;
        cache->heads[size_class] = batch->next;
        cache->head_counts[size_class] = batch_size(size_class) - 1;
        count_cached(*cache, size_class, -1);
        if (batch->next) __builtin_prefetch(batch->next, 1);
        return reinterpret_cast<char *>(batch);
    }
    std::scoped_lock guard(c.lock);
    if (!cache) return class_take(c, size_class);
    const uint32_t count = batch_size(size_class);
    if (FreeSlot *batch = c.batches) {
        c.batches = batch_under(batch);
        c.taken += count;
        cache->heads[size_class] = batch->next;
        cache->head_counts[size_class] = count - 1;
        count_cached(*cache, size_class, static_cast<int32_t>(count - 1));
        if (batch->next) __builtin_prefetch(batch->next, 1);
        return reinterpret_cast<char *>(batch);
    }
    if (c.free_slots) {
        char *slot = class_take(c, size_class);
        // The next one out is needed soon and is likely cold: start bringing it in now.
        if (c.free_slots) __builtin_prefetch(c.free_slots, 1);
        return slot;
    }
    char *slot = carve_slot(c, size_class);
    if (!slot) return nullptr;
    const ChunkHeader *header = header_of(c.chunk);
    FreeSlot *head = nullptr;
    FreeSlot **tail = &head;
    uint32_t got = 0;
    const uint32_t wanted = std::min(count, fresh_per_refill);
    for (; got + 1 < wanted && c.fresh < header->slot_count; ++got) {
        auto *fresh = reinterpret_cast<FreeSlot *>(c.chunk + header->data_offset +
                                                   size_t{c.fresh++} * header->slot_size);
        *tail = fresh;
        tail = &fresh->next;
    }
    *tail = nullptr;
    c.taken += got + 1;
    cache->heads[size_class] = head;
    cache->head_counts[size_class] = got;
    count_cached(*cache, size_class, static_cast<int32_t>(got));
    return slot;
}

// Lines of a slot asked for ahead of its use: more would cost more than the misses it saves.
constexpr size_t prefetch_lines = 8;

constexpr uint8_t prefetch_count_for(size_t slot_size)
{
    return static_cast<uint8_t>(std::min(prefetch_lines, (slot_size + 63) / 64));
}

// A table rather than arithmetic: asked on every slot taken. Arenas as in batch_sizes.
constinit std::array<uint8_t, list_count> prefetch_counts = [] {
    std::array<uint8_t, list_count> counts{};
    for (uint32_t i = 0; i < class_count; ++i) counts[i] = prefetch_count_for((i + 1) * slot_step);
    return counts;
}();

void prefetch_slot(const FreeSlot *slot, uint32_t size_class)
{
    const auto *at = reinterpret_cast<const char *>(slot);
    // Unrolled, first line first, counted back from the end: a loop of up to eight steps cost
    // more than the prefetches themselves.
    static_assert(prefetch_lines == 8);
    const uint32_t lines = prefetch_counts[size_class];
    const char *end = at + 64 * size_t{lines};
    switch (lines) {
    case 8: __builtin_prefetch(end - 64 * 8, 1); [[fallthrough]];
    case 7: __builtin_prefetch(end - 64 * 7, 1); [[fallthrough]];
    case 6: __builtin_prefetch(end - 64 * 6, 1); [[fallthrough]];
    case 5: __builtin_prefetch(end - 64 * 5, 1); [[fallthrough]];
    case 4: __builtin_prefetch(end - 64 * 4, 1); [[fallthrough]];
    case 3: __builtin_prefetch(end - 64 * 3, 1); [[fallthrough]];
    case 2: __builtin_prefetch(end - 64 * 2, 1); [[fallthrough]];
    default: __builtin_prefetch(end - 64, 1);
    }
}

[[gnu::always_inline]] inline void *take_from(uint32_t size_class, uint8_t kind,
                                              const uint8_t **state)
{
    ThreadSlots &cache = *thread_slots;
    char *slot = reinterpret_cast<char *>(cache.heads[size_class]);
    if (transient_depth != 0) [[unlikely]] {
        // An arena's objects too: what matters now is that they go soon.
        slot = take_transient((slot_size_of(size_class) - 1) / slot_step);
        if (!slot) return nullptr;
    } else if (slot) {
        FreeSlot *next = cache.heads[size_class]->next;
        cache.heads[size_class] = next;
        --cache.head_counts[size_class];
        count_cached(cache, size_class, -1);
        // The next one out is needed soon and is likely cold: start bringing it in now, whole,
        // as its maker writes all of it (a parsed node fills its block at once).
        if (next) prefetch_slot(next, size_class);
    } else {
        slot = cache_refill(size_class);
        if (!slot) return nullptr;
    }
    SlotPlace place = own_place(slot);
    magic_word(slot).store(0, std::memory_order_relaxed);  // not live until its maker says so
    state_of(place.chunk, place.index).store(kind, std::memory_order_release);
    if (state) *state = state_byte(place);
    return slot;
}

[[gnu::always_inline]] inline void *take_slot(size_t size, uint8_t kind,
                                              const uint8_t **state = nullptr)
{
    if (size > objectheap_max_size) return nullptr;
    return take_from(static_cast<uint32_t>((std::max(size, min_slot) - 1) / slot_step), kind,
                     state);
}

// A slot given back by a thread without a cache goes to its class. Out of line: the common
// path then keeps no registers for the lock.
[[gnu::noinline]] void class_give(FreeSlot *freed, uint32_t size_class)
{
    SizeClass &c = classes[size_class];
    std::scoped_lock guard(c.lock);
    freed->next = c.free_slots;
    c.free_slots = freed;
    --c.taken;
}

// The slot's state is already turned free: it goes on this thread's list.
inline void list_given_slot(void *x, SlotPlace place)
{
    magic_word(x).store(0, std::memory_order_relaxed);
    const uint32_t size_class = header_of(place.chunk)->size_class;
    if (size_class >= transient_base) [[unlikely]] {
        give_transient(place.chunk, size_class - transient_base);
        return;
    }
    auto *freed = static_cast<FreeSlot *>(x);
    ThreadSlots *cache = thread_slots;
    if (!cache->listed && !(cache = cache_enlist())) [[unlikely]] {
        class_give(freed, size_class);
        return;
    }
    freed->next = cache->heads[size_class];
    cache->heads[size_class] = freed;
    count_cached(*cache, size_class, 1);
    if (++cache->head_counts[size_class] == batch_size(size_class)) [[unlikely]] {
        cache_set_aside(*cache, size_class);
    }
}

bool give_slot_at(void *x, SlotPlace place, uint8_t kind)
{
    // Whoever turns the state wins: a slot given back twice at once is listed once.
    uint8_t expected = kind;
    if (!state_of(place.chunk, place.index)
             .compare_exchange_strong(expected, slot_free, std::memory_order_acq_rel)) {
        return false;
    }
    list_given_slot(x, place);
    return true;
}

bool give_slot(void *x, uint8_t kind)
{
    SlotPlace place;
    if (!locate(x, place)) return false;
    return give_slot_at(x, place, kind);
}

}  // namespace

void *objectheap_alloc(size_t size) noexcept
{
    return take_slot(size, slot_taken);
}

void *objectheap_alloc_slot(size_t size, const uint8_t **state) noexcept
{
    return take_slot(size, slot_taken, state);
}

int32_t objectheap_arena_new(size_t size) noexcept
{
    if (size > objectheap_max_size) return 0;
    const auto slot_size =
        static_cast<uint32_t>((std::max(size, min_slot) + slot_step - 1) / slot_step * slot_step);
    std::scoped_lock guard(arena_making);
    if (arenas_made == arena_count) return 0;
    const uint32_t arena = arenas_made++;
    batch_sizes[class_count + arena] = batch_size_for(slot_size);
    prefetch_counts[class_count + arena] = prefetch_count_for(slot_size);
    arena_slot_sizes[arena].store(slot_size, std::memory_order_relaxed);
    return static_cast<int32_t>(arena + 1);
}

void *objectheap_alloc_arena_slot(int32_t arena, size_t size, const uint8_t **state) noexcept
{
    if (arena < 1 || arena > static_cast<int32_t>(arena_count)) return nullptr;
    const auto list = static_cast<uint32_t>(class_count + arena - 1);
    const uint32_t slot_size = slot_size_of(list);  // 0 for an arena not made
    if (slot_size == 0 || size > slot_size) return nullptr;
    return take_from(list, slot_taken, state);
}

bool objectheap_free(void *x) noexcept
{
    return give_slot(x, slot_taken);
}

bool objectheap_free_at(void *x, const uint8_t *state) noexcept
{
    char *chunk = reinterpret_cast<char *>(reinterpret_cast<uintptr_t>(x) & ~(chunk_size - 1));
    const auto index = static_cast<uint32_t>(state - reinterpret_cast<const uint8_t *>(
                                                         chunk + sizeof(ChunkHeader)));
    return give_slot_at(x, {chunk, index}, slot_taken);
}

bool objectheap_free_unseen(void *x) noexcept
{
    // Only its owner can give it back: no other thread races for the state.
    const SlotPlace place = own_place(x);
    std::atomic_ref<uint8_t> state = state_of(place.chunk, place.index);
    if (state.load(std::memory_order_relaxed) != slot_taken) return false;
    state.store(slot_free, std::memory_order_release);
    list_given_slot(x, place);
    return true;
}

void objectheap_transient_begin() noexcept
{
    ++transient_depth;
}

void objectheap_transient_end() noexcept
{
    if (transient_depth > 0) --transient_depth;
}

namespace {

// The whole pages of a chunk past its first slot not handed out yet.
void give_back_rest(char *chunk, uint32_t fresh)
{
    const ChunkHeader *header = header_of(chunk);
    char *from = chunk + header->data_offset + size_t{fresh} * header->slot_size;
    if (from < chunk + chunk_size)
        os_heap_giveback(from, static_cast<size_t>(chunk + chunk_size - from));
}

/* Slots at the end of this thread's list of one class that are the last ones its open chunk
   handed out, in order, go back to the chunk's untouched rest: only their first word was
   written (the list's link), so the pages past it they reach into were never used. Under the
   class lock. */
void cache_unhand_fresh(SizeClass &c, uint32_t list)
{
    ThreadSlots *cache = thread_slots;
    if (!cache->listed || !c.chunk || !cache->heads[list]) return;
    const ChunkHeader *header = header_of(c.chunk);
    FreeSlot **run_link = nullptr;
    uint32_t run = 0;
    const char *expected = nullptr;
    for (FreeSlot **link = &cache->heads[list]; *link; link = &(*link)->next) {
        const auto *slot = reinterpret_cast<const char *>(*link);
        if (slot != expected) {
            run_link = link;
            run = 0;
        }
        ++run;
        expected = slot + header->slot_size;
    }
    if (expected != c.chunk + header->data_offset + size_t{c.fresh} * header->slot_size) return;
    *run_link = nullptr;
    c.fresh -= run;
    c.taken -= run;
    cache->head_counts[list] -= run;
    count_cached(*cache, list, -static_cast<int32_t>(run));
}

/* Pages a huge page brought in that nothing wrote to: the rest of each list's open chunk and
   the current region past its last chunk. They read as zeros and come in again at their first
   write. */
void give_back_unused()
{
    for (uint32_t list = 0; list < list_count; ++list) {
        SizeClass &c = classes[list];
        std::scoped_lock guard(c.lock);
        cache_unhand_fresh(c, list);
        if (c.chunk) give_back_rest(c.chunk, c.fresh);
    }
    for (TransientList &t : transients) {
        std::scoped_lock guard(t.lock);
        if (t.chunk) give_back_rest(t.chunk, t.fresh);
    }
    std::scoped_lock guard(carving);
    if (current_region && chunks_taken < chunks_per_region) {
        os_heap_giveback(current_region + chunks_taken * chunk_size,
                         (chunks_per_region - chunks_taken) * chunk_size);
    }
}

}  // namespace

void objectheap_bulk_begin() noexcept
{
    std::scoped_lock guard(carving);
    // The rest of the region being carved is the bulk's first memory: its whole 2 MB pages
    // nothing touched yet come in huge pages too.
    if (bulk_depth++ == 0 && current_region && chunks_taken < chunks_per_region) {
        os_heap_preferhuge(current_region + chunks_taken * chunk_size,
                           (chunks_per_region - chunks_taken) * chunk_size);
    }
}

void objectheap_bulk_end() noexcept
{
    {
        std::scoped_lock guard(carving);
        if (bulk_depth == 0 || --bulk_depth > 0 || !std::exchange(bulk_grew, false)) return;
    }
    give_back_unused();
}

bool objectheap_istransient(const void *x) noexcept
{
    auto address = reinterpret_cast<uintptr_t>(x);
    if (!region_known(address & ~(region_size - 1))) return false;
    if (!chunk_carved(address & ~(chunk_size - 1))) return false;
    ChunkHeader *header = header_of(reinterpret_cast<char *>(address & ~(chunk_size - 1)));
    // A chunk given back says "no slots" before it is carved anew.
    return std::atomic_ref<uint32_t>(header->slot_size).load(std::memory_order_acquire) != 0 &&
           header->size_class >= transient_base;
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
    return region_known(address & ~(region_size - 1));
}

// No lock: heap memory stays mapped, so reading a slot freed meanwhile is safe, and a check can
// never promise more than "live when looked at" anyway.
bool objectheap_islive(const void *x, intptr_t magic) noexcept
{
    return objectheap_check(x, magic) == 1;
}

int objectheap_check(const void *x, intptr_t magic) noexcept
{
    return objectheap_check_slot(x, magic).answer;
}

ObjectHeapSlotCheck objectheap_check_slot(const void *x, intptr_t magic) noexcept
{
    auto address = reinterpret_cast<uintptr_t>(x);
    if (!region_known(address & ~(region_size - 1))) return {nullptr, -1};
    SlotPlace place;
    if (!locate_in_region(x, place)) return {nullptr, 0};
    const uint8_t *state = state_byte(place);
    if (state_of(place.chunk, place.index).load(std::memory_order_acquire) != slot_taken)
        return {state, 0};
    return {state, magic_word(x).load(std::memory_order_relaxed) == magic ? 1 : 0};
}

ObjectHeapUse objectheap_use() noexcept
{
    ObjectHeapUse use;
    // Signed: a cache filled while this counts may be seen without its class's share.
    int64_t in_slots = 0;
    for (uint32_t i = 0; i < list_count; ++i) {
        std::scoped_lock guard(classes[i].lock);
        in_slots += static_cast<int64_t>(classes[i].taken * slot_size_of(i));
    }
    {
        std::scoped_lock guard(cache_list_lock);
        for (ThreadSlots *cache = cache_list; cache; cache = cache->next) {
            for (uint32_t i = 0; i < list_count; ++i) {
                const uint32_t cached = cache->counts[i].load(std::memory_order_relaxed);
                in_slots -= static_cast<int64_t>(cached * slot_size_of(i));
            }
        }
    }
    for (TransientList &t : transients) {
        std::scoped_lock guard(t.lock);
        if (t.chunk) in_slots += static_cast<int64_t>(t.taken * header_of(t.chunk)->slot_size);
    }
    use.in_slots = static_cast<size_t>(std::max<int64_t>(in_slots, 0));
    std::scoped_lock guard(carving);
    use.reserved = region_count * region_size;
    return use;
}

constinit std::atomic<int8_t> objectheap_chosen{-1};

bool objectheap_choose() noexcept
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
    objectheap_chosen.store(enabled ? 1 : 0, std::memory_order_relaxed);
    return enabled;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel allocator. Each block is one heap allocation of size + 16 bytes whose first 16
   bytes are the header {size asked for, tag "GRAL"}; callers hold the address behind it. The free
   calls check the tag and refuse anything without it, and clear it on free so a second free of
   the same pointer is refused too. In sanitizer builds the header is read only when the
   sanitizer says it is addressable, so freeing a freed or foreign pointer is reported by our own
   message rather than by a read of freed memory.

   Handles are a master block {data, length, capacity, flags} whose first word is the data
   pointer, so *h is the data. Their capacity starts at 16 and only grows, by doubling. */
#include "kernel/sched/sysmem_internal.h"

#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "zol_post.h"

namespace {

constexpr uint64_t block_tag = 0x4C415247;      // "GRAL" as a little-endian word
constexpr uint64_t alternate_tag = 0x534D414C;  // accepted, never written
constexpr t_ptr_size header_size = 16;
constexpr int32_t handle_locked = 128;
constexpr t_ptr_size handle_min_capacity = 16;

struct BlockHeader {
    t_ptr_size size;
    uint64_t tag;
};
static_assert(sizeof(BlockHeader) == header_size);

struct HandleRecord {
    char *data;           // a sysmem block, or null after a failed allocation
    t_ptr_size length;    // bytes in use
    t_ptr_size capacity;  // bytes of the data block; at least 16, only grows
    int32_t flags;        // handle_locked while an append copies; informational only
};
static_assert(sizeof(HandleRecord) == 32);

BlockHeader *header_of(const void *ptr)
{
    return reinterpret_cast<BlockHeader *>(
        const_cast<char *>(static_cast<const char *>(ptr)) - header_size);
}

bool header_readable(const BlockHeader *header)
{
#if defined(__SANITIZE_ADDRESS__)
    return __asan_region_is_poisoned(const_cast<BlockHeader *>(header), header_size) == nullptr;
#else
    (void)header;
    return true;
#endif
}

// A block of ours that is still allocated.
bool block_valid(const void *ptr)
{
    const BlockHeader *header = header_of(ptr);
    if (!header_readable(header)) return false;
    return header->tag == block_tag || header->tag == alternate_tag;
}

// Allocations this thread lets through, then refuses, so tests reach the paths that handle a
// failure.
struct RefusedAllocations {
    int32_t passed;
    int32_t refused;
};
thread_local RefusedAllocations refusing __attribute__((tls_model("initial-exec"))) = {0, 0};

bool refuse_this_allocation()
{
    if (refusing.passed > 0) {
        --refusing.passed;
        return false;
    }
    --refusing.refused;
    return true;
}

/* Blocks up to this size (header included) are cleared by hand: the C library's calloc skips
   its per-thread cache of small blocks, so for them it costs several times a malloc. Larger
   blocks come from calloc, which need not clear memory fresh from the system. */
constexpr t_ptr_size cleared_by_hand = 1024;

void *raw_allocate(t_ptr_size total, bool clear)
{
    if (!clear) return std::malloc(total);
    if (total > cleared_by_hand) return std::calloc(1, total);
    void *raw = std::malloc(total);
    if (!raw) return nullptr;
    // Hidden from the optimizer, which would otherwise fuse the two calls back into calloc.
    __asm__("" : "+r"(raw));
    std::memset(raw, 0, total);
    return raw;
}

t_ptr allocate(t_ptr_size size, bool clear)
{
    if (size == 0) return nullptr;
    const bool refused = refusing.refused > 0 && refuse_this_allocation();
    void *raw = !refused && size <= SIZE_MAX - header_size ? raw_allocate(size + header_size, clear)
                                                           : nullptr;
    if (!raw) {
        cpost("sysmem_newptr: unable to allocate block of size %llu!\n",
              static_cast<unsigned long long>(size));
        return nullptr;
    }
    auto *header = static_cast<BlockHeader *>(raw);
    header->size = size;
    header->tag = block_tag;
    return static_cast<t_ptr>(raw) + header_size;
}

// Frees a block after the tag check; false (with the message) when ptr is not a live block.
bool release(void *ptr)
{
    if (!block_valid(ptr)) {
        cpost("sysmem_freeptr: trying to free bad ptr %p\n", ptr);
        return false;
    }
    BlockHeader *header = header_of(ptr);
    header->tag = 0;
    std::free(header);
    return true;
}

HandleRecord *record_of(t_handle h)
{
    return reinterpret_cast<HandleRecord *>(h);
}

}  // namespace

void sysmem_refuseallocations(int32_t passed, int32_t refused) noexcept
{
    refusing.passed = passed > 0 ? passed : 0;
    refusing.refused = refused > 0 ? refused : 0;
}

t_ptr sysmem_newptr(t_ptr_size size) noexcept
{
    return allocate(size, false);
}

t_ptr sysmem_newptrclear(t_ptr_size size) noexcept
{
    return allocate(size, true);
}

void sysmem_freeptr(void *ptr) noexcept
{
    if (ptr) release(ptr);
}

t_ptr_size sysmem_ptrsize(void *ptr) noexcept
{
    if (!ptr || !block_valid(ptr)) return 0;
    return header_of(ptr)->size;
}

t_ptr sysmem_resizeptr(void *ptr, t_ptr_size newsize) noexcept
{
    t_ptr_size oldsize = ptr ? sysmem_ptrsize(ptr) : 0;
    t_ptr fresh = allocate(newsize, false);
    if (fresh && oldsize) std::memcpy(fresh, ptr, oldsize < newsize ? oldsize : newsize);
    sysmem_freeptr(ptr);  // freed even when the new block could not be had
    return fresh;
}

t_ptr sysmem_resizeptrclear(void *ptr, t_ptr_size newsize) noexcept
{
    t_ptr_size oldsize = ptr ? sysmem_ptrsize(ptr) : 0;
    t_ptr fresh = sysmem_resizeptr(ptr, newsize);
    if (fresh && newsize > oldsize) std::memset(fresh + oldsize, 0, newsize - oldsize);
    return fresh;
}

void *sysmem_copyptr(const void *src, void *dst, t_ptr_size bytes) noexcept
{
    if (src && dst && bytes) std::memmove(dst, src, bytes);
    return dst;
}

t_handle sysmem_newhandle(t_ptr_size size) noexcept
{
    auto *record = reinterpret_cast<HandleRecord *>(sysmem_newptr(sizeof(HandleRecord)));
    if (!record) return nullptr;
    t_ptr_size capacity = size > handle_min_capacity ? size : handle_min_capacity;
    record->data = sysmem_newptr(capacity);
    record->length = size;
    record->capacity = capacity;
    record->flags = 0;
    return reinterpret_cast<t_handle>(record);
}

t_handle sysmem_newhandleclear(t_ptr_size size) noexcept
{
    t_handle h = sysmem_newhandle(size);
    if (!h) return nullptr;
    HandleRecord *record = record_of(h);
    if (record->data) std::memset(record->data, 0, size);
    record->flags = 0;
    return h;
}

t_zol_err sysmem_freehandle(t_handle h) noexcept
{
    if (!h) return ZOL_ERR_NONE;
    if (!block_valid(h)) {  // not a master record: follow none of its words
        cpost("sysmem_freeptr: trying to free bad ptr %p\n", static_cast<void *>(h));
        return ZOL_ERR_NONE;
    }
    HandleRecord *record = record_of(h);
    sysmem_freeptr(record->data);
    record->data = nullptr;
    record->length = 0;
    record->capacity = 0;
    release(h);
    return ZOL_ERR_NONE;
}

t_ptr_size sysmem_handlesize(t_handle h) noexcept
{
    return h ? record_of(h)->length : 0;
}

t_zol_err sysmem_resizehandle(t_handle h, t_ptr_size newsize) noexcept
{
    if (!h) return ZOL_ERR_GENERIC;
    HandleRecord *record = record_of(h);
    if (newsize > record->capacity) {
        t_ptr_size capacity = record->capacity ? record->capacity : handle_min_capacity;
        do {
            if (capacity > SIZE_MAX / 2) {
                capacity = newsize;  // doubling would overflow: take exactly what is asked
                break;
            }
            capacity *= 2;
        } while (capacity < newsize);
        // A failed growth leaves the handle as it was: its bytes stay readable and owned.
        char *grown = sysmem_newptr(capacity);
        if (!grown) return ZOL_ERR_OUT_OF_MEMORY;
        if (record->data) std::memcpy(grown, record->data, record->length);
        sysmem_freeptr(record->data);
        record->data = grown;
        record->capacity = capacity;
    }
    record->length = newsize;
    return ZOL_ERR_NONE;
}

int32_t sysmem_lockhandle(t_handle h, int32_t lock) noexcept
{
    if (!h) return 0;
    HandleRecord *record = record_of(h);
    int32_t previous = record->flags;
    record->flags = lock ? handle_locked : 0;
    return previous;
}

t_zol_err sysmem_ptrandhand(const void *src, t_handle h, t_ptr_size size) noexcept
{
    if (!src || !h || size == 0) return ZOL_ERR_GENERIC;
    HandleRecord *record = record_of(h);
    t_ptr_size oldlength = record->length;
    if (t_zol_err err = sysmem_resizehandle(h, oldlength + size)) return err;
    record->flags = handle_locked;
    std::memcpy(record->data + oldlength, src, size);
    record->flags = 0;
    return ZOL_ERR_NONE;
}

t_zol_err sysmem_ptrbeforehand(const void *src, t_handle h, t_ptr_size size) noexcept
{
    if (!src || !h || size == 0) return ZOL_ERR_GENERIC;
    HandleRecord *record = record_of(h);
    t_ptr_size oldlength = record->length;
    if (t_zol_err err = sysmem_resizehandle(h, oldlength + size)) return err;
    record->flags = handle_locked;
    std::memmove(record->data + size, record->data, oldlength);
    std::memcpy(record->data, src, size);
    record->flags = 0;
    return ZOL_ERR_NONE;
}

t_zol_err sysmem_nullterminatehandle(t_handle h) noexcept
{
    if (!h) return ZOL_ERR_GENERIC;
    HandleRecord *record = record_of(h);
    if (record->length > 0 && record->data && record->data[record->length - 1] == '\0')
        return ZOL_ERR_NONE;
    t_ptr_size oldlength = record->length;
    if (t_zol_err err = sysmem_resizehandle(h, oldlength + 1)) return err;
    record->data[oldlength] = '\0';
    return ZOL_ERR_NONE;
}

t_zol_err sysmem_strappendhandle(const char *text, t_handle h) noexcept
{
    if (!h) return ZOL_ERR_GENERIC;
    if (!text) return ZOL_ERR_INVALID_PTR;
    HandleRecord *record = record_of(h);
    t_ptr_size start = record->length;
    if (start > 0 && record->data && record->data[start - 1] == '\0') --start;
    t_ptr_size count = std::strlen(text) + 1;
    if (t_zol_err err = sysmem_resizehandle(h, start + count)) return err;
    std::memcpy(record->data + start, text, count);
    return ZOL_ERR_NONE;
}

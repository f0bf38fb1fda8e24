// SPDX-License-Identifier: GPL-3.0-or-later
/* Interned names. Every text becomes one symbol record, made once and never freed, so names
   compare by pointer everywhere else. Run-time symbols are chained from 32768 bucket heads by
   the hash of their first characters; every symbol, static or run-time, is also in the lookup
   index (symbol_index.cpp), keyed by its whole name, which is where lookups find it. Looking up
   an existing name takes no lock: a bucket head is published with a release store only after
   its record, its text and its next pointer are written, and readers load heads with acquire,
   so every record reachable from a head is complete; the index publishes the same way. Making
   a new name is serialised by one mutex and the lookup is repeated under it. Every text is kept
   whole, however long, so two texts are one symbol only when they are the same text. */
#include "kernel/object/symbols/symbol_internal.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "kernel/object/symbols/symbol_index.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

constexpr size_t hashed_chars = 16;
constexpr size_t context_digits = 3;

/* Release-stored once the index holds the static symbols; lookups load it with acquire. */
std::atomic<t_symbol **> bucket_heads{nullptr};
std::once_flag table_made;

/* Insertion state, touched only under table_mutex (or inside the once-call, which every
   inserter has synchronised with through its lookup). */
t_systhread_mutex table_mutex = nullptr;
t_symbol *record_block = nullptr;
int32_t records_used = SYMBOL_BLOCK_RECORDS;  // full: the first insert takes a block
char *pool = nullptr;
size_t pool_used = SYMBOL_POOL_BYTES;         // full: the first insert takes a pool

/* Unique-context state: lone values, so relaxed. */
std::atomic<int32_t> context_mode{0};
std::atomic<int32_t> context_number{0};  // 0 to 999, written out as three digits

struct BlockFree {
    void operator()(char *block) const noexcept { sysmem_freeptr(block); }
};

class TableLock {
public:
    TableLock() noexcept : held(symtab_lock() != 0) {}
    ~TableLock()
    {
        if (held) symtab_unlock();
    }
    TableLock(const TableLock &) = delete;
    TableLock &operator=(const TableLock &) = delete;
    const bool held;
};

void make_table()
{
    pool = sysmem_newptrclear(SYMBOL_POOL_BYTES);
    if (pool) {
        pool_used = 0;
    } else {
        cpost("no space for symtab\n");
    }
    record_block = reinterpret_cast<t_symbol *>(
        sysmem_newptrclear(sizeof(t_symbol) * SYMBOL_BLOCK_RECORDS));
    if (record_block) {
        records_used = 0;
    } else {
        cpost("no space for symtab 2\n");
    }
    auto heads = reinterpret_cast<t_symbol **>(
        sysmem_newptrclear(sizeof(t_symbol *) * SYMBOL_BUCKET_HEADS));
    if (!heads) cpost("no space for symtab 3\n");

    for (int32_t i = 0; i < symbol_static_count; ++i) {
        if (!symbolindex_reserve()) {
            cpost("no space for symtab 4\n");
            break;
        }
        size_t length = 0;
        uint64_t hash = symbolindex_hash(symbol_static[i].s_name, &length);
        symbolindex_add(&symbol_static[i], hash, length);
    }
    bucket_heads.store(heads, std::memory_order_release);
}

/* The bucket array, making the table first when start-up has not yet done so. Null only when
   the array could not be allocated; the static table is readable either way. */
t_symbol **table_heads()
{
    t_symbol **heads = bucket_heads.load(std::memory_order_acquire);
    if (heads) return heads;
    symtab_init();
    return bucket_heads.load(std::memory_order_acquire);
}

/* The names this thread interned last, by the address of the text they came from. Most
   texts interned again and again are literals at fixed addresses; a hit costs one comparison
   with the symbol's name instead of hashing and probing the large index. The comparison makes
   a stale entry (a buffer reused for another text) a miss, never a wrong symbol. Two ways a
   set: two literals used in turn that land in one set would otherwise push each other out
   on every use. */
struct RecentName {
    const char *text;
    t_symbol *symbol;
};

struct RecentSet {
    RecentName way[2];
};

constexpr size_t recent_sets = 128;
// Read on every intern: initial-exec keeps it a plain offset from the thread pointer.
__attribute__((tls_model("initial-exec"))) constinit thread_local RecentSet
    recent[recent_sets] = {};

RecentSet &recent_set(const char *text)
{
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(text));
    return recent[(bits * 0x9E3779B97F4A7C15ull) >> 57];
}

/* Texts of buffers that hold other texts in turn, interned lately, by their first bytes and
   length: the box texts of a patch repeat a few dozen words from one token buffer, and a
   document's strings repeat its class names. A hit is checked against the symbol's whole
   name, so a stale one is a miss, never a wrong symbol. */
struct RecentText {
    t_symbol *symbol;
    uint64_t head;
    size_t length;
};

constexpr size_t recent_texts_count = 128;
__attribute__((tls_model("initial-exec"))) constinit thread_local RecentText
    recent_texts[recent_texts_count] = {};

uint64_t text_head(const char *text, size_t length)
{
    uint64_t head = 0;
    std::memcpy(&head, text, length < sizeof head ? length : sizeof head);
    return head;
}

RecentText &recent_text(uint64_t head, size_t length)
{
    const uint64_t mixed = (head ^ (length * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    return recent_texts[mixed >> 57];
}

bool recent_holds(const RecentText &slot, const char *text, uint64_t head, size_t length)
{
    constexpr size_t in_head = sizeof head;
    return slot.symbol && slot.head == head && slot.length == length &&
           (length <= in_head ||
            std::memcmp(slot.symbol->s_name + in_head, text + in_head, length - in_head) == 0);
}

/* A text measured and hashed once for every step of its interning: the look-up, the look-up
   again under the lock, and the insert. */
struct Probe {
    const char *text;
    size_t length;
    uint64_t hash;
};

Probe probe_of(const char *text, size_t length)
{
    return {text, length, symbolindex_hash_measured(text, length)};
}

t_symbol *find(const Probe &probe)
{
    table_heads();  // makes the table and its index on first use
    return symbolindex_find(probe.text, probe.length, probe.hash);
}

int32_t bucket_of(const char *text)
{
    return static_cast<int32_t>(symbol_hash(text) % SYMBOL_BUCKET_MODULUS);
}

t_symbol *insert(const Probe &probe, int32_t bucket);

t_symbol *intern_anew(const char *text, size_t length)
{
    const Probe probe = probe_of(text, length);
    if (t_symbol *found = find(probe)) return found;

    TableLock lock;
    if (!lock.held) return nullptr;
    // Another thread may have made it between the two lookups.
    if (t_symbol *found = find(probe)) return found;
    return insert(probe, bucket_of(text));
}

t_symbol *intern(const char *text)
{
    RecentSet &set = recent_set(text);
    for (const RecentName &slot : set.way) {
        if (slot.text == text && std::strcmp(slot.symbol->s_name, text) == 0) return slot.symbol;
    }
    t_symbol *found = intern_anew(text, std::strlen(text));
    if (found) {
        set.way[1] = set.way[0];
        set.way[0] = {text, found};
    }
    return found;
}

/* name starts with exactly three hyphens: intern the context digits followed by the rest. Built
   per call, so threads rewriting at once never share a buffer. */
t_symbol *intern_in_context(const char *name)
{
    const char *rest = name + context_digits;
    size_t rest_length = std::strlen(rest);
    size_t length = context_digits + rest_length;

    char small[256];
    std::unique_ptr<char, BlockFree> large;
    char *text = small;
    if (length + 1 > sizeof small) {
        large.reset(sysmem_newptr(length + 1));
        if (!large) return nullptr;
        text = large.get();
    }
    int32_t number = context_number.load(std::memory_order_relaxed);
    text[0] = static_cast<char>('0' + number / 100 % 10);
    text[1] = static_cast<char>('0' + number / 10 % 10);
    text[2] = static_cast<char>('0' + number % 10);
    std::memcpy(text + context_digits, rest, rest_length);
    text[length] = '\0';
    return intern(text);
}

}  // namespace

uint32_t symbol_hash(const char *text) noexcept
{
    if (!text) return 1;
    const char *start = text;
    if (std::strncmp(text, "obj:", 4) == 0) {
        size_t length = std::strlen(text);
        if (length > hashed_chars) start = text + length - hashed_chars;
    }
    uint32_t h = 1;
    for (size_t i = 0; i < hashed_chars && start[i]; ++i) {
        // Signed bytes widened: characters above 127 count as negative. Unsigned arithmetic
        // wraps exactly as the 32-bit signed form would.
        auto c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(start[i])));
        h = (h + c) * c;
    }
    return h;
}

void symtab_init(void) noexcept
{
    try {
        std::call_once(table_made, make_table);
    } catch (...) {
        // The platform could not run the once-call: lookups then find nothing and gensym
        // answers null, which callers already handle as "no space".
    }
}

int32_t symtab_lock(void) noexcept
{
    return systhread_mutex_newlock(&table_mutex, 0) == ZOL_ERR_NONE ? 1 : 0;
}

void symtab_unlock(void) noexcept
{
    // Read as systhread_mutex_newlock publishes it. A null mutex would name the global critical
    // region, which this table never locked.
    t_systhread_mutex mutex = __atomic_load_n(&table_mutex, __ATOMIC_ACQUIRE);
    if (mutex) systhread_mutex_unlock(mutex);
}

t_symbol *symtab_lookup(const char *text, int32_t *bucket) noexcept
{
    if (!text) return nullptr;
    if (t_symbol *s = find(probe_of(text, std::strlen(text)))) return s;
    if (bucket) *bucket = bucket_of(text);
    return nullptr;
}

t_symbol *symtab_insert(const char *text, int32_t bucket) noexcept
{
    if (!text || bucket < 0 || bucket >= SYMBOL_BUCKET_MODULUS) return nullptr;
    return insert(probe_of(text, std::strlen(text)), bucket);
}

namespace {

t_symbol *insert(const Probe &probe, int32_t bucket)
{
    t_symbol **heads = bucket_heads.load(std::memory_order_acquire);
    if (!heads) return nullptr;
    // Room in the index first: a symbol the index cannot hold would never be found again.
    if (!symbolindex_reserve()) {
        cpost("no space for new symbol\n");
        return nullptr;
    }

    if (records_used == SYMBOL_BLOCK_RECORDS) {
        auto block = reinterpret_cast<t_symbol *>(
            sysmem_newptrclear(sizeof(t_symbol) * SYMBOL_BLOCK_RECORDS));
        if (!block) {
            cpost("no space for new symbol\n");
            return nullptr;
        }
        record_block = block;
        records_used = 0;
    }

    const size_t length = probe.length;
    if (length >= UINT32_MAX) {  // beyond what the index records of a name
        cpost("no space for new string\n");
        return nullptr;
    }
    char *name = nullptr;
    if (length > SYMBOL_NAME_MAX) {
        // Too long for any pool: a block of its own, kept for the process like the pools.
        name = sysmem_newptr(static_cast<t_ptr_size>(length + 1));
        if (!name) {
            cpost("no space for new string\n");
            return nullptr;
        }
    } else {
        // A text that does not fit in the rest of the pool starts a new one; the rest stays
        // unused.
        if (length + 1 > SYMBOL_POOL_BYTES - pool_used) {
            char *fresh = sysmem_newptrclear(SYMBOL_POOL_BYTES);
            if (!fresh) {
                cpost("no space for new string\n");
                return nullptr;  // the record is not taken; a later call may find memory
            }
            pool = fresh;
            pool_used = 0;
        }
        name = pool + pool_used;
        pool_used += length + 1;
    }
    std::memcpy(name, probe.text, length);
    name[length] = '\0';

    t_symbol *s = &record_block[records_used++];
    s->s_name = name;
    s->s_thing = nullptr;
    std::atomic_ref<t_symbol *> head(heads[bucket]);
    s->s_next = head.load(std::memory_order_relaxed);  // heads change only under the lock
    head.store(s, std::memory_order_release);          // publishes the complete record
    symbolindex_add(s, probe.hash, length);
    return s;
}

bool names_context(const char *name)
{
    return context_mode.load(std::memory_order_relaxed) && std::strncmp(name, "---", 3) == 0 &&
           name[3] != '-';
}

}  // namespace

t_symbol *gensym(const char *name) noexcept
{
    if (!name) return nullptr;
    if (names_context(name)) return intern_in_context(name);
    return intern(name);
}

t_symbol *symbol_fromtext(const char *text) noexcept
{
    if (!text) return nullptr;
    if (names_context(text)) return intern_in_context(text);
    const size_t length = std::strlen(text);
    const uint64_t head = text_head(text, length);
    RecentText &slot = recent_text(head, length);
    if (recent_holds(slot, text, head, length)) return slot.symbol;
    t_symbol *found = intern_anew(text, length);
    if (found) slot = {found, head, length};
    return found;
}

t_atom_long symbol_countall(void) noexcept
{
    // Posted before locking: no post while the table's lock is held.
    post("%lld static symbols", static_cast<long long>(symbol_static_count));
    t_atom_long count = symbol_static_count;
    t_symbol **heads = table_heads();
    if (!heads) return count;
    TableLock lock;  // a consistent count; the walk itself is safe without it
    for (int32_t i = 0; i < SYMBOL_BUCKET_HEADS; ++i) {
        t_symbol *s = std::atomic_ref<t_symbol *>(heads[i]).load(std::memory_order_acquire);
        for (; s; s = s->s_next) ++count;
    }
    return count;
}

int32_t utils_usecontext(int16_t on) noexcept
{
    return context_mode.exchange(on != 0 ? 1 : 0, std::memory_order_relaxed);
}

int32_t utils_contextinuse(void) noexcept
{
    return context_mode.load(std::memory_order_relaxed);
}

void utils_setcontext(void *, t_atom_long n) noexcept
{
    // Three digits hold n modulo 1000; a negative n wraps the same way.
    auto digits = static_cast<int32_t>(n % 1000);
    if (digits < 0) digits += 1000;
    context_number.store(digits, std::memory_order_relaxed);
}

t_atom_long utils_getcontextnumber(void) noexcept
{
    return context_number.load(std::memory_order_relaxed);
}

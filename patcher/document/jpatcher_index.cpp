// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's indexes: every box by its id, every cord by its connection key (first box,
   outlet, second box, inlet), and the cords of each box with each cord's place in the cord
   list. They hold every item, so a miss or a repeated key is answered without scanning the
   lists, and a box freed or moved reaches its own cords and takes them out of the list where
   they are, in time that does not grow with the patcher. The first two are open-addressed
   tables behind the record's index pointer, made by the constructor and deleted by the free
   routine: one array each instead of one allocation per item, since a patcher of tens of
   thousands of boxes makes and frees them all at once; a restore sizes them once for all it
   is about to make. The cords of a box are a chain through the cords themselves (each cord
   keeps its place), from the newest, whose box finds it in a third table: freeing a box in a
   large patcher touches its cords and one slot, not a map node, a bucket and a vector for
   each cord. Main thread. */
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/jpatcher_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "kernel/data/containers/linklist_internal.h"
#include "kernel/object/objects/obex_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "zol_jbox.h"

namespace {

struct IndexCordKey {
    t_object *box1;
    t_atom_long outlet;
    t_object *box2;
    t_atom_long inlet;
    bool operator==(const IndexCordKey &o) const
    {
        return box1 == o.box1 && outlet == o.outlet && box2 == o.box2 && inlet == o.inlet;
    }
};

/* Pointers are spread by multiplying, folding the high half down and multiplying again. One
   multiplication alone leaves objects laid out at a fixed stride (boxes 304 bytes apart) in a
   few bands of the table, whose runs then grow with the patcher: 44 probes a look-up at 40,000
   boxes against under 2 with the fold. */
uint64_t mix(uint64_t h)
{
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return h * 0x9E3779B97F4A7C15ull;
}

uint64_t hash_of(t_symbol *id)
{
    return mix(reinterpret_cast<uintptr_t>(id));
}

uint64_t hash_of(t_object *box)
{
    return mix(reinterpret_cast<uintptr_t>(box));
}

uint64_t hash_of(const IndexCordKey &k)
{
    uint64_t h = mix(reinterpret_cast<uintptr_t>(k.box1));
    h = mix(h ^ static_cast<uint64_t>(k.outlet));
    h = mix(h ^ reinterpret_cast<uintptr_t>(k.box2));
    return mix(h ^ static_cast<uint64_t>(k.inlet));
}

IndexCordKey key_of(t_object *cord)
{
    IndexCordKey key;
    jpatchline_getends(cord, &key.box1, &key.outlet, &key.box2, &key.inlet);
    return key;
}

enum class Stored { yes, held, no_memory };

/* What a slot holds beside its object. A box or an id is its own key (16-byte slots). A cord's
   key is four words that the cord itself holds: its slot keeps the key's hash instead, which
   places it and tells most other keys apart, and the cord is read only when the hash matches.
   At 16 bytes four slots share a cache line and none spans two, where a slot of the whole key
   took 40 bytes: a large patcher's cord table is 2.5 times smaller, and a cord freed in it
   reads one line of the table where it read one or two. */
template <class Key>
struct SlotKeys {
    using Tag = Key;
    static Tag tag_of(const Key &key) { return key; }
    static uint64_t hash_of_tag(const Tag &tag) { return hash_of(tag); }
    static bool holds(const Tag &tag, t_object *, const Key &key) { return tag == key; }
};

template <>
struct SlotKeys<IndexCordKey> {
    using Tag = uint64_t;
    static Tag tag_of(const IndexCordKey &key) { return hash_of(key); }
    static uint64_t hash_of_tag(Tag tag) { return tag; }
    static bool holds(Tag, t_object *cord, const IndexCordKey &key) { return key_of(cord) == key; }
};

/* Linear probing, at most two thirds full (a patcher's tables take a good part of what its
   boxes cost; fuller, a miss walks much further); a slot with no object is empty (every stored
   object is non-null), and removal shifts the following run back, so no tombstones pile up. */
template <class Key>
class ObjectTable {
    using Keys = SlotKeys<Key>;
    using Tag = typename Keys::Tag;

public:
    t_object *find(const Key &key) const
    {
        if (slots.empty()) return nullptr;
        const Tag tag = Keys::tag_of(key);
        for (size_t i = home(tag);; i = next(i)) {
            const Slot &s = slots[i];
            if (!s.object) return nullptr;
            if (s.tag == tag && Keys::holds(tag, s.object, key)) return s.object;
        }
    }

    // A large table's slots are seldom in the cache: the look-up to come waits less.
    void prefetch(const Key &key) const
    {
        if (!slots.empty()) __builtin_prefetch(&slots[home(Keys::tag_of(key))]);
    }

    // Held: the key is held already and replace is false (then nothing changes).
    Stored insert(const Key &key, t_object *object, bool replace)
    {
        if (!object) return Stored::no_memory;
        if (!fits(used + 1, slots.size()) && !grow()) return Stored::no_memory;
        const Tag tag = Keys::tag_of(key);
        size_t i = home(tag);
        for (; slots[i].object; i = next(i)) {
            if (slots[i].tag == tag && Keys::holds(tag, slots[i].object, key)) {
                if (!replace) return Stored::held;
                slots[i].object = object;
                return Stored::yes;
            }
        }
        slots[i] = Slot{tag, object};
        ++used;
        return Stored::yes;
    }

    // Removes the entry for key when it holds object. The object names the slot: its key is
    // not read again.
    void erase(const Key &key, t_object *object)
    {
        if (slots.empty() || !object) return;
        const Tag tag = Keys::tag_of(key);
        size_t i = home(tag);
        for (; slots[i].object; i = next(i)) {
            if (slots[i].object == object && slots[i].tag == tag) break;
        }
        if (!slots[i].object) return;
        // Backward shift: pull later entries of the run into the hole when their home allows.
        for (size_t j = next(i);; j = next(j)) {
            if (!slots[j].object) break;
            const size_t h = home(slots[j].tag);
            const bool movable = (j > i) ? (h <= i || h > j) : (h <= i && h > j);
            if (movable) {
                slots[i] = slots[j];
                i = j;
            }
        }
        slots[i] = Slot{};
        --used;
    }

    size_t size() const { return used; }

    void clear()
    {
        std::fill(slots.begin(), slots.end(), Slot{});
        used = 0;
    }

    // Room for n entries in all without growing again; false when memory ran out.
    bool reserve(size_t n)
    {
        if (n > (size_t{1} << 40)) return false;  // no count read from a document is that large
        size_t size = slots.empty() ? 64 : slots.size();
        while (!fits(n, size)) size *= 2;
        return size == slots.size() || rehash(size);
    }

private:
    struct Slot {
        Tag tag{};
        t_object *object = nullptr;
    };
    static_assert(sizeof(Slot) == 16, "four slots a cache line");

    static bool fits(size_t entries, size_t size) { return entries * 3 <= size * 2; }

    size_t home(const Tag &tag) const { return Keys::hash_of_tag(tag) >> shift; }
    size_t next(size_t i) const { return (i + 1) & (slots.size() - 1); }

    bool grow() { return rehash(slots.empty() ? 64 : slots.size() * 2); }

    // Entries move by their tags alone: no key is read again.
    bool rehash(size_t size)
    {
        std::vector<Slot> old;
        try {
            old.swap(slots);
            slots.resize(size);
        } catch (...) {
            slots.swap(old);
            return false;
        }
        shift = 64 - static_cast<unsigned>(__builtin_ctzll(size));
        for (const Slot &s : old) {
            if (!s.object) continue;
            size_t i = home(s.tag);
            while (slots[i].object) i = next(i);
            slots[i] = s;
        }
        return true;
    }

    std::vector<Slot> slots;
    size_t used = 0;
    unsigned shift = 64;
};

}  // namespace

/* Every listed box's edges and centres by value, per rectangle (patching, presentation) and per
   alignment mode (1 left to 6 horizontal centre), so an alignment search reads the boxes lined
   up with its point and no other. Each box keeps the values it was filed under, which find its
   entries again when it moves or goes; a value and the box make one key, since many boxes share
   a value (a row's top edge, the presentation rectangles of boxes not in presentation) and one
   box's entry is found without a walk of its equals. A value that is not a number is not
   filed: it lines up with nothing. */
struct AlignIndex {
    static constexpr int kinds = 2, modes = 6;
    struct Filed {
        double at[kinds][modes];
    };
    std::unordered_map<t_object *, Filed> filed;
    std::set<std::pair<double, t_object *>> sorted[kinds][modes];
};

struct PatcherIndex {
    ObjectTable<t_symbol *> boxes;
    ObjectTable<IndexCordKey> cords;
    ObjectTable<t_object *> newest_cord;  // by box: the first of its chain of cords
    // False once memory ran short or the cord list was swapped: the cords of a box are then
    // found by walking the list, and a cord is taken out of it by search.
    bool places_whole = true;
    // The box that comes next in the list after the one freed last: only compared, never read.
    const t_object *next_in_list = nullptr;
    // The listed boxes whose background switch is on, for "bgcount"; false once memory ran
    // short, and the boxes are then counted by a walk.
    ObjectTable<t_object *> background;
    bool background_whole = true;
    // Made by the first alignment search; dropped when memory ran short, made again by the next.
    std::unique_ptr<AlignIndex> align;
};

namespace {

int slot_under(const t_jpatchline_place *place, t_object *box)
{
    return place->under[0] == box ? 0 : 1;
}

void list_under(PatcherIndex *index, t_jpatchline_place *place, int i)
{
    t_object *box = place->under[i];
    t_object *newest = index->newest_cord.find(box);
    place->next[i] = newest ? jpatchline_place(newest) : nullptr;
    if (index->newest_cord.insert(box, jpatchline_ofplace(place), true) != Stored::yes)
        index->places_whole = false;
}

void unlist_under(PatcherIndex *index, t_jpatchline_place *place, int i)
{
    t_object *box = place->under[i];
    t_object *newest = index->newest_cord.find(box);
    t_jpatchline_place *before = nullptr;
    t_jpatchline_place *at = newest ? jpatchline_place(newest) : nullptr;
    while (at && at != place) {
        before = at;
        at = at->next[slot_under(at, box)];
    }
    if (!at) return;
    t_jpatchline_place *after = place->next[i];
    if (before) before->next[slot_under(before, box)] = after;
    else if (after) index->newest_cord.insert(box, jpatchline_ofplace(after), true);
    else index->newest_cord.erase(box, newest);
    place->next[i] = nullptr;
}

// The cord is listed under box1 and box2 (one of them, or the same box once).
void place_ends(PatcherIndex *index, t_jpatchline_place *place, t_object *box1, t_object *box2)
{
    if (!index->places_whole || !place) return;
    t_object *now[2] = {box1, box1 == box2 ? nullptr : box2};
    if (place->placed && place->under[0] == now[0] && place->under[1] == now[1]) return;
    for (int i = 0; i < 2; ++i) {
        if (place->placed && place->under[i]) unlist_under(index, place, i);
        place->under[i] = nullptr;
    }
    place->placed = 1;
    for (int i = 0; i < 2 && index->places_whole; ++i) {
        place->under[i] = now[i];
        if (now[i]) list_under(index, place, i);
    }
}

t_zol_err store_cordkey(PatcherIndex *index, const IndexCordKey &key, t_object *cord)
{
    switch (index->cords.insert(key, cord, false)) {
    case Stored::yes: return ZOL_ERR_NONE;
    case Stored::held: return ZOL_ERR_DUPLICATE;
    case Stored::no_memory: break;
    }
    return ZOL_ERR_OUT_OF_MEMORY;
}

}  // namespace

void jpatcher_index_new(t_jpatcher *x) noexcept
{
    x->index = new (std::nothrow) PatcherIndex;
}

void jpatcher_index_free(t_jpatcher *x) noexcept
{
    delete x->index;
    x->index = nullptr;
}

t_zol_err jpatcher_index_storebox(t_jpatcher *x, t_symbol *id, t_object *box) noexcept
{
    if (!x->index || !id) return ZOL_ERR_INVALID_PTR;
    // No box under an id reads as no entry.
    if (!box) {
        if (t_object *held = x->index->boxes.find(id)) x->index->boxes.erase(id, held);
        return ZOL_ERR_NONE;
    }
    return x->index->boxes.insert(id, box, true) == Stored::yes ? ZOL_ERR_NONE
                                                                : ZOL_ERR_OUT_OF_MEMORY;
}

void jpatcher_index_reserve(t_jpatcher *x, t_atom_long boxes, t_atom_long cords) noexcept
{
    if (!x->index) return;
    // Only a hint: a table that cannot be had now grows item by item as before.
    if (boxes > 0) x->index->boxes.reserve(x->index->boxes.size() + static_cast<size_t>(boxes));
    if (cords > 0) x->index->cords.reserve(x->index->cords.size() + static_cast<size_t>(cords));
    // Each cord lists at most its two boxes: sized once, the table leaves no outgrown arrays
    // behind in the heap, resident beside the boxes made after them.
    if (boxes > 0 && cords > 0) {
        const size_t ends = cords < boxes / 2 ? 2 * static_cast<size_t>(cords)
                                              : static_cast<size_t>(boxes);
        x->index->newest_cord.reserve(x->index->newest_cord.size() + ends);
    }
}

void jpatcher_index_forgetbox(t_jpatcher *x, t_symbol *id, t_object *box) noexcept
{
    if (!x->index || !id) return;
    x->index->boxes.erase(id, box);
}

t_object *jpatcher_index_findbox(t_jpatcher *x, t_symbol *id) noexcept
{
    return x->index && id ? x->index->boxes.find(id) : nullptr;
}

void jpatcher_index_prefetchbox(t_jpatcher *x, t_symbol *id) noexcept
{
    if (x->index && id) x->index->boxes.prefetch(id);
}

t_object *jpatcher_index_findcord(t_jpatcher *x, t_object *box1, t_atom_long outlet,
                                  t_object *box2, t_atom_long inlet) noexcept
{
    return x->index ? x->index->cords.find(IndexCordKey{box1, outlet, box2, inlet}) : nullptr;
}

t_zol_err jpatcher_index_storecord(t_jpatcher *x, t_object *cord, t_object *box1,
                                   t_atom_long outlet, t_object *box2, t_atom_long inlet) noexcept
{
    if (!x->index || !cord) return ZOL_ERR_INVALID_PTR;
    // The ends are the cord's now: a cord completed later is listed under its new end too.
    t_jpatchline_place *place = x->index->places_whole ? jpatchline_place(cord) : nullptr;
    if (place && place->placed) place_ends(x->index, place, box1, box2);
    return store_cordkey(x->index, IndexCordKey{box1, outlet, box2, inlet}, cord);
}

void jpatcher_index_dropcord(t_jpatcher *x, t_object *cord, t_object *box1, t_atom_long outlet,
                             t_object *box2, t_atom_long inlet) noexcept
{
    if (x->index) x->index->cords.erase(IndexCordKey{box1, outlet, box2, inlet}, cord);
}

t_object *jpatcher_getboxfromid(t_object *patcher, t_symbol *id) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    return x ? jpatcher_index_findbox(x, id) : nullptr;
}

void jpatcher_index_setbackground(t_jpatcher *x, t_object *box, bool background) noexcept
{
    if (!x->index || !box) return;
    if (!background) x->index->background.erase(box, box);
    else if (x->index->background.insert(box, box, true) != Stored::yes)
        x->index->background_whole = false;
}

namespace {

void unfile(AlignIndex &a, t_object *box)
{
    auto found = a.filed.find(box);
    if (found == a.filed.end()) return;
    for (int k = 0; k < AlignIndex::kinds; ++k) {
        for (int m = 0; m < AlignIndex::modes; ++m) {
            const double v = found->second.at[k][m];
            if (!std::isnan(v)) a.sorted[k][m].erase({v, box});
        }
    }
    a.filed.erase(found);
}

// Throws when memory runs short; the index is then dropped whole.
void file(AlignIndex &a, t_object *box)
{
    const t_jbox *b = jbox_record(box);
    if (!b) return;
    AlignIndex::Filed values;
    const double *rects[AlignIndex::kinds] = {b->b_patching_rect, b->b_presentation_rect};
    for (int k = 0; k < AlignIndex::kinds; ++k)
        for (int m = 0; m < AlignIndex::modes; ++m) values.at[k][m] = jpatcher_aligncoordinate(m + 1, rects[k]);
    a.filed.emplace(box, values);
    for (int k = 0; k < AlignIndex::kinds; ++k)
        for (int m = 0; m < AlignIndex::modes; ++m)
            if (!std::isnan(values.at[k][m])) a.sorted[k][m].emplace(values.at[k][m], box);
}

}  // namespace

void jpatcher_index_alignboxchanged(t_jpatcher *x, t_object *box, int32_t change) noexcept
{
    if (!x || !x->index || !x->index->align) return;
    AlignIndex &a = *x->index->align;
    // A box not yet listed stores its rectangles too: only a filed one is filed again.
    if (change == JPATCHER_ALIGN_MOVED && !a.filed.count(box)) return;
    try {
        unfile(a, box);
        if (change != JPATCHER_ALIGN_GONE) file(a, box);
    } catch (...) {
        x->index->align.reset();
    }
}

bool jpatcher_index_alignfind(t_jpatcher *x, bool presentation, int32_t mode, double value,
                              double tolerance, std::vector<t_object *> &out) noexcept
{
    if (!x->index || mode < 1 || mode > AlignIndex::modes || !x->boxlist) return false;
    try {
        if (!x->index->align) {
            auto made = std::make_unique<AlignIndex>();
            jpatcher_list_each(x->boxlist, [&](t_object *box) {
                file(*made, box);
                return false;
            });
            x->index->align = std::move(made);
        }
        const auto &sorted = x->index->align->sorted[presentation ? 1 : 0][mode - 1];
        out.clear();
        for (auto at = sorted.lower_bound({value - tolerance, nullptr});
             at != sorted.end() && at->first <= value + tolerance; ++at)
            out.push_back(at->second);
        return true;
    } catch (...) {
        x->index->align.reset();
        return false;
    }
}

t_atom_long jpatcher_index_backgroundcount(t_jpatcher *x) noexcept
{
    if (!x->index || !x->index->background_whole) return -1;
    return static_cast<t_atom_long>(x->index->background.size());
}

t_zol_err jpatcher_addcord(t_object *patcher, t_object *cord) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !cord) return ZOL_ERR_INVALID_PTR;
    const IndexCordKey key = key_of(cord);
    return jpatcher_index_addcord(x, cord, key.box1, key.outlet, key.box2, key.inlet);
}

t_zol_err jpatcher_index_addcord(t_jpatcher *x, t_object *cord, t_object *box1,
                                 t_atom_long outlet, t_object *box2, t_atom_long inlet) noexcept
{
    if (!x->cordlist || !x->index || !cord) return ZOL_ERR_INVALID_PTR;
    // A pending cord has no key yet: it is indexed when completed.
    if (box1 && box2) {
        t_zol_err stored = store_cordkey(x->index, IndexCordKey{box1, outlet, box2, inlet}, cord);
        if (stored != ZOL_ERR_NONE) return stored;
    }
    t_llelem *element = linklist_insertfirst(x->cordlist, cord);
    if (!element) {
        // Unlisted, nothing would ever free the cord: it is refused whole, key and all.
        if (box1 && box2) jpatcher_index_dropcord(x, cord, box1, outlet, box2, inlet);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    t_jpatchline_place *place = jpatchline_place(cord);
    place_ends(x->index, place, box1, box2);
    if (place && x->index->places_whole) place->element = element;
    return ZOL_ERR_NONE;
}

namespace {

// The chain of a box's cords again in the order of the list, after a cord moved in it.
void relist_under(t_jpatcher *x, t_object *box)
{
    PatcherIndex *index = x->index;
    t_jpatchline_place *previous = nullptr;
    jpatcher_list_each(x->cordlist, [&](t_object *cord) {
        t_jpatchline_place *at = jpatchline_place(cord);
        if (!at || !at->placed || (at->under[0] != box && at->under[1] != box)) return false;
        if (previous) previous->next[slot_under(previous, box)] = at;
        else if (index->newest_cord.insert(box, cord, true) != Stored::yes)
            index->places_whole = false;
        previous = at;
        return false;
    });
    if (previous) previous->next[slot_under(previous, box)] = nullptr;
}

}  // namespace

void jpatcher_movecord(t_object *patcher, t_object *cord, t_object *behind) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->cordlist || !cord || cord == behind) return;
    if (behind) {
        if (!linklist_movebeforeobjptr(x->cordlist, cord, behind)) return;
    } else {
        void *last = nullptr;
        linklist_last(x->cordlist, &last);
        if (!last || last == cord || !linklist_moveafterobjptr(x->cordlist, cord, last)) return;
    }
    t_jpatchline_place *place = jpatchline_place(cord);
    if (!x->index || !x->index->places_whole || !place || !place->placed) return;
    for (int i = 0; i < 2; ++i)
        if (place->under[i]) relist_under(x, place->under[i]);
}

void jpatcher_index_cordsof(t_jpatcher *x, t_object *box, std::vector<t_object *> &out)
{
    out.clear();
    if (!box || !x->cordlist) return;
    // While the patcher tears its cords down they leave without word: the list is the truth.
    if (x->index && x->index->places_whole && !x->freeingboxes) {
        t_object *newest = x->index->newest_cord.find(box);
        // Newest first, as the cord list holds them.
        for (t_jpatchline_place *at = newest ? jpatchline_place(newest) : nullptr; at;
             at = at->next[slot_under(at, box)])
            out.push_back(jpatchline_ofplace(at));
        return;
    }
    jpatcher_list_each(x->cordlist, [&](t_object *cord) {
        if (jpatchline_box1_of(cord) == box || jpatchline_box2_of(cord) == box)
            out.push_back(cord);
        return false;
    });
}

namespace {

// The cord's record is in the cache: asks for its ends and the index slots its free reads.
void prefetch_cord_ends(PatcherIndex *index, t_object *cord)
{
    jpatchline_prefetchfree(cord, 1);
    if (!index) return;
    index->cords.prefetch(key_of(cord));
    if (t_jpatchline_place *place = jpatchline_place(cord); place && place->placed) {
        for (t_object *box : place->under)
            if (box) index->newest_cord.prefetch(box);
    }
}

void prefetch_block(const void *block, size_t size)
{
    const auto *bytes = static_cast<const char *>(block);
    for (size_t at = 0; at < size; at += 64) __builtin_prefetch(bytes + at);
}

// Each stage reads only what the stage before asked for one box earlier, so none of them waits
// on memory long; a box at distance 1 is freed next.
void prefetch_box_at(PatcherIndex &index, t_object *box, int32_t distance)
{
    if (distance == 4) {
        prefetch_block(box, sizeof(t_jbox));
        index.newest_cord.prefetch(box);
        return;
    }
    if (!jbox_is_held(box)) return;
    const t_jbox *b = reinterpret_cast<const t_jbox *>(box);
    t_object *inside = b->b_firstin && b->b_firstin != box ? b->b_firstin : nullptr;
    t_object *newest = index.places_whole ? index.newest_cord.find(box) : nullptr;
    if (distance == 3) {
        if (b->b_obex) prefetch_block(b->b_obex, 128);
        if (inside) __builtin_prefetch(inside);
        if (b->b_textfield) __builtin_prefetch(b->b_textfield);
        if (b->b_id) index.boxes.prefetch(b->b_id);
        if (newest) jpatchline_prefetchfree(newest, 0);
        return;
    }
    t_jpatchline_place *first = newest ? jpatchline_place(newest) : nullptr;
    if (distance == 2) {
        obex_prefetch(box, 1);
        if (inside && !object_class_of(inside)->c_tiny) {
            if (inside->o_inlet) __builtin_prefetch(inside->o_inlet);
            if (inside->o_outlet) __builtin_prefetch(inside->o_outlet);
        }
        if (b->b_textfield) obex_prefetch(b->b_textfield, 0);
        if (first) {
            prefetch_cord_ends(&index, newest);
            if (t_jpatchline_place *next = first->next[slot_under(first, box)])
                jpatchline_prefetchfree(jpatchline_ofplace(next), 0);
        }
        return;
    }
    if (inside) obex_prefetch(inside, 0);
    if (b->b_textfield) obex_prefetch(b->b_textfield, 1);
    for (t_jpatchline_place *at = first; at; at = at->next[slot_under(at, box)]) {
        t_object *cord = jpatchline_ofplace(at);
        if (at != first) prefetch_cord_ends(&index, cord);
        jpatchline_prefetchfree(cord, 2);
    }
}

}  // namespace

void jpatcher_index_prefetchfree(t_jpatcher *x, const std::vector<t_object *> &cords) noexcept
{
    for (t_object *cord : cords) prefetch_cord_ends(x->index, cord);
    for (t_object *cord : cords) jpatchline_prefetchfree(cord, 2);
}

void jpatcher_index_prefetchahead(t_jpatcher *x, const t_object *box, t_object *const *ahead,
                                  int32_t count) noexcept
{
    if (!x->index || x->freeingboxes) return;
    // Boxes freed all over the list (a scattered selection) would each pay for reading what the
    // list's next boxes hold, mostly from memory in a large patcher, for boxes freed much later
    // or never: only a box that followed the one freed before starts the reading ahead.
    const bool in_order = x->index->next_in_list == box;
    x->index->next_in_list = count > 0 ? ahead[0] : nullptr;
    if (!in_order) return;
    for (int32_t i = std::min(count, jpatcher_free_ahead); i > 0; --i)
        prefetch_box_at(*x->index, ahead[i - 1], i);
}

void jpatcher_index_cordlistswapped(t_jpatcher *x) noexcept
{
    if (!x->index) return;
    x->index->places_whole = false;
    x->index->newest_cord.clear();
}

t_zol_err jpatcher_cordkey_store(t_object *patcher, t_object *cord) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->index || !cord) return ZOL_ERR_INVALID_PTR;
    return store_cordkey(x->index, key_of(cord), cord);
}

void jpatcher_cordkey_drop(t_object *patcher, t_object *cord) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->index) return;
    x->index->cords.erase(key_of(cord), cord);
}

namespace {

void forget_cord(t_object *patcher, t_object *cord, bool keyed)
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || x->freeingboxes) return;
    t_llelem *element = nullptr;
    if (x->index) {
        // A key already gone would be looked for in vain along its whole run of the table.
        if (keyed) x->index->cords.erase(key_of(cord), cord);
        t_jpatchline_place *place = jpatchline_place(cord);
        if (place && place->placed && x->index->places_whole) {
            element = place->element;
            for (int i = 0; i < 2; ++i) {
                if (place->under[i]) unlist_under(x->index, place, i);
            }
        }
        if (place) *place = t_jpatchline_place{};
    }
    if (x->cordlist) {
        if (element) linklist_chuckptr(x->cordlist, element);
        else linklist_chuckunique(x->cordlist, cord);  // each cord is listed once
    }
    if (x->lastnewcord == cord) x->lastnewcord = nullptr;
    if (x->lastfastencord == cord) x->lastfastencord = nullptr;
}

}  // namespace

void jpatcher_forgetcord(t_object *patcher, t_object *cord) noexcept
{
    forget_cord(patcher, cord, true);
}

void jpatcher_forgetunkeyedcord(t_object *patcher, t_object *cord) noexcept
{
    forget_cord(patcher, cord, false);
}

t_object *jpatcher_findcord(t_object *patcher, t_object *box1, t_atom_long outlet, t_object *box2,
                            t_atom_long inlet) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->index || !box1 || !box2) return nullptr;
    return x->index->cords.find(IndexCordKey{box1, outlet, box2, inlet});
}

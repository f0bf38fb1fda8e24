// SPDX-License-Identifier: GPL-3.0-or-later
/* Atom arrays. The block may hold more atoms than the count, so appending one atom at a time
   grows it geometrically and a long run of appends stays linear; every other change keeps the
   block to the count, and an empty array has no block at all, so what callers see (count,
   atoms, the block pointer reused when the same number of atoms is set again) does not depend
   on the spare room. Owned objects leave only with the array itself: replacing, clearing and
   removing atoms never frees what they pointed to.

   An array made with a few atoms keeps them in the same slot as itself (documents hold
   thousands of short lists: rectangles, colours, cord ends), and uses that room again whenever
   its atoms fit. An array the JSON reader made may hold its strings as held texts
   (dictionary_heldtext.h) until its atoms are first read or changed, their texts lent room
   after its atoms in the same slot. */
#include "kernel/data/atoms/atomarray_internal.h"

#include <atomic>

#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/data/dictionaries/dictionary_heldtext.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/containers/value_prefetch.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/object_free_unseen.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_heap.h"
#include "kernel/object/objects/object_internal.h"
#include "zol_dictionary.h"
#include "zol_json.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

struct atomarray {
    t_object ob;
    t_atom *atoms;         /* the room after the array, a block of its own, or null (count 0) */
    int32_t count;         /* atoms in use */
    int32_t flags;         /* ZOL_ATOMARRAY_ bits */
    int32_t capacity;      /* atoms the block holds, at least count */
    int32_t room_capacity; /* atoms the room after the array holds; 0 when it has none */
};

namespace {

t_class *atomarray_class = nullptr;  /* made at kernel start, read-only afterwards */

constexpr t_atom_long max_count = std::numeric_limits<int32_t>::max();
constexpr t_atom_long max_room_atoms = 16;  /* a longer list gets a block of its own */
constexpr int32_t holds_texts = 1 << 30;     /* a private flag bit: held texts among the atoms */
constexpr int32_t unseen_objects = 1 << 29;  /* private: no atom was ever read (atomarray_seal) */
constexpr int32_t private_bits = holds_texts | unseen_objects;  /* gone once the atoms are read */
constexpr int32_t listed_nodes = 1 << 28;  /* private: in the lists of nodes below, until freed */
constexpr int32_t hidden_bits = private_bits | listed_nodes;

/* The lists of the containers made inside parsed top arrays (atomarray_adoptnodes), by array:
   one per document, kept aside so that no other array pays a word for it. Never freed, so that
   arrays freed late in the process's exit still find it. */
std::mutex nodelists_lock;
std::unordered_map<const t_atomarray *, void *> &nodelists()
{
    static auto *lists = new std::unordered_map<const t_atomarray *, void *>;
    return *lists;
}

/* The array's list of nodes, taken out of the lists; null for none. */
void *take_nodelist(t_atomarray *x)
{
    if (!(x->flags & listed_nodes)) return nullptr;
    x->flags &= ~listed_nodes;
    std::scoped_lock guard(nodelists_lock);
    const auto found = nodelists().find(x);
    if (found == nodelists().end()) return nullptr;
    void *list = found->second;
    nodelists().erase(found);
    return list;
}

std::atomic_ref<int32_t> flags_of(t_atomarray *x)
{
    return std::atomic_ref<int32_t>(x->flags);
}

/* Held texts become string objects before the atoms are read or changed. Readers on several
   threads may do it at once: each atom is swapped once, and the bit goes after (release), so a
   reader that sees it gone (acquire) sees every atom settled. */
void settle_texts(t_atomarray *x)
{
    const int32_t flags = flags_of(x).load(std::memory_order_acquire);
    if (!(flags & private_bits)) return;
    if (flags & holds_texts) {
        for (int32_t i = 0; i < x->count; ++i) heldtext_settle(&x->atoms[i]);
    }
    // Whoever reads or changes the atoms may hand an object out: the seal goes too.
    flags_of(x).fetch_and(~private_bits, std::memory_order_release);
}

t_atom *room_of(t_atomarray *x)
{
    return reinterpret_cast<t_atom *>(reinterpret_cast<char *>(x) + sizeof(t_atomarray));
}

t_atom *new_block(t_atom_long n)
{
    return reinterpret_cast<t_atom *>(
        smallblock_alloc(static_cast<size_t>(n) * sizeof(t_atom)));
}

void free_block(t_atomarray *x)
{
    if (x->atoms != room_of(x)) smallblock_free(x->atoms);
}

void drop_block(t_atomarray *x)
{
    free_block(x);
    x->atoms = nullptr;
    x->count = 0;
    x->capacity = 0;
}

/* The atoms move into the room after the array; they may lie in the old block or the room. */
void use_room(t_atomarray *x, t_atom_long n, const t_atom *atoms)
{
    t_atom *room = room_of(x);
    if (n && atoms != room) std::memmove(room, atoms, static_cast<size_t>(n) * sizeof(t_atom));
    free_block(x);
    x->atoms = room;
    x->count = static_cast<int32_t>(n);
    x->capacity = x->room_capacity;
}

/* Room for needed atoms, keeping the contents; false (array unchanged) when it can't be had.
   The kernel's resize always copies, so the room at least doubles. */
bool make_room(t_atomarray *x, t_atom_long needed)
{
    if (needed > max_count) return false;
    if (needed <= x->capacity) return true;
    if (needed <= x->room_capacity) {
        use_room(x, x->count, x->atoms);
        return true;
    }
    t_atom_long capacity = x->capacity ? 2 * static_cast<t_atom_long>(x->capacity) : needed;
    if (capacity < needed) capacity = needed;
    if (capacity > max_count) capacity = max_count;
    t_atom *block = new_block(capacity);
    if (!block) return false;
    if (x->count) std::memcpy(block, x->atoms, static_cast<size_t>(x->count) * sizeof(t_atom));
    free_block(x);
    x->atoms = block;
    x->capacity = static_cast<int32_t>(capacity);
    return true;
}

void free_owned_objects(t_atomarray *x)
{
    const bool unseen = x->flags & unseen_objects;
    if (unseen && dictionary_freeing_nodes) return;  // the document's walk frees them
    for (int32_t i = 0; i < x->count && i < value_prefetch_distance; ++i) {
        value_prefetch(&x->atoms[i]);
    }
    // Half as far ahead, where the header asked for earlier has likely come in, the objects
    // an unseen node holds are asked for too: a document's arrays hold dictionaries that hold
    // the dictionaries with most of its memory.
    constexpr int32_t inner_distance = value_prefetch_distance / 2;
    for (int32_t i = 0; i < x->count; ++i) {
        if (i + value_prefetch_distance < x->count) {
            value_prefetch(&x->atoms[i + value_prefetch_distance]);
        }
        if (unseen && i + inner_distance < x->count) {
            const t_atom &ahead = x->atoms[i + inner_distance];
            if (ahead.a_type == atomtype_obj && ahead.a_w.w_obj && !heldtext_is(ahead)) {
                dictionary_prefetch_values(ahead.a_w.w_obj);
            }
        }
        t_object *object = x->atoms[i].a_type == atomtype_obj ? x->atoms[i].a_w.w_obj : nullptr;
        // As a dictionary frees its values (dictionary_releasevalue).
        if (!object) continue;
        if (unseen) {
            // Held texts (odd words) went before: every other object is the reader's own.
            if (!heldtext_is(x->atoms[i])) object_free_unseen(object);
        } else if (liveobject_check_where(object)) {
            freeobject(object);
        }
    }
}

void atomarray_free(t_atomarray *x) noexcept
{
    if (x->flags & holds_texts) {
        for (int32_t i = 0; i < x->count; ++i) {
            if (heldtext_is(x->atoms[i])) heldtext_free(x->atoms[i].a_w.w_obj);
        }
    }
    // Still sealed, the document's containers go from their list, their atoms unread.
    const int32_t sealed = ZOL_ATOMARRAY_OWNS_OBJECTS | unseen_objects;
    void *nodes = take_nodelist(x);
    const bool walked = nodes && (x->flags & sealed) == sealed;
    dictionary_nodelist_free(nodes, walked);
    if ((x->flags & ZOL_ATOMARRAY_OWNS_OBJECTS) && !walked) free_owned_objects(x);
    drop_block(x);
}

const char *clone_class_text(t_object *object)
{
    if (!object) return "<NULL>";
    t_symbol *name = liveobject_check(object) ? object_classname(object) : nullptr;
    return name && name->s_name ? name->s_name : "";
}

/* The count-as-int32 forms the value protocol sends ("getvalueof", "setvalueof"). */
t_zol_err getvalueof(t_atomarray *x, int32_t *count, t_atom **atoms) noexcept
{
    if (!x || !count) return ZOL_ERR_GENERIC;
    settle_texts(x);
    return atom_copytooutarray(x->count, x->atoms, count, atoms);
}

t_zol_err setvalueof(t_atomarray *x, int32_t n, const t_atom *atoms) noexcept
{
    return atomarray_setatoms(x, n, atoms);
}

/* "serializeblob": the array as JSON text in a new handle the caller frees. */
t_zol_err serializeblob(t_atomarray *x, t_handle *out) noexcept
{
    if (!x || !out) return ZOL_ERR_GENERIC;
    t_object *writer = reinterpret_cast<t_object *>(jsonwriter_new());
    if (!writer) return ZOL_ERR_GENERIC;
    auto result = reinterpret_cast<t_atom_long>(object_method(writer, gensym("writeatomarray"), x));
    t_handle text = nullptr;
    object_method(writer, gensym("getoutput"), &text);
    object_method(writer, gensym("detachoutput"), reinterpret_cast<void *>(1));
    *out = text;
    object_free(writer);
    return static_cast<t_zol_err>(result);
}

// Where n atoms can go in x: its room when they fit, else a new block (null: out of memory).
t_atom *place_for(t_atomarray *x, size_t n)
{
    return n <= static_cast<size_t>(x->room_capacity) ? room_of(x)
                                                       : new_block(static_cast<t_atom_long>(n));
}

// x holds the atoms (copies, apart from x) at place, from place_for; its old block goes.
void settle(t_atomarray *x, t_atom *place, const std::vector<t_atom> &atoms)
{
    const size_t n = atoms.size();
    if (n) std::memcpy(place, atoms.data(), n * sizeof(t_atom));
    if (x->atoms != place) free_block(x);
    const bool in_room = place == room_of(x);
    x->atoms = n ? place : nullptr;
    x->count = static_cast<int32_t>(n);
    x->capacity = !n ? 0 : in_room ? x->room_capacity : static_cast<int32_t>(n);
}

/* The two arrays' atoms change places. Blocks are swapped; atoms kept in an array's own room
   are copied. False, both unchanged, when memory ran out. */
bool swap_atoms(t_atomarray *a, t_atomarray *b) noexcept
{
    settle_texts(a);
    settle_texts(b);
    if (a->atoms != room_of(a) && b->atoms != room_of(b)) {
        std::swap(a->count, b->count);
        std::swap(a->atoms, b->atoms);
        std::swap(a->capacity, b->capacity);
        return true;
    }
    try {
        const std::vector<t_atom> from_a(a->atoms, a->atoms + a->count);
        const std::vector<t_atom> from_b(b->atoms, b->atoms + b->count);
        t_atom *for_a = place_for(a, from_b.size());
        if (!for_a) return false;
        t_atom *for_b = place_for(b, from_a.size());
        if (!for_b) {
            if (for_a != room_of(a)) smallblock_free(for_a);
            return false;
        }
        settle(a, for_a, from_b);
        settle(b, for_b, from_a);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

/* "deserializeblob": JSON text read back. The parsed array's atoms change places with ours,
   so the old atoms leave with the parsed array under its own ownership flags. */
t_zol_err deserializeblob(t_atomarray *x, t_symbol *, const char *text) noexcept
{
    if (!x || !text) return ZOL_ERR_GENERIC;
    t_object *reader = reinterpret_cast<t_object *>(jsonreader_new());
    if (!reader) return ZOL_ERR_GENERIC;
    t_atom result = {};
    auto err = static_cast<t_zol_err>(
        reinterpret_cast<t_atom_long>(object_method(reader, gensym("parse"), text, &result)));
    object_free(reader);
    if (atom_gettype(&result) != ZOL_ARG_OBJ) return err;
    auto *parsed = static_cast<t_object *>(atom_getobj(&result));
    if (object_classname(parsed) == gensym("atomarray")) {
        auto *other = reinterpret_cast<t_atomarray *>(parsed);
        if (!swap_atoms(x, other)) err = ZOL_ERR_OUT_OF_MEMORY;
        for (int32_t i = 0; i < x->count; ++i) atom_stringtosym(x->atoms + i);
    }
    object_free(parsed);
    return err;
}

void add_messages(t_class *c)
{
    using A = t_atomarray *;
    using L = t_atom_long;
    using At = const t_atom *;
    method setatoms = as_method(answer_word<atomarray_setatoms, A, L, At>);
    method getatoms = as_method(answer_word<atomarray_getatoms, A, L *, t_atom **>);
    class_addcodemethod(c, setatoms, "setatoms");
    class_addcodemethod(c, getatoms, "getatoms");
    class_addcodemethod(c, setatoms, "setatoms64");
    class_addcodemethod(c, getatoms, "getatoms64");
    class_addcodemethod(c, as_method(answer_word<atomarray_copyatoms, A, L *, t_atom **>),
                        "copyatoms");
    class_addcodemethod(c, as_method(answer_word<getvalueof, A, int32_t *, t_atom **>),
                        "getvalueof");
    class_addcodemethod(c, as_method(answer_word<setvalueof, A, int32_t, At>), "setvalueof");
    class_addcodemethod(c, as_method(answer_word<atomarray_getindex, A, L, t_atom *>), "getindex");
    class_addcodemethod(c, as_method(answer_word<atomarray_setindex, A, L, At>), "setindex");
    class_addcodemethod(c, as_method(atomarray_duplicate), "duplicate");
    class_addcodemethod(c, as_method(answer_word<atomarray_getsize, A>), "getsize");
    class_addcodemethod(c, as_method(atomarray_clone), "object_clone");
    class_addcodemethod(c, as_method(answer_word<atomarray_appendatom, A, At>), "append");
    class_addcodemethod(c, as_method(answer_word<atomarray_appendatoms, A, L, At>), "appendatoms");
    class_addcodemethod(c, as_method(answer_null<atomarray_chuckindex, A, L>), "chuckindex");
    class_addcodemethod(c, as_method(answer_null<atomarray_clear, A>), "clear");
    class_addcodemethod(c, as_method(answer_null<atomarray_funall, A, method, void *>), "funall");
    class_addcodemethod(c, as_method(answer_word<serializeblob, A, t_handle *>), "serializeblob");
    class_addcodemethod(c, as_method(answer_word<deserializeblob, A, t_symbol *, const char *>),
                        "deserializeblob");
}

}  // namespace

void atomarray_initclass(void) noexcept
{
    if (atomarray_class) return;
    t_class *c = class_new("atomarray", as_method(atomarray_new), as_method(atomarray_free),
                           sizeof(t_atomarray), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    add_messages(c);
    class_register(gensym("nobox"), c);
    atomarray_class = c;
}

/* Making and reading */

t_atomarray *atomarray_new(t_atom_long n, const t_atom *atoms) noexcept
{
    const bool in_room = n > 0 && n <= max_room_atoms && atoms;
    void *room = nullptr;
    auto *x = static_cast<t_atomarray *>(object_alloc_extra(
        atomarray_class, in_room ? static_cast<size_t>(n) * sizeof(t_atom) : 0, &room));
    if (!x) return nullptr;
    if (in_room && room == room_of(x)) {
        x->room_capacity = static_cast<int32_t>(n);
        use_room(x, n, atoms);
        return x;
    }
    if (n > 0 && atoms) atomarray_setatoms(x, n, atoms);  // a failure leaves it empty
    return x;
}

t_atomarray *atomarray_new_lending(t_atom_long n, size_t texts, void **text_room) noexcept
{
    *text_room = nullptr;
    if (n <= 0 || n > max_room_atoms) return nullptr;
    const size_t atoms = static_cast<size_t>(n) * sizeof(t_atom);
    void *room = nullptr;
    auto *x = static_cast<t_atomarray *>(object_alloc_extra(atomarray_class, atoms + texts, &room));
    if (!x) return nullptr;
    if (room != room_of(x)) {
        object_free(x);
        return nullptr;
    }
    x->room_capacity = static_cast<int32_t>(n);
    *text_room = static_cast<char *>(room) + atoms;
    return x;
}

void atomarray_flags(t_atomarray *x, int32_t flags) noexcept
{
    if (x) x->flags = (flags & ~hidden_bits) | (x->flags & hidden_bits);
}

int32_t atomarray_getflags(t_atomarray *x) noexcept
{
    return x ? x->flags & ~hidden_bits : 0;
}

void atomarray_holdtexts(t_atomarray *x) noexcept
{
    if (x) x->flags |= holds_texts;
}

void atomarray_seal(t_atomarray *x) noexcept
{
    if (x) x->flags |= unseen_objects;
}

void atomarray_adoptnodes(t_atomarray *x, t_object *const *nodes, size_t count) noexcept
{
    const int32_t sealed = ZOL_ATOMARRAY_OWNS_OBJECTS | unseen_objects;
    if (!x || (x->flags & listed_nodes) || (x->flags & sealed) != sealed) return;
    void *list = dictionary_nodelist_new(nodes, count);
    if (!list) return;
    try {
        std::scoped_lock guard(nodelists_lock);
        nodelists().emplace(x, list);
    } catch (const std::bad_alloc &) {
        dictionary_nodelist_free(list, false);  // not listed: the free goes the general way
        return;
    }
    x->flags |= listed_nodes;
}

t_atom_long atomarray_getsize(t_atomarray *x) noexcept
{
    return x ? x->count : 0;
}

t_zol_err atomarray_getatoms(t_atomarray *x, t_atom_long *count, t_atom **atoms) noexcept
{
    // -1, not -2, for a null array, here and in the calls below: their documented answer.
    if (!x || !count || !atoms) return ZOL_ERR_GENERIC;
    settle_texts(x);
    *count = x->count;
    *atoms = x->atoms;
    return ZOL_ERR_NONE;
}

t_atom *atomarray_heldatoms(t_atomarray *x, t_atom_long *count, bool *held_texts) noexcept
{
    *held_texts = (flags_of(x).load(std::memory_order_acquire) & holds_texts) != 0;
    flags_of(x).fetch_and(~unseen_objects, std::memory_order_relaxed);  // the atoms go out
    *count = x->count;
    return x->atoms;
}

t_zol_err atomarray_copyatoms(t_atomarray *x, t_atom_long *count, t_atom **atoms) noexcept
{
    if (!x || !count) return ZOL_ERR_GENERIC;
    settle_texts(x);
    int32_t n = *count > max_count ? static_cast<int32_t>(max_count)
                                   : static_cast<int32_t>(*count < 0 ? 0 : *count);
    t_zol_err err = atom_copytooutarray(x->count, x->atoms, &n, atoms);
    *count = n;
    return err;
}

t_zol_err atomarray_getindex(t_atomarray *x, t_atom_long index, t_atom *atom) noexcept
{
    if (!x || !atom || index < 0 || index >= x->count) return ZOL_ERR_GENERIC;
    settle_texts(x);
    *atom = x->atoms[index];
    return ZOL_ERR_NONE;
}

/* Changing */

t_zol_err atomarray_setatoms(t_atomarray *x, t_atom_long n, const t_atom *atoms) noexcept
{
    if (!x || (n > 0 && !atoms)) return ZOL_ERR_GENERIC;
    settle_texts(x);
    if (n > 0 && n == x->count) {
        std::memmove(x->atoms, atoms, static_cast<size_t>(n) * sizeof(t_atom));
        return ZOL_ERR_NONE;
    }
    if (n > 0 && n <= x->room_capacity) {
        use_room(x, n, atoms);
        return ZOL_ERR_NONE;
    }
    // A caller may hand back atoms of this very array: copy before the block goes.
    t_atom *block = n > 0 && n <= max_count ? new_block(n) : nullptr;
    if (block) std::memcpy(block, atoms, static_cast<size_t>(n) * sizeof(t_atom));
    drop_block(x);
    if (!block) return ZOL_ERR_GENERIC;
    x->atoms = block;
    x->count = static_cast<int32_t>(n);
    x->capacity = static_cast<int32_t>(n);
    return ZOL_ERR_NONE;
}

t_zol_err atomarray_setindex(t_atomarray *x, t_atom_long index, const t_atom *atom) noexcept
{
    if (!x || !atom || index < 0 || index >= x->count) return ZOL_ERR_GENERIC;
    settle_texts(x);
    x->atoms[index] = *atom;
    return ZOL_ERR_NONE;
}

t_zol_err atomarray_appendatom(t_atomarray *x, const t_atom *atom) noexcept
{
    return atomarray_appendatoms(x, 1, atom);
}

t_zol_err atomarray_appendatoms(t_atomarray *x, t_atom_long n, const t_atom *atoms) noexcept
{
    if (!x || n <= 0 || !atoms) return ZOL_ERR_GENERIC;
    settle_texts(x);
    if (x->count == 0) return atomarray_setatoms(x, n, atoms);
    // The source may lie inside this array's block, which make_room may move.
    bool inside = atoms >= x->atoms && atoms < x->atoms + x->capacity;
    t_atom_long offset = inside ? atoms - x->atoms : 0;
    if (!make_room(x, x->count + n)) return ZOL_ERR_GENERIC;
    if (inside) atoms = x->atoms + offset;
    std::memmove(x->atoms + x->count, atoms, static_cast<size_t>(n) * sizeof(t_atom));
    x->count += static_cast<int32_t>(n);
    return ZOL_ERR_NONE;
}

void atomarray_chuckindex(t_atomarray *x, t_atom_long index) noexcept
{
    if (!x || index < 0 || index >= x->count) return;
    settle_texts(x);
    if (x->count == 1) {
        drop_block(x);
        return;
    }
    t_atom_long after = x->count - 1 - index;
    std::memmove(x->atoms + index, x->atoms + index + 1,
                 static_cast<size_t>(after) * sizeof(t_atom));
    --x->count;
    // Give back room once most of it is spare; a failed shrink only keeps the larger block.
    if (x->atoms == room_of(x) || x->count > x->capacity / 4) return;
    if (x->count <= x->room_capacity) {
        use_room(x, x->count, x->atoms);
    } else if (t_atom *block = new_block(x->count)) {
        std::memcpy(block, x->atoms, static_cast<size_t>(x->count) * sizeof(t_atom));
        free_block(x);
        x->atoms = block;
        x->capacity = x->count;
    }
}

void atomarray_clear(t_atomarray *x) noexcept
{
    if (!x) return;
    settle_texts(x);
    drop_block(x);
}

/* Copies */

t_atomarray *atomarray_duplicate(t_atomarray *x) noexcept
{
    if (!x) return nullptr;
    settle_texts(x);
    return atomarray_new(x->count, x->atoms);
}

namespace {

/* A held text's copy, held as well; with no memory for one, the symbol of the text, as
   settling does. */
void copy_heldtext(t_object *word, t_atom *out)
{
    const char *text = heldtext_text(word);
    if (t_object *copy = heldtext_new(text, std::strlen(text))) {
        out->a_w.w_obj = copy;
    } else {
        atom_setsym(out, gensym(text));
    }
}

}  // namespace

/* Held texts are copied as held texts: a clone of a document read from a file then costs no
   string object on either side for texts nobody asks for. */
t_atomarray *atomarray_clone(t_atomarray *x) noexcept
{
    if (!x) return nullptr;
    // Read before the atoms: with the bit gone, every atom copied below is settled.
    const bool held = flags_of(x).load(std::memory_order_acquire) & holds_texts;
    t_atomarray *copy = atomarray_new(x->count, x->atoms);
    if (!copy) return nullptr;
    copy->flags = x->flags & ~hidden_bits;
    flags_of(x).fetch_and(~unseen_objects, std::memory_order_relaxed);  // its atoms were read
    static t_symbol *const clone_selector = gensym("object_clone");  // every array of a document
    static t_symbol *const string_name = gensym("string");
    static t_symbol *const dictionary_name = gensym("dictionary");
    bool copied_held = false;
    for (int32_t i = 0; i < copy->count; ++i) {
        t_atom *a = &copy->atoms[i];
        if (a->a_type != atomtype_obj) continue;
        t_object *source = a->a_w.w_obj;
        if (held) {
            // Read again: another reader may have settled it since the atoms were copied.
            source = std::atomic_ref<t_object *>(x->atoms[i].a_w.w_obj)
                         .load(std::memory_order_acquire);
            if (reinterpret_cast<uintptr_t>(source) & 1u) {
                copy_heldtext(source, a);
                copied_held = copied_held || heldtext_is(*a);
                continue;
            }
        }
        // Documents' arrays hold dictionaries and strings: a dictionary is cloned directly,
        // not through a message look-up, and an owned string is copied as a held text, read
        // as the string's own clone reads it (up to its NUL), with no string object until
        // someone asks for one.
        // Only a live object is asked for its clone: anything else is reported as having no
        // class and cloned as null.
        const bool live = source && liveobject_check(source);
        t_symbol *classname = live ? object_classname(source) : nullptr;
        const char *text = classname == string_name && (copy->flags & ZOL_ATOMARRAY_OWNS_OBJECTS)
                               ? string_getptr(reinterpret_cast<t_string *>(source))
                               : nullptr;
        if (text) {
            if (t_object *held_copy = heldtext_new(text, std::strlen(text))) {
                a->a_w.w_obj = held_copy;
                copied_held = true;
                continue;
            }
        }
        void *clone = nullptr;
        if (classname == dictionary_name) {
            clone = dictionary_clone(reinterpret_cast<t_dictionary *>(source));
        } else if (live) {
            clone = object_method(source, clone_selector);
        }
        if (!clone) {
            cpost("atomarray_clone: non-clonable entity; class is %s\n",
                  clone_class_text(source));
        }
        a->a_w.w_obj = static_cast<t_object *>(clone);
    }
    if (copied_held) atomarray_holdtexts(copy);
    return copy;
}

void atomarray_funall(t_atomarray *x, method fun, void *argument) noexcept
{
    if (!x || !fun) return;
    settle_texts(x);
    for (int32_t i = 0; i < x->count; ++i) fun(&x->atoms[i], argument);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Cord sets and item references: the cords leaving, entering or touching given boxes (found
   through a temporary mark scope), a box's cord counts, the saved cord dictionaries of cords
   named by references, and the identity tests the edit controller uses to find a saved item or
   a reference again. Main thread. */
#include "patcher/document/jpatcher_record.h"

#include <new>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// How a cord's ends must lie relative to the marked boxes. With A and B marked and C not, A to C
// is leaving and touching, C to B is entering and touching, and A to B is all four.
enum class Qualify { leaving, entering, touching, within };

// Reads the temporary marks, so it means something only while a mark scope is filled. A cord with
// a missing end counts that end as unmarked.
bool qualifies(t_object *patcher, t_object *cord, Qualify how)
{
    t_object *box1 = jpatchline_box1_of(cord);
    t_object *box2 = jpatchline_box2_of(cord);
    bool from = box1 && jpatcher_box_istemp(patcher, box1);
    bool to = box2 && jpatcher_box_istemp(patcher, box2);
    switch (how) {
    case Qualify::leaving:
        return from;
    case Qualify::entering:
        return to;
    case Qualify::touching:
        return from || to;
    case Qualify::within:
        return from && to;
    }
    return false;
}

// Collects the qualifying cords in list order, inside a scope opened by the caller.
t_zol_err collect(t_object *patcher, Qualify how, t_atom_long *ac, t_atom **av)
{
    *ac = 0;
    *av = nullptr;
    t_linklist *cords = jpatcher_cordlist(patcher);
    // A patcher without a cord list has an empty set, which is success and not an error.
    if (!cords) return ZOL_ERR_NONE;
    // One pass counts and a second fills, so the array is allocated at its exact size. The marks
    // must not change between the two.
    t_atom_long count = 0;
    jpatcher_list_each(cords, [&](t_object *cord) {
        if (qualifies(patcher, cord, how)) ++count;
        return false;
    });
    // An empty result is a null array with count 0, so callers need not free anything.
    if (count == 0) return ZOL_ERR_NONE;
    *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * static_cast<size_t>(count)));
    if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    t_atom_long n = 0;
    jpatcher_list_each(cords, [&](t_object *cord) {
        if (qualifies(patcher, cord, how)) atom_setobj(*av + n++, cord);
        // Returning true ends the walk as soon as the array is full, which also keeps the writes
        // within it.
        return n == count;
    });
    *ac = n;
    return ZOL_ERR_NONE;
}

// The cords of one box, from the patcher's index, in list order: the box's cords alone are
// read, not every cord of the patcher.
t_zol_err collect_one(t_object *patcher, t_object *box, Qualify how, t_atom_long *ac,
                      t_atom **av)
{
    *ac = 0;
    *av = nullptr;
    t_jpatcher *x = jpatcher_record(patcher);
    std::vector<t_object *> cords;
    // The callers up the chain are noexcept, so an exception escaping from here would end the
    // program. It becomes an error code instead.
    try {
        if (x) jpatcher_index_cordsof(x, box, cords);
    } catch (const std::bad_alloc &) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    auto wanted = [&](t_object *cord) {
        // The index gives cords at both ends of the box, and this keeps the wanted side. For
        // touching, either end will do. Within would behave like touching here, so collect_marked
        // does not send it this way.
        return (how != Qualify::entering && jpatchline_box1_of(cord) == box) ||
               (how != Qualify::leaving && jpatchline_box2_of(cord) == box);
    };
    std::erase_if(cords, [&](t_object *cord) { return !wanted(cord); });
    if (cords.empty()) return ZOL_ERR_NONE;
    *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * cords.size()));
    if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    for (t_object *cord : cords) atom_setobj(*av + (*ac)++, cord);
    return ZOL_ERR_NONE;
}

// Finds the cords for a set of boxes. The array comes from sysmem_newptr and passes to the caller.
t_zol_err collect_marked(t_object *patcher, t_atom_long count, t_atom *boxes, Qualify how,
                         t_atom_long *ac, t_atom **av)
{
    if (!ac || !av) return ZOL_ERR_GENERIC;
    // A single box needs no marks, as the index answers directly. A lone atom that is not an
    // object falls through to the marking path.
    if (count == 1 && boxes && atom_gettype(boxes) == atomtype_obj && how != Qualify::within)
        return collect_one(patcher, static_cast<t_object *>(atom_getobj(boxes)), how, ac, av);
    // The scope is pushed and cleared so that marks already in use neither count here nor get
    // lost. It is popped before the result is returned, also when collect fails.
    jpatcher_box_pushtemp(patcher);
    jpatcher_box_cleartemp(patcher);
    jpatcher_box_marktemp(patcher, count, boxes);
    t_zol_err err = collect(patcher, how, ac, av);
    jpatcher_box_poptemp(patcher);
    return err;
}

// Reads an entry stored either as a symbol or as a "string" object, so the same id matches
// whichever way it was saved. A missing entry or another type gives null.
t_symbol *entry_symbol(t_dictionary *d, const char *key)
{
    t_atom a;
    if (dictionary_getatom(d, gensym(key), &a) != ZOL_ERR_NONE) return nullptr;
    if (atom_gettype(&a) == atomtype_sym) return atom_getsym(&a);
    if (atom_gettype(&a) == atomtype_obj) {
        auto *string = static_cast<t_object *>(atom_getobj(&a));
        if (string && object_classname_compare(string, gensym("string")))
            return object_attr_getsym(string, gensym("text"));
    }
    return nullptr;
}

// The pointer must be known to be live before its class is read, as a saved reference may outlast
// its object.
bool cordsets_is_dictionary(t_object *x)
{
    return x && liveobject_check(x) && object_classname_compare(x, gensym("dictionary"));
}

// Both entries must exist: two dictionaries that both lack the key do not match, though both
// values stay 0.
bool same_long(t_dictionary *a, t_dictionary *b, const char *key)
{
    t_atom_long va = 0;
    t_atom_long vb = 0;
    return dictionary_getlong(a, gensym(key), &va) == ZOL_ERR_NONE &&
           dictionary_getlong(b, gensym(key), &vb) == ZOL_ERR_NONE && va == vb;
}

// Equal text means the same symbol pointer, so no characters are compared. An entry missing on
// either side counts as a difference.
bool same_symbol(t_dictionary *a, t_dictionary *b, const char *key)
{
    t_symbol *va = entry_symbol(a, key);
    t_symbol *vb = entry_symbol(b, key);
    return va && vb && va == vb;
}

}  // namespace

t_zol_err jpatcher_cords_leaving(t_object *patcher, t_atom *box, t_atom_long *ac,
                                 t_atom **av) noexcept
{
    return collect_marked(patcher, 1, box, Qualify::leaving, ac, av);
}

t_zol_err jpatcher_cords_entering(t_object *patcher, t_atom *box, t_atom_long *ac,
                                  t_atom **av) noexcept
{
    return collect_marked(patcher, 1, box, Qualify::entering, ac, av);
}

t_zol_err jpatcher_cords_touching(t_object *patcher, t_atom_long count, t_atom *boxes,
                                  t_atom_long *ac, t_atom **av) noexcept
{
    return collect_marked(patcher, count, boxes, Qualify::touching, ac, av);
}

// Takes the box itself instead of an atom and goes straight to the index, without touching any
// marks.
t_zol_err jpatcher_box_cords(t_object *patcher, t_object *box, t_atom_long *ac,
                             t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_GENERIC;
    return collect_one(patcher, box, Qualify::touching, ac, av);
}

// Opens no scope of its own: the caller must have marked the boxes first, and its marks are left
// as they were.
t_zol_err jpatcher_cords_within(t_object *patcher, t_atom_long *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_GENERIC;
    return collect(patcher, Qualify::within, ac, av);
}

// A cord from the box to itself counts on both sides. Either output may be null when the caller
// wants only the other.
void jpatcher_countboxcords(t_object *patcher, t_object *box, t_atom_long *leaving,
                            t_atom_long *entering) noexcept
{
    t_atom_long out = 0;
    t_atom_long in = 0;
    std::vector<t_object *> cords;
    try {
        if (t_jpatcher *x = jpatcher_record(patcher); x && box)
            jpatcher_index_cordsof(x, box, cords);
    } catch (const std::bad_alloc &) {
        // There is no error to return, so a failed allocation reports 0 and 0, not a partial
        // count.
        cords.clear();
    }
    for (t_object *cord : cords) {
        if (jpatchline_box1_of(cord) == box) ++out;
        if (jpatchline_box2_of(cord) == box) ++in;
    }
    if (leaving) *leaving = out;
    if (entering) *entering = in;
}

// Gives one slot for each reference, in the same order. If the second of three names a box, slot 1
// holds a null object and the others hold dictionaries; the call still succeeds. The caller takes
// over the array and the dictionaries in it.
t_zol_err jpatcher_corddictionaries(t_object *patcher, t_atom_long n, t_atom *references,
                                    t_atom **out) noexcept
{
    if (out) *out = nullptr;
    if (n <= 0 || !out || !references) return ZOL_ERR_GENERIC;
    const t_ptr_size size = sizeof(t_atom) * static_cast<t_ptr_size>(n);
    *out = reinterpret_cast<t_atom *>(sysmem_newptrclear(size));
    if (!*out) {
        error("sysmem_newptr: unable to allocate block of size %d!\n", static_cast<int>(size));
        return ZOL_ERR_GENERIC;
    }
    for (t_atom_long i = 0; i < n; ++i) {
        // Set before any check, so a slot skipped by a continue below is still an object atom that
        // can be read.
        atom_setobj(*out + i, nullptr);
        if (atom_gettype(&references[i]) != atomtype_obj) continue;
        t_object *cord = jpatcher_reference_fromdictionary(
            patcher, static_cast<t_object *>(atom_getobj(&references[i])));
        if (!jpatchline_is(cord)) continue;
        t_dictionary *wrapper = dictionary_new();
        t_dictionary *entry = dictionary_new();
        if (!wrapper || !entry) {
            // Either one may have been made without the other.
            if (wrapper) object_free(wrapper);
            if (entry) object_free(entry);
            continue;
        }
        if (dictionary_appenddictionary(wrapper, gensym("patchline"),
                                        reinterpret_cast<t_object *>(entry)) != ZOL_ERR_NONE) {
            // The wrapper has not taken the entry when the append fails, so both are freed here.
            object_free(wrapper);
            object_free(entry);
            continue;
        }
        object_method(cord, gensym("appendtodictionary"), entry);
        atom_setobj(*out + i, wrapper);
    }
    return ZOL_ERR_NONE;
}

// Symbols match by identity, dictionaries by a non-empty "id" and other objects by pointer. Mixed
// kinds never match.
int32_t jpatcher_samesaveditem(t_atom *a, t_atom *b) noexcept
{
    if (!a || !b) return 0;
    if (atom_gettype(a) == atomtype_sym && atom_gettype(b) == atomtype_sym)
        return atom_getsym(a) == atom_getsym(b) ? 1 : 0;
    if (atom_gettype(a) != atomtype_obj || atom_gettype(b) != atomtype_obj) return 0;
    auto *x = static_cast<t_object *>(atom_getobj(a));
    auto *y = static_cast<t_object *>(atom_getobj(b));
    if (cordsets_is_dictionary(x) && cordsets_is_dictionary(y)) {
        t_symbol *idx = entry_symbol(reinterpret_cast<t_dictionary *>(x), "id");
        t_symbol *idy = entry_symbol(reinterpret_cast<t_dictionary *>(y), "id");
        // Dictionaries are judged by id alone, so those without one do not match.
        return idx && idy && idx == idy && *idx->s_name ? 1 : 0;
    }
    return x == y ? 1 : 0;
}

// Matches two references by what they name, so separate dictionaries for the same item are equal.
// Types must agree first.
int32_t jpatcher_samereference(t_dictionary *a, t_dictionary *b) noexcept
{
    if (a && a == b) return 1;
    if (!cordsets_is_dictionary(reinterpret_cast<t_object *>(a)) ||
        !cordsets_is_dictionary(reinterpret_cast<t_object *>(b)))
        return 0;
    t_symbol *type = nullptr;
    t_symbol *other = nullptr;
    if (dictionary_getsym(a, gensym("type"), &type) != ZOL_ERR_NONE ||
        dictionary_getsym(b, gensym("type"), &other) != ZOL_ERR_NONE || !type || type != other)
        return 0;
    if (type == gensym("jbox")) return same_symbol(a, b, "id") ? 1 : 0;
    if (type == gensym("jpatchline")) {
        // A cord has no id here and is named by its ends: two cords from one outlet to inlets 0
        // and 1 of the same box differ in "inletnum" alone.
        return same_symbol(a, b, "box1") && same_symbol(a, b, "box2") &&
                       same_long(a, b, "outletnum") && same_long(a, b, "inletnum")
                   ? 1
                   : 0;
    }
    // References of other types match only when both are the same dictionary, which the first test
    // has already settled.
    return 0;
}

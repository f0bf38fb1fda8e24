// SPDX-License-Identifier: GPL-3.0-or-later
/* The canonical order of a saved patcher dictionary, for callers that compare documents:
   every box and cord entry has its keys sorted by name (sub-patchers recursively), and the
   cords are ordered by their ends. The boxes keep their order, and so do the patcher-level
   keys; the writer itself never sorts, so a file keeps the writer's order. Main thread. */
#include "zol_patcher.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "zol_atomarray.h"

namespace {

bool is_dictionary(t_object *o)
{
    return o && liveobject_check(o) && object_classname_compare(o, gensym("dictionary"));
}

// The keys in ascending byte order, equal names keeping theirs: the entries are taken out
// and put back in that order.
void sort_keys(t_dictionary *d)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE || !keys) return;
    std::vector<t_symbol *> sorted(keys, keys + count);
    dictionary_freekeys(d, count, keys);
    std::stable_sort(sorted.begin(), sorted.end(), [](t_symbol *a, t_symbol *b) {
        return std::strcmp(a->s_name, b->s_name) < 0;
    });
    t_dictionary *copy = dictionary_clone(d);
    if (!copy) return;
    dictionary_clear(d);
    // One key per copy: a copy keeps the source's order, so the keys go back one at a time.
    for (t_symbol *key : sorted) {
        t_symbol *one[2] = {key, nullptr};
        dictionary_copyentries(copy, d, one);
    }
    object_free(copy);
}

t_zol_err sort_patcher(t_dictionary *p);

// The entry inside element i's wrapper, or null when the element is no wrapper.
t_dictionary *entry_of(t_atom *element, t_symbol *inner)
{
    if (atom_gettype(element) != atomtype_obj) return nullptr;
    auto *wrapper = static_cast<t_object *>(atom_getobj(element));
    if (!is_dictionary(wrapper)) return nullptr;
    t_object *entry = nullptr;
    if (dictionary_getdictionary(reinterpret_cast<t_dictionary *>(wrapper), inner, &entry) !=
            ZOL_ERR_NONE ||
        !is_dictionary(entry))
        return nullptr;
    return reinterpret_cast<t_dictionary *>(entry);
}

struct CordKey {
    t_dictionary *entry;
    const char *source;
    const char *destination;
    t_atom_long outlet;
    t_atom_long inlet;
};

void read_end(t_dictionary *entry, const char *key, const char **id, t_atom_long *number)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    *id = "";
    *number = 0;
    if (dictionary_getatoms(entry, gensym(key), &count, &atoms) != ZOL_ERR_NONE || !atoms) return;
    if (count > 0 && atom_gettype(&atoms[0]) == atomtype_sym) *id = atom_getsym(&atoms[0])->s_name;
    if (count > 1) *number = atom_getlong(&atoms[1]);
}

t_zol_err sort_array(t_dictionary *p, const char *key, const char *inner_key, bool cords)
{
    t_object *array = nullptr;
    if (dictionary_getatomarray(p, gensym(key), &array) != ZOL_ERR_NONE || !array ||
        !object_classname_compare(array, gensym("atomarray")))
        return ZOL_ERR_NONE;
    auto *elements = reinterpret_cast<t_atomarray *>(array);
    t_symbol *inner = gensym(inner_key);
    t_atom_long count = atomarray_getsize(elements);
    t_zol_err result = ZOL_ERR_NONE;
    std::vector<CordKey> entries;
    std::vector<t_atom_long> slots;  // the wrappers that are refilled, in order
    for (t_atom_long i = 0; i < count; ++i) {
        t_atom element;
        atomarray_getindex(elements, i, &element);
        t_dictionary *entry = entry_of(&element, inner);
        if (!entry) {
            if (i == count - 1) result = ZOL_ERR_GENERIC;
            continue;
        }
        t_object *sub = nullptr;
        if (!cords && dictionary_getdictionary(entry, gensym("patcher"), &sub) == ZOL_ERR_NONE &&
            is_dictionary(sub))
            sort_patcher(reinterpret_cast<t_dictionary *>(sub));
        sort_keys(entry);
        if (!cords) continue;
        CordKey k{entry, "", "", 0, 0};
        read_end(entry, "source", &k.source, &k.outlet);
        read_end(entry, "destination", &k.destination, &k.inlet);
        entries.push_back(k);
        slots.push_back(i);
    }
    if (!cords || entries.empty()) return result;
    std::stable_sort(entries.begin(), entries.end(), [](const CordKey &a, const CordKey &b) {
        if (int c = std::strcmp(a.source, b.source)) return c < 0;
        if (int c = std::strcmp(a.destination, b.destination)) return c < 0;
        if (a.outlet != b.outlet) return a.outlet > b.outlet;
        return a.inlet > b.inlet;
    });
    // Every entry is owned by its wrapper: hold them all, then hand each wrapper its new one.
    std::vector<t_dictionary *> wrappers;
    for (t_atom_long slot : slots) {
        t_atom element;
        atomarray_getindex(elements, slot, &element);
        auto *wrapper = static_cast<t_dictionary *>(atom_getobj(&element));
        dictionary_chuckentry(wrapper, inner);  // taken out, not freed
        wrappers.push_back(wrapper);
    }
    for (size_t i = 0; i < wrappers.size(); ++i)
        dictionary_appenddictionary(wrappers[i], inner,
                                    reinterpret_cast<t_object *>(entries[i].entry));
    return result;
}

t_zol_err sort_patcher(t_dictionary *p)
{
    t_zol_err boxes = sort_array(p, "boxes", "box", false);
    t_zol_err lines = sort_array(p, "lines", "patchline", true);
    return boxes != ZOL_ERR_NONE || lines != ZOL_ERR_NONE ? ZOL_ERR_GENERIC : ZOL_ERR_NONE;
}

}  // namespace

t_zol_err jpatcher_sortdictionary(t_dictionary *d) noexcept
{
    if (!d) return ZOL_ERR_INVALID_PTR;
    t_object *p = nullptr;
    if (dictionary_getdictionary(d, gensym("patcher"), &p) != ZOL_ERR_NONE || !is_dictionary(p))
        return ZOL_ERR_GENERIC;
    try {
        return sort_patcher(reinterpret_cast<t_dictionary *>(p));
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

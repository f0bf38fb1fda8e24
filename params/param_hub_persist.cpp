// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher file's "parameters" entry: written from the hub's name table when the patcher is
   saved (long name, short name and order by box path, keys sorted by their text, the banks, the
   records' overrides), and, when the patcher loads, kept as a cache whose entries each record
   takes once as it registers; while a load or a "Paste Replace" edit runs, a placeholder left by
   the box before answers for its box path instead. Main thread. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "params/banks/param_banks_internal.h"
#include "params/param_hub_internal.h"
#include "params/param_hub_record.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_linklist.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace {

bool persist_textorder(t_symbol *a, t_symbol *b)
{
    return std::strcmp(a->s_name, b->s_name) < 0;
}

// A copy of d with its keys in text order.
t_dictionary *persist_sortedclone(t_dictionary *d)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    t_dictionary *made = dictionary_new();
    if (!made || dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return made;
    std::vector<t_symbol *> sorted(keys, keys + count);
    dictionary_freekeys(d, count, keys);
    std::stable_sort(sorted.begin(), sorted.end(), persist_textorder);
    for (t_symbol *key : sorted) {
        t_symbol *one[2] = {key, nullptr};
        dictionary_copyentries(d, made, one);
    }
    return made;
}

/* The bank list as saved: one dictionary per bank under its index, with its index, name and
   eight slots ("-" for an empty one). Without a list, the banks the patcher was loaded with are
   written back as they were. */
t_dictionary *persist_banks(t_param_hub *x)
{
    if (t_linklist *list = param_banks_get(x)) return param_banks_todictionary(list);
    // Not a device hub: what it was loaded with goes back out unchanged.
    return x->saved ? dictionary_clone(x->saved) : dictionary_new();
}

void *hub_appendtodictionary(t_param_hub *x, t_dictionary *d) noexcept
{
    if (!d) return param_hub_word(-1);
    t_hashtab *names = param_hub_nametable(&x->ob);
    const bool any = names && hashtab_getsize(names) > 0;
    std::vector<std::pair<t_symbol *, t_atomarray *>> entries;
    std::vector<std::pair<t_symbol *, t_dictionary *>> overrides;
    if (any) {
        for (t_param_object *p : param_hub_tablerecords(x)) {
            t_object *valueof = p->owner ? object_attr_get(p->owner, gensym("valueof")) : nullptr;
            if (!valueof) continue;
            // A box without an id has the empty path: keyed all the same, as a record asks for
            // its box's path, empty too, when it registers again.
            t_symbol *path = object_attr_getsym(valueof, gensym("parameter_path"));
            if (!path) path = gensym("");
            t_atom three[3];
            atom_setsym(three, p->parameter_longname ? p->parameter_longname : gensym(""));
            atom_setsym(three + 1, p->parameter_shortname ? p->parameter_shortname : gensym(""));
            atom_setlong(three + 2, p->parameter_order);
            if (t_atomarray *names_of = atomarray_new(3, three)) entries.emplace_back(path, names_of);
            if (p->overrides)
                if (t_dictionary *copy = persist_sortedclone(p->overrides))
                    overrides.emplace_back(path, copy);
            if (p->parameter_index >= 0) p->parameter_dirty = 0;
        }
    }
    if (!x->plug_device) {
        param_hub_gather(x, 0);
        param_hub_swap(x);
    }
    t_dictionary *made = any ? dictionary_new() : nullptr;
    const auto by_path = [](const auto &a, const auto &b) {
        return persist_textorder(a.first, b.first);
    };
    std::stable_sort(entries.begin(), entries.end(), by_path);
    std::stable_sort(overrides.begin(), overrides.end(), by_path);
    for (auto &[path, value] : entries)
        if (!made || dictionary_appendatomarray(made, path, reinterpret_cast<t_object *>(value)) !=
                         ZOL_ERR_NONE)
            object_free(value);
    t_dictionary *all_overrides = made && !overrides.empty() ? dictionary_new() : nullptr;
    for (auto &[path, value] : overrides)
        if (!all_overrides || dictionary_appenddictionary(all_overrides, path,
                                                          reinterpret_cast<t_object *>(value)) !=
                                  ZOL_ERR_NONE)
            object_free(value);
    if (!made) return param_hub_word(any ? -1 : 0);
    if (t_dictionary *banks = persist_banks(x))
        dictionary_appenddictionary(made, gensym("parameterbanks"), reinterpret_cast<t_object *>(banks));
    if (all_overrides)
        dictionary_appenddictionary(made, gensym("parameter_overrides"),
                                    reinterpret_cast<t_object *>(all_overrides));
    dictionary_appendlong(made, gensym("inherited_shortname"), 1);
    dictionary_appenddictionary(d, gensym("parameters"), reinterpret_cast<t_object *>(made));
    return param_hub_word(0);
}

void *hub_restorefromdictionary(t_param_hub *x, t_dictionary *d) noexcept
{
    if (x->cache) object_free(x->cache);
    x->cache = nullptr;
    if (x->saved) object_free(x->saved);
    x->saved = nullptr;
    if (!d) return nullptr;
    x->cache = dictionary_clone(d);
    if (!x->cache) return param_hub_word(ZOL_ERR_OUT_OF_MEMORY);
    t_object *banks = nullptr;
    if (dictionary_entryisdictionary(x->cache, gensym("parameterbanks")) &&
        dictionary_getdictionary(x->cache, gensym("parameterbanks"), &banks) == ZOL_ERR_NONE &&
        banks)
        x->saved = dictionary_clone(reinterpret_cast<t_dictionary *>(banks));
    return nullptr;
}

// The cached entry of a box path, taken out of the cache: the answer owns what it holds.
t_atomarray *persist_cached(t_param_hub *x, t_symbol *path, t_dictionary **overrides)
{
    t_dictionary *cache = x->cache;
    static t_symbol *const overrides_key = gensym("parameter_overrides");
    if (overrides) {
        t_object *all = nullptr;
        t_object *mine = nullptr;
        if (dictionary_entryisdictionary(cache, overrides_key) &&
            dictionary_getdictionary(cache, overrides_key, &all) == ZOL_ERR_NONE && all &&
            dictionary_entryisdictionary(reinterpret_cast<t_dictionary *>(all), path) &&
            dictionary_getdictionary(reinterpret_cast<t_dictionary *>(all), path, &mine) ==
                ZOL_ERR_NONE &&
            mine) {
            *overrides = dictionary_clone(reinterpret_cast<t_dictionary *>(mine));
            auto *table = reinterpret_cast<t_dictionary *>(all);
            dictionary_deleteentry(table, path);
            if (dictionary_getentrycount(table) == 0) dictionary_deleteentry(cache, overrides_key);
        }
    }
    t_atom entry;
    if (dictionary_getatom(cache, path, &entry) != ZOL_ERR_NONE) return nullptr;
    auto *held = atom_gettype(&entry) == atomtype_obj ? static_cast<t_object *>(atom_getobj(&entry))
                                                      : nullptr;
    if (held && object_classname(held) == gensym("atomarray")) {
        dictionary_chuckentry(cache, path);
        auto *answer = reinterpret_cast<t_atomarray *>(held);
        t_atom_long n = 0;
        t_atom *av = nullptr;
        atomarray_getatoms(answer, &n, &av);
        if (n >= 2 && dictionary_hasentry(cache, gensym("inherited_shortname"))) {
            t_atom empty_name;
            atom_setsym(&empty_name, gensym(""));
            atomarray_setindex(answer, 1, &empty_name);
        }
        return answer;
    }
    if (held) dictionary_chuckentry(cache, path);
    else dictionary_deleteentry(cache, path);
    t_atomarray *answer = atomarray_new(1, &entry);
    if (answer && held) atomarray_flags(answer, ZOL_ATOMARRAY_OWNS_OBJECTS);
    else if (held) object_free(held);
    return answer;
}

/* Whether the holder's edit controller performs "Paste Replace": the step's own name is
   compared, never its translation, so the answer does not depend on the language. The
   controller names the step by its command. */
bool persist_pastereplace(t_object *holder)
{
    const char *open = holder && jpatcher_is(holder) ? jpatcher_transactionname(holder) : nullptr;
    return open && (std::strcmp(open, "Paste Replace") == 0 || std::strcmp(open, "pastereplace") == 0);
}

// A placeholder that stood for the box path answers for it while a load or a paste replaces
// the box: its names, order and value.
t_atomarray *persist_placeholder(t_param_hub *x, t_symbol *path, t_dictionary **overrides)
{
    if (!eventcontext_isloading() && !persist_pastereplace(x->holder)) return nullptr;
    ParamCollection *c = x->state->current;
    if (!c || !c->has_list) return nullptr;
    t_param_object *found = nullptr;
    for (t_param_object *p : c->list.items)
        if (param_hub_live(p) && (p->parameter_bogus == 2 || p->parameter_bogus == 3) &&
            p->saved_boxpath == path) {
            found = p;
            break;
        }
    if (!found) return nullptr;
    t_atom head[4];
    atom_setsym(head, found->parameter_longname);
    const bool inherited = x->cache && dictionary_hasentry(x->cache, gensym("inherited_shortname"));
    atom_setsym(head + 1, inherited ? gensym("") : found->parameter_shortname);
    atom_setlong(head + 2, found->parameter_order);
    long n = 3;
    if (found->saved_value && found->saved_value_count > 0) {
        t_atomarray *value = atomarray_new(found->saved_value_count, found->saved_value);
        if (value) atom_setobj(head + n++, value);
    }
    t_atomarray *answer = atomarray_new(n, head);
    if (answer) atomarray_flags(answer, ZOL_ATOMARRAY_OWNS_OBJECTS);
    else if (n == 4) object_free(static_cast<t_object *>(atom_getobj(head + 3)));
    if (answer && overrides) {
        if (*overrides) object_free(*overrides);
        *overrides = found->overrides ? dictionary_clone(found->overrides) : nullptr;
    }
    return answer;
}

void *hub_getcachedvalsforboxpath(t_param_hub *x, t_symbol *path, t_dictionary **overrides) noexcept
{
    if (overrides) *overrides = nullptr;
    if (!path) return nullptr;
    if (x->cache)
        if (t_atomarray *answer = persist_cached(x, path, overrides)) return answer;
    return persist_placeholder(x, path, overrides);
}

void *hub_hasparameters(t_param_hub *x) noexcept
{
    if (ParamCollection *c = x->state->current)
        for (t_param_object *p : c->list.items)
            if (param_hub_live(p) && p->parameter_bogus == 0) return param_hub_word(1);
    return param_hub_word(0);
}

}  // namespace

int32_t param_hub_hasbogus(t_object *hub) noexcept
{
    if (!hub || !param_hub_live(hub) || object_classname(hub) != gensym("param_hub")) return 0;
    ParamCollection *c = reinterpret_cast<t_param_hub *>(hub)->state->current;
    if (!c) return 0;
    for (t_param_object *p : c->automation)
        if (param_hub_live(p) && (p->parameter_bogus == 2 || p->parameter_bogus == 3)) return 1;
    return 0;
}

void param_hub_addpersistmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(hub_restorefromdictionary), "restorefromdictionary");
    class_addcodemethod(c, as_method(hub_appendtodictionary), "appendtodictionary");
    class_addcodemethod(c, as_method(hub_getcachedvalsforboxpath), "getcachedvalsforboxpath");
    class_addcodemethod(c, as_method(hub_hasparameters), "hasparameters");
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Registration of a parameter record with the hub of its top patcher (the hub holder). The
   holder keeps two tables: long name to record, and record to long name. Long names are unique
   in a holder: a name another live record holds becomes base[N], found by a bisection over
   the numbers in use. A stale record of the owner that went away gives its name, and (after a
   plain delete, outside loading) its settings, to the record that comes in its place. Main
   thread. */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "params/param_hub_internal.h"
#include "params/param_object_flow.h"
#include "params/param_object_internal.h"
#include "params/param_symbols_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// The returned reference is taken from param_symbols() without a check, so the symbol table has to
// be in place before any function here runs.
const t_param_symbols &S()
{
    return *param_symbols();
}

t_symbol *empty()
{
    return gensym("");
}

// Both values mark a record left behind without its owner. They differ in take_over: only a record
// marked 2 passes its settings on, a record marked 3 gives up just its name.
bool stale(const t_param_object *p)
{
    return p->parameter_bogus == 2 || p->parameter_bogus == 3;
}

t_object *patcher_of(t_object *object)
{
    t_object *patcher = nullptr;
    if (object && object_obex_lookup(object, gensym("#P"), &patcher) == ZOL_ERR_NONE)
        return patcher;
    return nullptr;
}

// A patcher's hub holder is its top patcher; any other object holds its own hub.
t_object *holder_of(t_param_object *x)
{
    // A record without an owner falls back on the holder it was last attached to, so it can still
    // be traced to its tables.
    t_object *patcher = x->owner ? patcher_of(x->owner) : x->hub_holder;
    if (!patcher) return nullptr;
    return jpatcher_is(patcher) ? jpatcher_get_hubholder(patcher) : patcher;
}

// The holder's address becomes the text of the key, so every record of one holder gets the same
// symbol, and param_object_unkey can find the tables later from the key alone. No holder gives the
// empty symbol, which means not registered.
t_symbol *registry_key_of(t_object *holder)
{
    if (!holder) return empty();
    char text[64];
    std::snprintf(text, sizeof text, "__parameter_%p", static_cast<void *>(holder));
    return gensym(text);
}

// Null stands for a missing table as well as an unknown name, so callers need not test the table
// first.
t_param_object *entry(t_hashtab *names, t_symbol *name)
{
    t_object *value = nullptr;
    if (!names || hashtab_lookup(names, name, &value) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_param_object *>(value);
}

// The record's address serves as the key, cast to a symbol pointer only to fit the call; nothing
// here reads it as a symbol. Null means the record has no name in this table.
t_symbol *reverse_name(t_hashtab *reverse, t_param_object *x)
{
    t_symbol *name = nullptr;
    if (!reverse ||
        hashtab_lookupsym(reverse, reinterpret_cast<t_symbol *>(x), &name) != ZOL_ERR_NONE)
        return nullptr;
    return name;
}

// Both directions are written together. A record that already has another name must be taken out
// first, otherwise its old name would go on leading to it in the forward table.
void table_store(t_hashtab *names, t_hashtab *reverse, t_symbol *name, t_param_object *x)
{
    if (reverse) hashtab_storesym(reverse, reinterpret_cast<t_symbol *>(x), name);
    if (names) hashtab_storeflags(names, name, &x->ob, ZOL_OBJ_FLAG_REF);
}

// The name is removed only while it still leads to this record, so a name that has since passed to
// another record stays with that one. The reverse entry belongs to the record alone and goes in
// either case.
void table_remove(t_hashtab *names, t_hashtab *reverse, t_symbol *name, t_param_object *x)
{
    if (names && name && entry(names, name) == x) hashtab_chuckkey(names, name);
    if (reverse) hashtab_chuckkey(reverse, reinterpret_cast<t_symbol *>(x));
}

// Takes the record out under whatever name the reverse table has for it.
void table_remove_own(t_hashtab *names, t_hashtab *reverse, t_param_object *x)
{
    if (t_symbol *old = reverse_name(reverse, x)) table_remove(names, reverse, old, x);
}

// Copies the atoms bit by bit: symbols and objects inside them are shared with the source, not
// cloned. Null comes back for no atoms and for a failed allocation alike.
t_atom *copy_atoms(const t_atom *atoms, int32_t count)
{
    if (!atoms || count <= 0) return nullptr;
    auto *made = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * count));
    if (made) std::memcpy(made, atoms, sizeof(t_atom) * count);
    return made;
}

// The count follows the pointer: after an empty source or a failed allocation the field is null
// and the count 0. The old array is freed before the copy is made, so the source must not be the
// field itself.
void replace_atoms(t_atom *&field, int32_t &count, const t_atom *atoms, int32_t from_count)
{
    if (field) sysmem_freeptr(field);
    field = copy_atoms(atoms, from_count);
    count = field ? from_count : 0;
}

// Frees the old object before storing the new one, so the two must be different objects. Callers
// pass a fresh clone or null, and that clone is made before this body runs.
template <typename T> void replace_object(T *&field, T *made)
{
    if (field) object_free(field);
    field = made;
}

// The settings a plain delete and re-create keep; values and ramps are the new record's own.
void copy_settings(t_param_object *to, const t_param_object *from)
{
    to->parameter_order = from->parameter_order;
    to->parameter_longname = from->parameter_longname;
    to->parameter_shortname = from->parameter_shortname;
    to->parameter_index = from->parameter_index;
    to->parameter_automation_state = from->parameter_automation_state;
    to->parameter_dirty = from->parameter_dirty;
    to->parameter_assignment_text_midi = from->parameter_assignment_text_midi;
    to->parameter_assignment_text_key = from->parameter_assignment_text_key;
    to->parameter_assignment_text_macro = from->parameter_assignment_text_macro;
    to->parameter_learning_mode = from->parameter_learning_mode;
    to->parameter_mapping_index = from->parameter_mapping_index;
    to->parameter_fileref_path = from->parameter_fileref_path;
    to->parameter_fileref_displaypath = from->parameter_fileref_displaypath;
    to->parameter_fileref_displayname = from->parameter_fileref_displayname;
    to->in_abstraction = from->in_abstraction;
    to->parameter_type = from->parameter_type;
    to->parameter_type_enable = from->parameter_type_enable;
    to->parameter_mmin = from->parameter_mmin;
    to->parameter_mmax = from->parameter_mmax;
    replace_atoms(to->parameter_enum, to->enum_count, from->parameter_enum, from->enum_count);
    replace_atoms(to->parameter_enum_icons, to->enum_icon_count, from->parameter_enum_icons,
                  from->enum_icon_count);
    to->parameter_lmin = from->parameter_lmin;
    to->parameter_lmax = from->parameter_lmax;
    to->parameter_modmode = from->parameter_modmode;
    to->parameter_modmin = from->parameter_modmin;
    to->parameter_modmax = from->parameter_modmax;
    to->parameter_initial_enable = from->parameter_initial_enable;
    replace_object(to->parameter_initial,
                   from->parameter_initial ? atomarray_clone(from->parameter_initial) : nullptr);
    to->parameter_unitstyle = from->parameter_unitstyle;
    to->parameter_exponent = from->parameter_exponent;
    to->parameter_steps = from->parameter_steps;
    to->parameter_ratelimit = from->parameter_ratelimit;
    to->parameter_defer = from->parameter_defer;
    to->parameter_units = from->parameter_units;
    to->parameter_info = from->parameter_info;
    to->parameter_annotation_name = from->parameter_annotation_name;
    to->parameter_invisible = from->parameter_invisible;
    {
        // The value is cloned under the source's lock and swapped in under the target's. The two
        // locks are not held together, so their order cannot deadlock, and the old array is freed
        // after both are released.
        critical_enter(from->stored_lock);
        t_atomarray *stored = from->stored_value ? atomarray_clone(from->stored_value) : nullptr;
        critical_exit(from->stored_lock);
        critical_enter(to->stored_lock);
        t_atomarray *old = to->stored_value;
        to->stored_value = stored;
        critical_exit(to->stored_lock);
        if (old) object_free(old);
    }
    replace_object(to->overrides, from->overrides ? dictionary_clone(from->overrides) : nullptr);
    to->registered = 1;
    to->gather_on_change = 1;
}

// There is no destructor, so whoever receives this must free the value and the settings or pass
// them on, on each way out. A null long name means no answer, and an order of -1 means none was
// given.
struct Cached {
    t_symbol *longname = nullptr;
    t_symbol *shortname = nullptr;
    int32_t order = -1;
    t_atomarray *value = nullptr;   /* owned */
    t_dictionary *settings = nullptr; /* owned */
};

// Accepts a symbol or a string object. Anything else becomes the empty symbol rather than null, so
// a caller has to test for both.
t_symbol *name_atom(const t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    if (atom_gettype(a) == atomtype_obj) {
        auto *o = static_cast<t_object *>(atom_getobj(a));
        if (o && object_classname(o) == gensym("string")) {
            auto *text = static_cast<const char *>(object_method(o, gensym("getptr")));
            if (text) return gensym(text);
        }
    }
    return empty();
}

// What the hub cached for the record's box: names, order, a value and settings.
Cached ask_cached(t_object *hub, t_param_object *x)
{
    Cached c;
    if (!hub) return c;
    t_object *box = nullptr;
    t_symbol *path = empty();
    if (x->owner && object_obex_lookup(x->owner, gensym("#B"), &box) == ZOL_ERR_NONE && box)
        path = jbox_get_boxpath(box);
    // The settings may arrive in two ways: through this pointer, taken over as they are, or as the
    // last atom of the answer, which must be cloned because the answer is freed below.
    t_dictionary *filled = nullptr;
    auto *answer = static_cast<t_atomarray *>(
        object_method(hub, gensym("getcachedvalsforboxpath"), path, &filled));
    if (!answer) return c;
    t_atom_long n = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(answer, &n, &av);
    if (!filled && n > 0 && atom_gettype(av + n - 1) == atomtype_obj) {
        auto *last = static_cast<t_object *>(atom_getobj(av + n - 1));
        if (last && object_classname(last) == gensym("dictionary")) {
            c.settings = dictionary_clone(reinterpret_cast<t_dictionary *>(last));
            // Dropping the dictionary from the count lets the tests below see only the other
            // atoms: an answer of five ending in a dictionary is read as four, namely long name,
            // short name, order and value.
            --n;
        }
    } else if (filled) {
        c.settings = filled;
    }
    // The length decides what is read. One atom gives the long name, two add the short name, three
    // the order, four the value; an answer longer than four gives the long name alone.
    if (n >= 1) c.longname = name_atom(av);
    if (n >= 2 && n <= 4) c.shortname = name_atom(av + 1);
    if (n >= 3 && n <= 4) c.order = static_cast<int32_t>(atom_getlong(av + 2));
    if (n == 4 && atom_gettype(av + 3) == atomtype_obj) {
        auto *value = static_cast<t_object *>(atom_getobj(av + 3));
        if (value && object_classname(value) == gensym("atomarray"))
            c.value = atomarray_clone(reinterpret_cast<t_atomarray *>(value));
    }
    object_free(answer);
    return c;
}

// The value goes in through the record's own attribute, whose setter hands it to the owner. The
// context opened here has to be closed after the call, so the early return comes before it is
// opened.
void set_atoms_in_context(t_param_object *x, int32_t ac, t_atom *av)
{
    if (ac <= 0 || !av) return;
    param_object_begincontext(x, 0, 1);
    object_attr_setvalueof(x, S().parameter_zolval, ac, av);
    eventcontext_end();
}

// The walk from the owner's patcher up to the holder meets a patcher loaded from a file.
bool in_abstraction(t_param_object *x, t_object *holder)
{
    // The test starts at the owner's own patcher and stops before the holder, so a file path on
    // the holder itself does not count. The depth limit of 256 ends the walk even if the parents
    // form a loop.
    t_object *patcher = x->owner ? patcher_of(x->owner) : nullptr;
    for (int depth = 0; patcher && patcher != holder && depth < 256; ++depth) {
        if (!jpatcher_is(patcher)) return false;
        t_symbol *path = object_attr_getsym(patcher, gensym("filepath"));
        if (path && *path->s_name) return true;
        patcher = jpatcher_get_parentpatcher(patcher);
    }
    return false;
}

// With stop the record already owned a numbered name and is registered, so the caller only has to
// clean up; with chosen the name is in the search result and still has to be stored.
enum class Outcome { stop, chosen };

struct Search {
    t_symbol *name = nullptr;     /* the chosen name */
    t_param_object *freed = nullptr; /* a stale record whose name is taken */
    bool takeover = false;        /* the stale record held the candidate itself */
};

// Used when the tables already lead from this name to the record, so only the field and the flag
// need to follow. Listeners are told only if the name differs.
void adopt(t_param_object *x, t_symbol *name)
{
    const bool changed = x->parameter_longname != name;
    x->parameter_longname = name;
    if (changed) object_attr_touch(x, S().parameter_longname);
    x->registered = 1;
}

// Bisection over base[N]: the numbers in use are taken to form a run from 1.
Outcome free_name(t_param_object *x, t_hashtab *names, t_hashtab *reverse, t_symbol *candidate,
                  Search &found)
{
    // Everything from the first bracket on is cut, so a request for gain[3] searches among
    // gain[1], gain[2] and so on instead of producing gain[3][1].
    char base[256];
    std::snprintf(base, sizeof base, "%s", candidate->s_name);
    if (char *cut = std::strchr(base, '[')) *cut = '\0';
    // The size of the whole table bounds the search, since a run of numbers under one base cannot
    // be longer than the names in use. With gain, gain[1] and gain[2] present, upper is 4 and the
    // first probe is 3.
    const t_atom_long count = hashtab_getsize(names);
    t_atom_long upper = count + 1 < 2 ? 2 : count + 1, lower = 1;
    auto n = static_cast<t_atom_long>((upper + 1) * 0.5 + 0.5);
    char probe[300];
    for (int guard = 0; guard < 1 << 20; ++guard) {
        std::snprintf(probe, sizeof probe, "%s[%lld]", base, static_cast<long long>(n));
        t_symbol *name = gensym(probe);
        if (t_param_object *held = entry(names, name)) {
            // A held number at the end of the range means the run goes on beyond it, so the range
            // is widened by one. With both limits at 2 and gain[2] held, both become 3 and gain[3]
            // is tried next.
            if (upper <= lower) upper = lower + 1;
            if (held == x) {
                adopt(x, name);
                return Outcome::stop;
            }
            // A stale record's number is reused at once. Its emptied key makes a later
            // param_object_unkey on it return without touching the tables, where the name will by
            // then belong to the new record.
            if (stale(held)) {
                table_remove(names, reverse, name, held);
                held->registry_key = empty();
                found.freed = held;
                found.name = name;
                return Outcome::chosen;
            }
            lower = n + 1;
        } else {
            // A free number is not taken straight away, because a lower one may be free too. With
            // gain, gain[1] and gain[2] present, 3 is free, 2 is held, and 3 comes up again with
            // upper at 2 below lower at 3, so gain[3] is chosen.
            upper = n - 1;
            if (upper < lower) {
                found.name = name;
                return Outcome::chosen;
            }
        }
        n = static_cast<t_atom_long>((upper + lower) * 0.5 + 0.5);
    }
    found.name = gensym(probe);
    return Outcome::chosen;
}

void take_over(t_param_object *x, t_param_object *old, t_symbol *candidate, t_hashtab *names,
               t_hashtab *reverse)
{
    // The new record leaves its own earlier name before it takes over another, so it cannot end up
    // in the tables twice.
    table_remove_own(names, reverse, x);
    // The copy brings the long name along. Where that equals the candidate, param_object_loadfn
    // then finds no name change and announces none.
    if (old->parameter_bogus == 2 && !eventcontext_isloading()) copy_settings(x, old);
    x->parameter_bogus = 0;
    table_remove(names, reverse, candidate, old);
    old->registry_key = empty();
    if (x->owner) object_obex_storeflags(x->owner, S().ui_parameter, &x->ob, ZOL_OBJ_FLAG_REF);
}

void set_longname(t_param_object *x, t_symbol *name, t_hashtab *names, t_hashtab *reverse)
{
    if (name == x->parameter_longname) return;
    t_symbol *old = nullptr;
    // The first name replaced is kept with the record until tell_renamed announces it. A name
    // already kept there is not overwritten, but its table entry goes if it still leads to this
    // record.
    if (object_obex_lookup(x, S().old_longname, reinterpret_cast<t_object **>(&old)) !=
            ZOL_ERR_NONE ||
        !old) {
        object_obex_storesym(x, S().old_longname, x->parameter_longname);
    } else if (entry(names, old) == x) {
        table_remove(names, reverse, old, x);
    }
    x->parameter_longname = name;
}

void apply_cached_settings(t_param_object *x, t_dictionary *settings)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys(settings, &count, &keys) == ZOL_ERR_NONE && keys) {
        // The long name and order are left out because the caller has settled both already;
        // setting the long name through its attribute would start a registration inside this one.
        for (int32_t i = 0; i < count; ++i)
            if (keys[i] != S().parameter_longname && keys[i] != S().parameter_order)
                dictionary_getattribute(settings, keys[i], keys[i], &x->ob);
        dictionary_freekeys(settings, count, keys);
    }
    // The record owns the dictionary from here on, so the caller must not free it.
    replace_object(x->overrides, settings);
}

void initial_value(t_param_object *x, t_object *holder, t_object *hub, Cached &cached)
{
    // A value cached by the hub wins over the record's initial value. It is freed and cleared
    // here, which ends the caller's duty for it.
    if (cached.value) {
        t_atom_long n = 0;
        t_atom *av = nullptr;
        atomarray_getatoms(cached.value, &n, &av);
        set_atoms_in_context(x, static_cast<int32_t>(n), av);
        object_free(cached.value);
        cached.value = nullptr;
        return;
    }
    if (!x->parameter_initial || !x->parameter_initial_enable) return;
    t_atom_long inside_device = 0;
    if (holder && jpatcher_is(holder))
        inside_device = reinterpret_cast<t_atom_long>(object_method(holder, gensym("isinzoltilde")));
    const bool fresh = !(holder && jpatcher_isloading(holder)) && !inside_device;
    // While the holder loads, or when it answers isinzoltilde with non-zero, the initial value is
    // applied only if the hub reports that it has already gathered.
    if (!fresh && !(hub && object_method(hub, gensym("has_gathered")))) return;
    t_atom_long n = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(x->parameter_initial, &n, &av);
    set_atoms_in_context(x, static_cast<int32_t>(n), av);
}

// Nothing else holds a record whose owner went: taken over, it goes.
void free_stale(t_object *hub, t_param_object *old)
{
    // With a hub the decision is left to it. Without one the record is freed only if it has no
    // owner and is still marked stale.
    if (!old) return;
    if (hub) param_hub_freestale(hub, &old->ob);
    else if (!old->owner && (old->parameter_bogus == 2 || old->parameter_bogus == 3))
        object_free(old);
}

void tell_renamed(t_param_object *x, bool longname_changed, bool shortname_changed)
{
    if (longname_changed) {
        object_attr_touch(x, S().parameter_longname);
        t_symbol *old = nullptr;
        if (object_obex_lookup(x, S().old_longname, reinterpret_cast<t_object **>(&old)) ==
                ZOL_ERR_NONE &&
            old && old != empty()) {
            // The kept name is removed before the notice goes out, so that the next rename can
            // record its own old name.
            object_obex_chuck(x, S().old_longname);
            object_notify(x, gensym("rename"), old);
        }
    }
    if (shortname_changed) object_attr_touch(x, S().parameter_shortname);
}

}  // namespace

// A negative index, the default, leaves the state as it was. The answer is preset to 0, so a
// device that writes nothing or answers with another type gives state 0.
void param_object_refreshstate(t_param_object *x) noexcept
{
    if (!x || !x->owner || x->parameter_index < 0) return;
    t_object *device = param_object_getdevice(x);
    if (!device) return;
    t_atom index, answer;
    atom_setlong(&index, x->parameter_index);
    atom_setlong(&answer, 0);
    object_method_typed(device, S().getparameterstate, 1, &index, &answer);
    x->parameter_automation_state =
        atom_gettype(&answer) == atomtype_long ? static_cast<int32_t>(atom_getlong(&answer)) : 0;
}

t_zol_err param_object_loadfn(t_param_object *x) noexcept
{
    if (!x) return ZOL_ERR_INVALID_PTR;
    t_object *holder = holder_of(x);
    if (!holder) return ZOL_ERR_GENERIC;
    // A record that has lost its owner may stay registered but cannot be entered anew.
    if (x->parameter_bogus != 0 && !x->registered) return ZOL_ERR_GENERIC;
    // On a move to another holder the hub pointer and its cached flag are cleared, so that
    // param_object_gethub does not go on with the old holder's hub. With an unchanged holder a
    // registered record needs nothing, which is why longname_set clears the flag first.
    if (holder != x->hub_holder) {
        if (x->hub_holder) object_detach_byptr(x, x->hub_holder);
        object_attach_byptr_register(x, holder, gensym("nobox"));
        x->hub_holder = holder;
        x->hub = nullptr;
        x->hub_cached = 0;
    } else if (x->registered) {
        return ZOL_ERR_NONE;
    }
    t_object *hub = param_object_gethub(x, 1);
    if (!hub) cpost("missing phub in loadfn\n");
    param_object_makerateclock(x);
    x->registry_key = registry_key_of(holder);
    t_hashtab *names = hub ? param_hub_nametable(hub) : nullptr;
    if (!names) cpost("missing htab in loadfn\n");
    t_hashtab *reverse = param_hub_reversetable(holder);
    if (!reverse) cpost("missing rtab in loadfn\n");

    Cached cached = ask_cached(hub, x);
    t_symbol *candidate = cached.longname ? cached.longname : x->parameter_longname;
    bool longname_changed = false, shortname_changed = false;
    // Names are tried in order: the hub's, the record's own, the box's scripting name, a unique
    // box name from the patcher, and last a unique symbol, so a non-empty name reaches the tables.
    if (!candidate || candidate == empty()) {
        t_object *box = nullptr;
        if (x->owner && object_obex_lookup(x->owner, gensym("#B"), &box) == ZOL_ERR_NONE && box)
            candidate = jbox_get_varname(box);
        if ((!candidate || candidate == empty()) && x->owner)
            candidate = jpatcher_is(holder) ? jpatcher_uniqueboxname(holder, object_classname(x->owner))
                                            : symbol_unique();
        if (!candidate || candidate == empty()) candidate = symbol_unique();
        longname_changed = true;
    }

    Search found;
    t_param_object *held = entry(names, candidate);
    // The tables are already right for this record. Both cached objects are still owned here and
    // have to be freed before leaving.
    if (held == x) {
        x->registered = 1;
        if (cached.settings) object_free(cached.settings);
        if (cached.value) object_free(cached.value);
        return ZOL_ERR_NONE;
    }
    if (held && stale(held)) {
        take_over(x, held, candidate, names, reverse);
        found.name = candidate;
        found.freed = held;
        found.takeover = true;
    } else if (held) {
        if (free_name(x, names, reverse, candidate, found) == Outcome::stop) {
            if (cached.settings) object_free(cached.settings);
            if (cached.value) object_free(cached.value);
            return ZOL_ERR_NONE;
        }
    } else {
        found.name = candidate;
    }
    // take_over has already done this in its own case.
    if (!found.takeover) table_remove_own(names, reverse, x);

    if (found.name != x->parameter_longname) {
        set_longname(x, found.name, names, reverse);
        longname_changed = true;
    }
    if (cached.shortname && cached.shortname != empty() &&
        cached.shortname != x->parameter_shortname) {
        x->parameter_shortname = cached.shortname;
        shortname_changed = true;
    } else if (!x->parameter_shortname || x->parameter_shortname == empty()) {
        // A record without a short name takes the final long name, including any number added to
        // it.
        x->parameter_shortname = x->parameter_longname;
        shortname_changed = true;
    }
    if (cached.order >= 0) x->parameter_order = cached.order;
    x->in_abstraction = in_abstraction(x, holder) ? 1 : 0;
    table_store(names, reverse, x->parameter_longname, x);
    // The hub is told of the exchange while the stale record still exists; it is given up only
    // further down, in free_stale.
    if (found.freed && hub) object_method(hub, gensym("substitute_curdata"), found.freed, x);
    if (cached.settings) apply_cached_settings(x, cached.settings);

    // Value pushes are refused for an unregistered record, so the flag has to be set before the
    // values below are handled.
    x->registered = 1;
    if (x->parameter_type <= PARAM_TYPE_ENUM) {
        double v = param_object_quantize(x, x->parameter_liveval);
        // Every numeric type but float holds whole numbers: a quantized 3.6 is kept as 4.
        if (x->parameter_type != PARAM_TYPE_FLOAT) v = std::round(v);
        x->parameter_liveval = v;
    }
    initial_value(x, holder, hub, cached);
    x->parameter_automation_value = x->parameter_liveval;
    free_stale(hub, found.freed);
    param_object_refreshstate(x);
    // Listeners are told last, when the tables, the value and the flag are all in place.
    tell_renamed(x, longname_changed, shortname_changed);
    return ZOL_ERR_NONE;
}

void param_object_unkey(t_param_object *x) noexcept
{
    t_symbol *key = x->registry_key;
    if (!key || !*key->s_name) return;
    // The key is emptied first, so a second call does nothing. The tables are found by the key
    // alone, without going through the holder.
    x->registry_key = empty();
    t_hashtab *names = nullptr;
    t_hashtab *reverse = nullptr;
    param_hub_keytables(key, &names, &reverse);
    t_symbol *name = reverse_name(reverse, x);
    // Without a reverse entry the record's own name is tried; table_remove still checks that it
    // leads to this record before removing it.
    if (!name) name = x->parameter_longname;
    table_remove(names, reverse, name, x);
}

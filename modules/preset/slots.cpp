// SPDX-License-Identifier: GPL-3.0-or-later
/* The preset box's slots: storing the state of its patcher's boxes into a slot, recalling and
   emptying slots, the saved "preset_data" form and how saved ids and old box indices turn back
   into objects. Also the two small classes around them: "preobj", the slot record, and
   "vpreset", which gathers an old patcher's slots until its preset box takes them. */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/module_common.h"
#include "common/module_method.h"
#include "preset/preset.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_inout.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"

namespace {

t_class *preobj_class = nullptr;
t_class *vpreset_class = nullptr;

struct t_vpreset {
    t_object ob;
    std::vector<t_preobj *> *slots; /* owned until a preset box takes them */
};

t_symbol *invalid_name()
{
    static t_symbol *const name = gensym("<invalid>");
    return name;
}

// The name a stored object goes by in saved data: its "id", else its box's id. A box's "id"
// is its box id, read without the attribute lookup (a recall asks once per group).
t_symbol *saved_name(t_object *o)
{
    if (!o || object_isnogood(o)) return invalid_name();
    if (jbox_is(o)) {
        t_symbol *id = jbox_get_id(o);
        return id && id->s_name[0] ? id : invalid_name();
    }
    if (object_attr_get(o, gensym("id"))) {
        t_symbol *id = object_attr_getsym(o, gensym("id"));
        if (id && id->s_name[0]) return id;
    }
    t_object *box = nullptr;
    object_obex_lookup(o, gensym("#B"), &box);
    t_symbol *id = box ? jbox_get_id(box) : nullptr;
    return id && id->s_name[0] ? id : invalid_name();
}

void *preobj_new() noexcept
{
    auto *x = static_cast<t_preobj *>(object_alloc(preobj_class));
    if (!x) return nullptr;
    t_atom zero;
    atom_setlong(&zero, 0);
    x->atoms = atomarray_new(1, &zero);
    try {
        x->names = new std::vector<t_symbol *>();
    } catch (...) {
        x->names = nullptr;
    }
    if (!x->atoms || !x->names) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void preobj_free(t_preobj *x) noexcept
{
    if (x->atoms) object_free(x->atoms);
    delete x->names;
}

t_atom *slot_atoms(t_preobj *slot, t_atom_long *count)
{
    t_atom *atoms = nullptr;
    *count = 0;
    atomarray_getatoms(slot->atoms, count, &atoms);
    return atoms;
}

void slot_empty(t_preobj *slot)
{
    atomarray_clear(slot->atoms);
    slot->names->clear();
    slot->pending = preobj_pending_none;
}

// Appends one group: its count (itself included), then the atoms, which start with the
// receiver when there is one.
void slot_appendatoms(t_preobj *slot, size_t ac, const t_atom *av)
{
    try {
        std::vector<t_atom> group(ac + 1);
        atom_setlong(&group[0], static_cast<t_atom_long>(ac + 1));
        for (size_t i = 0; i < ac; ++i) group[i + 1] = av[i];
        slot->names->push_back(ac > 0 && atom_gettype(&av[0]) == atomtype_obj
                                   ? saved_name(static_cast<t_object *>(atom_getobj(&av[0])))
                                   : invalid_name());
        atomarray_appendatoms(slot->atoms, static_cast<t_atom_long>(group.size()), group.data());
    } catch (...) {
    }
}

// Appends receiver, its class name, then ac atoms from the selector on.
void slot_appendgroup(t_preobj *slot, t_object *receiver, t_symbol *classname, size_t ac,
                      const t_atom *av)
{
    try {
        std::vector<t_atom> group(ac + 2);
        // No receiver (an old group's box is gone): a name in its place, skipped at recall.
        if (receiver) atom_setobj(&group[0], receiver);
        else atom_setsym(&group[0], invalid_name());
        atom_setsym(&group[1], classname);
        for (size_t i = 0; i < ac; ++i) group[i + 2] = av[i];
        slot_appendatoms(slot, group.size(), group.data());
    } catch (...) {
    }
}

// Each message of the buffer becomes a group of its atoms led by their count. Messages of
// another shape are kept too (they are saved and loaded like the others); a recall skips a
// group that does not start with an object.
void slot_takebuffer(t_preobj *slot, t_binbuf *b)
{
    t_atom_long typepos = 0, valuepos = 0;
    t_atom a;
    try {
        std::vector<t_atom> line;
        auto flush = [&] {
            if (!line.empty()) slot_appendatoms(slot, line.size(), line.data());
            line.clear();
        };
        while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) {
            if (atom_gettype(&a) == atomtype_semi) flush();
            else line.push_back(a);
        }
        flush();
    } catch (...) {
    }
}

// One collection: "_preset" holds the buffer and "_presetobj" the slot while target (or,
// without one, whatever outlet 1 reaches) describes itself.
void collect(t_preset *x, t_preobj *slot, t_object *target)
{
    t_binbuf *b = binbuf_new();
    if (!b) return;
    t_symbol *buffer_binding = gensym("_preset"), *slot_binding = gensym("_presetobj");
    t_object *outer_buffer = buffer_binding->s_thing, *outer_slot = slot_binding->s_thing;
    buffer_binding->s_thing = reinterpret_cast<t_object *>(b);
    slot_binding->s_thing = &slot->ob;
    if (target) object_method(target, gensym("preset"));
    else outlet_anything(x->include_out, gensym("preset"), 0, nullptr);
    buffer_binding->s_thing = outer_buffer;
    slot_binding->s_thing = outer_slot;
    slot_takebuffer(slot, b);
    object_free(b);
}

t_object *preset_patcher(t_preset *x)
{
    return jbox_get_patcher(&x->box.b_ob);
}

void collect_patcher(t_preset *x, t_preobj *slot)
{
    t_object *patcher = preset_patcher(x);
    if (!patcher) return;
    const bool excluding = outlet_firstreceiver(x->exclude_out) != nullptr;
    static t_symbol *const newobj = gensym("newobj"), *const jpatcher = gensym("jpatcher");
    for (t_object *box = jpatcher_get_firstobject(patcher); box;
         box = jbox_get_nextobject(box)) {
        if (object_classname(box) == newobj) continue;
        t_object *o = jbox_get_object(box);
        if (!o || o == &x->box.b_ob || object_classname(o) == jpatcher) continue;
        if (!object_getmethod(o, gensym("preset"))) continue;
        if (excluding && outlet_isconnectedto(x->exclude_out, o)) continue;
        collect(x, slot, o);
    }
}

bool forward(t_preset *x, const char *selector, int32_t ac, t_atom *av)
{
    if (object_method_typed(x->storage, gensym(selector), ac, av, nullptr) != ZOL_ERR_NONE)
        object_warn(&x->box.b_ob, "method %s called on invalid object", selector);
    return true;
}

// A count atom as saved data may hold it: an integer, or a symbol written as one.
bool group_count(t_preset *x, const t_atom *a, t_atom_long *n)
{
    if (atom_gettype(a) == atomtype_long) {
        *n = atom_getlong(a);
        return true;
    }
    if (atom_gettype(a) == atomtype_sym) {
        const char *text = atom_getsym(a)->s_name;
        char *end = nullptr;
        errno = 0;
        long long v = std::strtoll(text, &end, 10);
        if (end != text && *end == '\0' && errno == 0) {
            *n = static_cast<t_atom_long>(v);
            return true;
        }
        object_error(&x->box.b_ob, "%s: bad number", text);
        return false;
    }
    *n = atom_getlong(a);
    return true;
}

void resolve_ids(t_preset *x, t_preobj *slot, t_object *patcher)
{
    t_atom_long count = 0;
    t_atom *atoms = slot_atoms(slot, &count);
    slot->names->clear();
    for (t_atom_long pos = 0; pos + 1 < count;) {
        t_atom_long n = 0;
        if (!group_count(x, &atoms[pos], &n) || n < 1) break;
        atom_setlong(&atoms[pos], n);
        t_atom *who = &atoms[pos + 1];
        t_symbol *name = invalid_name();
        if (atom_gettype(who) == atomtype_sym) {
            name = atom_getsym(who);
            t_object *box = name != invalid_name() && patcher
                                ? jpatcher_getboxfromid(patcher, name) : nullptr;
            if (t_object *o = box ? jbox_get_object(box) : nullptr) atom_setobj(who, o);
        } else if (atom_gettype(who) == atomtype_obj) {
            name = saved_name(static_cast<t_object *>(atom_getobj(who)));
        }
        slot->names->push_back(name);
        pos += n;
    }
}

// Old documents number boxes in the order they were made: from the end of the list, which
// holds the newest box first.
t_object *box_at_index(t_object *patcher, t_atom_long index)
{
    if (!patcher || index < 0) return nullptr;
    t_object *box = jpatcher_get_lastobject(patcher);
    for (t_atom_long i = 0; box && i < index; ++i) box = jbox_get_prevobject(box);
    return box;
}

// Old groups end with the symbol ";" and start with their box's index in the patcher.
void resolve_legacy(t_preobj *slot, t_object *patcher)
{
    static t_symbol *const semi = gensym(";");
    t_atom_long count = 0;
    t_atom *atoms = slot_atoms(slot, &count);
    std::vector<t_atom> old;
    try {
        old.assign(atoms, atoms + count);
    } catch (...) {
        return;
    }
    slot_empty(slot);
    size_t start = 0;
    for (size_t i = 0; i <= old.size(); ++i) {
        if (i < old.size() && !(atom_gettype(&old[i]) == atomtype_sym &&
                                atom_getsym(&old[i]) == semi))
            continue;
        // Every group that has its index is kept; one too short to hold a selector is
        // skipped at recall.
        if (i > start) {
            t_object *box = box_at_index(patcher, atom_getlong(&old[start]));
            t_object *o = box ? jbox_get_object(box) : nullptr;
            const size_t from = start + 4 < i ? start + 4 : i;
            slot_appendgroup(slot, o, o ? object_classname(o) : invalid_name(), i - from,
                             old.data() + from);
        }
        start = i + 1;
    }
}

bool class_matches(t_object *o, t_symbol *classname)
{
    if (object_classname(o) == classname) return true;
    if (!object_attr_get(o, gensym("realclass"))) return false;
    return object_attr_getsym(o, gensym("realclass")) == classname;
}

void send_groups(t_preset *x, const std::vector<t_atom> &atoms,
                 const std::vector<t_symbol *> &names)
{
    size_t group = 0;
    for (size_t pos = 0; pos + 1 < atoms.size(); ++group) {
        const t_atom_long n = atom_getlong(&atoms[pos]);
        if (n < 1) break;
        const size_t end = pos + static_cast<size_t>(n);
        if (n >= 4 && end <= atoms.size() && atom_gettype(&atoms[pos + 1]) == atomtype_obj &&
            atom_gettype(&atoms[pos + 2]) == atomtype_sym &&
            atom_gettype(&atoms[pos + 3]) == atomtype_sym) {
            auto *o = static_cast<t_object *>(atom_getobj(&atoms[pos + 1]));
            // The registry is asked before the object is touched: a freed one is skipped.
            const bool alive = o && !object_isnogood(o);
            const bool same = alive && (group >= names.size() || names[group] == invalid_name() ||
                                        saved_name(o) == names[group]);
            if (same && class_matches(o, atom_getsym(&atoms[pos + 2])))
                object_method_typed(o, atom_getsym(&atoms[pos + 3]), static_cast<int32_t>(n - 4),
                                    const_cast<t_atom *>(&atoms[pos + 4]), nullptr);
        }
        (void)x;
        pos = end;
    }
}

void *preobj_append(t_preobj *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || ac > preset_group_most || atom_gettype(&av[0]) != atomtype_obj ||
        atom_gettype(&av[1]) != atomtype_sym)
        return nullptr;
    auto *o = static_cast<t_object *>(atom_getobj(&av[0]));
    if (!o || object_isnogood(o)) return nullptr;
    slot_appendgroup(x, o, object_classname(o), static_cast<size_t>(ac - 1), av + 1);
    return nullptr;
}

void *vpreset_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_vpreset *>(object_alloc(vpreset_class));
    if (!x) return nullptr;
    try {
        x->slots = new std::vector<t_preobj *>();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    gensym("#X")->s_thing = &x->ob;
    return x;
}

void free_slots(std::vector<t_preobj *> *slots)
{
    if (!slots) return;
    for (t_preobj *slot : *slots)
        if (slot) object_free(slot);
    delete slots;
}

void vpreset_free(t_vpreset *x) noexcept
{
    free_slots(x->slots);
}

// "append" slot number atoms: the slot's old atoms, set the first time, appended after.
void *vpreset_append(t_vpreset *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2) return nullptr;
    const t_atom_long n = atom_getlong(&av[0]);
    if (n < 1 || n > preset_most_slots) {
        object_warn(&x->ob, "slot %lld out of range, skipped", static_cast<long long>(n));
        return nullptr;
    }
    try {
        while (static_cast<t_atom_long>(x->slots->size()) < n) {
            x->slots->push_back(static_cast<t_preobj *>(preobj_new()));
            if (!x->slots->back()) {
                x->slots->pop_back();
                return nullptr;
            }
        }
    } catch (...) {
        return nullptr;
    }
    t_preobj *slot = (*x->slots)[static_cast<size_t>(n - 1)];
    slot->legacy = atom_getlong(&av[1]);
    if (!slot->stored) atomarray_setatoms(slot->atoms, ac - 2, av + 2);
    else atomarray_appendatoms(slot->atoms, ac - 2, av + 2);
    slot->stored = 1;
    slot->pending = preobj_pending_indices;
    return nullptr;
}

}  // namespace

void presetbox_slots_initclasses() noexcept
{
    t_class *c = class_new("preobj", module_method(preobj_new), module_method(preobj_free),
                           sizeof(t_preobj), nullptr, 0);
    class_addmethod(c, module_method(preobj_append), "append", ZOL_ARG_GIMME, 0);
    class_register(gensym("nobox"), c);
    preobj_class = c;
    c = class_new("vpreset", module_method(vpreset_new), module_method(vpreset_free),
                  sizeof(t_vpreset), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(vpreset_append), "append", ZOL_ARG_GIMME, 0);
    class_register(gensym("box"), c);
    vpreset_class = c;
}

t_preobj *presetbox_slot(t_preset *x, t_atom_long n) noexcept
{
    if (n < 1 || n > static_cast<t_atom_long>(x->slots->size())) return nullptr;
    return (*x->slots)[static_cast<size_t>(n - 1)];
}

t_preobj *presetbox_slot_make(t_preset *x, t_atom_long n) noexcept
{
    if (n < 1 || n > preset_most_slots) return nullptr;
    try {
        while (static_cast<t_atom_long>(x->slots->size()) < n) {
            auto *slot = static_cast<t_preobj *>(preobj_new());
            if (!slot) return nullptr;
            x->slots->push_back(slot);
        }
    } catch (...) {
        return nullptr;
    }
    return presetbox_slot(x, n);
}

int32_t presetbox_slot_state(t_preset *x, t_atom_long n) noexcept
{
    t_preobj *slot = presetbox_slot(x, n);
    if (slot && slot->stored) return n == x->clicked ? 0 : n == x->current ? 1 : 2;
    return x->pending_store && n == x->clicked ? 0 : 3;
}

void presetbox_store(t_preset *x, t_atom_long n) noexcept
{
    if (n > preset_most_slots || n < 0 || x->busy) return;
    if (n == 0) {
        if (!x->current) x->current = 1;
        n = x->current;
    }
    t_preobj *slot = presetbox_slot_make(x, n);
    if (!slot) return;
    slot_empty(slot);
    if (presetbox_linked(x)) {
        t_atom a;
        atom_setlong(&a, n);
        forward(x, "store", 1, &a);
    } else if (outlet_firstreceiver(x->include_out)) {
        collect(x, slot, nullptr);
    } else {
        collect_patcher(x, slot);
    }
    // The slot may have gone with the list while objects answered: look it up again.
    if ((slot = presetbox_slot(x, n))) slot->stored = 1;
    jbox_redraw(&x->box);
}

void presetbox_recall(t_preset *x, t_atom_long n) noexcept
{
    presetbox_resolve(x);
    if (n < 1 || x->busy) return;
    t_preobj *slot = presetbox_slot(x, n);
    if (!slot) return;
    t_atom_long count = 0;
    t_atom *atoms = slot_atoms(slot, &count);
    if (presetbox_linked(x)) {
        // The storage object holds the slot's data, so a slot stored through the link keeps no
        // atoms here: its stored mark is what counts.
        if (!slot->stored) return;
        t_atom a;
        atom_setlong(&a, n);
        forward(x, "int", 1, &a);
    } else if (count < 1) {
        return;
    } else if (count > 1) {
        // A copy: what the receivers do may change the slot under the walk.
        std::vector<t_atom> copy;
        std::vector<t_symbol *> names;
        try {
            copy.assign(atoms, atoms + count);
            names = *slot->names;
        } catch (...) {
            return;
        }
        x->busy = 1;
        send_groups(x, copy, names);
        x->busy = 0;
    }
    x->current = n;
    jbox_redraw(&x->box);
}

void presetbox_clear(t_preset *x, t_atom_long n) noexcept
{
    if (n > preset_most_slots || n < -1 || x->busy) return;
    if (n == 0) n = x->current ? x->current : 1;
    if (presetbox_linked(x)) {
        t_atom a;
        atom_setlong(&a, n);
        forward(x, "delete", n < 1 ? 0 : 1, &a);
    } else if (n < 1) {
        for (t_preobj *slot : *x->slots) {
            slot_empty(slot);
            slot->stored = 0;
        }
    } else {
        t_preobj *slot = presetbox_slot(x, n);
        if (!slot) return;
        slot_empty(slot);
        slot->stored = 0;
    }
    if (n == x->current || n == -1) x->current = 0;
    jbox_redraw(&x->box);
}

void presetbox_clearall(t_preset *x) noexcept
{
    if (x->busy) return;
    presetbox_clear(x, -1);
    x->current = 0;
}

void presetbox_freeslots(t_preset *x) noexcept
{
    free_slots(x->slots);
    x->slots = nullptr;
}

void presetbox_resolve(t_preset *x) noexcept
{
    if (!x->legacy_pending && !x->ids_pending) return;
    // Old slots and saved ones may both be waiting (a "vpreset" taken over, then "preset_data"
    // or a file read before the load ends): each slot is turned back by what it holds.
    t_object *patcher = preset_patcher(x);
    for (t_preobj *slot : *x->slots) {
        if (!slot || !slot->stored) continue;
        if (slot->pending == preobj_pending_indices) resolve_legacy(slot, patcher);
        else if (slot->pending == preobj_pending_ids) resolve_ids(x, slot, patcher);
        slot->pending = preobj_pending_none;
    }
    x->legacy_pending = x->ids_pending = 0;
}

void presetbox_save(t_preset *x, t_dictionary *d) noexcept
{
    presetbox_resolve(x);
    if (presetbox_linked(x)) {
        dictionary_appendsym(d, gensym("pattrstorage"), x->storage_name);
        return;
    }
    t_atomarray *list = atomarray_new(0, nullptr);
    if (!list) return;
    atomarray_flags(list, ZOL_ATOMARRAY_OWNS_OBJECTS);
    t_atom_long number = 0;
    for (t_preobj *slot : *x->slots) {
        ++number;
        if (!slot->stored || (x->write_slot && number != x->write_slot)) continue;
        t_atom_long count = 0;
        t_atom *atoms = slot_atoms(slot, &count);
        if (count < 1) continue;
        std::vector<t_atom> saved;
        try {
            saved.assign(atoms, atoms + count);
        } catch (...) {
            continue;
        }
        for (t_atom_long pos = 0; pos < count;) {
            if (pos == count - 1) {
                cpost("overwrite detected\n");
                break;
            }
            t_atom_long n = 0;
            if (!group_count(x, &saved[static_cast<size_t>(pos)], &n) || n < 1) break;
            t_atom *who = &saved[static_cast<size_t>(pos + 1)];
            if (atom_gettype(who) == atomtype_obj)
                atom_setsym(who, saved_name(static_cast<t_object *>(atom_getobj(who))));
            pos += n;
        }
        t_dictionary *entry = dictionary_new();
        if (!entry) continue;
        dictionary_appendlong(entry, gensym("number"), number);
        dictionary_appendatoms(entry, gensym("data"), static_cast<int32_t>(saved.size()),
                               saved.data());
        t_atom a;
        atom_setobj(&a, entry);
        if (atomarray_appendatom(list, &a) != ZOL_ERR_NONE) object_free(entry);
    }
    if (atomarray_getsize(list) > 0)
        dictionary_appendatomarray(d, gensym("preset_data"), reinterpret_cast<t_object *>(list));
    else object_free(list);
}

int32_t presetbox_load(t_preset *x, int32_t ac, const t_atom *av) noexcept
{
    int32_t loaded = 0;
    for (int32_t i = 0; i < ac; ++i) {
        auto *entry = static_cast<t_dictionary *>(atom_getobj(&av[i]));
        if (atom_gettype(&av[i]) != atomtype_obj || !entry ||
            object_classname(entry) != gensym("dictionary"))
            continue;
        t_atom_long number = 0;
        if (dictionary_getlong(entry, gensym("number"), &number) != ZOL_ERR_NONE || number == 0)
            continue;
        if (number < 0 || number > preset_most_slots) {
            object_warn(&x->box.b_ob, "slot %lld out of range, skipped",
                        static_cast<long long>(number));
            continue;
        }
        int32_t count = 0;
        t_atom *data = nullptr;
        if (!dictionary_hasentry(entry, gensym("data")) ||
            dictionary_getatoms(entry, gensym("data"), &count, &data) != ZOL_ERR_NONE)
            continue;
        t_preobj *slot = presetbox_slot_make(x, number);
        if (!slot) continue;
        slot_empty(slot);
        atomarray_setatoms(slot->atoms, count, data);
        slot->stored = 1;
        slot->pending = preobj_pending_ids;
        x->ids_pending = 1;
        ++loaded;
    }
    if (loaded) jbox_redraw(&x->box);
    return loaded;
}

void presetbox_takelegacy(t_preset *x) noexcept
{
    t_symbol *bound = gensym("#X");
    t_object *thing = bound->s_thing;
    if (!thing || object_isnogood(thing) || object_class(thing) != vpreset_class) return;
    auto *old = reinterpret_cast<t_vpreset *>(thing);
    std::swap(x->slots, old->slots);
    bound->s_thing = nullptr;
    object_free(old);
    x->legacy_pending = 1;
}

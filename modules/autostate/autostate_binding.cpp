// SPDX-License-Identifier: GPL-3.0-or-later
/* Which boxes an autostate binds: every suitable named box, only those its include outlet
   reaches, never those its exclude outlet reaches, and never a name another autostate of the
   patcher owns in the shared registry. */
#include <cstdio>
#include <cstring>
#include <vector>

#include "autostate_internal.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Keeps three tables in step: bound and excluded map names to boxes, and the shared registry maps
// each name to the autostate that owns it. A changed cord arms a queue element whose callback
// evaluates the cords again; an exclude evaluation ends in an include evaluation, which drops all
// bindings and rebuilds them from the cords, or from all named boxes if no cord yields one.
// Renamed boxes and registry changes arrive through autostate_notify and touch single names. The
// busy flag marks the object's own registry changes, so that it ignores the notices they cause.
// The registry must be attached before binding, or claims are not recorded.
struct Cord {
    t_object *box;
    // Counted from 0 at the left; only cords into inlet 0 can bind or exclude a box.
    t_atom_long inlet;
};

// The cords of one of this object's outlets, in the patcher's order.
std::vector<Cord> cords_of(t_autostate *x, int32_t outlet)
{
    const AutostateSymbols &k = autostate_syms();
    // A snapshot, because the evaluations delete cords while they go through the result; following
    // nextline from a deleted cord would fail.
    std::vector<Cord> out;
    for (auto *line = static_cast<t_object *>(object_attr_getobj(x->patcher, k.firstline)); line;
         line = static_cast<t_object *>(object_attr_getobj(line, k.nextline))) {
        if (object_attr_getobj(line, k.box1) != x->box) continue;
        if (object_attr_getlong(line, k.outletnum) != outlet) continue;
        auto *to = static_cast<t_object *>(object_attr_getobj(line, k.box2));
        if (to) out.push_back({to, object_attr_getlong(line, k.inletnum)});
    }
    return out;
}

// The inlet must be the one the cord really ends at, since the patcher finds the cord by all four
// values: source box, outlet, destination box, inlet.
void remove_cord(t_autostate *x, int32_t outlet, t_object *box, t_atom_long inlet)
{
    t_atom av[4];
    atom_setobj(&av[0], x->box);
    atom_setlong(&av[1], outlet);
    atom_setobj(&av[2], box);
    atom_setlong(&av[3], inlet);
    t_atom result;
    object_method_typed(x->patcher, autostate_syms().disconnect, 4, av, &result);
}

// Without a registry, names are bound but not claimed, and no conflict with other autostates is
// noticed.
void claim(t_autostate *x, t_symbol *name)
{
    if (!x->registry) return;
    x->busy = 1;
    hashtab_store(x->registry, name, &x->ob);
    x->busy = 0;
}

// Removes the entry only if this object owns it, so a name that has passed to another autostate
// stays with its new owner. The removal gives the others the chance to bind the name.
void release(t_autostate *x, t_symbol *name)
{
    t_object *owner = nullptr;
    if (!x->registry || hashtab_lookup(x->registry, name, &owner) != ZOL_ERR_NONE ||
        owner != &x->ob)
        return;
    x->busy = 1;
    hashtab_chuckkey(x->registry, name);
    x->busy = 0;
}

// The table counts only while exclude_mode is set.
bool is_excluded(t_autostate *x, t_symbol *name)
{
    t_object *box = nullptr;
    return x->exclude_mode && hashtab_lookup(x->excluded, name, &box) == ZOL_ERR_NONE;
}

bool is_bound(t_autostate *x, t_symbol *name)
{
    t_object *box = nullptr;
    return hashtab_lookup(x->bound, name, &box) == ZOL_ERR_NONE;
}

// The attributes of a box that greedy binding exposes as "box::attribute".
void bind_attributes(t_autostate *x, t_symbol *boxname, t_object *box, t_object *object)
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    // The names come in an array that the caller has to free, which is done after the loop.
    if (object_attr_getnames(object, &count, &names) != ZOL_ERR_NONE) return;
    static t_symbol *const invisible = gensym("invisible");
    static t_symbol *const jboxattr = gensym("jboxattr");
    static t_symbol *const alias = gensym("alias");
    for (t_atom_long i = 0; i < count; ++i) {
        t_symbol *attrname = names[i];
        // An attribute the user can neither read nor set is of no use as state.
        if (!object_attr_usercanget(object, attrname) && !object_attr_usercanset(object, attrname))
            continue;
        t_object *attribute = object_attr_get(object, attrname);
        if (!attribute) continue;
        if (object_attr_getlong(attribute, invisible) || object_attr_getlong(attribute, jboxattr))
            continue;
        // An alias stands for another attribute, so binding it would expose the same value twice.
        t_symbol *aliased = object_attr_getsym(attribute, alias);
        if (aliased && *aliased->s_name) continue;
        char text[1024];
        // Box "dial" and attribute "size" give "dial::size"; text beyond 1023 characters is cut
        // off.
        std::snprintf(text, sizeof text, "%s%s%s", boxname->s_name, "::", attrname->s_name);
        t_symbol *name = gensym(text);
        if (autostate_owned_elsewhere(x, name)) continue;
        autostate_add_box_attribute(x, name, attribute);
        // Stores the box rather than the attribute, so that resolvename answers a box for greedy
        // names too.
        hashtab_store(x->bound, name, box);
        claim(x, name);
        object_notify(x, autostate_syms().notify_new, name);
    }
    if (names) sysmem_freeptr(names);
}

// A box's name, naming it first when it has none.
t_symbol *name_or_autoname(t_autostate *x, t_object *box)
{
    t_symbol *name = autostate_boxname(box);
    if (*name->s_name) return name;
    // The raised counter makes autostates ignore the varname_set notice of this naming. Otherwise
    // the box could be bound from inside the notice, before the evaluation that called this binds
    // or excludes it.
    ++autostate_naming;
    name = autostate_autoname_box(x, box);
    --autostate_naming;
    return name;
}

}  // namespace

// Answers a set of flags, 0 meaning that the box cannot be bound at all.
int32_t autostate_bindable(t_object *object)
{
    if (!object) return 0;
    const AutostateSymbols &k = autostate_syms();
    int32_t flags = 0;
    t_symbol *cls = object_classname(object);
    if (class_findmess(object_class(object), k.getvalueof) && cls != k.pattr &&
        cls != k.pattrstorage)
        flags |= BINDABLE_VALUE;
    // Enough on its own: a "pattr" whose class allows attributes gets this flag without
    // BINDABLE_VALUE. autostate_bind_box then records and claims its name but adds no value
    // attribute.
    if (!(class_getflags(object_class(object)) & ZOL_CLASS_FLAG_NOATTRIBUTES))
        flags |= BINDABLE_ATTRIBUTES;
    return flags;
}

t_object *autostate_box_object(t_object *box)
{
    return box ? jbox_get_object(box) : nullptr;
}

// Never null: an unnamed box or a null box gives the empty symbol, so callers can test the first
// character directly.
t_symbol *autostate_boxname(t_object *box)
{
    t_symbol *name = box ? jbox_get_varname(box) : nullptr;
    return name ? name : autostate_syms().empty;
}

t_symbol *autostate_classname(t_object *box)
{
    t_symbol *name = autostate_box_object(box) ? jbox_get_zolclass(box) : nullptr;
    return name ? name : autostate_syms().empty;
}

// Null or empty names are answered here and never reach the patcher.
t_object *autostate_namedbox(t_object *patcher, t_symbol *name)
{
    if (!patcher || !name || !*name->s_name) return nullptr;
    return static_cast<t_object *>(object_method(patcher, autostate_syms().getnamedbox, name));
}

void autostate_set_dirty(t_object *patcher)
{
    if (patcher) jpatcher_set_dirty(patcher, 1);
}

// Derives a free name from the class of the box and returns what the box is called afterwards.
// That can still be empty if the naming failed, so callers have to check it.
t_symbol *autostate_autoname_box(t_autostate *x, t_object *box)
{
    t_symbol *wanted = jpatcher_uniqueboxname(x->patcher, autostate_classname(box));
    if (wanted) jbox_set_varname(box, wanted);
    autostate_set_dirty(x->patcher);
    t_symbol *name = autostate_boxname(box);
    if (!*name->s_name) error("autostate: could not name box");
    return name;
}

// Tells whether the box may keep its current name. An unnamed box never matches.
bool autostate_name_matches(t_autostate *x, t_symbol *requested, t_symbol *current)
{
    if (!current || !*current->s_name) return false;
    bool own_unique = false;
    char digits[16];
    // Recognises generated names, a "u" and nine digits such as "u123456789". The length is tested
    // first, which also ensures that the scanned digits fit the buffer.
    if (std::strlen(current->s_name) == 10 && std::sscanf(current->s_name, "u%[0-9]", digits) == 1 &&
        std::strlen(digits) == 9) {
        t_object *holder = autostate_namedbox(x->patcher, current);
        // A generated name that the patcher gives to another box, as after a copy, cannot be kept.
        if (holder && holder != x->box) return false;
        own_unique = holder == x->box;
    }
    if (!*requested->s_name) return true;
    // Two generated names match whatever their digits, so "u000000001" wanted and "u123456789"
    // held by this very box count as equal.
    if (own_unique && std::strlen(requested->s_name) == 10 &&
        std::sscanf(requested->s_name, "u%[0-9]", digits) == 1 && std::strlen(digits) == 9)
        return true;
    const char *r = requested->s_name;
    const char *v = current->s_name;
    size_t i = 0;
    while (r[i] && v[i] && r[i] == v[i]) ++i;
    if (!r[i] && !v[i]) return true;
    // A bracketed suffix is allowed on one side: "dial" matches "dial[2]", but not "dials". The
    // next line accepts the reverse case, "dial[2]" wanted and "dial" present.
    if (!r[i]) return v[i] == '[';
    if (!v[i]) return r[i] == '[';
    return r[i] == '[' && v[i] == '[';
}

// A free name, a name of its own and a missing registry all give false.
bool autostate_owned_elsewhere(t_autostate *x, t_symbol *name)
{
    t_object *owner = nullptr;
    return x->registry && hashtab_lookup(x->registry, name, &owner) == ZOL_ERR_NONE &&
           owner != &x->ob;
}

bool autostate_connected(t_autostate *x, int32_t outlet)
{
    return !cords_of(x, outlet).empty();
}

// A cord into any inlet but the left one does not count, even if it reaches the object.
bool autostate_feeds(t_autostate *x, int32_t outlet, t_object *object)
{
    for (const Cord &cord : cords_of(x, outlet))
        if (autostate_box_object(cord.box) == object && cord.inlet == 0) return true;
    return false;
}

// The first autostate of a patcher creates the table and later ones find it, as the name is made
// from the patcher's address: 0x1A2B gives "__exclude_1A2B". If the table cannot be made,
// x->registry stays null and the object works without ownership checks.
void autostate_attach_registry(t_autostate *x)
{
    const AutostateSymbols &k = autostate_syms();
    char text[64];
    std::snprintf(text, sizeof text, "__exclude_%llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(x->patcher)));
    x->registry_name = gensym(text);
    auto *table = static_cast<t_hashtab *>(object_findregistered(k.nobox, x->registry_name));
    if (!table) {
        table = hashtab_new(0);
        if (!table) return;
        hashtab_flags(table, ZOL_OBJ_FLAG_REF);
        // The pointer that registration answers is the one to use from here on.
        table = static_cast<t_hashtab *>(object_register(k.nobox, x->registry_name, table));
        if (!table) return;
        // The table is not tied to the autostate that made it, as others may still use it; it is
        // freed when the application quits.
        quittask_install(reinterpret_cast<method>(+[](t_hashtab *t) {
                             object_unregister(t);
                             object_free(t);
                         }),
                         table);
    }
    // Attaching brings the entry notices by which autostates learn of each other's claims.
    object_attach(k.nobox, x->registry_name, x);
    x->registry = table;
}

// Checks nothing itself: exclusion and ownership are for the caller to test. Listeners are
// notified last, when the attribute, the table entry and the claim are in place.
void autostate_bind_box(t_autostate *x, t_symbol *name, t_object *box, int32_t flags)
{
    if (flags & BINDABLE_VALUE) autostate_add_value_attribute(x, name);
    hashtab_store(x->bound, name, box);
    claim(x, name);
    object_notify(x, autostate_syms().notify_new, name);
}

// Only adds bindings and leaves existing ones alone, so it can run again at any time. In include
// mode the cords decide, and it returns at once.
void autostate_bind_all(t_autostate *x)
{
    if (x->include_mode) return;
    const AutostateSymbols &k = autostate_syms();
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    object_method(x->patcher, k.getboxnames, &count, &names);
    for (t_atom_long i = 0; i < count; ++i) {
        t_symbol *name = names[i];
        t_object *box = autostate_namedbox(x->patcher, name);
        if (!box || box == x->box) continue;
        t_object *object = autostate_box_object(box);
        int32_t flags = autostate_bindable(object);
        if (!flags || is_excluded(x, name) || is_bound(x, name)) continue;
        t_object *owner = nullptr;
        // Any entry rules the name out here, whoever owns it: the first autostate to claim a name
        // keeps it.
        if (x->registry && hashtab_lookup(x->registry, name, &owner) == ZOL_ERR_NONE) continue;
        autostate_bind_box(x, name, box, flags);
    }
    if (names) sysmem_freeptr(names);
}

void autostate_unbind(t_autostate *x, t_symbol *name)
{
    // Sent first, while listeners can still reach the attribute under this name.
    object_notify(x, autostate_syms().notify_free, name);
    autostate_remove_attribute(x, name);
    hashtab_chuckkey(x->bound, name);
    release(x, name);
}

// Works from an array of the keys, because each unbinding removes an entry from the table. The
// null test lets autostate_free call it when the table was never made.
void autostate_unbind_all(t_autostate *x)
{
    if (!x->bound) return;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    hashtab_getkeys(x->bound, &count, &names);
    for (t_atom_long i = 0; i < count; ++i) autostate_unbind(x, names[i]);
    if (names) sysmem_freeptr(names);
}

void autostate_include_evaluate(t_autostate *x)
{
    const AutostateSymbols &k = autostate_syms();
    // Set before unbinding, so that names freed meanwhile are not bound again by
    // registry_entry_free.
    x->include_mode = 1;
    autostate_unbind_all(x);
    int32_t bound = 0;
    for (const Cord &cord : cords_of(x, 0)) {
        t_object *object = autostate_box_object(cord.box);
        if (cord.inlet == 0) {
            int32_t flags = autostate_bindable(object);
            if (!flags) {
                object_error(&x->ob, "does not support this object");
                remove_cord(x, 0, cord.box, 0);
                continue;
            }
            t_symbol *name = name_or_autoname(x, cord.box);
            if (*name->s_name && !is_excluded(x, name) && !autostate_owned_elsewhere(x, name)) {
                autostate_bind_box(x, name, cord.box, flags);
                if (x->greedy && (flags & BINDABLE_ATTRIBUTES))
                    bind_attributes(x, name, cord.box, object);
                // Counts boxes, not greedy attributes. With one cord to a usable box, one to an
                // excluded box and one to a right inlet, the count is 1: include mode stays on and
                // the other two cords are removed.
                ++bound;
            } else {
                remove_cord(x, 0, cord.box, 0);
            }
        } else if (object && object_classname(object) == k.outlet) {
            object_error(&x->ob, "does not support the outlet object");
            remove_cord(x, 0, cord.box, cord.inlet);
        } else {
            object_error(&x->ob, "can only connect to a left inlet");
            remove_cord(x, 0, cord.box, cord.inlet);
        }
    }
    if (!bound) {
        // Must be cleared first, since autostate_bind_all does nothing in include mode.
        x->include_mode = 0;
        autostate_bind_all(x);
    }
}

// Rebuilds the excluded table from scratch, so a box whose cord is gone can be bound again by the
// evaluation at the end.
void autostate_exclude_evaluate(t_autostate *x)
{
    const AutostateSymbols &k = autostate_syms();
    hashtab_clear(x->excluded);
    x->exclude_mode = 1;
    int32_t excluded = 0;
    for (const Cord &cord : cords_of(x, 1)) {
        t_object *object = autostate_box_object(cord.box);
        if (cord.inlet == 0) {
            int32_t flags = autostate_bindable(object);
            if (!(flags & BINDABLE_ATTRIBUTES) && !(flags & BINDABLE_VALUE)) {
                object_error(&x->ob, "does not support this object");
                remove_cord(x, 1, cord.box, 0);
                continue;
            }
            t_symbol *name = name_or_autoname(x, cord.box);
            x->busy = 1;
            // Gives up the claim as well, so another autostate of the patcher may bind the box
            // that this one excludes.
            release(x, name);
            hashtab_store(x->excluded, name, cord.box);
            autostate_remove_attribute(x, name);
            hashtab_chuckkey(x->bound, name);
            x->busy = 0;
            object_notify(x, autostate_syms().notify_free, name);
            ++excluded;
        } else if (object && object_classname(object) == k.outlet) {
            // Removed where it lands: a removal at inlet 0 would leave this cord in place.
            object_error(&x->ob, "autostate: does not support the outlet object");
            remove_cord(x, 1, cord.box, cord.inlet);
        } else {
            object_error(&x->ob, "can only connect to a left inlet");
            remove_cord(x, 1, cord.box, cord.inlet);
        }
    }
    // If no cord led to a usable box, exclusion is switched off.
    if (!excluded) x->exclude_mode = 0;
    // Comes last because it tests names against the finished table.
    autostate_include_evaluate(x);
}

void autostate_include_qfn(t_autostate *x)
{
    autostate_include_evaluate(x);
}

void autostate_exclude_qfn(t_autostate *x)
{
    autostate_exclude_evaluate(x);
}

// Only arms the queue elements: an evaluation may remove cords itself, which should not happen in
// the middle of the patcher's own cord change. Several changes in a row also end in a single
// evaluation.
void autostate_patchlineupdate(t_autostate *x, t_object *, t_atom_long, t_object *source,
                               t_atom_long outlet, t_object *, t_atom_long)
{
    if (x->initialising || source != &x->ob) return;
    if (outlet == 0) qelem_set(x->include_qelem);
    else if (outlet == 1) qelem_set(x->exclude_qelem);
}

namespace {

// Takes over a name that another autostate has given up. In include mode a free name means
// nothing, as only cords select boxes.
void registry_entry_free(t_autostate *x, t_symbol *name)
{
    if (x->include_mode || is_excluded(x, name)) return;
    t_object *box = autostate_namedbox(x->patcher, name);
    if (!box || box == x->box) return;
    int32_t flags = autostate_bindable(autostate_box_object(box));
    if (!flags) return;
    autostate_bind_box(x, name, box, flags);
}

void varname_set(t_autostate *x, t_symbol *name)
{
    if (autostate_naming || !name) return;
    t_object *box = autostate_namedbox(x->patcher, name);
    if (!box || box == x->box) return;
    t_object *object = autostate_box_object(box);
    if (!object) return;
    // In include mode a newly named box counts only if a cord from the include outlet already
    // reaches its left inlet.
    if (x->include_mode && !autostate_feeds(x, 0, object)) return;
    int32_t flags = autostate_bindable(object);
    if (!flags || is_excluded(x, name) || autostate_owned_elsewhere(x, name) ||
        is_bound(x, name))
        return;
    autostate_bind_box(x, name, box, flags);
}

// Works by name alone, because the box may no longer be found under it. Names that are not bound
// are ignored.
void varname_unset(t_autostate *x, t_symbol *name)
{
    if (!name || !is_bound(x, name)) return;
    x->busy = 1;
    autostate_remove_attribute(x, name);
    hashtab_chuckkey(x->bound, name);
    release(x, name);
    x->busy = 0;
    object_notify(x, autostate_syms().notify_free, name);
}

}  // namespace

void autostate_notify(t_autostate *x, t_symbol *, t_symbol *message, void *sender, void *data)
{
    const AutostateSymbols &k = autostate_syms();
    // The box's own "free" comes just before this object goes with it: a step deferred from
    // here would run on a freed object, so nothing is scheduled.
    if (sender == x->box) return;
    if (sender == x->registry && x->registry) {
        // The notice comes from this object's own claim or release, which has done its work
        // already.
        if (x->busy) return;
        auto *name = static_cast<t_symbol *>(data);
        if (!name) return;
        if (message == k.entry_new) {
            t_object *owner = nullptr;
            // Another autostate now owns a name bound here, so the binding is dropped. The
            // registry entry is left alone, as it belongs to the new owner.
            if (is_bound(x, name) &&
                hashtab_lookup(x->registry, name, &owner) == ZOL_ERR_NONE && owner != &x->ob) {
                autostate_remove_attribute(x, name);
                hashtab_chuckkey(x->bound, name);
                object_notify(x, k.notify_free, name);
            }
        } else if (message == k.entry_free) {
            registry_entry_free(x, name);
        }
        return;
    }
    if (sender != x->patcher) return;
    if (message == k.loadbang_pattr) {
        // Starts only objects made during a file load; the others have init_scheduled set and wait
        // for their queue element.
        if (!x->init_scheduled && x->initialising) autostate_initialise(x);
    } else if (message == k.varname_set) {
        // Names set during start-up need no handling, since the first evaluation reads the names
        // as they are then.
        if (!x->initialising) varname_set(x, static_cast<t_symbol *>(data));
    } else if (message == k.varname_unset) {
        varname_unset(x, static_cast<t_symbol *>(data));
    }
}

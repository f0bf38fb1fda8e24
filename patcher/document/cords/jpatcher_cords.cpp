// SPDX-License-Identifier: GPL-3.0-or-later
/* Patch cords by message and the handling of box changes. A repeated connection and a
   disconnection are found through the patcher's cord index. When a box reports a change the
   patcher keeps its scripting-name table, tells its views, and updates or frees the box's
   cords, found through the index of each box's cords; moving a destination box re-sorts the
   source outlet so the rightmost destination is served first. Main thread; a box change
   reported on another thread is deferred to it. */
#include "patcher/document/jpatcher_record.h"

#include <vector>

#include "zol_atom.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_systhread.h"
#include "zol_trace.h"

namespace {

// The cord colour table, for colour indices 2 to 17.
const double cord_colors[16][4] = {
    {1, 1, 1, 1},
    {0.8, 0.611765, 0.380392, 1},
    {1, 0.741176, 0.611765, 1},
    {0.8, 0.54902, 0.54902, 1},
    {1, 0.611765, 0.611765, 1},
    {1, 0.890196, 0.0901961, 1},
    {0.156863, 0.8, 0.54902, 1},
    {0.290196, 0.611765, 0.380392, 1},
    {0.380392, 0.611765, 0.611765, 1},
    {0.611765, 0.701961, 1, 1},
    {0.760784, 0.709804, 0.811765, 1},
    {0.6, 0.6, 1, 1},
    {0.4, 0.4, 0.8, 1},
    {0.6, 0.4, 0.6, 1},
    {1, 0.360784, 0.682353, 1},
    {1, 0.541176, 0.843137, 1},
};

// The result is the caller's own vector, filled from the cord index. Callers free cords or re-sort
// outlets while walking it, which they could not do while walking a live list.
std::vector<t_object *> cords_of(t_jpatcher *x, t_object *box)
{
    std::vector<t_object *> found;
    jpatcher_index_cordsof(x, box, found);
    return found;
}

// Turns one atom of "connect" into a box: an integer is a position in boxlist, an object atom is
// taken as it is. There are two ways to fail. An atom of another type clears ok, while a position
// out of range gives null and leaves ok alone, so that case is refused later by
// jpatcher_connectboxes and posts no message.
t_object *box_argument(t_jpatcher *x, t_atom *a, bool *ok)
{
    if (atom_gettype(a) == atomtype_long) {
        t_atom_long n = atom_getlong(a);
        // Positions count from 0: with three boxes, 0 to 2 are accepted, and 3 or -1 gives null.
        if (n < 0 || !x->boxlist || n >= linklist_getsize(x->boxlist)) return nullptr;
        return static_cast<t_object *>(linklist_getindex(x->boxlist, n));
    }
    if (atom_gettype(a) == atomtype_obj) return static_cast<t_object *>(atom_getobj(a));
    *ok = false;
    return nullptr;
}

// Takes source box, outlet, destination box, inlet and an optional style. The return value and rv
// report the same result, except that malformed arguments leave -1 in rv.
t_zol_err patcher_connect(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    // Written before the checks, so the early return below leaves it as the answer.
    if (rv) atom_setlong(rv, -1);
    bool ok = ac >= 4 && av;
    t_object *from = nullptr;
    t_object *to = nullptr;
    if (ok) {
        from = box_argument(x, &av[0], &ok);
        to = box_argument(x, &av[2], &ok);
        // The two numbers must be integer atoms. The test starts from ok, so the atoms are not
        // read when there are fewer than four.
        ok = ok && atom_gettype(&av[1]) == atomtype_long && atom_gettype(&av[3]) == atomtype_long;
        if (ac >= 5 && atom_gettype(&av[4]) != atomtype_long) ok = false;
    }
    if (!ok) {
        post("patcher: connect: invalid arguments");
        return ZOL_ERR_GENERIC;
    }
    t_atom_long outlet = atom_getlong(&av[1]);
    t_atom_long inlet = atom_getlong(&av[3]);
    t_zol_err result = ZOL_ERR_GENERIC;
    if (ac == 4) {
        // Without a style the cord keeps its default colour, as index 0 sets none, and is hidden
        // when the call came through the "hidden" message.
        result = jpatcher_connect_colorindex(&x->ob, from, outlet, to, inlet, 0,
                                             x->scriptinghidden != 0);
    } else {
        // The low 16 bits are read as a signed number: 3 stays 3, 65535 becomes -1 and 65538
        // becomes 2. A negative style asks for a hidden cord, any other is a colour index.
        auto style = static_cast<int16_t>(atom_getlong(&av[4]) & 0xffff);
        if (style >= 0) {
            // Hidden is passed as 0 here, so an explicit style overrides the state that "hidden"
            // sets.
            result = jpatcher_connect_colorindex(&x->ob, from, outlet, to, inlet, style, 0);
        } else if (t_object *cord = jpatcher_connectboxes(&x->ob, from, outlet, to, inlet)) {
            // A hidden cord made this way gets no colour. A null cord skips this branch and leaves
            // the generic error in result.
            object_attr_setlong(cord, gensym("hidden"), 1);
            result = ZOL_ERR_NONE;
        }
    }
    if (rv) atom_setlong(rv, result);
    return result;
}

// The cord whose key the four atoms name; boxes must be object atoms.
t_object *cord_named(t_jpatcher *x, int32_t ac, t_atom *av)
{
    // Nothing is looked up while the message stack is in the debugger, so "disconnect" and
    // "sendpatchline" then report an error and leave the cords alone.
    if (ac < 4 || !av || msg_stack_indebugger() || !x->cordlist) return nullptr;
    if (atom_gettype(&av[0]) != atomtype_obj || atom_gettype(&av[2]) != atomtype_obj)
        return nullptr;
    // All four parts are needed, since two boxes can be joined by several cords that differ only
    // in outlet or inlet.
    return jpatcher_findcord(&x->ob, static_cast<t_object *>(atom_getobj(&av[0])),
                             atom_getlong(&av[1]), static_cast<t_object *>(atom_getobj(&av[2])),
                             atom_getlong(&av[3]));
}

// Frees the one cord that the atoms name. After the free the pointer is only compared with null to
// choose the result, and must not be read.
t_zol_err patcher_disconnect(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av,
                             t_atom *rv) noexcept
{
    t_object *cord = cord_named(x, ac, av);
    if (cord) object_free(cord);
    t_zol_err result = cord ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
    if (rv) atom_setlong(rv, result);
    return result;
}

// The first four atoms name the cord, the fifth is the message and the rest are its arguments, so
// seven atoms send a message with two arguments. The result says whether the cord was found, not
// what the message returned.
t_zol_err patcher_sendpatchline(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av,
                                t_atom *rv) noexcept
{
    t_object *cord = ac >= 5 ? cord_named(x, ac, av) : nullptr;
    if (cord) typedmess(cord, atom_getsym(&av[4]), ac - 5, av + 5);
    t_zol_err result = cord ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
    if (rv) atom_setlong(rv, result);
    return result;
}

// Sends the rest of its arguments back to the patcher as a message, with scriptinghidden set for
// the duration, so a four-atom "connect" inside it makes a hidden cord.
t_zol_err patcher_hidden(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (rv) atom_setlong(rv, 0);
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // The old value is put back afterwards instead of 0, so a "hidden" nested in another does not
    // end the outer one early.
    int32_t saved = x->scriptinghidden;
    x->scriptinghidden = 1;
    t_atom inner;
    // A method that returns nothing through its atom then answers 0, not whatever was on the
    // stack.
    atom_setlong(&inner, 0);
    t_zol_err result = object_method_typed(x, atom_getsym(av), ac - 1, av + 1, &inner);
    x->scriptinghidden = saved;
    if (rv) *rv = inner;
    return result;
}

// Brings one cord up to date after a box at either end moved or changed its inlets or outlets. The
// numbers are refreshed first, then the shape, then the order within the outlet, and the views
// hear last, when everything is settled.
void update_cord(t_jpatcher *x, t_object *cord, bool destination_changed)
{
    // A cord may have no outlet: it is still straightened and announced, but there is nothing to
    // number or sort.
    t_outlet *outlet = jpatchline_get_outlet(cord);
    if (outlet && jpatchline_box1_of(cord)) jpatchline_updateoutletnum(cord, 0);
    if (destination_changed && outlet) jpatchline_updateinletnum(cord, 0);
    jpatchline_straighten(cord);
    if (destination_changed && outlet) {
        // Every cord of the outlet may have changed place, not only this one.
        outlet_sortconnections(outlet);
        // The outlet's cords all leave the source box: its own cords are enough to look at.
        for (t_object *other : cords_of(x, jpatchline_box1_of(cord)))
            if (jpatchline_get_outlet(other) == outlet) jpatchline_orderreport(other);
    } else {
        // A move of the source alone leaves the destinations where they are, so their order stands
        // and only this cord reports.
        jpatchline_orderreport(cord);
    }
    jpatcher_linenotify(&x->ob, cord, gensym("linechanged"));
}

// Sends one message to each view of the patcher. It reads the view list directly, so other threads
// must come through tell_views_deferred.
void tell_views(t_jpatcher *x, const char *selector, int32_t ac, t_atom *av)
{
    // Most patchers are shown by no view: the count answers without the list's lock.
    if (!x->viewlist || x->viewcount == 0) return;
    t_symbol *s = gensym(selector);
    // The size is read again at each step, because a view may change the list while it handles the
    // message.
    for (t_atom_long i = 0; i < linklist_getsize(x->viewlist); ++i) {
        auto *view = static_cast<t_object *>(linklist_getindex(x->viewlist, i));
        if (view) typedmess(view, s, ac, av);
    }
}

// The queued half of jpatcher_tellline: s carries the message name. The record is looked up again
// when the queue runs, and nothing is sent if there is none.
void *tell_views_deferred(t_object *patcher, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    if (t_jpatcher *x = jpatcher_record(patcher)) tell_views(x, s->s_name, ac, av);
    return nullptr;
}

// The name followers hear of the change once the box's own notices are done.
void *pvars_unset_deferred(t_jpatcher *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac >= 1) jpatcher_pvars_varnameunset(&x->ob, atom_getsym(av));
    return nullptr;
}

// Only the name travels in the atom, not the box, so a box freed before the queue runs leaves no
// stale pointer here.
void *pvars_set_deferred(t_jpatcher *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac >= 1) jpatcher_pvars_varnameset(&x->ob, atom_getsym(av));
    return nullptr;
}

// The main-thread end of a change reported elsewhere. It goes through the same atom checks as a
// direct message.
void *deferred_boxnotify(t_jpatcher *x, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    jpatcher_boxnotify_impl(&x->ob, s, ac, av);
    return nullptr;
}

// Frees the cords joined to one inlet or outlet, let. With a nonzero flag it deletes the let too,
// renews what the box keeps about its lets and tells listeners and views.
void *freelines(t_object *patcher, t_object *box, t_ptr_int flag,
                                    t_object *let) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !let) return nullptr;
    std::vector<t_object *> attached;
    auto joins_let = [&](t_object *cord) {
        // An outlet can match only a cord's source end and an inlet only its receiver, so testing
        // both serves either kind of let.
        return reinterpret_cast<t_object *>(jpatchline_get_outlet(cord)) == let ||
               jpatchline_get_receiver(cord) == let;
    };
    if (box) {
        for (t_object *cord : cords_of(x, box))
            if (joins_let(cord)) attached.push_back(cord);
    } else {
        // Without a box there is no index entry to start from, so the whole cord list is searched.
        jpatcher_list_each(x->cordlist, [&](t_object *cord) {
            if (joins_let(cord)) attached.push_back(cord);
            return false;
        });
    }
    // The cords are freed only after the search, so that no cord goes while cordlist is being
    // walked. They must also go before the let they point to is deleted below.
    for (t_object *cord : attached) object_free(cord);
    if (flag == 0) return nullptr;
    if (object_classname_compare(let, gensym("outlet")))
        outlet_delete(reinterpret_cast<t_outlet *>(let));
    else if (object_classname_compare(let, gensym("inlet")))
        inlet_delete(reinterpret_cast<t_inlet *>(let));
    // The box keeps the heads of its object's chains: the let just freed may have been one.
    if (jbox_is(box)) jbox_refreshlets(reinterpret_cast<t_jbox *>(box));
    // Deleting a let can shift the places of those after it: with outlet 0 gone, the former outlet
    // 1 is first. The box's remaining cords therefore take their numbers again.
    jpatcher_updatelinesofbox(patcher, box);
    t_atom atoms[2];
    atom_setsym(&atoms[0], gensym("inletoutlet"));
    atom_setobj(&atoms[1], box);
    // The list pointer and its size are tested at each step, because a listener's method may
    // change either.
    for (t_atom_long i = 0; x->boxlisteners && i < linklist_getsize(x->boxlisteners); ++i) {
        auto *listener = static_cast<t_object *>(linklist_getindex(x->boxlisteners, i));
        if (listener) typedmess(listener, gensym("boxnotify"), 2, atoms);
    }
    tell_views(x, "boxnotify", 2, atoms);
    // The value 2 has its lowest bit clear, so jpatcher_flushboxredraws later sends "redraw" and
    // not "redrawcontents".
    if (jbox_is(box)) reinterpret_cast<t_jbox *>(box)->b_redraw = 2;
    if (x->redrawqelem && x->viewlist && linklist_getsize(x->viewlist) > 0)
        object_method(x->redrawqelem, gensym("set"));
    return nullptr;
}

// The message form of freelines, which takes the patcher as a plain object.
void *patcher_freelinesconnectedto(t_jpatcher *self, t_object *box, t_ptr_int flag,
                                   t_object *let) noexcept
{
    return freelines(&self->ob, box, flag, let);
}

}  // namespace

// Makes a cord unless the same outlet and inlet are already joined. Null covers a missing patcher
// or box, a duplicate and a failed creation alike, so callers cannot tell these apart.
t_object *jpatcher_connectboxes(t_object *patcher, t_object *from, t_atom_long outlet,
                                t_object *to, t_atom_long inlet) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !from || !to) return nullptr;
    // This must come before the cord is made: once created, the new cord could itself be the one
    // found.
    if (jpatcher_index_findcord(x, from, outlet, to, inlet)) return nullptr;
    t_atom args[5];
    atom_setobj(&args[0], patcher);
    atom_setobj(&args[1], from);
    atom_setlong(&args[2], outlet);
    atom_setobj(&args[3], to);
    atom_setlong(&args[4], inlet);
    static t_symbol *const nobox = gensym("nobox");  // every cord made by message comes here
    static t_symbol *const jpatchline = gensym("jpatchline");
    auto *cord = static_cast<t_object *>(object_new_typed(nobox, jpatchline, 5, args));
    // A failed creation stores null here, while a refused duplicate returns earlier and leaves the
    // previous cord in place.
    x->lastnewcord = cord;
    return cord;
}

// Connects two boxes, then sets colour and hiding as attributes of the finished cord. Index 0
// leaves the colour alone.
t_zol_err jpatcher_connect_colorindex(t_object *patcher, t_object *from, t_atom_long outlet,
                                      t_object *to, t_atom_long inlet, int32_t colorindex,
                                      int32_t hidden) noexcept
{
    t_object *cord = jpatcher_connectboxes(patcher, from, outlet, to, inlet);
    if (!cord) return ZOL_ERR_GENERIC;
    if (colorindex != 0) {
        static const double white[4] = {1, 1, 1, 1};
        // Indices 2 to 17 map to rows 0 to 15, so index 3 gives row 1, {0.8, 0.611765, 0.380392,
        // 1}. Index 1 and any other nonzero value outside the table give white.
        const double *color = colorindex >= 2 && colorindex <= 17 ? cord_colors[colorindex - 2]
                                                                  : white;
        object_attr_setdouble_array(cord, gensym("patchlinecolor"), 4, color);
    }
    if (hidden) object_attr_setlong(cord, gensym("hidden"), 1);
    return ZOL_ERR_NONE;
}

namespace {

// Whether a box's "free" would find nothing to do below: no log, no names, no view, no cords.
bool unheard_free(const t_jpatcher *x)
{
    // Each test answers one step that notify_box_of takes for "free". A new step there needs a
    // matching test here, or boxes freed on the main thread would skip it.
    return !x->newobjectlog && !(x->varnames && x->varnames_stored) &&
           (!x->viewlist || x->viewcount == 0) && !x->cordlist;
}

// Every box made or freed comes through here: the names are interned once.
struct BoxKinds {
    t_symbol *empty = gensym("");
    t_symbol *free_kind = gensym("free");
    t_symbol *varname_unset = gensym("varname_unset");
    t_symbol *varname_set = gensym("varname_set");
    t_symbol *patching_rect = gensym("patching_rect");
};

// The static is built on the first call, not at load time, so no symbol is interned before it is
// wanted. The language builds it once even if two threads arrive together, which matters because
// jpatcher_boxnotify comes here from any thread.
const BoxKinds &box_kinds()
{
    static const BoxKinds made;
    return made;
}

// kind and box are the two atoms av holds, read from them already; the atoms go to the views.
void notify_box_of(t_jpatcher *x, t_symbol *kind, t_object *box, int32_t ac, t_atom *av)
{
    t_object *patcher = &x->ob;
    const BoxKinds &k = box_kinds();
    t_symbol *const varname_unset = k.varname_unset;
    t_symbol *const varname_set = k.varname_set;
    const bool freeing = kind == k.free_kind;
    // A chuck takes the box off the log without freeing it, as the box is already on its way out.
    if (freeing && box && x->newobjectlog) linklist_chuckobject(x->newobjectlog, box);
    // A box being freed gives up its name just as if the name had been unset, so the table is not
    // left pointing to a dead box.
    if ((freeing || kind == varname_unset) && box && x->varnames && x->varnames_stored) {
        t_symbol *name = jbox_get_varname(box);
        t_object *stored = nullptr;
        // The name is withdrawn only if it is still in the table. A box whose name was unset and
        // which is then freed therefore sends one notice, not two.
        if (name && *name->s_name &&
            hashtab_lookup(x->varnames, name, &stored) == ZOL_ERR_NONE) {
            // Sent while the name is still stored, so whoever is notified can still look the box
            // up.
            object_notify(x, varname_unset, name);
            hashtab_chuckkey(x->varnames, name);
            if (x->pvars && linklist_getsize(x->pvars) > 0) {
                t_atom a;
                atom_setsym(&a, name);
                defer_low(x, as_method(pvars_unset_deferred), nullptr, 1, &a);
            }
        }
    } else if (kind == varname_set && box && x->varnames) {
        t_symbol *name = jbox_get_varname(box);
        if (name && *name->s_name) {
            // Marks that the table has held a name. Until then, freeing a box skips the name
            // lookup altogether.
            x->varnames_stored = 1;
            // Stored as a reference: the table does not own the box and must not free it.
            hashtab_storeflags(x->varnames, name, box, ZOL_OBJ_FLAG_REF);
            // Names set during construction, or before loadbangmark is set, go into the table
            // without a deferred notice.
            if (!x->constructing && x->loadbangmark) {
                t_atom a;
                atom_setsym(&a, name);
                defer_low(x, as_method(pvars_set_deferred), nullptr, 1, &a);
            }
        }
    }
    // The views hear first, so on "free" the box's cords still exist when they are told.
    tell_views(x, "boxnotify", ac, av);
    if (!x->cordlist || !box) return;
    if (freeing) {
        jpatcher_freelinesofbox(patcher, box);
    } else if (kind == k.patching_rect) {
        // During a batch a moved box is only marked, for jpatcher_updatelinesofmarked to handle
        // together. A cord between two moved boxes is then updated once, not twice. An object that
        // is no jbox has no mark field and is updated at once.
        if (x->movebatch && jbox_is(box)) reinterpret_cast<t_jbox *>(box)->b_temp |= x->markmask;
        else jpatcher_updatelinesofbox(patcher, box);
    }
}

// Unpacks a change that arrives as atoms. If the second atom is no object the box is null: the
// views still get the message, but names and cords are left alone.
void notify_box(t_jpatcher *x, int32_t ac, t_atom *av)
{
    if (ac < 2 || !av) return;
    t_symbol *kind =
        atom_gettype(&av[0]) == atomtype_sym ? atom_getsym(&av[0]) : box_kinds().empty;
    auto *box = atom_gettype(&av[1]) == atomtype_obj ? static_cast<t_object *>(atom_getobj(&av[1]))
                                                      : nullptr;
    notify_box_of(x, kind, box, ac, av);
}

}  // namespace

// The direct entry for boxes reporting a change. On the main thread the work is done before this
// returns; on any other it is queued and the caller goes on first.
void jpatcher_boxnotify(t_object *patcher, t_object *box, t_symbol *kind) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !kind) return;
    // Read once and tested before unheard_free, so the patcher's lists are looked at only on the
    // main thread.
    const bool main_thread = systhread_ismainthread();
    // A box freed where nothing could hear of it (as every box is while its patcher goes, the
    // cords already gone) needs no word; off the main thread the word still goes, later.
    if (kind == box_kinds().free_kind && main_thread && unheard_free(x)) return;
    t_atom atoms[2] = {atom_fromsym(kind), atom_fromobj(box)};
    static t_symbol *const boxnotify = gensym("boxnotify");
    // Every box made reports twice: the main thread's word goes on without reading its atoms.
    if (main_thread)
        notify_box_of(x, kind, box, 2, atoms);
    else
        defer_low(patcher, as_method(deferred_boxnotify), boxnotify, 2, atoms);
}

void jpatcher_boxnotify_impl(t_object *patcher, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (t_jpatcher *x = jpatcher_record(patcher)) notify_box(x, ac, av);
}

// Refreshes the cords at either end of one box. This is also the path for a changed set of inlets
// or outlets, not just for a move.
void jpatcher_updatelinesofbox(t_object *patcher, t_object *box) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    // Boxes restored from a file are placed before any cord is: no walk for them.
    if (!x || !box || !x->cordlist || linklist_getsize(x->cordlist) == 0) return;
    // The last argument is true for cords that enter the box, including one that leaves the same
    // box. Those re-sort their source outlet.
    for (t_object *cord : cords_of(x, box)) update_cord(x, cord, jpatchline_box2_of(cord) == box);
}

// Updates in one pass the cords with a marked box at either end. The caller must set the marks
// first and keep them until this returns, as they are read again in the second loop.
void jpatcher_updatelinesofmarked(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->cordlist) return;
    // Collected first, because update_cord sorts outlets and calls into views, which should not
    // happen in the middle of a list walk.
    std::vector<t_object *> marked;
    jpatcher_list_each(x->cordlist, [&](t_object *cord) {
        if (jpatcher_box_istemp(patcher, jpatchline_box1_of(cord)) ||
            jpatcher_box_istemp(patcher, jpatchline_box2_of(cord)))
            marked.push_back(cord);
        return false;
    });
    for (t_object *cord : marked)
        update_cord(x, cord, jpatcher_box_istemp(patcher, jpatchline_box2_of(cord)) != 0);
}

// Frees the cords at both ends of a box, working from a copy of the set, since each free takes a
// cord away from the patcher.
void jpatcher_freelinesofbox(t_object *patcher, t_object *box) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !box) return;
    const std::vector<t_object *> cords = cords_of(x, box);
    if (!cords.empty()) jpatcher_index_prefetchfree(x, cords);
    // Freeing one cord can run code that frees another in the copy, so each is checked to be alive
    // just before its own turn.
    for (t_object *cord : cords)
        if (liveobject_check(cord)) object_free(cord);
}

void jpatcher_linenotify(t_object *patcher, t_object *cord, t_symbol *kind) noexcept
{
    if (t_jpatcher *x = jpatcher_record(patcher)) jpatcher_tellline(x, cord, kind);
}

// Announces every cord as changed without recomputing its numbers, shape or order. It suits a
// change of appearance, not a move.
void jpatcher_cordslookchanged(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    static t_symbol *const linechanged = gensym("linechanged");
    jpatcher_list_each(x->cordlist, [&](t_object *cord) {
        jpatcher_tellline(x, cord, linechanged);
        return false;
    });
}

void jpatcher_tellline(t_jpatcher *x, t_object *cord, t_symbol *kind) noexcept
{
    if (!x) return;
    // Several notices go with every cord made and freed, mostly to a patcher without views.
    const bool main = systhread_ismainthread() != 0;
    // The view list is consulted only on the main thread. Elsewhere the notice is queued
    // unconditionally, and tell_views looks for views when it runs.
    if (main && (!x->viewlist || linklist_getsize(x->viewlist) == 0)) return;
    t_atom atoms[2];
    atom_setsym(&atoms[0], kind);
    atom_setobj(&atoms[1], cord);
    if (main) tell_views(x, "linenotify", 2, atoms);
    else defer_low(x, as_method(tell_views_deferred), gensym("linenotify"), 2, atoms);
}

// Turns the redraw marks gathered on boxes into one notice for each marked box, however often it
// was marked since the last flush.
void jpatcher_flushboxredraws(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->boxlist) return;
    jpatcher_list_each(x->boxlist, [&](t_object *object) {
        auto *box = reinterpret_cast<t_jbox *>(object);
        if (!jbox_is(object) || !box->b_redraw) return false;
        // The mark is copied and cleared before the notice goes out, so a redraw asked for during
        // the notice waits for the next flush and is not wiped.
        char pending = box->b_redraw;
        box->b_redraw = 0;
        // The lowest bit chooses the stronger message: 1 and 3 send "redrawcontents", 2 sends
        // "redraw".
        jpatcher_boxnotify(patcher, object, gensym(pending & 1 ? "redrawcontents" : "redraw"));
        return false;
    });
}

// Sets the include mark on the boxes and cords that a list of reference dictionaries names. Atoms
// that hold no live dictionary are passed over, and no mark is cleared here.
void jpatcher_markreferences(t_object *patcher, t_atom_long ac, t_atom *av) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !av) return;
    for (t_atom_long i = 0; i < ac; ++i) {
        if (atom_gettype(&av[i]) != atomtype_obj) continue;
        auto *d = static_cast<t_object *>(atom_getobj(&av[i]));
        if (!d || !liveobject_check(d) || !object_classname_compare(d, gensym("dictionary")))
            continue;
        // Starts as null, so a dictionary without a "type" entry matches neither kind and is
        // skipped.
        t_symbol *type = nullptr;
        dictionary_getsym(reinterpret_cast<t_dictionary *>(d), gensym("type"), &type);
        // A patcher has no include mark: a "jpatcher" reference marks nothing.
        if (type != gensym("jbox") && type != gensym("jpatchline")) continue;
        t_object *found = jpatcher_reference_fromdictionary(patcher, d);
        if (jbox_is(found)) jbox_setinclude(found, 1);
        else if (jpatchline_is(found)) jpatchline_set_include(found, 1);
    }
}

// The first four receive atoms and a return atom, hence the rv parameter. "freelinesconnectedto"
// is added as a code method because it takes raw pointers and an integer, not atoms.
void jpatcher_cords_addmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(patcher_connect), "connect", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(patcher_disconnect), "disconnect", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(patcher_sendpatchline), "sendpatchline", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(patcher_hidden), "hidden", ZOL_ARG_GIMMEBACK, 0);
    class_addcodemethod(c, as_method(patcher_freelinesconnectedto), "freelinesconnectedto");
}

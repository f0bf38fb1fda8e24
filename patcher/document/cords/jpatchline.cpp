// SPDX-License-Identifier: GPL-3.0-or-later
/* Patch cords ("jpatchline" of "nobox"): life and connection. A cord joins outlet n of a source
   box to inlet m of a destination box of one patcher; while it is complete, connected and
   enabled it owns exactly one kernel connection. A cord with one end is pending until
   completeconnection gives it the other. It is made from (patcher, source box, outlet,
   destination box, inlet) or (patcher, saved entry); a failed connection frees the half-made
   cord before anything sees it. Every change reaches the views as a cord notification, and
   the objects at both ends hear connection, disconnection and reordering through their
   optional "patchlineupdate" method, source first. Attributes, file entry, geometry and
   routing live in the other jpatchline_ files. Main thread. */
#include "patcher/document/cords/jpatchline_record.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "kernel/data/containers/linklist_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/object/objects/object_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_eventcontext.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"
#include "zol_trace.h"
#include "zol_translation.h"

namespace {

// Null until jpatchline_initclass has finished, and jpatchline_is answers 0 while it is null, so
// nothing counts as a cord before the class is registered.
t_class *cord_class = nullptr;

// The values handed to "patchlineupdate" as its type argument. Objects in boxes compare against
// these numbers, so they are part of that method's protocol and can't be renumbered here alone.
constexpr int32_t update_disconnected = 0;
constexpr int32_t update_connected = 1;
constexpr int32_t update_order = 2;

using t_patchlineupdate = t_atom_long (*)(t_object *, t_object *, t_atom_long, t_object *,
                                          t_atom_long, t_object *, t_atom_long);

t_jbox *box_of(t_object *box)
{
    return jbox_record(box);  // checks the box once: null for anything else
}

// A placeholder box may be joined at an outlet or inlet it doesn't have yet: connect grows it, and
// the range checks in complete and ends_valid let it through.
bool is_placeholder(t_object *box)
{
    t_jbox *b = box_of(box);
    return b && b->b_placeholder;
}

// The object inside the box when there is one, otherwise the box itself. This is who hears
// "patchlineupdate" and who is named in connection errors. A null box gives null, which is the
// missing end of a pending cord.
t_object *held_or_box(t_object *box)
{
    t_object *held = box ? jbox_get_object(box) : nullptr;
    return held ? held : box;
}

// The patcher's record, or null once it is gone. Found live, it stays live until an object is
// freed, so it is asked again only when some object was freed since the last time.
t_jpatcher *owner(t_jpatchline *x)
{
    const uint64_t epoch = liveobject_epoch();
    // An equal epoch means no object was freed since the patcher was last found live, so the
    // stored pointer can be used without a lookup.
    if (x->ownerepoch == epoch) return reinterpret_cast<t_jpatcher *>(x->patcher);
    t_jpatcher *p = jpatcher_record(x->patcher);
    // The epoch is kept only when the patcher was found. For a patcher that is gone, the old value
    // stays.
    if (p) x->ownerepoch = epoch;
    return p;
}

// The key index follows the ends: dropped before they change, stored again after.
void unkey(t_jpatchline *x)
{
    // Must run while the ends and numbers still hold the values the key was stored under, since
    // the key is rebuilt from them. With the old key left behind, the index would go on reporting
    // a connection the cord no longer makes.
    t_jpatcher *p = x->keyed ? owner(x) : nullptr;
    if (p) jpatcher_index_dropcord(p, &x->ob, x->box1, x->outletnum, x->box2, x->inletnum);
    x->keyed = 0;
}

void rekey(t_jpatchline *x)
{
    // A cord not yet listed gets no key here. That is the case while jpatchline_new is connecting
    // it; jpatcher_index_addcord stores the key at the end. A pending cord has no key either, as a
    // key needs both ends.
    t_jpatcher *p = x->listed && x->box1 && x->box2 ? owner(x) : nullptr;
    if (p)
        x->keyed = jpatcher_index_storecord(p, &x->ob, x->box1, x->outletnum, x->box2,
                                            x->inletnum) == ZOL_ERR_NONE
                       ? 1
                       : 0;
}

// The cord's place among its outlet's connections, -1 when it has no live connection.
int32_t order_index(t_jpatchline *x)
{
    if (!x->outlet || !x->inlet || x->disabled) return -1;
    return outlet_connectionindex(x->outlet, x->inlet);
}

// Sends one change to the objects at both ends, then to the patcher as a line notification. An
// order change goes to the ends only. Both targets are worked out before the first call, because
// that call may run code that changes the patcher.
void tell_ends(t_jpatchline *x, int32_t type)
{
    static t_symbol *const update = gensym("patchlineupdate");
    t_object *source = held_or_box(x->box1);
    t_object *destination = held_or_box(x->box2);
    for (t_object *end : {source, destination}) {
        // Checked right before each call rather than once for both: the source's own method may
        // have freed the destination.
        if (!end || !liveobject_check(end)) continue;
        auto fn = reinterpret_cast<t_patchlineupdate>(object_lookupfn(end, update));
        if (fn) fn(end, &x->ob, type, source, x->outletnum, destination, x->inletnum);
    }
    static t_symbol *const lineconnected = gensym("lineconnected");
    static t_symbol *const linedisconnected = gensym("linedisconnected");
    if (type == update_connected) jpatcher_tellline(owner(x), &x->ob, lineconnected);
    else if (type == update_disconnected)
        jpatcher_tellline(owner(x), &x->ob, linedisconnected);
}

// Disables the cord's outlet when the patcher belongs to this namespace. It needs x->outlet, so
// connect calls it after storing the outlet, and jpatchline_new after looking it up for a pending
// cord.
void set_silent(t_jpatchline *x)
{
    static t_symbol *const silent_namespace = gensym("wexo");
    t_jpatcher *p = x->outlet ? owner(x) : nullptr;
    if (p && p->classnamespace == silent_namespace) outlet_disable(x->outlet);
}

// Looks the inlet up by number on the destination box. Null when the box is missing, the number is
// the -1 of an absent end, or the box has no such inlet. find_outlet does the same for the source.
void *find_inlet(t_jpatchline *x)
{
    t_jbox *b = box_of(x->box2);
    if (!b || x->inletnum < 0) return nullptr;
    return jbox_getinlet(b, static_cast<int32_t>(x->inletnum));
}

t_outlet *find_outlet(t_jpatchline *x)
{
    t_jbox *b = box_of(x->box1);
    if (!b || x->outletnum < 0) return nullptr;
    return static_cast<t_outlet *>(jbox_getoutlet(b, static_cast<int32_t>(x->outletnum)));
}

const char *class_name_of(t_object *o)
{
    t_symbol *name = o ? object_classname(o) : nullptr;
    return name ? name->s_name : "";
}

// Makes the kernel connection from the ends already stored in the cord. Both lets are found, or
// grown on a placeholder, before anything is joined. On every failure connected is left as it was,
// and once both boxes are present the stored outlet and inlet are null, so no half connection
// remains.
t_zol_err connect(t_jpatchline *x)
{
    if (!x->box1 || !x->box2) return ZOL_ERR_GENERIC;
    x->outlet = nullptr;
    x->inlet = nullptr;
    t_outlet *outlet = find_outlet(x);
    if (!outlet && is_placeholder(x->box1))
        outlet = static_cast<t_outlet *>(
            jbox_grow_outlet(box_of(x->box1), static_cast<int32_t>(x->outletnum)));
    if (!outlet) return ZOL_ERR_GENERIC;
    void *inlet = find_inlet(x);
    if (!inlet && is_placeholder(x->box2))
        inlet = jbox_grow_inlet(box_of(x->box2), static_cast<int32_t>(x->inletnum));
    if (!inlet) return ZOL_ERR_GENERIC;
    // A disabled cord skips outlet_add but still goes on to become connected with its outlet and
    // inlet stored. jpatchline_setdisabled relies on those two pointers to make the kernel
    // connection later.
    if (!x->disabled && outlet_add(outlet, inlet) != 0) {
        char text[512];
        strnformat_tr(text, sizeof text, "error connecting outlet %d to %s inlet %d",
                      static_cast<int>(x->outletnum + 1), class_name_of(held_or_box(x->box2)),
                      static_cast<int>(x->inletnum + 1));
        object_error(held_or_box(x->box1), "%s", text);
        return ZOL_ERR_GENERIC;
    }
    x->connected = 1;
    x->outlet = outlet;
    x->inlet = inlet;
    if (x->extras && x->extras->watchflags)
        jpatchline_addwiretap(x, x->extras->watchid, x->extras->watchflags);
    jpatchline_choosepaint(x);
    set_silent(x);
    // Sorting follows the join, so that the new connection takes its place among the outlet's
    // others before order_index reads it below.
    outlet_sortconnections(outlet);
    jpatchline_detectstraight(x);
    jpatchline_changed(x);
    tell_ends(x, update_connected);
    // Records the place the cord starts with. jpatchline_orderreport compares against it, so the
    // ends hear an order change only when the cord moves after this.
    x->lastorder = order_index(x);
    jpatchline_rememberserial(x);
    return ZOL_ERR_NONE;
}

// How long a new cord wiggles, in milliseconds. Zero outside a user interface event, so cords made
// while a document loads or by a script appear in place at once.
double wiggle_time()
{
    t_eventcontext *context = eventcontext_get();
    if (!context || context->kind != ZOL_EVENT_UI) return 0.0;
    return static_cast<double>(preferences_getlong("wiggletime"));
}

// The dragged free end: the last midpoint (completing at the destination) or the first.
bool take_free_end(t_jpatchline *x, bool last, double *px, double *py)
{
    // Without midpoints px and py are left alone, and the caller keeps the position it had
    // measured before.
    t_jpatchline_points *p = x->points;
    if (!p || p->count == 0) return false;
    int32_t i = last ? p->count - 1 : 0;
    *px = p->xy[2 * i];
    *py = p->xy[2 * i + 1];
    // Closes the gap left by the removed point. Of three points with the first taken, points 1 and
    // 2 move to 0 and 1 and the count becomes 2. When the last is taken the loop has nothing to
    // move.
    for (int32_t k = i; k + 1 < p->count; ++k) {
        p->xy[2 * k] = p->xy[2 * k + 2];
        p->xy[2 * k + 1] = p->xy[2 * k + 3];
    }
    --p->count;
    return true;
}

// Gives a pending cord its missing end and connects it. With a null box it connects the ends the
// cord already holds, which is how jpatchline_new uses it. Where the free end was drawn is noted
// before the end changes, so that the wiggle can start from there.
t_zol_err complete(t_jpatchline *x, t_object *box, t_atom_long number)
{
    if (x->connected) {
        object_error(&x->ob, "jpatchline_completeconnection: connection already completed.");
        return ZOL_ERR_GENERIC;
    }
    double fromx = 0.0;
    double fromy = 0.0;
    bool remembered = false;
    // Read before an end is filled in below: afterwards box1 is set in both cases and no longer
    // tells which end was free.
    const bool completingend = box && x->box1;
    if (box) {
        unkey(x);
        if (x->box1) {
            // Measured while the end is still free; once box2 is set, the same call would give the
            // inlet's position. If the cord has midpoints, take_free_end then replaces this with
            // the last one, where the drag ended.
            remembered = jpatchline_endpoint(x, &fromx, &fromy) == ZOL_ERR_NONE;
            take_free_end(x, true, &fromx, &fromy);
            x->box2 = box;
            x->inletnum = number;
        } else {
            remembered = jpatchline_startpoint(x, &fromx, &fromy) == ZOL_ERR_NONE;
            take_free_end(x, false, &fromx, &fromy);
            x->box1 = box;
            x->outletnum = number;
        }
        // The path built for the free end no longer fits, so it is dropped before the cord is
        // connected.
        jpatchline_changed(x);
        rekey(x);
    }
    if (!x->box1 || !x->box2) {
        object_error(&x->ob, "jpatchline_completeeconnection: not enough information.");
        return ZOL_ERR_GENERIC;
    }
    // Tested ahead of connect so that the destination box reports an inlet out of range. A
    // placeholder passes, since connect will grow the inlet.
    if (!find_inlet(x) && !is_placeholder(x->box2)) {
        object_error(x->box2, "%s",
                     str_tr("patchcord inlet out of range: deleting patchcord"));
        return ZOL_ERR_GENERIC;
    }
    t_zol_err result = connect(x);
    double wiggle = wiggle_time();
    if (x->extras) {
        x->extras->animationms = 0.0;
        x->extras->animationdelay = 0.0;
    }
    // Extras are allocated only for a cord that really wiggles. If the allocation fails the cord
    // is still connected, just without motion.
    t_jpatchline_extras *extras =
        result == ZOL_ERR_NONE && wiggle > 0.0 ? jpatchline_extras(x) : nullptr;
    if (extras) {
        double tox = 0.0;
        double toy = 0.0;
        jpatchline_endpoint(x, &tox, &toy);
        double dx = tox - fromx;
        double dy = toy - fromy;
        extras->animationms = wiggle;
        // The delay is the share of the animation spent before the wiggle proper. Dropped within
        // 10 units of its final place, the cord needs no travel: dx 6 and dy 8 give 100 and no
        // delay. With dx 8 and dy 8 the sum is 128 and the first quarter of the time carries the
        // end across.
        extras->animationdelay = remembered && dx * dx + dy * dy <= 100.0 ? 0.0 : 0.25;
        jpatchline_startanimation(x, wiggle, extras->animationdelay, fromx, fromy,
                                  completingend);
    } else {
        jpatchline_removeanimation(x);
    }
    return result;
}

// Undoes the kernel connection but keeps the boxes and numbers, so that complete with a null box
// can join the same ends again. A cord without both an outlet and an inlet is only redrawn.
t_zol_err disconnect(t_jpatchline *x)
{
    if (x->outlet && x->inlet) {
        // Its watchpoint watches this connection only; the next one gets a new one.
        jpatchline_dropwiretap(x);
        x->connected = 0;
        // The ends are told before the connection is removed, while the cord still holds its
        // outlet and inlet, but connected is already 0.
        if (x->box1 && x->box2) tell_ends(x, update_disconnected);
        // A disabled cord has nothing in the outlet to remove. The outlet is checked because its
        // box may have been freed before the cord.
        if (!x->disabled && liveobject_check(x->outlet)) outlet_rm(x->outlet, x->inlet);
        x->outlet = nullptr;
        x->inlet = nullptr;
    }
    jpatchline_changed(x);
    return ZOL_ERR_NONE;
}


// The ends checked before a cord is made: false when nothing is to be made.
bool ends_valid(t_object *box1, t_atom_long outletnum, t_object *box2, t_atom_long inletnum)
{
    // Numbers count from 0: on a box with 2 outlets, outletnum 1 passes, while 2 gives 2 < 3 and
    // is reported. A placeholder is left out because it can still grow.
    if (t_jbox *b = box_of(box1); b && !b->b_placeholder) {
        if (jbox_countoutlets(b) < outletnum + 1)
            object_error(box1, "%s",
                         str_tr("patchcord outlet out of range: deleting patchcord"));
    }
    // One end is enough, which makes a pending cord. Each box given needs a number of 0 or more;
    // with neither box there is nothing to make.
    if (box1) return outletnum >= 0 && (!box2 || inletnum >= 0);
    return box2 && inletnum >= 0;
}

}  // namespace

void *jpatchline_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The arguments come in two forms. Two atoms with an object second are a patcher and a saved
    // entry; anything else is read as patcher, source box, outlet, destination box, inlet. Three
    // atoms give a cord with only a source, while nothing and -1 for the source give one with only
    // a destination.
    if (ac < 1 || !av) return nullptr;
    auto *patcher = atom_gettype(&av[0]) == atomtype_obj
                        ? static_cast<t_object *>(atom_getobj(&av[0]))
                        : nullptr;
    const uint64_t epoch = liveobject_epoch();  // read before the check it dates
    t_jpatcher *p = jpatcher_record(patcher);
    if (!p) {
        error("jpatchline_new: missing patcher");
        return nullptr;
    }
    t_object *box1 = nullptr;
    t_object *box2 = nullptr;
    t_atom_long outletnum = -1;
    t_atom_long inletnum = -1;
    t_dictionary *d = nullptr;
    if (ac == 2 && atom_gettype(&av[1]) == atomtype_obj) {
        auto *o = static_cast<t_object *>(atom_getobj(&av[1]));
        static t_symbol *const dictionary_class = gensym("dictionary");
        // The atom may hold any pointer, so it is checked to be live and a dictionary before the
        // cast.
        if (!o || !liveobject_check(o) || !object_classname_compare(o, dictionary_class))
            return nullptr;
        d = reinterpret_cast<t_dictionary *>(o);
        if (!jpatchline_readends(p, d, &box1, &outletnum, &box2, &inletnum))
            return nullptr;
    } else {
        // An end given must name a box; one left out (fewer atoms, or nothing and -1) stays -1.
        const bool sourceLeftOut = ac >= 5 && atom_getlong(&av[2]) == -1 &&
                                   (atom_gettype(&av[1]) == atomtype_nothing ||
                                    (atom_gettype(&av[1]) == atomtype_obj && !atom_getobj(&av[1])));
        if (ac >= 3 && !sourceLeftOut) {
            box1 = jpatchline_resolvebox(p, &av[1]);
            if (!box1) return nullptr;
            outletnum = atom_getlong(&av[2]);
        }
        const bool destinationLeftOut = ac >= 5 && atom_getlong(&av[4]) == -1 &&
                                        (atom_gettype(&av[3]) == atomtype_nothing ||
                                         (atom_gettype(&av[3]) == atomtype_obj &&
                                          !atom_getobj(&av[3])));
        if (ac >= 5 && !destinationLeftOut) {
            box2 = jpatchline_resolvebox(p, &av[3]);
            if (!box2) return nullptr;
            inletnum = atom_getlong(&av[4]);
        }
    }
    if (!ends_valid(box1, outletnum, box2, inletnum)) return nullptr;
    // One cord per connection: a repeated one is refused quietly.
    if (box1 && box2 && jpatcher_index_findcord(p, box1, outletnum, box2, inletnum))
        return nullptr;
    auto *x = static_cast<t_jpatchline *>(object_alloc(cord_class));
    if (!x) return nullptr;
    x->patcher = patcher;
    x->ownerepoch = epoch;
    // -1 is what order_index gives for a cord without a live connection. connect replaces it once
    // the cord is joined.
    x->lastorder = -1;
    x->box1 = box1;
    x->outletnum = outletnum;
    x->box2 = box2;
    x->inletnum = inletnum;
    if (box1 && box2) {
        // Connecting finds the outlet and inlet, and silences the outlet once it is joined.
        if (complete(x, nullptr, 0) != ZOL_ERR_NONE) {
            // listed is still 0, so cord_free sends no "free" notification and doesn't touch the
            // index.
            object_free(x);
            return nullptr;
        }
    } else {
        // A pending cord stores the let of the end it has; the other lookup gives null. connected
        // stays 0, so jpatchline_get_outlet and jpatchline_get_receiver still answer null for it.
        x->outlet = find_outlet(x);
        x->inlet = find_inlet(x);
        set_silent(x);
    }
    // Each end found is a key of the entry: one holding nothing else has no settings to read.
    if (d && dictionary_getentrycount(d) > (box1 ? 1 : 0) + (box2 ? 1 : 0))
        jpatchline_readsettings(x, d);
    jpatchline_choosepaint(x);
    if (jpatcher_index_addcord(p, &x->ob, x->box1, x->outletnum, x->box2, x->inletnum) !=
        ZOL_ERR_NONE) {
        // By now a cord with two ends is connected, so cord_free disconnects it and its ends hear
        // that too.
        object_free(x);
        return nullptr;
    }
    // From here on the patcher knows the cord: rekey may store its key, and cord_free must tell
    // the views and take it out of the index.
    x->listed = 1;
    x->keyed = box1 && box2 ? 1 : 0;
    if (d) jpatchline_readwatchpoint(x, d);
    static t_symbol *const newobject = gensym("newobject");  // told of every cord made
    jpatcher_tellline(p, &x->ob, newobject);
    return x;
}

namespace {

// Runs in order of dependence. Animation, probe and wiretap stop first, then the connection goes
// while the ends are still stored, then the views and the index are told, and memory is released
// last. It also serves cords that were never connected or listed, so each step tests for what it
// undoes.
void cord_free(t_jpatchline *x) noexcept
{
    if (x->extras) x->extras->animationms = 0.0;
    // Takes the cord out of the animator's entries, so no later frame is meant for a cord that is
    // gone.
    jpatchline_removeanimation(x);
    if (x->outlet && liveobject_check(x->outlet)) outlet_eventprobe_setlistener(x->outlet, nullptr);
    if (x->connected && x->box1 && x->box2 && x->probing) object_method(&x->ob, gensym("endprobe"));
    jpatchline_dropwiretap(x);
    if (x->connected && x->box1 && x->box2) disconnect(x);
    static t_symbol *const free_kind = gensym("free");  // told of every cord freed
    t_jpatcher *p = owner(x);
    if (x->listed) jpatcher_tellline(p, &x->ob, free_kind);
    // While the patcher is freeing its boxes, or is itself gone, the index is left alone.
    if (x->listed && p && !p->freeingboxes) {
        // Noted before unkey, which clears the flag. It picks the call below: a cord whose key was
        // just dropped needs only to be forgotten, one without a key goes through
        // jpatcher_forgetcord.
        const bool keyed = x->keyed != 0;  // then its key leaves the index here
        unkey(x);
        if (keyed) jpatcher_forgetunkeyedcord(x->patcher, &x->ob);
        else jpatcher_forgetcord(x->patcher, &x->ob);
    }
    x->listed = 0;
    jpatchline_discardpath(x);
    if (x->points) sysmem_freeptr(x->points);
    x->points = nullptr;
    if (t_jpatchline_extras *extras = x->extras) {
        x->extras = nullptr;
        sysmem_freeptr(extras);
    }
}

t_atom_long cord_completeconnection(t_jpatchline *x, t_object *box, t_atom_long number) noexcept
{
    return complete(x, box, number);
}

// The style layer's protocol for an attribute without a style record: the name comes first
// (the cord's one such attribute is its colour).
t_atom_long cord_defaultattr(t_jpatchline *x, t_symbol *) noexcept
{
    // 1 while the cord shows the patcher's colour, 0 once it has its own.
    return x->owncolor ? 0 : 1;
}

void *cord_setdefaultattr(t_jpatchline *x, t_symbol *, t_atom_long flag,
                          t_atom_long redraw) noexcept
{
    // Only the step from default to own copies the colour. A cord that already has its own keeps
    // it, and going back to default leaves the stored colour unused.
    if (!flag && !x->owncolor) {
        // Its own colour from now on is the one it showed: the patcher's.
        t_jpatchline_extras *extras = jpatchline_extras(x);
        if (!extras) return nullptr;
        jpatchline_patchercolor(x, extras->color);
    }
    x->owncolor = flag ? 0 : 1;
    if (redraw) jpatchline_changed(x);
    return nullptr;
}

// Brings the cord's number back in line after its box gained or lost lets. The let is matched by
// pointer, not by number: if a box loses its first outlet, a cord on outlet 2 finds its outlet at
// 1 and takes that number. If it isn't found, the number and key stay as they were.
t_zol_err update_number(t_jpatchline *x, bool inlet, int32_t redraw)
{
    const char *missing = inlet ? "jpatchline_updateinletnum: inlet not found"
                                : "jpatchline_updateoutletnum: outlet not found";
    t_jbox *b = box_of(inlet ? x->box2 : x->box1);
    void *wanted = inlet ? x->inlet : static_cast<void *>(x->outlet);
    if (!b || !wanted) {
        object_error(&x->ob, "%s", missing);
        return ZOL_ERR_GENERIC;
    }
    int32_t count = inlet ? jbox_countinlets(b) : jbox_countoutlets(b);
    for (int32_t i = 0; i < count; ++i) {
        void *let = inlet ? jbox_getinlet(b, i) : jbox_getoutlet(b, i);
        if (let != wanted) continue;
        // The old key goes before the number changes and the new one is stored after; the index
        // finds a cord by its number, so the two must agree.
        unkey(x);
        if (inlet) x->inletnum = i;
        else x->outletnum = i;
        rekey(x);
        if (redraw) jpatchline_changed(x);
        return ZOL_ERR_NONE;
    }
    object_error(&x->ob, "%s", missing);
    return ZOL_ERR_GENERIC;
}

}  // namespace

// The gate for the public functions below that take a t_object: anything that isn't a live cord
// becomes null, and each of them then gives its own neutral answer.
t_jpatchline *jpatchline_record(void *x) noexcept
{
    return jpatchline_is(static_cast<t_object *>(x)) ? static_cast<t_jpatchline *>(x) : nullptr;
}

// Made on first need and zeroed, so a plain cord carries no extras. The result is null if memory
// runs out, and callers must test for it. cord_free releases the block.
t_jpatchline_extras *jpatchline_extras(t_jpatchline *x) noexcept
{
    if (!x->extras) {
        x->extras = reinterpret_cast<t_jpatchline_extras *>(
            sysmem_newptrclear(static_cast<t_ptr_size>(sizeof(t_jpatchline_extras))));
    }
    return x->extras;
}

double jpatchline_straightthresh(const t_jpatchline *x) noexcept
{
    constexpr double default_threshold = 6.0;
    return x->extras && x->extras->ownthresh ? x->extras->straightthresh : default_threshold;
}

void jpatchline_notify(t_jpatchline *x, const char *kind) noexcept
{
    jpatcher_tellline(owner(x), &x->ob, gensym(kind));
}

// Call after any change to a cord's shape or state. The cached path is dropped before the views
// are told, so a view that asks for it at once doesn't get the old one.
void jpatchline_changed(t_jpatchline *x) noexcept
{
    jpatchline_discardpath(x);
    static t_symbol *const linechanged = gensym("linechanged");  // several times per cord made
    jpatcher_tellline(owner(x), &x->ob, linechanged);
}

// Fills color with four values, whatever happens. Later sources win: first the fallback, then the
// patcher's default, then an attribute the patcher has of its own. In the last two an alpha of 0
// means not set, so a default of 1, 0, 0, 0 still gives the fallback grey.
void jpatchline_patchercolor(t_jpatchline *x, double *color) noexcept
{
    // Until the patcher has its styled "patchlinecolor", its default cord colour stands in.
    static const double fallback[4] = {0.8, 0.8, 0.8, 0.9};
    for (int i = 0; i < 4; ++i) color[i] = fallback[i];
    t_jpatcher *p = owner(x);
    if (!p) return;
    if (p->default_plcolor.alpha != 0.0) {
        color[0] = p->default_plcolor.red;
        color[1] = p->default_plcolor.green;
        color[2] = p->default_plcolor.blue;
        color[3] = p->default_plcolor.alpha;
    }
    static t_symbol *const patchlinecolor = gensym("patchlinecolor");  // asked by every cord made
    // The owner found the patcher live: its attribute is found without asking again.
    t_object *attribute = attr_find(&p->ob, patchlinecolor);
    if (!attribute) return;
    // The class's own attribute reads default_plcolor, taken above: only a patcher with an
    // attribute of its own is asked for the value.
    if (attribute == class_attr_get(object_class_of(&p->ob), patchlinecolor)) return;
    // Read into four atoms here, as every cord made asks; a getter that wants more room
    // is asked again for a block of its own.
    t_atom held[4];
    int32_t ac = 4;
    t_atom *av = held;
    if (object_attr_getvalueof(x->patcher, patchlinecolor, &ac, &av) != ZOL_ERR_NONE) {
        if (av && av != held) sysmem_freeptr(av);
        ac = 0;
        av = nullptr;
        if (object_attr_getvalueof(x->patcher, patchlinecolor, &ac, &av) != ZOL_ERR_NONE)
            return;
    }
    // A patcher colour never set (all zero, as before object defaults) keeps the fallback.
    if (ac >= 4 && atom_getfloat(&av[3]) != 0.0)
        for (int32_t i = 0; i < 4; ++i) color[i] = atom_getfloat(&av[i]);
    // Only a block the getter allocated is freed; held lives on the stack.
    if (av && av != held) sysmem_freeptr(av);
}

t_zol_err jpatchline_setdisabled(t_jpatchline *x, int32_t on) noexcept
{
    char value = on ? 1 : 0;
    // Setting the same state again does nothing. Without this, enabling an enabled cord would add
    // its connection to the outlet a second time.
    if (value == x->disabled) return ZOL_ERR_NONE;
    x->disabled = value;
    if (value) {
        // Only the kernel connection goes. outlet and inlet stay stored and connected stays 1, so
        // enabling takes the next branch instead of connecting anew.
        if (x->outlet && x->inlet) outlet_rm(x->outlet, x->inlet);
    } else if (x->outlet && x->inlet) {
        outlet_add(x->outlet, x->inlet);
        outlet_sortconnections(x->outlet);
        jpatchline_rewatch(x);
    } else {
        // Reached when an outlet or inlet is missing. For a pending cord connect stops at its
        // first test and the cord stays pending.
        connect(x);
    }
    if (t_outlet *outlet = find_outlet(x)) outlet_notify(outlet);
    jpatchline_changed(x);
    return ZOL_ERR_NONE;
}

t_zol_err jpatchline_setcolor(t_jpatchline *x, int32_t ac, t_atom *av) noexcept
{
    if (ac < 3 || !av) return ZOL_ERR_GENERIC;
    double patcher[4];
    jpatchline_patchercolor(x, patcher);
    double color[4];
    bool own = false;
    for (int32_t i = 0; i < 4; ++i) {
        // With three atoms alpha becomes 1. Under a patcher colour of 0.8, 0.8, 0.8, 0.9, three
        // atoms of 0.8 therefore differ in alpha and make the cord's own colour.
        color[i] = i < ac ? atom_getfloat(&av[i]) : 1.0;
        if (color[i] != patcher[i]) own = true;
    }
    // A cord in the patcher's colour makes no extras for it.
    t_jpatchline_extras *extras = own ? jpatchline_extras(x) : x->extras;
    if (own && !extras) return ZOL_ERR_OUT_OF_MEMORY;
    // Extras that exist already take the colour even when it equals the patcher's, but owncolor
    // then says it isn't used.
    if (extras) std::copy(color, color + 4, extras->color);
    x->owncolor = own ? 1 : 0;
    jpatchline_notify(x, "color");
    return ZOL_ERR_NONE;
}

void jpatchline_sethidden(t_jpatchline *x, int32_t on) noexcept
{
    x->hidden = on ? 1 : 0;
    jpatchline_notify(x, "hidden");
}

void jpatchline_initclass(void) noexcept
{
    // A second call returns here, so the class is registered once.
    if (cord_class) return;
    t_class *c = class_new("jpatchline", as_method(jpatchline_new), as_method(cord_free),
                           sizeof(t_jpatchline), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jpatchline_addattributes(c);
    jpatchline_addfilemethods(c);
    jpatchline_addgeometrymethods(c);
    jpatchline_addroutemethods(c);
    jpatchline_addpathmethods(c);
    jpatchline_addpaintmethods(c);
    jpatchline_addanimationmethods(c);
    jpatchline_addprobemethods(c);
    jpatchline_addwatchmethods(c);
    class_addmethod(c, as_method(cord_completeconnection), "completeconnection", ZOL_ARG_OBJ,
                    ZOL_ARG_LONG, 0);
    class_addcodemethod(c, as_method(cord_defaultattr), "defaultattr");
    class_addcodemethod(c, as_method(cord_setdefaultattr), "setdefaultattr");
    class_register(gensym("nobox"), c);
    for (const char *name : {"watchpoint_id", "watchpoint_flags", "destination",
                             "default_plcolor", "default_sigplcolor", "default_matrixplcolor",
                             "default_multichannelplcolor", "patchlineupdate",
                             "watchpoint_gotmessage"})
        gensym(name);
    // Set last, after all methods are added and the class is registered.
    cord_class = c;
}

int32_t jpatchline_is(t_object *x) noexcept
{
    // The live check comes before object_class, which would otherwise read the memory of a freed
    // object.
    return cord_class && x && liveobject_check(x) && object_class(x) == cord_class ? 1 : 0;
}

t_jpatchline_place *jpatchline_place(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    return x ? &x->place : nullptr;
}

// Called ahead of freeing a cord, with steps in rising order. Each step reads only what the one
// before asked the cache for: the record itself, then what it points to, then what those boxes
// hold. It changes nothing, so leaving it out costs only time.
void jpatchline_prefetchfree(t_object *cord, int32_t step) noexcept
{
    if (step == 0) {
        // Nothing read: the record may not be in the cache yet.
        const auto *bytes = reinterpret_cast<const char *>(cord);
        for (size_t at = 0; at < sizeof(t_jpatchline); at += 64) __builtin_prefetch(bytes + at);
        // Covers a record that doesn't start on a 64-byte boundary. For example, 100 bytes
        // starting 40 into a line reach a third line that steps of 64 miss.
        __builtin_prefetch(bytes + sizeof(t_jpatchline) - 1);
        return;
    }
    t_jpatchline *x = jpatchline_record(cord);
    if (!x) return;
    if (step == 1) {
        for (const void *p : {static_cast<const void *>(x->box1),
                              static_cast<const void *>(x->box2),
                              static_cast<const void *>(x->outlet), static_cast<const void *>(x->inlet)}) {
            if (p) __builtin_prefetch(p);
        }
        linklist_prefetchelement(x->place.element, 0);
        obex_prefetch(&x->ob, 0);
        return;
    }
    obex_prefetch(&x->ob, 1);
    for (t_object *box : {x->box1, x->box2}) {
        t_object *held = box ? jbox_get_object(box) : nullptr;
        // A box that holds itself was already asked for in step 1.
        if (held && held != box) __builtin_prefetch(held);
    }
    linklist_prefetchelement(x->place.element, 1);
}

t_object *jpatchline_ofplace(t_jpatchline_place *place) noexcept
{
    // The reverse of jpatchline_place: steps back from the member to the cord around it. Nothing
    // is checked, so place must lie inside a t_jpatchline.
    return &reinterpret_cast<t_jpatchline *>(reinterpret_cast<char *>(place) -
                                             offsetof(t_jpatchline, place))->ob;
}

t_object *jpatchline_box1_of(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    return x ? x->box1 : nullptr;
}

t_object *jpatchline_box2_of(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    return x ? x->box2 : nullptr;
}

int32_t jpatchline_getends(t_object *cord, t_object **box1, t_atom_long *outletnum,
                           t_object **box2, t_atom_long *inletnum) noexcept
{
    // All four results are written even when cord isn't one; they are then null and -1. A pending
    // cord returns 1 with those same values for its missing end.
    t_jpatchline *x = jpatchline_record(cord);
    *box1 = x ? x->box1 : nullptr;
    *outletnum = x ? x->outletnum : -1;
    *box2 = x ? x->box2 : nullptr;
    *inletnum = x ? x->inletnum : -1;
    return x ? 1 : 0;
}

t_atom_long jpatchline_outletnum_of(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    return x ? x->outletnum : -1;
}

t_atom_long jpatchline_inletnum_of(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    return x ? x->inletnum : -1;
}

t_outlet *jpatchline_get_outlet(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    // A disabled cord still answers with its outlet, since disabling leaves connected at 1.
    return x && x->connected ? x->outlet : nullptr;
}

void *jpatchline_get_receiver(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    return x && x->connected ? x->inlet : nullptr;
}

void jpatchline_set_outletnum(t_object *cord, t_atom_long n) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    if (!x) return;
    // Changes the number and its key only. The kernel connection isn't moved and the views aren't
    // told.
    unkey(x);
    x->outletnum = n;
    rekey(x);
}

int32_t jpatchline_get_include(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    return x ? x->include : 0;
}

void jpatchline_set_include(t_object *cord, int32_t on) noexcept
{
    if (t_jpatchline *x = jpatchline_record(cord)) x->include = on;
}

int32_t jpatchline_midpointcount(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    return x && x->points ? x->points->count : 0;
}

t_zol_err jpatchline_completeconnection(t_object *cord, t_object *box,
                                        t_atom_long number) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    if (!x) return ZOL_ERR_INVALID_PTR;
    return complete(x, box, number);
}

void jpatchline_disconnect(t_object *cord) noexcept
{
    if (t_jpatchline *x = jpatchline_record(cord)) disconnect(x);
}

t_zol_err jpatchline_updateinletnum(t_object *cord, int32_t redraw) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    if (!x) return ZOL_ERR_INVALID_PTR;
    return update_number(x, true, redraw);
}

t_zol_err jpatchline_updateoutletnum(t_object *cord, int32_t redraw) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    if (!x) return ZOL_ERR_INVALID_PTR;
    return update_number(x, false, redraw);
}

int32_t jpatchline_orderindex(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    return x ? order_index(x) : -1;
}

void jpatchline_orderreport(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    if (!x) return;
    int32_t order = jpatchline_orderindex(cord);
    if (order == x->lastorder) return;
    // Stored before the ends are told, so an end that asks for a report from within its method
    // finds no change and isn't called again.
    x->lastorder = order;
    tell_ends(x, update_order);
}

// Returns a new dictionary that passes to the caller, or null if cord isn't one.
// jpatchline_setsettings reads the same three keys.
t_dictionary *jpatchline_getsettings(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    t_dictionary *d = x ? dictionary_new() : nullptr;
    if (!d) return nullptr;
    // The colour is written only when it is the cord's own, so a cord given these settings
    // otherwise goes on following its patcher. owncolor is set only after extras exist, which
    // makes the read below valid.
    if (x->owncolor) {
        t_atom color[4];
        for (int32_t i = 0; i < 4; ++i) atom_setfloat(&color[i], x->extras->color[i]);
        dictionary_appendatoms(d, gensym("patchlinecolor"), 4, color);
    }
    dictionary_appendlong(d, gensym("disabled"), x->disabled);
    dictionary_appendlong(d, gensym("hidden"), x->hidden);
    return d;
}

// A key that is missing leaves that setting as it is. Each value goes through its setter, so the
// views are notified and a disabled cord really leaves its outlet.
void jpatchline_setsettings(t_object *cord, t_dictionary *d) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    if (!x || !d) return;
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Read for every cord of every document: the keys are interned once.
    static t_symbol *const patchlinecolor = gensym("patchlinecolor");
    static t_symbol *const hidden = gensym("hidden");
    static t_symbol *const disabled = gensym("disabled");
    if (dictionary_getatoms(d, patchlinecolor, &ac, &av) == ZOL_ERR_NONE)
        jpatchline_setcolor(x, ac, av);
    t_atom_long value = 0;
    if (dictionary_getlong(d, hidden, &value) == ZOL_ERR_NONE)
        jpatchline_sethidden(x, value != 0);
    if (dictionary_getlong(d, disabled, &value) == ZOL_ERR_NONE)
        jpatchline_setdisabled(x, value != 0);
}

// The length given to the cord's last wiggle, 0 if it had none. cord_free clears it first, so a
// cord being freed also answers 0.
double jpatchline_animationtime(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    return x && x->extras ? x->extras->animationms : 0.0;
}

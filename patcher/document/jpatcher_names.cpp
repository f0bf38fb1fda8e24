// SPDX-License-Identifier: GPL-3.0-or-later
/* What a patcher keeps besides its boxes: the objects that follow its boxes' scripting names,
   the collective it was loaded from, the running of "zol:" links in its documents, the
   notices of the edit controller's transactions, the progress shown in its views, and the
   swapping of its box and cord lists. A kept collective has a use count; the last patcher to
   let it go frees it, or, when the collective has a delayed-free clock, only re-arms that
   clock. Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/queries/jpatcher_boxpath_internal.h"
#include "patcher/document/jpatcher_record.h"

#include "app/shell/receiver/receiver_links.h"
#include "kernel/data/containers/linklist_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_jbox.h"

namespace {

constexpr double collective_grace = 60000.0;  // ms a collective outlives its last patcher

// Appending sends nothing to the follower: names already in use are not reported to it, only names
// set or unset from now on.
void *patcher_addpvar(t_jpatcher *x, t_object *follower) noexcept
{
    if (x->pvars && follower) linklist_append(x->pvars, follower);
    return nullptr;
}

void *patcher_deletepvar(t_jpatcher *x, t_object *follower) noexcept
{
    // Chucking takes the follower out of the list without freeing it, as the list only refers to
    // it.
    if (x->pvars && follower) linklist_chuckobject(x->pvars, follower);
    return nullptr;
}

void *patcher_setclass(t_jpatcher *x) noexcept
{
    jpatcher_setabstraction(&x->ob, 1);
    return nullptr;
}

void *patcher_clearclass(t_jpatcher *x) noexcept
{
    jpatcher_setabstraction(&x->ob, 0);
    return nullptr;
}

void *patcher_setcoll(t_jpatcher *x, t_object *collective) noexcept
{
    jpatcher_keepcollective(&x->ob, collective);
    return nullptr;
}

// Keeps the collective, then shows the patcher. With flag set, the window is first given its
// "noclose" flag and "exec" makes that take effect, both before "vis". Whatever the flag, noedit
// is set at the end.
void *patcher_frontcoll(t_jpatcher *x, t_object *collective, t_ptr_int flag) noexcept
{
    jpatcher_keepcollective(&x->ob, collective);
    if (flag) {
        t_atom atoms[2];
        atom_setsym(&atoms[0], gensym("flags"));
        atom_setsym(&atoms[1], gensym("noclose"));
        // zgetfn answers null without an error when the message has no method, so a patcher class
        // lacking it is passed over.
        if (zgetfn(&x->ob, gensym("window")))
            object_method_typed(x, gensym("window"), 2, atoms, nullptr);
        // The first atom is used again. The second still holds "noclose", but the count of 1
        // passed below keeps it out of the message.
        atom_setsym(&atoms[0], gensym("exec"));
        if (zgetfn(&x->ob, gensym("window")))
            object_method_typed(x, gensym("window"), 1, atoms, nullptr);
    }
    if (zgetfn(&x->ob, gensym("vis"))) object_method(x, gensym("vis"));
    x->noedit = 1;
    return nullptr;
}

t_zol_err collective_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Only an object atom is taken. An empty value or a number is an error and leaves the kept
    // collective alone, while an object atom holding null passes and makes the patcher let its
    // collective go.
    if (ac < 1 || !av || atom_gettype(av) != atomtype_obj) return ZOL_ERR_GENERIC;
    jpatcher_keepcollective(&x->ob, static_cast<t_object *>(atom_getobj(av)));
    return ZOL_ERR_NONE;
}

t_zol_err collective_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    // Without a collective the caller still gets one atom, an object atom holding null.
    atom_setobj(*av, x->collective);
    return ZOL_ERR_NONE;
}

void *patcher_startprogress(t_jpatcher *x, t_ptr_int a, t_ptr_int b) noexcept
{
    // The step answers false for every view, so the walk does not stop early and a view without
    // the method does not keep the next ones from being told.
    jpatcher_list_each(x->viewlist, [&](t_object *view) {
        if (zgetfn(view, gensym("startprogress")))
            object_method(view, gensym("startprogress"), reinterpret_cast<void *>(a),
                          reinterpret_cast<void *>(b));
        return false;
    });
    return nullptr;
}

void *patcher_stopprogress(t_jpatcher *x, t_ptr_int a) noexcept
{
    jpatcher_list_each(x->viewlist, [&](t_object *view) {
        if (zgetfn(view, gensym("stopprogress")))
            object_method(view, gensym("stopprogress"), reinterpret_cast<void *>(a));
        return false;
    });
    return nullptr;
}

t_clock *free_clock_of(t_object *collective)
{
    // Null means the collective has no delayed free, and the use count alone then decides when it
    // is freed.
    return static_cast<t_clock *>(object_attr_getobj(collective, gensym("freeclock")));
}

// A given object is the only one told; with null, the notice goes to every view of the patcher
// instead.
void transaction_notice(t_object *patcher, t_object *object, const char *notice)
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    if (object) {
        object_notify(object, gensym(notice), nullptr);
        return;
    }
    jpatcher_list_each(x->viewlist, [&](t_object *view) {
        object_notify(view, gensym(notice), nullptr);
        return false;
    });
}

}  // namespace

// Lets the former collective go before taking the new one. A collective already held by one
// patcher goes from a count of 1 to 2 here, and needs two releases to come back to 0.
void jpatcher_keepcollective(t_object *patcher, t_object *collective) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    jpatcher_releasecollective(patcher);
    // The release above has already run, so a null or dead collective leaves the patcher with
    // none. The check also comes before the attribute calls, which would read freed memory through
    // a dead pointer.
    if (!collective || !liveobject_check(collective)) return;
    x->collective = collective;
    t_symbol *usecount = gensym("usecount");
    object_attr_setlong(collective, usecount, object_attr_getlong(collective, usecount) + 1);
    // A patcher that let this collective go earlier may have left the clock running; stopping it
    // keeps the collective from being freed while in use again.
    if (t_clock *clock = free_clock_of(collective)) clock_unset(clock);
}

// Gives back one use. With no collective held it does nothing, so calling it twice in a row lowers
// the count once.
void jpatcher_releasecollective(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->collective) return;
    t_object *collective = x->collective;
    // Cleared before the collective can be freed, so the record does not point to freed memory and
    // a call made during the free returns early.
    x->collective = nullptr;
    // The collective may have been freed elsewhere meanwhile; then there is no count left to
    // lower.
    if (!liveobject_check(collective)) return;
    t_symbol *usecount = gensym("usecount");
    t_atom_long count = object_attr_getlong(collective, usecount) - 1;
    object_attr_setlong(collective, usecount, count);
    // A clock is started over with the full 60000 ms and nothing is freed in this call. Without a
    // clock, two patchers bring the count from 2 to 1, then to 0, and the second release frees.
    if (t_clock *clock = free_clock_of(collective)) clock_fdelay(clock, collective_grace);
    else if (count <= 0) object_free(collective);
}

t_zol_err jpatcher_runlink(const char *text) noexcept
{
    return receiver_runlink(text);
}

void jpatcher_notify_begintransaction(t_object *patcher, t_object *object) noexcept
{
    transaction_notice(patcher, object, "begintransaction");
}

void jpatcher_notify_endtransaction(t_object *patcher, t_object *object) noexcept
{
    transaction_notice(patcher, object, "endtransaction");
}

t_zol_err jpatcher_swaplinelist(t_object *patcher, t_linklist *list) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !list) return ZOL_ERR_INVALID_PTR;
    // Chucking frees the old list but not the cords in it, so cords that also stand in the new
    // list stay valid. The patcher takes over the list it is given.
    if (x->cordlist) linklist_chuck(x->cordlist);
    x->cordlist = list;
    // Must follow the change of cordlist: from here on cords are found by walking the list the
    // record points to.
    jpatcher_index_cordlistswapped(x);
    return ZOL_ERR_NONE;
}

t_zol_err jpatcher_swapboxlist(t_object *patcher, t_linklist *list) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !list) return ZOL_ERR_INVALID_PTR;
    if (x->boxlist) linklist_chuck(x->boxlist);
    x->boxlist = list;
    linklist_keyobjects(list);
    return ZOL_ERR_NONE;
}

void jpatcher_names_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_addpvar), "addpvar");
    class_addcodemethod(c, as_method(patcher_deletepvar), "deletepvar");
    class_addcodemethod(c, as_method(patcher_setclass), "setclass");
    class_addcodemethod(c, as_method(patcher_clearclass), "clearclass");
    class_addcodemethod(c, as_method(patcher_setcoll), "setcoll");
    class_addcodemethod(c, as_method(patcher_frontcoll), "frontcoll");
    class_addcodemethod(c, as_method(patcher_startprogress), "startprogress");
    class_addcodemethod(c, as_method(patcher_stopprogress), "stopprogress");
    // Both accessors are given, so setting the attribute goes through the use count instead of
    // writing the field.
    class_addattr(c, attribute_new("collective", gensym("object"), 0, as_method(collective_get),
                                   as_method(collective_set)));
}

void jpatcher_pvars_varnameset(t_object *patcher, t_symbol *name) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !name) return;
    // Looked up now: the box may have lost the name or gone since the change was noticed.
    if (t_object *box = jpatcher_namedbox(patcher, name)) {
        // Followers are bound to the object inside the box, or to the box itself when it holds
        // none.
        t_object *object = jbox_get_object(box);
        static t_symbol *const bind = gensym("bind");
        // The list and its size are read again each turn, since a bind method may add or remove
        // followers and a size kept from before could run past the end.
        for (t_atom_long i = 0; x->pvars && i < linklist_getsize(x->pvars); ++i) {
            auto *follower = static_cast<t_object *>(linklist_getindex(x->pvars, i));
            if (follower && zgetfn(follower, bind))
                object_method(follower, bind, name, object ? object : box);
        }
    }
    // Sent even when no box has the name any more; in that case no follower was bound.
    object_notify(x, gensym("varname_set"), name);
}

// The name is enough for unbinding, so no box is looked up and this works after the box is gone.
// Unlike the setting of a name, it sends no notice from the patcher.
void jpatcher_pvars_varnameunset(t_object *patcher, t_symbol *name) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !name) return;
    static t_symbol *const unbind = gensym("unbind");
    for (t_atom_long i = 0; x->pvars && i < linklist_getsize(x->pvars); ++i) {
        auto *follower = static_cast<t_object *>(linklist_getindex(x->pvars, i));
        if (follower && zgetfn(follower, unbind)) object_method(follower, unbind, name);
    }
}

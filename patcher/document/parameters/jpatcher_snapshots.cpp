// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher as something a snapshot captures and restores: its name, its snapshot list, the
   payload it gives (the values of its own parameter hub) and what restoring one does (the hub
   takes the values back, each boxed child named in the payload restores its own part, then
   the patcher's clients and its boxes hear that the restore is over, and "snapshotvalid" turns
   1 once the main thread is done with it). Without a hub of its own a patcher gives no payload.
   Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_sched.h"

namespace {

// Looks in this patcher alone and does not climb to the hub holder, so a sub-patcher that relies
// on an outer hub gets null here.
t_object *own_hub(t_jpatcher *x)
{
    t_object *hub = nullptr;
    if (object_obex_lookup(&x->ob, gensym("_parameter_hub"), &hub) != ZOL_ERR_NONE || !hub ||
        !liveobject_check(hub))
        return nullptr;
    return hub;
}

t_symbol *name_of(t_jpatcher *x)
{
    return x->name ? x->name : gensym("");
}

void *patcher_snapshotname(t_jpatcher *x) noexcept
{
    return name_of(x);
}

// The patcher's snapshot files come from a patcher of its name.
void *patcher_getsearchdata(t_jpatcher *x, t_symbol **name, t_symbol **origin, t_symbol **type,
                            t_symbol **subtype) noexcept
{
    if (name) *name = nullptr;
    if (origin) *origin = name_of(x);
    if (type) *type = gensym("patcher");
    if (subtype) *subtype = nullptr;
    return nullptr;
}

/* The snapshot messages the panel, the menu and other senders address to the patcher go on to
   its snapshot list. */

t_object *list_of(t_jpatcher *x)
{
    // Asks for the list to be created, so even a query such as "getnumsnapshots" can bring one
    // into being. It is still null when the parameter layer gave no hook, hence the test in each
    // caller.
    return jpatcher_snapshotlist(&x->ob, 1);
}

// One handler serves all the messages registered with it below: s carries the message name on, so
// the list tells them apart. The list's result is dropped.
void patcher_tolist_typed(t_jpatcher *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (t_object *list = list_of(x)) object_method_typed(list, s, ac, av, nullptr);
}

void patcher_setsnapshotname(t_jpatcher *x, t_atom_long index, t_symbol *name) noexcept
{
    // The index is widened to pointer size before it travels as a method argument, so the list's
    // method reads back a full-width integer.
    if (t_object *list = list_of(x))
        object_method(list, gensym("setsnapshotname"), reinterpret_cast<void *>(static_cast<t_ptr_int>(index)), name);
}

void patcher_movesnapshot(t_jpatcher *x, t_atom_long from, t_atom_long to) noexcept
{
    if (t_object *list = list_of(x))
        object_method(list, gensym("movesnapshot"), reinterpret_cast<void *>(static_cast<t_ptr_int>(from)),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(to)));
}

// Each forwarder passes three pointer-wide arguments and hands back the list's answer, or null
// without a list. A message that needs a fourth argument cannot use this shape.
#define PATCHER_TOLIST(fn, message)                                                   \
    void *fn(t_jpatcher *x, void *a, void *b, void *c) noexcept                       \
    {                                                                                 \
        t_object *list = list_of(x);                                                  \
        return list ? object_method(list, gensym(message), a, b, c) : nullptr;        \
    }
// Every name made here also needs its row in the table of jpatcher_snapshots_addmethods, or the
// patcher will not answer the message.
PATCHER_TOLIST(patcher_getnumsnapshots, "getnumsnapshots")
PATCHER_TOLIST(patcher_getcurrentsnapshot, "getcurrentsnapshot")
PATCHER_TOLIST(patcher_setcurrentsnapshot, "setcurrentsnapshot")
PATCHER_TOLIST(patcher_restoreenabled, "restoreenabled")
PATCHER_TOLIST(patcher_getsnapshotname, "getsnapshotname")
PATCHER_TOLIST(patcher_getembedsnapshot, "getembedsnapshot")
PATCHER_TOLIST(patcher_setembedsnapshot, "setembedsnapshot")
PATCHER_TOLIST(patcher_proposename, "proposename")
PATCHER_TOLIST(patcher_applysnapshot, "applysnapshot")
PATCHER_TOLIST(patcher_snapshotlist, "snapshotlist")
PATCHER_TOLIST(patcher_updatefilesnapshots, "updatefilesnapshots")
PATCHER_TOLIST(patcher_devalidatesnapshot, "devalidatesnapshot")
PATCHER_TOLIST(patcher_getfileinfo, "getfileinfo")
#undef PATCHER_TOLIST

void *patcher_getsnapshotlist(t_jpatcher *x) noexcept
{
    return list_of(x);
}

// The return value is null in every case; success shows only in *payload. Callers must test that,
// because classname, kind and name are already filled in when the allocation below fails.
void *patcher_createsnapshotpayload(t_jpatcher *x, t_symbol **classname, t_symbol **kind,
                                    t_symbol **name, t_dictionary **payload) noexcept
{
    if (payload) *payload = nullptr;
    t_object *hub = own_hub(x);
    // Leaves the three names untouched, unlike the allocation failure further down.
    if (!hub || !payload) return nullptr;
    if (classname) *classname = gensym("patcher");
    if (kind) *kind = gensym("Undefined");
    if (name) *name = name_of(x);
    t_dictionary *d = dictionary_new();
    t_dictionary *values = dictionary_new();
    if (!d || !values) {
        // Either of the two may have been made, so each is tested and freed by itself.
        if (d) object_free(d);
        if (values) object_free(values);
        return nullptr;
    }
    // A hub without this method still leads to a payload, with an empty "valuedictionary".
    if (zgetfn(hub, gensym("getvaluedictionary")))
        object_method(hub, gensym("getvaluedictionary"), values);
    // From here values hangs inside d and is not freed separately; the caller receives the one
    // outer dictionary. patcher_applysnapshotpayload reads the values back under the same key.
    dictionary_appenddictionary(d, gensym("valuedictionary"), reinterpret_cast<t_object *>(values));
    *payload = d;
    return nullptr;
}

// Each child part names its box by path; a path that leads nowhere is passed over.
void apply_children(t_jpatcher *x, t_dictionary *children)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys(children, &count, &keys) != ZOL_ERR_NONE) return;
    static t_symbol *const boxpath = gensym("boxpath");
    static t_symbol *const applysnapshot = gensym("applysnapshot");
    // The keys serve only to reach the entries; the box is found by the "boxpath" inside each
    // part. An entry that is no dictionary or has no path is skipped without stopping the others.
    for (int32_t i = 0; i < count; ++i) {
        t_object *child = nullptr;
        t_symbol *path = nullptr;
        if (!dictionary_entryisdictionary(children, keys[i]) ||
            dictionary_getdictionary(children, keys[i], &child) != ZOL_ERR_NONE || !child)
            continue;
        auto *part = reinterpret_cast<t_dictionary *>(child);
        if (dictionary_getsym(part, boxpath, &path) != ZOL_ERR_NONE || !path) continue;
        t_object *box = jpatcher_resolvebox_boxpath(&x->ob, path);
        if (!box) continue;
        // The object in the box is preferred and the box itself is the fallback. When that object
        // is a patcher, its "applysnapshot" goes on to its own snapshot list.
        t_object *target = jbox_get_object(box);
        if (!target) target = box;
        if (zgetfn(target, applysnapshot)) object_method(target, applysnapshot, part);
    }
    dictionary_freekeys(children, count, keys);
}

// The patcher's own boxes hear it, or, when a box does not answer, the object inside it.
void tell_boxes_restored(t_jpatcher *x)
{
    // Only one of the pair is told: a box that has the method keeps the message from its inner
    // object. Boxes inside sub-patchers are not visited from here.
    static t_symbol *const restored = gensym("aftersnapshotrestore");
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        if (zgetfn(box, restored)) {
            object_method(box, restored);
        } else if (t_object *inside = jbox_get_object(box)) {
            // An object that is its own box has already been asked above, so it is not asked
            // again.
            if (inside != box && zgetfn(inside, restored)) object_method(inside, restored);
        }
        return false;
    });
}

// Has the argument list defer_low calls with; only the patcher is used.
void mark_valid(t_jpatcher *x, t_symbol *, int16_t, t_atom *) noexcept
{
    static t_symbol *const valid = gensym("snapshotvalid");
    // The attribute is added to this one patcher at its first restore, starting at 0, and then set
    // to 1. Later restores find it and only set it.
    if (!object_attr_get(&x->ob, valid)) {
        t_atom zero;
        atom_setlong(&zero, 0);
        t_object *attribute = attribute_new_atoms("snapshotvalid", gensym("long"), 0, 1, &zero);
        if (!attribute || object_addattr(&x->ob, attribute) != ZOL_ERR_NONE) {
            // An attribute that could not be added still belongs to this function and has to be
            // freed; the patcher then stays without "snapshotvalid".
            if (attribute) object_free(attribute);
            return;
        }
    }
    object_attr_setlong(&x->ob, valid, 1);
}

// The order matters: the hub's values go in first, then the children's parts, so a child's part
// has the last word where both touch the same state. Clients and boxes are told only after that,
// and can read the restored values. A null payload restores nothing but still sends the notices
// and marks the patcher valid.
void *patcher_applysnapshotpayload(t_jpatcher *x, t_dictionary *payload) noexcept
{
    if (payload) {
        t_object *values = nullptr;
        t_object *hub = own_hub(x);
        // Without a hub, or with a hub that lacks the method, the values are skipped, yet the
        // child parts below are still applied.
        if (hub && dictionary_entryisdictionary(payload, gensym("valuedictionary")) &&
            dictionary_getdictionary(payload, gensym("valuedictionary"), &values) ==
                ZOL_ERR_NONE &&
            values && zgetfn(hub, gensym("setvaluedictionary")))
            object_method(hub, gensym("setvaluedictionary"), values);
        t_object *children = nullptr;
        if (dictionary_entryisdictionary(payload, gensym("childsnapshots")) &&
            dictionary_getdictionary(payload, gensym("childsnapshots"), &children) ==
                ZOL_ERR_NONE &&
            children)
            apply_children(x, reinterpret_cast<t_dictionary *>(children));
    }
    object_notify(x, gensym("aftersnapshotrestore"), nullptr);
    tell_boxes_restored(x);
    // Queued rather than called, so the attribute is not set until this function has returned and
    // the main thread reaches the entry in its queue.
    defer_low(x, as_method(mark_valid), nullptr, 0, nullptr);
    return nullptr;
}

}  // namespace

// Two kinds of registration are used: class_addcodemethod for messages called from code with raw
// pointer arguments, and class_addmethod with argument types for those that can arrive as atoms.
void jpatcher_snapshots_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_snapshotname), "snapshotname");
    class_addcodemethod(c, as_method(patcher_createsnapshotpayload), "createsnapshotpayload");
    class_addcodemethod(c, as_method(patcher_applysnapshotpayload), "applysnapshotpayload");
    class_addcodemethod(c, as_method(patcher_getsearchdata), "getsearchdata");
    class_addcodemethod(c, as_method(patcher_getsnapshotlist), "getsnapshotlist");
    // These take any list of atoms, matching patcher_tolist_typed, which leaves checking the
    // arguments to the list.
    for (const char *message : {"snapshot", "addsnapshot", "restore", "deletesnapshot", "exportsnapshot",
                                "importsnapshot", "exportallsnapshots", "importsnapshots"})
        class_addmethod(c, as_method(patcher_tolist_typed), message, ZOL_ARG_GIMME, 0);
    // The declared types must match the handler's parameters, here an integer and a symbol; the 0
    // ends the type list.
    class_addmethod(c, as_method(patcher_setsnapshotname), "setsnapshotname", ZOL_ARG_LONG, ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(patcher_movesnapshot), "movesnapshot", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    // The string here is what the patcher answers to, while the one given to PATCHER_TOLIST is
    // what the list is sent. They are the same in every row, and a renamed message has to change
    // in both places.
    const struct {
        const char *message;
        method m;
    } forwarded[] = {
        {"getnumsnapshots", as_method(patcher_getnumsnapshots)},
        {"getcurrentsnapshot", as_method(patcher_getcurrentsnapshot)},
        {"setcurrentsnapshot", as_method(patcher_setcurrentsnapshot)},
        {"restoreenabled", as_method(patcher_restoreenabled)},
        {"getsnapshotname", as_method(patcher_getsnapshotname)},
        {"getembedsnapshot", as_method(patcher_getembedsnapshot)},
        {"setembedsnapshot", as_method(patcher_setembedsnapshot)},
        {"proposename", as_method(patcher_proposename)},
        {"applysnapshot", as_method(patcher_applysnapshot)},
        {"snapshotlist", as_method(patcher_snapshotlist)},
        {"updatefilesnapshots", as_method(patcher_updatefilesnapshots)},
        {"devalidatesnapshot", as_method(patcher_devalidatesnapshot)},
        {"getfileinfo", as_method(patcher_getfileinfo)},
    };
    for (const auto &f : forwarded) class_addcodemethod(c, f.m, f.message);
}

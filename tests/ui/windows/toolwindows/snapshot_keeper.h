// SPDX-License-Identifier: GPL-3.0-or-later
/* What the snapshot tests share: an object that keeps snapshots as the panel and the menu box
   ask of one (a count, a current index, names, a proposed name, embed flags, the autosave
   attribute) and records every snapshot message it gets, with the event context current at
   that moment; and an owner that answers the autosave state messages. */
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"

namespace snapshot_keeper {

// One message as record saw it, kept in arrival order in Keeper::heard. Message and arguments are
// copies, so they can be read after the call has returned. The data pointer is only copied as a
// pointer: holding it keeps nothing alive, so it suits comparison with an expected object.
struct Heard {
    std::string message;
    std::vector<std::string> args;  // each atom as text: numbers as digits, symbols as they are
    int32_t kind = -1;              // the current event context's, -1 for none
    int32_t variant = -1;
    t_object *data = nullptr;
};

// Allocated by size through object_alloc, not with new, so no member initialisers or constructors
// run. That is why the fields are plain values and the list of messages is a pointer to a vector
// living in Made, which also gives each field its starting value.
struct Keeper {
    t_object ob;
    t_atom_long count;
    t_atom_long current;
    t_atom_long proposedFor;  // the index "proposename" was last asked with, -1 for never
    t_atom_long cansnap;      // answered to "cansnapshot"
    t_atom_long fileUpdates;  // times "updatefilesnapshots" came
    // With embedded at 5 (binary 101), getembed answers 1 for index 0, 0 for index 1 and 1 for
    // index 2.
    t_atom_long embedded;     // bit i: snapshot i embedded
    t_atom_long autosavesnapshot;
    t_atom_long snapshotvalid;
    t_atom_long nullNames;    // non-zero: "getsnapshotname" answers null
    t_atom_long fileFound;    // non-zero: "getfileinfo" finds a file
    std::vector<Heard> *heard;
};

// Floats go through std::to_string, which writes six decimals, so 0.5 is compared as "0.500000".
// An atom that is neither symbol nor float is read as an integer.
inline std::string text_of(const t_atom &a)
{
    if (atom_gettype(&a) == atomtype_sym) return atom_getsym(&a)->s_name;
    if (atom_gettype(&a) == atomtype_float) return std::to_string(atom_getfloat(&a));
    return std::to_string(atom_getlong(&a));
}

// The event context is read while the message is still being handled, since it may be gone once
// the sender returns. Without one, kind and variant stay -1 and data stays null.
inline void record(Keeper *x, const char *message, std::vector<std::string> args)
{
    Heard h{message, std::move(args)};
    if (t_eventcontext *c = eventcontext_get()) {
        h.kind = c->kind;
        h.variant = c->variant;
        h.data = c->data;
    }
    x->heard->push_back(h);
}

// One handler for several messages: the selector arrives in s and becomes the recorded name.
// Nothing else happens, so after "deletesnapshot" the count is still what the test set.
inline void *typed(Keeper *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    std::vector<std::string> args;
    for (int32_t i = 0; i < ac; ++i) args.push_back(text_of(av[i]));
    record(x, s->s_name, args);
    return nullptr;
}

// Carries an integer in the pointer-sized return value of a method. Widening to t_ptr_int first
// keeps the sign, so -1 comes back as -1; an answer of 0 is the same value as a null pointer.
inline void *answer(t_atom_long v)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(v));
}

// These three queries answer from their fields and do not call record, so they leave no entry in
// heard.
inline void *getnum(Keeper *x) noexcept { return answer(x->count); }
inline void *getcurrent(Keeper *x) noexcept { return answer(x->current); }
inline void *cansnapshot(Keeper *x) noexcept { return answer(x->cansnap); }
inline void *updatefiles(Keeper *x) noexcept
{
    ++x->fileUpdates;
    return nullptr;
}
// The index is not checked against count: with three snapshots, index 7 still gets "snap 7".
inline void *getname(Keeper *x, t_ptr_int i) noexcept
{
    if (x->nullNames) return nullptr;
    return gensym(("snap " + std::to_string(i)).c_str());
}
// The request is recorded whether or not a file is found. On the -1 answer name and path are left
// untouched; on the 0 answer both are written, so the caller must pass valid pointers for both.
inline void *getfileinfo(Keeper *x, t_ptr_int i, t_symbol **name, int16_t *path) noexcept
{
    record(x, "getfileinfo", {std::to_string(i)});
    if (!x->fileFound) return answer(-1);
    *name = gensym("kept.json");
    *path = 0;
    return answer(0);
}
// Only the last index is kept, so a test that expects several requests has to look at proposedFor
// after each.
inline void *proposename(Keeper *x, t_ptr_int i) noexcept
{
    x->proposedFor = i;
    return gensym(("proposed for " + std::to_string(i)).c_str());
}
// Recorded but not carried out: current keeps its value, and "getcurrentsnapshot" goes on
// answering the old index until the test changes the field.
inline void *setcurrent(Keeper *x, t_ptr_int i) noexcept
{
    record(x, "setcurrentsnapshot", {std::to_string(i)});
    return nullptr;
}
// The index must be at least 0 and smaller than the number of bits in t_atom_long, or the shift is
// undefined.
inline void *getembed(Keeper *x, t_ptr_int i) noexcept
{
    return answer((x->embedded >> i) & 1);
}
// Records index and flag, so embedding snapshot 2 is heard as "2", "1". The embedded bits do not
// change, and a following "getembedsnapshot" answers as before.
inline void *setembed(Keeper *x, t_ptr_int i, t_ptr_int on) noexcept
{
    record(x, "setembedsnapshot", {std::to_string(i), std::to_string(on)});
    return nullptr;
}

// The static local makes the class on the first call and hands the same one to later calls, so
// several keepers in one test program share a single registration.
inline t_class *keeper_class()
{
    static t_class *c = test_class_new("zp_sn_keeper", sizeof(Keeper), [](t_class *k) {
        // Handlers added with class_addcodemethod take their own C parameters, such as an index or
        // output pointers. Those bound to typed below take a selector and an atom list instead, so
        // a message must be registered in the form that matches its handler's signature.
        class_addcodemethod(k, as_method(getnum), "getnumsnapshots");
        class_addcodemethod(k, as_method(getcurrent), "getcurrentsnapshot");
        class_addcodemethod(k, as_method(cansnapshot), "cansnapshot");
        class_addcodemethod(k, as_method(updatefiles), "updatefilesnapshots");
        class_addcodemethod(k, as_method(getname), "getsnapshotname");
        class_addcodemethod(k, as_method(proposename), "proposename");
        class_addcodemethod(k, as_method(setcurrent), "setcurrentsnapshot");
        class_addcodemethod(k, as_method(getembed), "getembedsnapshot");
        class_addcodemethod(k, as_method(setembed), "setembedsnapshot");
        class_addcodemethod(k, as_method(getfileinfo), "getfileinfo");
        for (const char *m : {"addsnapshot", "restore", "snapshot", "deletesnapshot",
                              "exportsnapshot", "exportallsnapshots", "importsnapshots",
                              "setsnapshotname", "movesnapshot"})
            class_addmethod(k, as_method(typed), m, ZOL_ARG_GIMME, 0);
        // Both attributes are bound to the field's offset with no getter or setter of their own,
        // so a test can assign the field directly and readers of the attribute see that value.
        class_addattr(k, attr_offset_new("autosavesnapshot", gensym("long"), 0, nullptr,
                                         nullptr, offsetof(Keeper, autosavesnapshot)));
        class_addattr(k, attr_offset_new("snapshotvalid", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(Keeper, snapshotvalid)));
    });
    return c;
}

// A keeper of count snapshots, current one of them; freed with the holder.
struct Made {
    // The defaults give snapshots 0, 1 and 2 with the middle one current, so a mix-up with the
    // first or last index shows.
    explicit Made(t_atom_long count = 3, t_atom_long current = 1)
        : x(static_cast<Keeper *>(object_alloc(keeper_class())))
    {
        x->count = count;
        x->current = current;
        x->proposedFor = -1;
        x->cansnap = 1;
        x->fileUpdates = 0;
        x->embedded = 0;
        x->autosavesnapshot = 0;
        x->snapshotvalid = 1;
        x->nullNames = 0;
        x->fileFound = 0;
        x->heard = &heard;
    }
    // The body runs before the members are destroyed, so heard still exists while the object is
    // being freed.
    ~Made()
    {
        if (x) object_free(x);
    }
    // A copy would free the same object a second time, and the object would still record into the
    // first holder's vector.
    Made(const Made &) = delete;
    Made &operator=(const Made &) = delete;
    t_object *object() const { return &x->ob; }
    Keeper *operator->() const { return x; }
    // The messages heard of that name.
    std::vector<Heard> of(const char *message) const
    {
        std::vector<Heard> found;
        for (const Heard &h : heard)
            if (h.message == message) found.push_back(h);
        return found;
    }
    std::vector<Heard> heard;
    Keeper *x;
};

// An owner of autosave state: answers "getautosavesnapshotstate" and records the sets.
struct Owner {
    // Built like Keeper: sets points at the vector in MadeOwner, because the object itself is
    // allocated without constructors.
    t_object ob;
    t_atom_long state;
    t_atom_long asked;  // times the state was read
    std::vector<t_atom_long> *sets;
};

inline void *owner_get(Owner *x) noexcept
{
    ++x->asked;
    return answer(x->state);
}
// The value is added to sets but state is left alone, so a later "getautosavesnapshotstate" still
// answers the state the test chose. Repeated equal values are each kept, which lets a test count
// the sets.
inline void *owner_set(Owner *x, t_ptr_int v) noexcept
{
    x->sets->push_back(v);
    return nullptr;
}

inline t_class *owner_class()
{
    static t_class *c = test_class_new("zp_sn_owner", sizeof(Owner), [](t_class *k) {
        class_addcodemethod(k, as_method(owner_get), "getautosavesnapshotstate");
        class_addcodemethod(k, as_method(owner_set), "setautosavesnapshotstate");
    });
    return c;
}

// Must outlive every use of the object, which holds a pointer to this holder's sets.
struct MadeOwner {
    explicit MadeOwner(t_atom_long state = 0) : x(static_cast<Owner *>(object_alloc(owner_class())))
    {
        x->state = state;
        x->asked = 0;
        x->sets = &sets;
    }
    ~MadeOwner() { object_free(x); }
    MadeOwner(const MadeOwner &) = delete;
    MadeOwner &operator=(const MadeOwner &) = delete;
    t_object *object() const { return &x->ob; }
    Owner *operator->() const { return x; }
    std::vector<t_atom_long> sets;
    Owner *x;
};

// An interface file whose top toolbar holds the autosave check box.
inline const char *autosave_interface()
{
    // The parts are joined by id: the group names "zp_sn_top" as its top toolbar, that toolbar
    // lists "zp_sn_autosave", and the control of that id supplies the class name. Renaming one id
    // means renaming it wherever it is referred to.
    return R"({"interface": {
    "commands": [{"message": "sidebarpatchersnapshots", "label": "Patcher Snapshots"},
                 {"message": "titleenabler", "label": "Title"}],
    "controls": [{"id": "zp_sn_autosave", "classname": "toolbarautosavesnapshot", "length": 170}],
    "toolbars": [{"id": "zp_sn_top", "commands": ["zp_sn_autosave"]},
                 {"id": "zp_sn_bottom", "commands": []}],
    "toolbargroups": [{"id": "zp_sn_group", "toolbar": "zp_sn_bottom", "toptoolbar": "zp_sn_top"}],
    "colors": [
        {"id": "toolbar_background_active", "oncolor": [10, 20, 30, 255]},
        {"id": "toolbar_background_inactive", "oncolor": [40, 50, 60, 255]},
        {"id": "zolwindow_posttext", "oncolor": [250, 120, 0, 255]},
        {"id": "inspector_header_background", "oncolor": [200, 200, 200, 255]},
        {"id": "inspector_headerline", "oncolor": [150, 150, 150, 255]},
        {"id": "inspector_background", "oncolor": [250, 250, 250, 255]},
        {"id": "refbar_stripe2", "oncolor": [235, 235, 235, 255]},
        {"id": "inspector_selectedrow", "oncolor": [150, 190, 240, 255]}
    ]
}})";
}

}  // namespace snapshot_keeper

// SPDX-License-Identifier: GPL-3.0-or-later
/* What the files of the autostate module share: the object record, its restore list and the
   calls that bind, announce and read or write values by name. Main thread throughout. */
#pragma once

#include <cstdint>
#include <vector>

#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_inout.h"
#include "zol_object.h"
#include "zol_sched.h"

/* One saved value waiting to be applied: its storage is sized once, by the first message or
   the saved entry that makes it, and never grows. */
struct RestoreEntry {
    t_symbol *name;
    std::vector<t_atom> atoms;
    bool allocated;     // storage sized
    bool owns_objects;  // object atoms are clones this entry frees
};

/* The most atoms one saved value may hold; a larger total is refused as memory no allocation
   should be asked for on a message's word. */
constexpr long long AUTOSTATE_RESTORE_MAX = 1LL << 24;

struct t_autostate {
    t_object ob;
    void *obex;
    t_outlet *passout;      // outlet 2
    t_outlet *excludeout;   // outlet 1
    t_outlet *includeout;   // outlet 0
    t_hashtab *bound;       // bound name -> box (not owned)
    t_hashtab *excluded;    // name -> box of the exclude outlet's boxes
    t_hashtab *registry;    // the patcher's shared table, name -> owning autostate
    t_symbol *registry_name;
    t_symbol *name;
    t_object *patcher;
    t_object *box;
    char initialising;      // 1 until initialisation has run
    char autorestore;
    char autoname;
    char include_mode;
    char exclude_mode;
    char busy;              // set while this object writes the registry
    char dirty;
    char greedy;
    t_atombuf *args;
    t_qelem *init_qelem;
    char init_scheduled;
    std::vector<RestoreEntry> *restore;  // null when there is none
    t_qelem *include_qelem;
    t_qelem *exclude_qelem;
    t_symbol *dictionary_prefix;
    t_hashtab *dictionaries;  // names this object registered dictionaries under
};

/* Module-wide symbols, made by the entry point. */
struct AutostateSymbols {
    t_symbol *empty, *pattr, *pattrstorage, *outlet, *restore, *prestore, *varname_set,
        *varname_unset, *loadbang_pattr, *autostate_new, *notify_new, *notify_free, *getp, *getn,
        *top, *box, *nobox, *varname, *getvalueof, *dumpout, *entry_new, *entry_free, *free,
        *dictionary, *zolclass, *disconnect, *getnamedbox, *getboxnames, *firstobject,
        *nextobject, *firstline, *nextline, *box1, *box2, *outletnum, *inletnum, *object,
        *dirty, *name, *getassoc;
};
const AutostateSymbols &autostate_syms();

/* Set while the include path names a box, so the patcher's "varname_set" is ignored. */
extern int32_t autostate_naming;

/* Flags of what about an object can be bound; 0 when nothing. */
enum : int32_t { BINDABLE_VALUE = 0x1, BINDABLE_ATTRIBUTES = 0x10 };
int32_t autostate_bindable(t_object *object);

/* Boxes and names. */
t_object *autostate_box_object(t_object *box);  // null for a box that holds nothing
t_symbol *autostate_boxname(t_object *box);     // the empty symbol when none
t_symbol *autostate_classname(t_object *box);   // the class name of the held object or box
t_object *autostate_namedbox(t_object *patcher, t_symbol *name);
t_symbol *autostate_autoname_box(t_autostate *x, t_object *box);
void autostate_set_dirty(t_object *patcher);
bool autostate_name_matches(t_autostate *x, t_symbol *requested, t_symbol *current);
template <typename F> void autostate_each_box(t_object *patcher, F &&visit)
{
    const AutostateSymbols &k = autostate_syms();
    for (auto *box = static_cast<t_object *>(object_attr_getobj(patcher, k.firstobject)); box;
         box = static_cast<t_object *>(object_attr_getobj(box, k.nextobject))) {
        if (visit(box)) return;
    }
}

/* Names the box, joins the registry, binds, announces and applies saved values. */
void autostate_initialise(t_autostate *x);

/* Binding. */
void autostate_bind_all(t_autostate *x);
void autostate_include_evaluate(t_autostate *x);
void autostate_exclude_evaluate(t_autostate *x);
void autostate_unbind(t_autostate *x, t_symbol *name);  // attribute, table, registry, notify
void autostate_unbind_all(t_autostate *x);
bool autostate_connected(t_autostate *x, int32_t outlet);
bool autostate_feeds(t_autostate *x, int32_t outlet, t_object *object);
bool autostate_owned_elsewhere(t_autostate *x, t_symbol *name);
void autostate_bind_box(t_autostate *x, t_symbol *name, t_object *box, int32_t flags);
void autostate_include_qfn(t_autostate *x);
void autostate_exclude_qfn(t_autostate *x);
void autostate_attach_registry(t_autostate *x);
void autostate_patchlineupdate(t_autostate *x, t_object *line, t_atom_long kind,
                               t_object *source, t_atom_long outlet, t_object *destination,
                               t_atom_long inlet);
void autostate_notify(t_autostate *x, t_symbol *sender_name, t_symbol *message, void *sender,
                      void *data);

/* Values. */
t_zol_err autostate_getvalue(t_autostate *x, t_symbol *name, int32_t *ac, t_atom **av);
t_zol_err autostate_setvalue(t_autostate *x, t_symbol *name, int32_t ac, t_atom *av);
void autostate_add_value_attribute(t_autostate *x, t_symbol *name);
void autostate_add_box_attribute(t_autostate *x, t_symbol *name, t_object *attribute);
void autostate_remove_attribute(t_autostate *x, t_symbol *name);
void autostate_release_dictionaries(t_autostate *x);
void autostate_anything(t_autostate *x, t_symbol *s, int32_t ac, t_atom *av);
void autostate_getattributes(t_autostate *x);
void autostate_getstate(t_autostate *x);
t_atom_long autostate_ap_setvalueof(t_autostate *x, t_symbol *name, t_atom_long ac, t_atom *av);
t_atom_long autostate_ap_getvalueof(t_autostate *x, t_symbol *name, t_atom_long *ac,
                                    t_atom **av);
void autostate_appendtodictionary(t_autostate *x, t_dictionary *d);
void autostate_read_saved(t_autostate *x, t_dictionary *box_dictionary);
void autostate_apply_restore(t_autostate *x);
void autostate_prestore(t_autostate *x, int32_t ac, t_atom *av);
void autostate_free_restore(t_autostate *x);

/* Announcing to the state storages. */
constexpr int32_t AUTOSTATE_ANNOUNCE_MAX = 256;
void autostate_announce(t_autostate *x);
t_symbol *autostate_patcher_name(t_object *patcher, t_object **parent);

/* The helper class pattr_obex. */
void pattr_obex_initclass();

// SPDX-License-Identifier: GPL-3.0-or-later
/* Object defaults: stores of default values for chosen attributes of object classes (class
   "defaults"). One global store, bound to "defs", holds the user's defaults; a patcher or an
   object may keep a store of its own in its "defaults" entry. Every default is named
   "<class>_<attribute>"; its factory value is kept beside the current one. A change tells the
   store's clients "defaultvaluechanged" with a t_defaults_change, or, inside an update
   transaction, one "defaultupdatetransaction" at its end for all changes. Main thread. */
#pragma once

#include "app/prefs/defaults/defaults_attr.h"
#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* What a change notification carries. Atoms belong to the store and live until the
   notification returns. */
typedef struct defaults_change {
    t_object *store;
    int32_t oldcount;
    t_atom *oldatoms;
    t_symbol *attrname;
    t_symbol *classname;
    int32_t newcount;
    t_atom *newatoms;
    t_symbol *name; /* the default's name, "<class>_<attribute>" */
} t_defaults_change;

/* What the inspector shows of a default. */
typedef struct defaults_info {
    t_symbol *label;    /* translated; the empty symbol when none */
    t_symbol *style;    /* the empty symbol when none */
    t_symbol *category; /* the class name, "Patcher" for "jpatcher" */
    int32_t category_first; /* 1 for "Patcher" */
    int32_t islist;     /* the value is a list */
} t_defaults_info;

/* Registers the class "defaults" once. */
ZOL_INTERNAL void defaults_initclass(void) ZOL_NOEXCEPT;
/* A new empty store (freed with object_free), and the global one, made on first use. */
ZOL_INTERNAL t_object *defaults_new(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *defaults_store(void) ZOL_NOEXCEPT;

/* Makes (or remakes) the default of classname and attrname in store, with factory value
   count atoms (islist: a list, even of one atom). label null: none. */
ZOL_INTERNAL t_zol_err defaults_define(t_object *store, t_symbol *classname, t_symbol *attrname,
                                       const char *label, t_symbol *style, int32_t enumcount,
                                       const t_atom *enumvals, int32_t count,
                                       const t_atom *atoms, int32_t islist) ZOL_NOEXCEPT;
/* A class declaring the attribute attr (carrying "defaultname") of class classname: the
   global store takes its label, style and size, or makes a default from it. */
ZOL_INTERNAL void defaults_addclassattr(t_symbol *classname, t_object *attr) ZOL_NOEXCEPT;
/* The name of the default of classname and attrname in store, or null. */
ZOL_INTERNAL t_symbol *defaults_lookup(t_object *store, t_symbol *classname,
                                       t_symbol *attrname) ZOL_NOEXCEPT;
/* The presentation of the default name; ZOL_ERR_GENERIC when store has none. */
ZOL_INTERNAL t_zol_err defaults_getinfo(t_object *store, t_symbol *name,
                                        t_defaults_info *info) ZOL_NOEXCEPT;
/* Every default's name, those of the first category ("Patcher") first, then in the order they
   were made; *names is the caller's to free with sysmem_freeptr. */
ZOL_INTERNAL t_zol_err defaults_getnames(t_object *store, int32_t *count,
                                         t_symbol ***names) ZOL_NOEXCEPT;
/* The current value of the default name: a copy the caller frees with sysmem_freeptr. */
ZOL_INTERNAL t_zol_err defaults_getvalue(t_object *store, t_symbol *name, int32_t *count,
                                         t_atom **atoms) ZOL_NOEXCEPT;
/* Sets the default name: the clients hear of it, the global store is marked changed. A name
   no default has is kept as it is and written back, never applied. */
ZOL_INTERNAL t_zol_err defaults_setvalue(t_object *store, t_symbol *name, int32_t count,
                                         const t_atom *atoms) ZOL_NOEXCEPT;

/* Sets x's attribute to the change's new value when it still holds the old one (or the old
   one is empty); 1 when set. */
ZOL_INTERNAL int32_t defaults_attr_setifunchanged(t_object *x,
                                                  const t_defaults_change *change) ZOL_NOEXCEPT;
/* Update transactions: changes between begin and end reach the clients as one
   "defaultupdatetransaction" at the end; during it defaults_applypending applies every pending
   change of x's class to x (first old value to last new value). */
ZOL_INTERNAL void defaults_beginupdate(t_object *store) ZOL_NOEXCEPT;
ZOL_INTERNAL void defaults_endupdate(t_object *store) ZOL_NOEXCEPT;
ZOL_INTERNAL void defaults_applypending(t_object *store, t_object *x) ZOL_NOEXCEPT;

/* Puts store's values of the defaults of classname over d (a class prototype's copy): one
   atom as an atom, a list as an atom list, each under the attribute's name. */
ZOL_INTERNAL t_zol_err defaults_overprototype(t_object *store, t_symbol *classname,
                                              struct dictionary *d) ZOL_NOEXCEPT;

/* Nonzero when the global store changed since it was read or written. */
ZOL_INTERNAL int32_t defaults_changed(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void defaults_setchanged(int32_t changed) ZOL_NOEXCEPT;
/* The factory value of the default name (a copy the caller frees). */
ZOL_INTERNAL t_zol_err defaults_getfactory(t_object *store, t_symbol *name, int32_t *count,
                                           t_atom **atoms) ZOL_NOEXCEPT;
/* The names kept from a file that no default has; *names is the caller's to free. */
ZOL_INTERNAL t_zol_err defaults_getkept(t_object *store, int32_t *count,
                                        t_symbol ***names) ZOL_NOEXCEPT;
/* Loads every definitions file of the "default-definitions" folders into the global store. */
ZOL_INTERNAL void defaults_loaddefinitions(void) ZOL_NOEXCEPT;
/* Nonzero once the definitions were loaded into the global store; defaults_loaddefinitions
   sets it. */
ZOL_INTERNAL int32_t defaults_definitionsloaded(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void defaults_setdefinitionsloaded(void) ZOL_NOEXCEPT;
/* The folder settings files are kept in (looked up once); tests set it. */
ZOL_INTERNAL int16_t defaults_settingsfolder(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void defaults_setsettingsfolder(int16_t path) ZOL_NOEXCEPT;
/* Frees the global store, so the next use starts from nothing (tests). */
ZOL_INTERNAL void defaults_free(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

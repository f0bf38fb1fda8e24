// SPDX-License-Identifier: GPL-3.0-or-later
/* What the inspector's classes share across the process: class records, the maps from
   inspectees and holders to their inspectors, the lists of recently changed attributes and
   the four inspector preferences; beside it, the test of whether an attribute may be shown in
   an inspector, and the small class that lets a symbol be stored where an object must be.
   Made once, used and never freed, on the main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_attr.h"
#include "zol_fifo.h"
#include "zol_hashtab.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct inspector_shared {
    t_class *inspector_class;
    t_class *attreditor_class;
    t_class *controller_class;
    t_class *singleinspector_class;
    t_hashtab *singleinspectors;  /* inspectee -> its single inspector */
    t_class *symobj_class;
    t_hashtab *lastview_byclass;  /* class name -> name of the last view shown; plain data */
    t_object *windowcontroller;   /* the floating inspector window's controller */
    t_hashtab *holders;           /* window holder -> drawer controller */
    t_fifo *recent_boxattrs;      /* box attributes lately changed, most recent first */
    t_hashtab *recent_byclass;    /* class name -> fifo of its recently changed attributes */
} t_inspector_shared;

/* Capacities of the recent lists. */
#define ZOL_INSPECTOR_RECENT_BOX 4
#define ZOL_INSPECTOR_RECENT_CLASS 10

/* A symbol held as an object. */
typedef struct symobj {
    t_object ob;
    t_symbol *sym;
} t_symobj;

/* The shared state, made on first call (the maps, the symobj class and the recent lists; the
   classes and the window controller are filled in by their makers). */
ZOL_INTERNAL t_inspector_shared *inspector_shared(void) ZOL_NOEXCEPT;
/* The recent list of a class, made on first ask; null without a class name. */
ZOL_INTERNAL t_fifo *inspector_recent_forclass(t_symbol *classname) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symobj *symobj_new(t_symbol *sym) ZOL_NOEXCEPT;

/* The preferences' process-wide values, in getter and setter form: "inspectorwindow_rect"
   (four floats, all 0 at start), "inspector_tab" (-1), "inspector_showattrs" (0) and
   "inspector_showcolumnheader" (0). A getter fills or makes *av (the caller frees what it
   made); a setter takes what it is given that fits and ignores the rest. */
ZOL_INTERNAL t_zol_err inspector_pref_getrect(void *x, t_object *attr, int32_t *ac,
                                              t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err inspector_pref_setrect(void *x, t_object *attr, int32_t ac,
                                              t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err inspector_pref_gettab(void *x, t_object *attr, int32_t *ac,
                                             t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err inspector_pref_settab(void *x, t_object *attr, int32_t ac,
                                             t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err inspector_pref_getshowattrs(void *x, t_object *attr, int32_t *ac,
                                                   t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err inspector_pref_setshowattrs(void *x, t_object *attr, int32_t ac,
                                                   t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err inspector_pref_getshowcolumnheader(void *x, t_object *attr, int32_t *ac,
                                                          t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err inspector_pref_setshowcolumnheader(void *x, t_object *attr, int32_t ac,
                                                          t_atom *av) ZOL_NOEXCEPT;

/* 1 when x has the attribute, it answers "usercanget", is not an alias of another attribute
   and is neither "invisible" nor "dynamicattr"; else 0. */
ZOL_INTERNAL int32_t object_attr_isdisplayable(void *x, t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

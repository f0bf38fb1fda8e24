// SPDX-License-Identifier: GPL-3.0-or-later
/* The drag object's calls for the runtime and the user interface beyond the exported ones: the
   one process-wide drag, starting a drag with items, the text that carries the drag through the
   toolkit, drags made from files, colours and outside text, and the action list a drop target
   fills. Main thread. */
#pragma once

#include <cstddef>

#include "platform/internal_api.h"
#include "zol_jdrag.h"
#include "zol_jgraphics.h"

ZOL_EXTERN_C_BEGIN

/* Who frees an item's object when the drag is reset: 0 object_free, ITEM_BLOCK sysmem_freeptr,
   ITEM_KEPT (or ITEM_KEPT2) nobody. */
#define JDRAG_ITEM_FREE 0
#define JDRAG_ITEM_KEPT 1
#define JDRAG_ITEM_KEPT2 2
#define JDRAG_ITEM_BLOCK 4

/* The process-wide drag object, made at first need and kept for the life of the process. */
ZOL_INTERNAL t_object *jdrag_get(void) ZOL_NOEXCEPT;
/* A new drag: frees the items and actions (each item by its flags), clears key and
   "forcemenu"; the drop point and box location stay. */
ZOL_INTERNAL void jdrag_reset(t_object *drag) ZOL_NOEXCEPT;
ZOL_INTERNAL void jdrag_additem(t_object *drag, t_object *object, int32_t flags) ZOL_NOEXCEPT;
ZOL_INTERNAL void jdrag_addprojectitem(t_object *drag, t_object *object) ZOL_NOEXCEPT;
/* The drag's address as text (one shared buffer), the description of every toolkit drag that
   carries it; and back: null unless the text names a live drag object. */
ZOL_INTERNAL const char *jdrag_pointerstring(t_object *drag) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jdrag_frompointerstring(const char *text) ZOL_NOEXCEPT;
/* 1 when drag is a live drag object. */
ZOL_INTERNAL int32_t jdrag_isvalid(t_object *drag) ZOL_NOEXCEPT;
/* Actions: dropped and replaced by an empty list; appended with the per-item flag. */
ZOL_INTERNAL void jdrag_clearactions(t_object *drag) ZOL_NOEXCEPT;
/* Answers the action appended (the drag owns it), or null. */
ZOL_INTERNAL t_object *jdrag_add_flagged(t_object *drag, t_object *target, t_symbol *message,
                                         const char *description, void *data,
                                         int32_t peritem) ZOL_NOEXCEPT;
ZOL_INTERNAL void jdrag_add_peritem(t_object *drag, t_object *target, t_symbol *message,
                                    const char *description, void *data) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long jdrag_actioncount(t_object *drag) ZOL_NOEXCEPT;
/* Action index's message, description text, target and data; null past the end. */
ZOL_INTERNAL t_symbol *jdrag_actionmessage(t_object *drag, t_atom_long index) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *jdrag_actiondescription(t_object *drag,
                                                 t_atom_long index) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jdrag_actiontarget(t_object *drag, t_atom_long index) ZOL_NOEXCEPT;
ZOL_INTERNAL void *jdrag_actiondata(t_object *drag, t_atom_long index) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jdrag_actionperitem(t_object *drag, t_atom_long index) ZOL_NOEXCEPT;
/* The screen point the action menu opens at. */
ZOL_INTERNAL void jdrag_setglobalcoords(t_object *drag, int32_t x, int32_t y) ZOL_NOEXCEPT;
ZOL_INTERNAL void jdrag_getglobalcoords(t_object *drag, int32_t *x, int32_t *y) ZOL_NOEXCEPT;
ZOL_INTERNAL void jdrag_setforcemenu(t_object *drag, int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jdrag_getforcemenu(t_object *drag) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *jdrag_getkey(t_object *drag) ZOL_NOEXCEPT;
ZOL_INTERNAL void jdrag_setkey(t_object *drag, t_symbol *key) ZOL_NOEXCEPT;
/* The box location set by a handler for the next box, consumed by it. */
ZOL_INTERNAL t_object *jdrag_takeboxlocation(t_object *drag) ZOL_NOEXCEPT;
/* 1 while a box made now is selected with the drop ("selectdropped"). */
ZOL_INTERNAL int32_t jdrag_getselectdropped(t_object *drag) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t *jdrag_selectdroppedfield(t_object *drag) ZOL_NOEXCEPT;
ZOL_INTERNAL void jdrag_setlocation(t_object *drag, double x, double y) ZOL_NOEXCEPT;
/* One symbol atom per item's name in a new block (sysmem_freeptr); null and 0 without items. */
ZOL_INTERNAL void jdrag_getitemnames(t_object *drag, t_atom_long *count,
                                     t_atom **atoms) ZOL_NOEXCEPT;
/* The name a dragged file becomes a box by: its file name, less a patcher document suffix. */
ZOL_INTERNAL t_symbol *jdrag_getitemname(t_object *drag, t_atom_long index) ZOL_NOEXCEPT;
/* Fills format (its "%s" conversions, at most two) with first and second into out, each "%"
   of theirs doubled: a description is used as a format again when the action menu shows it, so
   a name reads there as the text it is. 0, or -1 when format holds another conversion. */
ZOL_INTERNAL int32_t jdrag_filldescription(char *out, size_t size, const char *format,
                                           const char *first, const char *second) ZOL_NOEXCEPT;
/* 1 for a name given as a path (":", "./" or ".\\" first, or holding "/", ":" or "\\"). */
ZOL_INTERNAL int32_t jdrag_pathlike(const char *name) ZOL_NOEXCEPT;
/* Cuts, in place, the suffix of one of the eight patcher document types. */
ZOL_INTERNAL void jdrag_stripdocumentsuffix(char *name) ZOL_NOEXCEPT;
/* The 10 by 10 picture of action index's menu row, one reference for the caller: an action
   applying a colour shows its target's current value of the colour attribute its data names;
   any other a blank one. Null past the end. */
ZOL_INTERNAL t_jsurface *dropaction_makeicon(t_object *drag, t_atom_long index) ZOL_NOEXCEPT;
/* Which action a drop with several offers runs when the menu shows: the chooser gets the
   descriptions and answers an index, or -1 for none. Null: the popup menu. */
typedef int32_t (*t_jdrag_choose_fn)(int32_t count, const char *const *descriptions);
ZOL_INTERNAL void jdrag_setchooser(t_jdrag_choose_fn chooser) ZOL_NOEXCEPT;
/* What a drop with Alt held does first: the window layer brings the program's first window
   with a caption forward (set at its start-up); null does nothing. Answers the one before. */
typedef void (*t_jdrag_raise_fn)(void);
ZOL_INTERNAL t_jdrag_raise_fn jdrag_setraisewindow(t_jdrag_raise_fn raise) ZOL_NOEXCEPT;

/* Drags of outside content, kept while the same content is dragged. A colour drag (components
   0..1) and a text drag answer the description of the drag; jdrag_forfiles the drag for the
   paths, *isnew 1 when it was (re)started and so needs its file items. */
ZOL_INTERNAL const char *jdrag_startcolordrag(t_symbol *label, double r, double g, double b,
                                              double a) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *jdrag_starturldrag(const char *text) ZOL_NOEXCEPT;
/* "color: AARRGGBB" gives a colour drag, any other text a URL drag. */
ZOL_INTERNAL const char *jdrag_fromtext(const char *text) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jdrag_forfiles(const char *const *paths, int32_t count,
                                      int32_t *isnew) ZOL_NOEXCEPT;
/* A file item for a full path (role: the file's kind, else "folder" or "file"), appended to a
   new drag of jdrag_forfiles. */
ZOL_INTERNAL void jdrag_addfileitem(t_object *drag, const char *path) ZOL_NOEXCEPT;
/* On a file drop: an item whose file is found by its bare name in its own folder is renamed
   to that bare name. */
ZOL_INTERNAL void filedrag_conformname(t_object *item) ZOL_NOEXCEPT;
/* Collecting roles: asked with a target, the drag records each role the target tests and the
   handler it offers for it (first offer only), making no action. On (again) starts an empty
   record; off, or a reset, ends it. */
ZOL_INTERNAL void jdrag_collectroles(t_object *drag, int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jdrag_iscollectingroles(t_object *drag) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long jdrag_rolecount(t_object *drag) ZOL_NOEXCEPT;
/* Entry index: the role and its handler (null while none was offered); 0 past the end. */
ZOL_INTERNAL int32_t jdrag_getroleentry(t_object *drag, t_atom_long index, t_symbol **role,
                                        t_symbol **handler) ZOL_NOEXCEPT;
/* Registers the drag's classes ("jdrag", "dropaction", "dragitem"). */
ZOL_INTERNAL void jdrag_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

ZOL_EXTERN_C_BEGIN

/* The snippet library's part in drops onto a patcher, handed down by the browser layer at
   start-up; each entry may be null, which refuses (tests) or does nothing (insert, url). */
typedef struct jdrag_snippethooks {
    /* Whether the snippet the drag's first item names fits the patcher. */
    int32_t (*accepts)(t_object *patcher, t_object *drag);
    /* Whether item index is an address the library handles. */
    int32_t (*acceptsurl)(t_object *patcher, t_object *drag, t_atom_long index);
    /* Inserts the snippet named by text into the view's patcher. */
    void (*insert)(t_object *drag, t_object *view, const char *text);
    /* "drag_url": the library's handling of a dropped address. */
    void (*url)(t_object *patcher, t_object *drag, t_atom_long index, t_object *view);
} t_jdrag_snippethooks;
ZOL_INTERNAL void jdrag_setsnippethooks(const t_jdrag_snippethooks *hooks) ZOL_NOEXCEPT;
ZOL_INTERNAL const t_jdrag_snippethooks *jdrag_getsnippethooks(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The object list: an ordered array of objects, not owned, inspected and edited as one. It
   answers questions over all members (shared attributes, which member has one, one class or
   not) and applies attribute changes to all of them, directly or as one undoable step of an
   edit controller. Members may repeat; nothing keeps them alive: whoever holds the list
   removes a freed member (objectlist_remove) or drops the list. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct objectlist {
    t_object ob;
    int32_t count;
    t_object **members;  /* owned memory of exactly count entries; null when count is 0 */
} t_objectlist;

/* Makes the class once; the constructors call it. */
ZOL_INTERNAL void objectlist_initclass(void) ZOL_NOEXCEPT;
/* A list of count members copied from objects, or left zero for the caller to fill when
   objects is null; null when memory runs out. */
ZOL_INTERNAL t_objectlist *objectlist_new(int32_t count, t_object **objects) ZOL_NOEXCEPT;
/* flag 0: each member is an object atom's object (null for other atoms); flag 1: each atom's
   integer names an object by its address, taken only when it is a live object, else null. */
ZOL_INTERNAL t_objectlist *objectlist_new_fromatoms(int32_t ac, const t_atom *av,
                                                    int32_t flag) ZOL_NOEXCEPT;
ZOL_INTERNAL void objectlist_free(t_objectlist *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t objectlist_getcount(t_objectlist *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *objectlist_first(t_objectlist *x) ZOL_NOEXCEPT;
/* One object atom per member into *av (reused or made by atom_alloc_array). */
ZOL_INTERNAL t_zol_err objectlist_getatoms(t_objectlist *x, int32_t *ac,
                                           t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t objectlist_contains(t_objectlist *x, t_object *o) ZOL_NOEXCEPT;
/* Removes the last occurrence of o. */
ZOL_INTERNAL void objectlist_remove(t_objectlist *x, t_object *o) ZOL_NOEXCEPT;
/* A new list with each box that holds an object replaced by the object it holds. */
ZOL_INTERNAL t_objectlist *objectlist_held(t_objectlist *x) ZOL_NOEXCEPT;

ZOL_INTERNAL int32_t objectlist_equals(t_objectlist *x, t_objectlist *other) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t objectlist_equalsatoms(t_objectlist *x, int32_t ac,
                                            const t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t objectlist_equalsset(t_objectlist *x, int32_t count,
                                          t_object **objects) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t objectlist_equalsatomset(t_objectlist *x, int32_t ac,
                                              const t_atom *av) ZOL_NOEXCEPT;

ZOL_INTERNAL int32_t objectlist_sameclass(t_objectlist *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *objectlist_classname(t_objectlist *x) ZOL_NOEXCEPT;
/* Whether every (some) member's obex holds an entry "inheritab". */
ZOL_INTERNAL int32_t objectlist_allhaveentry(t_objectlist *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t objectlist_anyhasentry(t_objectlist *x) ZOL_NOEXCEPT;

/* Attribute questions; "may show" is object_attr_isdisplayable. */
ZOL_INTERNAL int32_t objectlist_hasattr(t_objectlist *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *objectlist_findattr(t_objectlist *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_objectlist *objectlist_filterbyattr(t_objectlist *x,
                                                   t_symbol *name) ZOL_NOEXCEPT;
/* The first member whose attribute is inherited from its style (never "style" or
   "parentstyle"); null when none. */
ZOL_INTERNAL t_object *objectlist_findenabledattr(t_objectlist *x, t_symbol *name) ZOL_NOEXCEPT;
/* The same under each member's style-map name for the attribute, which *mapped receives. */
ZOL_INTERNAL t_object *objectlist_findstyleattr(t_objectlist *x, t_symbol *name,
                                                t_symbol **mapped) ZOL_NOEXCEPT;
ZOL_INTERNAL t_objectlist *objectlist_filterbystyleattr(t_objectlist *x,
                                                        t_symbol *name) ZOL_NOEXCEPT;
/* The name arrays are sysmem_newptr memory the caller frees; null with count 0 for none. */
ZOL_INTERNAL void objectlist_sharedattrnames(t_objectlist *x, int32_t *count,
                                             t_symbol ***names) ZOL_NOEXCEPT;
ZOL_INTERNAL void objectlist_commonattrnames(t_objectlist *x, int32_t *count,
                                             t_symbol ***names) ZOL_NOEXCEPT;
ZOL_INTERNAL void objectlist_unionattrnames(t_objectlist *x, int32_t *count,
                                            t_symbol ***names) ZOL_NOEXCEPT;

/* Changes. Members that are not live objects are skipped. */
ZOL_INTERNAL void objectlist_notify(t_objectlist *x, t_symbol *message, void *data) ZOL_NOEXCEPT;
ZOL_INTERNAL void objectlist_attach(t_objectlist *x, t_object *client) ZOL_NOEXCEPT;
ZOL_INTERNAL void objectlist_detach(t_objectlist *x, t_object *client) ZOL_NOEXCEPT;
/* Reveals the first member in its patcher view and tinges all members there. */
ZOL_INTERNAL void objectlist_reveal(t_objectlist *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void objectlist_setattr(t_objectlist *x, t_symbol *name, int32_t ac,
                                     t_atom *av) ZOL_NOEXCEPT;
/* One undoable step of the controller over all members. */
ZOL_INTERNAL void objectlist_setattr_undoable(t_objectlist *x, t_symbol *name,
                                              t_object *controller, int32_t ac,
                                              t_atom *av) ZOL_NOEXCEPT;
/* For each member, one undoable step setting its style-map name for the attribute. */
ZOL_INTERNAL void objectlist_setstyleattr_undoable(t_objectlist *x, t_symbol *name,
                                                   t_object *controller, int32_t ac,
                                                   t_atom *av) ZOL_NOEXCEPT;
/* Re-sets every member's present value through the controller, one step per member, with the
   inherit state. */
ZOL_INTERNAL void objectlist_recordattrundo(t_objectlist *x, t_symbol *name,
                                            t_object *controller,
                                            t_atom_long inherit) ZOL_NOEXCEPT;
/* Every member shows its present state: patchers and boxes are redrawn. */
ZOL_INTERNAL void objectlist_refresh(t_objectlist *x) ZOL_NOEXCEPT;
/* Adds an instance attribute of the type to every member, set to the atoms; the first
   member's new attribute, or null. */
ZOL_INTERNAL t_object *objectlist_addinstanceattr(t_objectlist *x, t_symbol *name,
                                                  t_symbol *type, int32_t ac,
                                                  t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void objectlist_deleteattr(t_objectlist *x, t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

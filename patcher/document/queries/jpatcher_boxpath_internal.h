// SPDX-License-Identifier: GPL-3.0-or-later
/* Box lookups that the "script" message and the small patcher calls share with the box-path
   resolver: a box's name, the n-th box of a class, a box by its text, the patcher a box holds
   and the sending of atoms as one message. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_object.h"
#include "patcher/document/messages/jpatcher_small_internal.h"

ZOL_EXTERN_C_BEGIN

/* The patcher a box holds: its object when that is a patcher, else the object's first
   sub-patcher; null when none. */
ZOL_INTERNAL t_object *jpatcher_boxsubpatcher(t_object *box) ZOL_NOEXCEPT;
/* A box path's components (a leading colon puts "global" first) in a new null-terminated
   sysmem block the caller frees; null when the path breaks a bound. */
ZOL_INTERNAL t_symbol **jpatcher_splitboxpath(t_symbol *path) ZOL_NOEXCEPT;
/* The box one component names, by scripting name or box id; for "poly~" boxes a trailing ".n"
   names instance n, which goes to *instance (null otherwise). */
ZOL_INTERNAL t_object *jpatcher_findboxbypathpart(t_object *patcher, t_symbol *part,
                                                  t_object **instance) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatcher_findboxbyidpart(t_object *patcher, t_symbol *part,
                                                t_object **instance) ZOL_NOEXCEPT;
/* Walks split components from patcher: the box at the end, with *attribute set when the path
   ends in an attribute of the box before it and *holder the patcher holding the box (or the one
   a "parent" or lone global name ends in). */
ZOL_INTERNAL t_object *jpatcher_walkboxpath(t_object *patcher, t_symbol **components,
                                            t_symbol **attribute,
                                            t_object **holder) ZOL_NOEXCEPT;
/* The same walk by box ids: no "parent", "global" or attributes; the last component names a box
   by its id, or by the id before a ".n" suffix. */
ZOL_INTERNAL t_object *jpatcher_walkboxidpath(t_object *patcher,
                                              t_symbol **components) ZOL_NOEXCEPT;
/* The box scripting name name of patcher names, or null. */
ZOL_INTERNAL t_object *jpatcher_namedbox(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;
/* The atoms as one message to object: a lone number as "int" or "float", more atoms led by a
   number as "list", a leading symbol as the selector; a leading atom of any other type, or no
   atom, sends nothing. */
ZOL_INTERNAL void jpatcher_sendatoms(t_object *object, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
/* Gives the box the empty scripting name. */
ZOL_INTERNAL void jpatcher_clearvarname(t_object *box) ZOL_NOEXCEPT;
/* The name moves: a box that holds it already gets the empty name, then box gets it. */
ZOL_INTERNAL void jpatcher_renamebox(t_object *patcher, t_object *box,
                                     t_symbol *name) ZOL_NOEXCEPT;
/* The box's class name: its object's, or its own when it holds none. */
ZOL_INTERNAL t_symbol *jpatcher_boxclassname(t_object *box) ZOL_NOEXCEPT;
/* av[0] a class name (symbol or string object), av[1] n: the n-th box of that class (from 1,
   box-list order, this patcher only), or null. */
ZOL_INTERNAL t_object *jpatcher_findnthboxofclass(t_object *patcher, int32_t ac,
                                                  t_atom *av) ZOL_NOEXCEPT;
/* The first box whose class is av[0]'s name and whose box text is exactly the ac atoms. */
ZOL_INTERNAL t_object *jpatcher_findboxbytext(t_object *patcher, int32_t ac,
                                              t_atom *av) ZOL_NOEXCEPT;

/* The box dictionary an older box message (selector "newex", "newobj", ...) hands a class that
   is built from one, or null when the class is not; the caller frees it. */
ZOL_INTERNAL t_dictionary *jpatcher_boxmessagedictionary(t_object *patcher, t_symbol *selector,
                                                         int32_t ac, t_atom *av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* Small calls of the patcher's programming interface that the document's other files and the
   box code share: the box of an object, the boxes as atoms, box-id remapping, string order,
   styles that clash with registered ones, toolbar lists and the class update of every
   patcher. Main thread unless a call says otherwise. */
#pragma once

#include "platform/internal_api.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The box of an object (its "#B" entry), or null. */
ZOL_INTERNAL t_object *jpatcher_boxofobject(t_object *object) ZOL_NOEXCEPT;
/* 1 when the object's "box" attribute (for an object box without one, its inner object's)
   holds an object of class classname, else 0. */
ZOL_INTERNAL int32_t object_boxattr_isclass(t_object *object, t_symbol *classname) ZOL_NOEXCEPT;
/* The id-remap dictionary of a restore or paste: store newid under oldid (nothing when there is
   none); the entry for id, or id itself. */
ZOL_INTERNAL void jpatcher_setboxidremap(t_object *patcher, t_symbol *oldid,
                                         t_symbol *newid) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *jpatcher_remapboxid(t_object *patcher, t_symbol *id) ZOL_NOEXCEPT;
/* 1 when a sorts at or before b: bytes compared as signed values, then the shorter first. Any
   thread. */
ZOL_INTERNAL int32_t string_lessorequal(const char *a, const char *b) ZOL_NOEXCEPT;
/* "toolbaradditions" and "toolbarexclusions" of p appended to the patcher's lists. */
ZOL_INTERNAL void jpatcher_readtoolbarlists(t_object *patcher, t_dictionary *p) ZOL_NOEXCEPT;
/* Starts the loader's list of files being loaded afresh, then every patcher that answers
   "classupdate" gets it with filename. */
ZOL_INTERNAL void jpatcher_classupdate_all(t_symbol *filename) ZOL_NOEXCEPT;
/* Every cord of the patcher is told "linechanged". */
ZOL_INTERNAL void jpatcher_cordscolorchanged(t_object *patcher) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

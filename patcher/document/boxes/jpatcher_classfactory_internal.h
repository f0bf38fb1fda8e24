// SPDX-License-Identifier: GPL-3.0-or-later
/* The class factory of patchers of another class namespace ("dsp.qub", "vyx.qub") and the
   one slot where a factory leaves what it made. Main thread. */
#pragma once

#include "patcher/document/jpatcher_record.h"
#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Makes an object of a namespace's class: (namespace, class name, count, atoms). */
typedef void *(*t_classfactory_creator)(t_symbol *name_space, t_symbol *classname, int32_t ac,
                                        t_atom *av);

/* The object the latest factory call made, null when it made none; read it right after the
   call, the next one overwrites it. */
ZOL_INTERNAL extern t_object *classfactory_lastobject;

/* Registers the class "jpatcher_classfactory" in "nobox" once. */
ZOL_INTERNAL void jpatcher_classfactory_initclass(void) ZOL_NOEXCEPT;
/* A new factory for name_space; creator null makes objects with object_new_typed. Null when
   the class is missing. */
ZOL_INTERNAL void *jpatcher_classfactory_new(t_symbol *name_space,
                                             t_classfactory_creator creator) ZOL_NOEXCEPT;
/* The factory of name_space: the one registered for it in "jpatcher_classfactory", else the
   one registered as "jpatcher_classfactory" in name_space itself; null when there is none. */
ZOL_INTERNAL t_object *jpatcher_classfactory_find(t_symbol *name_space) ZOL_NOEXCEPT;
/* Where the text of a new object box of patcher goes: the object bound to "#N" for no patcher
   or a "box" patcher, else the one factory of the patcher's class namespace (made and
   registered on first use; null when it cannot be made). */
ZOL_INTERNAL t_object *jpatcher_get_classfactory(t_object *patcher) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

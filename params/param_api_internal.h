// SPDX-License-Identifier: GPL-3.0-or-later
/* Parameters by long name: the "param.api" box class and the box functions. Each answers -1
   or null, changing nothing, when the patcher has no hub or the name is no numeric, live
   parameter of it. Main thread. */
#pragma once

#include "params/param_hub_internal.h"
#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers "param.api" in "box" once. */
ZOL_INTERNAL void param_api_initclass(void) ZOL_NOEXCEPT;

/* The hub's "api_getinfo", "api_box_fromparamname" and "api_verify_paramname" through
   patcher's hub. */
ZOL_INTERNAL t_zol_err param_api_getinfo(t_object *patcher, t_symbol *name,
                                         t_param_info *info) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *param_api_box_fromparamname(t_object *patcher,
                                                   t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t param_api_verify_paramname(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;

/* A box's mappable record (Float, Int or Enum, not a placeholder): the box's own "_parameter"
   or its object's; null when none. context is any non-null object. */
ZOL_INTERNAL t_object *param_box_getparamobject(t_object *context, t_object *box) ZOL_NOEXCEPT;
/* The long name of a box's mappable record; null when it has none. */
ZOL_INTERNAL t_symbol *param_box_getlongname(t_object *context, t_object *box) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t param_box_hasparamobject(t_object *context, t_object *box) ZOL_NOEXCEPT;
/* 1: mappable and always a parameter; 3: mappable, parameter mode visible; 2: could become a
   parameter; 0: none of these. */
ZOL_INTERNAL int32_t param_box_mappingkind(t_object *context, t_object *box) ZOL_NOEXCEPT;
/* Whether a box may be mapped: not when its object's table holds "parameter_mappable" with a
   null value; yes with a mappable record; else, with include_unenabled, when its parameter
   mode is off and its class gives a range ("##parameter_hasminmax##"). */
ZOL_INTERNAL int32_t param_box_ismappable(t_object *context, t_object *box,
                                          int32_t include_unenabled) ZOL_NOEXCEPT;
/* The named parameter's value as one float atom (atom_alloc's rules for *ac and *av),
   normalised or in parameter units. */
ZOL_INTERNAL t_zol_err param_box_getvalue(t_object *patcher, t_symbol *name, int32_t *ac,
                                          t_atom **av, int32_t normalised) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err param_box_getvalue_normalized(t_object *patcher, t_symbol *name,
                                                     int32_t *ac, t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err param_box_getvalue_units(t_object *patcher, t_symbol *name, int32_t *ac,
                                                t_atom **av) ZOL_NOEXCEPT;
/* Sets the named parameter from the first atom; within 2^-23 of a whole number it is the
   whole number. */
ZOL_INTERNAL t_zol_err param_box_setvalue(t_object *patcher, t_symbol *name, int32_t ac,
                                          t_atom *av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The attributes of the parameter record and the rules of their setters: a type change
   reshapes range, enumeration, unit style and which of the owner's inspector attributes are
   enabled; ranges are clipped per type; names are joined from atoms; some attributes mirror to
   the owner or its value attribute. Main thread. */
#pragma once

#include "params/param_object_internal.h"

/* An attribute getter's answer of one number, in atoms allocated when the caller gave none. */
t_zol_err param_answer_long(int32_t *ac, t_atom **av, t_atom_long v) noexcept;
t_zol_err param_answer_float(int32_t *ac, t_atom **av, double v) noexcept;
/* Every field at its default, for owner. */
void param_object_setdefaults(t_param_object *x, t_object *owner) noexcept;
/* Adds the record's attributes, in declaration order. */
void param_object_addattributes(t_class *c) noexcept;
/* The owner's scripting name became name while the names are linked: the value attribute's
   long name (the record's own without one) follows it. */
void param_object_setlongname_linked(t_param_object *x, t_symbol *name) noexcept;
/* Keeps the owner's inspector attribute name's value in the overrides under the name without
   its leading underscore. */
void param_object_keepoverride(t_param_object *x, t_symbol *name) noexcept;

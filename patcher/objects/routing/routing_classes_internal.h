// SPDX-License-Identifier: GPL-3.0-or-later
/* The set-up routines of the classes that route and select messages, and of the small control
   classes. Main thread, once each, from the built-in class list. */
#pragma once

#include "platform/internal_api.h"
#include "zol_inout.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void route_setup(void) ZOL_NOEXCEPT;  // "route" ("routepass"), then "messfilt"
ZOL_INTERNAL void messfilt_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void select_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void gate_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void grab_setup(void) ZOL_NOEXCEPT;

/* The object maker's "select" and "sel": a select from the atoms. */
ZOL_INTERNAL void *select_make(t_symbol *s, int32_t ac, t_atom *av) ZOL_NOEXCEPT;

/* A message's atoms without their selector, sent as a message of their own: none is "bang", a
   leading symbol is the selector, one number is "int" or "float", more led by a number
   "list". */
ZOL_INTERNAL void outlet_stripped(t_outlet *out, int32_t ac, t_atom *av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

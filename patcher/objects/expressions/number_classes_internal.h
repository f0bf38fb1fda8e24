// SPDX-License-Identifier: GPL-3.0-or-later
/* The set-up routines of the number storage, conditional and random classes, and the object
   maker's entry for "float" and "f". Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void int_setup(void) ZOL_NOEXCEPT;  // also "i"
ZOL_INTERNAL void if_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void random_setup(void) ZOL_NOEXCEPT;

/* The maker's "float" and "f": a float box with the first atom (a number) as its value. The
   class is built the first time and kept for the process. */
ZOL_INTERNAL void *float_make(t_symbol *s, int32_t ac, t_atom *av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

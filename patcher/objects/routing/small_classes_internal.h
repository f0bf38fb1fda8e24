// SPDX-License-Identifier: GPL-3.0-or-later
/* The set-up routines of the small control classes, and the object maker's entries for the
   ones it makes by their older names. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void abs_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void accum_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void active_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void bag_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void bangbang_setup(void) ZOL_NOEXCEPT;  // also "b"
ZOL_INTERNAL void change_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void closebang_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void stripnote_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void switch_setup(void) ZOL_NOEXCEPT;

/* The maker's "stripnote", "swap" and "fswap". swap and fswap share one class, "swap", made
   the first time either is asked for and kept for the process. */
ZOL_INTERNAL void *stripnote_make(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void *swap_make(t_symbol *s, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void *fswap_make(t_symbol *s, int32_t ac, t_atom *av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

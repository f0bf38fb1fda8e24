// SPDX-License-Identifier: GPL-3.0-or-later
/* The snippet library's part in drops onto a patcher: whether a dragged snippet file suits the
   patcher (its snippet type against the patcher's class namespace) and inserting it at the
   drop point. Installed into the drag's hooks when the library loads. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 1 when the snippet file that item index names (a full path, or a name found by the search)
   is of the type the patcher's class namespace takes: none for "box" (or no namespace),
   "qubaudio" for "dsp.qub", "qubvyxel" for "vyx.qub". 0 for a file not found and for any other
   namespace. */
ZOL_INTERNAL int32_t snippetlibrary_accepts(t_object *patcher, t_object *drag,
                                            t_atom_long index) ZOL_NOEXCEPT;
/* Pastes the snippet file named by text into the view's patcher at the drop point, one step. */
ZOL_INTERNAL void snippetlibrary_insert(t_object *drag, t_object *view,
                                        const char *text) ZOL_NOEXCEPT;
/* Gives the drag its snippet hooks. Addresses are refused: no kind of address is the
   library's yet. */
ZOL_INTERNAL void snippetlibrary_installdraghooks(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

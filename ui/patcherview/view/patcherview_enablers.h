// SPDX-License-Identifier: GPL-3.0-or-later
/* The enablers of the view's parameter-mapping commands (patcherview_enablers_mapping.cpp),
   which the class's table of enablers (patcherview_enablers.cpp) hands out. Each is called as
   enabler(view, command name) and answers its state as a machine word. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/patcherview/view/patcherview_object.h"

/* "midimap" / "keymap": the check mark follows bit 0 / bit 1 of the mapping byte; always 1. */
ZOL_INTERNAL void *patcherview_enable_mapmode(PatcherView *x, t_symbol *command) ZOL_NOEXCEPT;
/* "enablemidimapping" / "enablekeymapping": one selected box that can be mapped. */
ZOL_INTERNAL void *patcherview_enable_mappingselection(PatcherView *x,
                                                       t_symbol *command) ZOL_NOEXCEPT;
/* "enableformapping": the text says what the command will do to the mapping context box; 1
   for a box of mapping kind 2 or 3. */
ZOL_INTERNAL void *patcherview_enable_formapping(PatcherView *x, t_symbol *command) ZOL_NOEXCEPT;
/* "deletemapping": the context box can be mapped and the mode's source maps to it. */
ZOL_INTERNAL void *patcherview_enable_deletemapping(PatcherView *x,
                                                    t_symbol *command) ZOL_NOEXCEPT;
/* The mapping kind of a box: 0 none, 2 a box whose parameter mode can be turned on, 3 a
   parameter whose "parameter_enable" shows (1, a parameter without it, is not told apart). The
   one test of "can be mapped" for the mapping commands and their enablers alike. */
ZOL_INTERNAL int32_t patcherview_mappingkind(t_object *box) ZOL_NOEXCEPT;

// SPDX-License-Identifier: GPL-3.0-or-later
/* Saving the window's document ("save") and saving it under a new name ("saveas"). Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/windows/frames/jwind_internal.h"

/* 0 when saved; the owner's "saveto" result or the save-as result otherwise. */
ZOL_INTERNAL t_atom_long jwind_save(t_jwind *x) ZOL_NOEXCEPT;
/* The owner's "saveto" result for the chosen name, -1 when the dialog was cancelled. */
ZOL_INTERNAL t_atom_long jwind_saveas(t_jwind *x) ZOL_NOEXCEPT;

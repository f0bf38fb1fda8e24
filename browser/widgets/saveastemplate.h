// SPDX-License-Identifier: GPL-3.0-or-later
/* The state of the dialog that saves a view's patcher as a template, "saveastemplatewindow"
   of "box": the name typed into its field, whether the template becomes its namespace's
   default, and the view it belongs to. A click outside it or on its save button ends it; at
   most one is open per view, kept in a process-wide table by view. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* Registers "saveastemplatewindow" and makes the table of open dialogs; once. */
ZOL_INTERNAL void saveastemplate_initclass(void) noexcept;
/* Fills a new dialog's fields and enters it in the table under view: its window (freed with
   it; may be null), the save button (whose release confirms) and the object answering
   "getvalueof" with the default-template choice. -2 for a null dialog or view, -3 when the
   view has one open already. */
ZOL_INTERNAL t_zol_err saveastemplate_attach(t_object *dialog, t_object *view, t_object *window,
                                             t_object *button, t_object *choice) noexcept;
/* The dialog open for view, or null. */
ZOL_INTERNAL t_object *saveastemplate_findbyview(t_object *view) noexcept;
/* Saves the view's patcher under the typed name (default flag as chosen) and asks the view to
   update its commands. */
ZOL_INTERNAL void saveastemplate_save(t_object *dialog) noexcept;

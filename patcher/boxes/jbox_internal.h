// SPDX-License-Identifier: GPL-3.0-or-later
/* What the patcher and later box classes use of the box code: start-up, the shared
   construction steps and the common attributes. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"

ZOL_EXTERN_C_BEGIN

/* Start-up: makes the box classes "newobj" and "juibogus" of "box". */
ZOL_INTERNAL void jbox_initclasses(void) ZOL_NOEXCEPT;
/* Adds the common box attributes and the four order messages to a box class. */
ZOL_INTERNAL void jbox_addattributes(t_class *c) ZOL_NOEXCEPT;
/* Takes the rectangles and flags of a new box from its dictionary (d may be null). */
ZOL_INTERNAL void jbox_initfromdictionary(t_jbox *x, t_object *patcher,
                                          t_dictionary *d) ZOL_NOEXCEPT;
/* Gives the box its id (the dictionary's when free, else a new one), puts it into its patcher
   and sets its scripting name. */
ZOL_INTERNAL void jbox_ready(t_jbox *x, t_dictionary *d) ZOL_NOEXCEPT;
/* Marks a box as standing for a class that could not be made. */
ZOL_INTERNAL void jbox_setplaceholder(t_object *box) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

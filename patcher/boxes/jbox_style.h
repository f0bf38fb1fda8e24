// SPDX-License-Identifier: GPL-3.0-or-later
/* The name of the style a box uses, for the document, which writes it with the box and gives a
   box the differences of a clashing definition of its style. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The name of the style box uses: read (the empty symbol when none) and set (empty: none). */
ZOL_INTERNAL t_symbol *jbox_get_style(t_object *box) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_set_style(t_object *box, t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* What the project class declares besides its methods and attributes: the "undocumented" mark
   on every message meant for other code, and the symbols the project code uses, interned once
   when the class is made. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Marks the class's messages for other code "undocumented"; run after they are all added. */
ZOL_INTERNAL void project_markmessages(t_class *c) ZOL_NOEXCEPT;
/* Interns the project code's symbols. */
ZOL_INTERNAL void project_internsymbols(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* A new patcher made from its namespace's default template, for the layers above that make
   patchers of their own (a project's new file). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A new patcher of the namespace loaded from its default template, or null. */
ZOL_INTERNAL t_object *templates_locate(t_symbol *name_space) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

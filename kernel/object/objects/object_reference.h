// SPDX-License-Identifier: GPL-3.0-or-later
/* The "object_reference" class: made with object_new(nobox, "object_reference", object). */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void object_reference_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The atom array's class set-up, run once by the kernel's start. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atomarray.h"

ZOL_EXTERN_C_BEGIN

/* Makes and registers the class "atomarray" in "nobox"; the class namespace table exists. */
ZOL_INTERNAL void atomarray_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

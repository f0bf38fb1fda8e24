// SPDX-License-Identifier: GPL-3.0-or-later
/* The object kernel's one-time initialisation, run early in start-up on the main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Makes the kernel's tables and classes in their fixed order; 0, or -1 when the namespace
   table cannot be made. A second call does nothing and returns 0. */
ZOL_INTERNAL t_zol_err obex_init(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

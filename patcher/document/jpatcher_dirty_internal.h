// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's "dirty" mark: set when its document has changes not yet saved. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Declares the attribute "dirty" (char) on the patcher class; main thread, at class set-up. */
ZOL_INTERNAL void jpatcher_dirty_addattr(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

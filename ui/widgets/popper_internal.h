// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's popup-presenter hooks, filled from a Popper. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Main thread; null when memory is short. */
ZOL_INTERNAL void *popup_new(t_object *owner) ZOL_NOEXCEPT;
/* Any thread. */
ZOL_INTERNAL void popup_post(void *presenter, t_object *owner, const char *text) ZOL_NOEXCEPT;
/* Main thread; null is ignored. */
ZOL_INTERNAL void popup_free(void *presenter) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

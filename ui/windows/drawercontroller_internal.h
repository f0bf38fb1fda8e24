// SPDX-License-Identifier: GPL-3.0-or-later
/* The side-drawer controller "drawercontroller" of "nobox", in its least form: made by a framed
   patcher view with the view as its one argument, it remembers the view until it is freed.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the class; a second call does nothing. */
ZOL_INTERNAL void drawercontroller_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view class "patcherview" of "nobox", in the least form the patcher needs until
   views draw: made with its patcher (and an owner when it lives inside one), it joins the
   patcher's views, keeps the view state the patcher reads and sets, and leaves with its
   patcher. A view made without an owner stands for a window of its own. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Start-up, main thread, once the patcher class exists. */
ZOL_INTERNAL void patcherview_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The About window: a small locked patcher built at run time from box texts, showing the
   version text and a button that copies the support information to the clipboard. One
   instance of the class "sysabout" owns it; closing the window frees the patcher, which the
   instance then forgets, and the next showing builds it again. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Shows the About window, building its patcher when there is none. Nothing is shown or
   posted when the patcher cannot be made. */
ZOL_INTERNAL void sysabout_show(void) ZOL_NOEXCEPT;
/* The one "sysabout" instance and its patcher, or null (tests). */
ZOL_INTERNAL t_object *sysabout_instance(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *sysabout_patcher(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* Popups: a short text shown in a bubble next to an object's box, as "print" shows what it
   prints. A popper keeps the latest text and owner and shows them on the main thread, in the
   first view of the owner's patcher; nothing shows while that patcher has no view. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Main thread: a popper with no owner, no text and no bubble; null when memory is short. Free
   it with popup_free. */
ZOL_API void *popup_new(void) ZOL_NOEXCEPT;
/* Any thread: text (copied) is to be shown next to the box of owner; several calls before the
   main thread gets to them show the last. Nothing for a null popper. */
ZOL_API void popup_show(void *popper, t_object *owner, const char *text) ZOL_NOEXCEPT;
/* Main thread: frees the popper and removes its bubble; null is ignored. */
ZOL_API void popup_free(void *popper) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

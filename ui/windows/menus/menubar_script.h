// SPDX-License-Identifier: GPL-3.0-or-later
/* The script editor of a menu bar box: a modal editor window over the box as the first view of
   its patcher shows it. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

/* Edits text (null for none) in a modal editor titled "menubar script" over box. 0 when the
   user confirmed, with *out a new handle (the caller frees it with sysmem_freehandle) of the
   text's length plus 2 bytes holding the text and its zero; -1 when the box's patcher has no
   view, the view shows no component for the box, no window can be drawn here, or the user
   cancelled, with *out left alone. */
ZOL_INTERNAL int32_t menubar_editscript(t_object *box, const char *text,
                                        t_handle *out) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

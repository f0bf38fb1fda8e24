// SPDX-License-Identifier: GPL-3.0-or-later
/* What a patcher view asks of a box as it shows the box's patcher. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* What the box put off while no view showed its patcher is done now: its saved text layout
   is applied and its rectangles validated. Nothing for a box that waited for nothing, or for
   anything but a box. */
ZOL_INTERNAL void jbox_completedeferred(t_object *box) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

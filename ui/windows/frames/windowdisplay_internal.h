// SPDX-License-Identifier: GPL-3.0-or-later
/* Moving a window whose title bar lies off every display back onto them. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/windows/frames/jwind_internal.h"

/* Nothing without a native window or in full screen, or when the title strip touches the
   displays' area; else the shortest move that brings it back, the size kept. */
ZOL_INTERNAL void jwind_moveifoffdisplay(t_jwind *x) ZOL_NOEXCEPT;

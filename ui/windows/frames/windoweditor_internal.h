// SPDX-License-Identifier: GPL-3.0-or-later
/* The window's file in the external editor ("openexternaleditor") or the file manager
   ("showinfinder"), through the "workspace" class. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/windows/frames/jwind_internal.h"

ZOL_INTERNAL void jwind_openexternaleditor(t_jwind *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void jwind_showinfinder(t_jwind *x) ZOL_NOEXCEPT;
/* 1 when the owner has a file ("filepath" not empty). */
ZOL_INTERNAL int32_t jwind_externaleditor_enabled(t_jwind *x) ZOL_NOEXCEPT;

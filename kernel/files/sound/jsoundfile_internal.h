// SPDX-License-Identifier: GPL-3.0-or-later
/* The jsoundfile object (class "jsoundfile" in "nobox"), made by class name: it opens, reads,
   writes and plays sound files. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the class; once. Main thread, at start-up. */
ZOL_INTERNAL void jsoundfile_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

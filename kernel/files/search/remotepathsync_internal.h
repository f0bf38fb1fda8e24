// SPDX-License-Identifier: GPL-3.0-or-later
/* The object that keeps a peer process's search path alike with ours. A peer makes it by class
   name; the path layer finds the live one through "##remotezolpathsync_instance##". */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the "nobox" class "remotezolpathsync" once; a second call does nothing. Main
   thread. */
ZOL_INTERNAL void remotezolpathsync_initclass(void) ZOL_NOEXCEPT;
/* The last instance made and not yet freed, or null. */
ZOL_INTERNAL t_object *remotezolpathsync_instance(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The start-up pass over package installs and removals left pending by the last run. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Looks for "packages_install.json" in the "packages_install" folder of the preferences
   folder. 1 when pending work is there (it is kept until it can be applied), 0 when there is
   none or safe mode is on. */
ZOL_INTERNAL int32_t packages_install_pending(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* Where the interface files live: the folder the interface definitions, the colour themes and
   the clue texts are read from. Main thread. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The "interfaces" folder (resources, then the application folder, then "support" in the
   resources, then along the search path), as a path id; 0 when there is none. */
ZOL_INTERNAL int16_t interface_findfolder(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The support information a problem report carries: a dictionary bound to "#zol:supportinfo"
   that names the runtime and the system, and the scheduler, mixer and engine settings with the
   user's packages, which are read afresh each time it is copied to the clipboard. It holds no
   paths, names or other text of the user's. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Makes the dictionary with "version", "platform", "arch" and "osversion" and binds it, unless
   it exists already. */
ZOL_INTERNAL void zol_supportinfo_init(void) ZOL_NOEXCEPT;
/* The receiver's "copysupportinfotoclipboard" and the file's other messages; null for a name it
   does not handle. */
ZOL_INTERNAL method receiver_supportinfo_handler(const char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

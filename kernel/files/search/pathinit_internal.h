// SPDX-License-Identifier: GPL-3.0-or-later
/* The path layer's start-up: the application folder, the default path and the search list as
   the installed program brings them, and the names by which outside code reaches the lists. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Empties the default list, makes the executable's folder the application folder and the
   default path, and fills the search list: the support folder, its standard subfolders that
   exist (each with its subfolders, "unibrowser" left out), then the application folder (with
   its subfolders unless the program is a packaged application, which lists its own
   "resources" instead, on the standalone list too). Binds the lists' names. Main thread. */
ZOL_INTERNAL void path_init(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

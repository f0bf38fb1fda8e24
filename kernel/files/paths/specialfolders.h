// SPDX-License-Identifier: GPL-3.0-or-later
/* The special folders the layers above the kernel look up. Main thread. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The user's runtime folder (the user data folder: "$ZOL_HOME", else "$XDG_DATA_HOME/Zol", else
   "$HOME/.local/share/Zol"), registered; 0 when it does not exist. Not made here. */
ZOL_INTERNAL int16_t path_userzolfolder(void) ZOL_NOEXCEPT;
/* The Examples folder the program brings ("examples" in its support folder, else beside it),
   registered; 0 when there is none. */
ZOL_INTERNAL int16_t path_examplesfolder(void) ZOL_NOEXCEPT;
/* The shared (all-users) folder of the runtime: the application folder name inside the program
   data folder (the first of $XDG_DATA_DIRS, else /usr/local/share), registered, the first
   answer kept; 0 when it does not exist. */
ZOL_INTERNAL int16_t path_sharedfolder(void) ZOL_NOEXCEPT;
/* The maker's folder's full name ("Orvane" in $XDG_CONFIG_HOME, else in $HOME/.config) into
   out, at most size - 1 bytes; 0, or -1 with an empty out when it cannot be formed. Neither
   made nor registered: any thread, and before the kernel starts. */
ZOL_INTERNAL int32_t path_makerfoldername(char *out, size_t size) ZOL_NOEXCEPT;

/* The temporary folder "temp64-<base>" in the settings folder, base being the executable's
   name without suffix, cut to 19 characters past 20. The first call in the process empties it
   (a run's files never outlive the next start); later calls only make it when missing. 0 when
   it cannot be had. */
ZOL_INTERNAL int16_t path_tempfolder(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

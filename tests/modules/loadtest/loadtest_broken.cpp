// SPDX-License-Identifier: GPL-3.0-or-later
/* A plug-in module that loads but has no entry point, neither "ext_main" nor "main":
   zol_loadtest_broken.zxt64. The loader must refuse it with its "invalid external" error. */
#include "zol_object.h"

extern "C" ZOL_API int32_t zol_loadtest_broken_version(void) noexcept;

int32_t zol_loadtest_broken_version(void) noexcept
{
    return 1;
}

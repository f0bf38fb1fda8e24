// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid module's entry. It keeps the runtime's common symbols before anything else; the
   box class joins it here once the box is built on the stores beside this file. */
#include "common/module_common.h"
#include "tablegrid.h"

extern "C" ZOL_API void ext_main(void *) noexcept
{
    module_common_init();
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* What every module's entry point does first: keep the runtime's common-symbols table, so the
   module's code compares selectors by pointer against its words. */
#pragma once

#include "zol_commonsyms.h"

/* Every module's entry point, which the loader finds by name. */
extern "C" ZOL_API void ext_main(void *module) noexcept;

/* The table, fetched from the runtime on the first call; every module calls this from its
   ext_main before registering classes. */
t_common_symbols_table *module_common_init(void) noexcept;

/* The symbol of word index (1 to COMMON_SYMBOLS_COUNT) of the table module_common_init kept. */
t_symbol *module_common_symbol(int index) noexcept;

// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/module_common.h"

namespace {

// Keeps one pointer to the common-symbols table, fetched on first use; lookups by index go through
// the same function, so they also work as the first call.
t_common_symbols_table *table = nullptr;

}  // namespace

t_common_symbols_table *module_common_init(void) noexcept
{
    if (!table) table = common_symbols_gettable();
    return table;
}

t_symbol *module_common_symbol(int index) noexcept
{
    if (index < 1 || index > COMMON_SYMBOLS_COUNT) return nullptr;
    return module_common_init()->words[index].symbol;
}

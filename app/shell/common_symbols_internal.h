// SPDX-License-Identifier: GPL-3.0-or-later
/* Making the common-symbols table at start-up. */
#pragma once

#include "platform/internal_api.h"
#include "zol_commonsyms.h"

ZOL_EXTERN_C_BEGIN

/* Makes and fills the table unless it exists (a second call returns at once). Main thread,
   during the first start-up stage, once the symbol table exists. Without memory for the table
   the runtime cannot run: it says so on the debugger output and aborts. */
ZOL_INTERNAL void common_symbols_init(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

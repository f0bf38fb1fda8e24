// SPDX-License-Identifier: GPL-3.0-or-later
/* The common-symbols table: one block of 1,455 words made once at start-up and shared by the
   runtime and every module. Word 0 holds the number 500; words 1 to 1,454 each hold one interned
   symbol, in a fixed order that modules depend on, so word N compares by pointer exactly as
   gensym of its text does. The order and the count never change. Made on the main thread, then
   read from any thread without a lock. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

enum { COMMON_SYMBOLS_COUNT = 1454 };  /* symbols, words 1 to 1,454 */

typedef union common_symbols_word {
    t_atom_long number;  /* word 0 only */
    t_symbol *symbol;    /* words 1 to COMMON_SYMBOLS_COUNT */
} t_common_symbols_word;

typedef struct common_symbols_table {
    t_common_symbols_word words[COMMON_SYMBOLS_COUNT + 1];
} t_common_symbols_table;

/* The table, made first when it does not exist yet; the same pointer on every call. Never
   freed. A module's entry glue keeps it before registering its classes. */
ZOL_API t_common_symbols_table *common_symbols_gettable(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* A module that links the shared glue and shows the tests what the glue kept: the table
   pointer it fetched and its symbol variables. Built twice, so each copy has its own. */
#include "common/module_common.h"
#include "common/module_syms.h"

extern "C" ZOL_API void ext_main(void *) noexcept
{
    module_common_init();
}

extern "C" ZOL_API t_common_symbols_table *glue_table(void) noexcept
{
    return module_common_init();
}

/* The variables still null before any interning. */
extern "C" ZOL_API int glue_syms_unset(void) noexcept
{
    int n = 0;
#define GLUE_UNSET(name) n += sym_##name == nullptr;
    MODULE_SYMS_NAMES(GLUE_UNSET)
#undef GLUE_UNSET
    return n;
}

/* Interns twice; the variables that held their own name's symbol after the first run and the
   very same one after the second. */
extern "C" ZOL_API int glue_syms_same_twice(void) noexcept
{
    module_syms_init();
#define GLUE_FIRST(name) t_symbol *first_##name = sym_##name;
    MODULE_SYMS_NAMES(GLUE_FIRST)
#undef GLUE_FIRST
    module_syms_init();
    int n = 0;
#define GLUE_SAME(name) n += first_##name == gensym(#name) && sym_##name == first_##name;
    MODULE_SYMS_NAMES(GLUE_SAME)
#undef GLUE_SAME
    return n;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The process-wide transform table: a symbol-keyed table of symbols, made on first
   registration and kept for the life of the process. Main thread. */
#include "patcher/document/editing/transformtable.h"

#include "zol_hashtab.h"

namespace {

t_hashtab *table = nullptr;  // main thread; never freed

}  // namespace

t_zol_err transformtable_register(t_symbol *name, t_symbol *method) noexcept
{
    if (!name || !method) return ZOL_ERR_INVALID_PTR;
    if (!table) table = hashtab_new(0);
    if (!table) return ZOL_ERR_OUT_OF_MEMORY;
    return hashtab_storesym(table, name, method);
}

t_zol_err transformtable_unregister(t_symbol *name) noexcept
{
    if (!table || !name) return ZOL_ERR_GENERIC;
    return hashtab_chuckkey(table, name) == ZOL_ERR_NONE ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_symbol *transformtable_lookup(t_symbol *name) noexcept
{
    t_symbol *method = nullptr;
    if (!table || !name || hashtab_lookupsym(table, name, &method) != ZOL_ERR_NONE) return nullptr;
    return method && *method->s_name ? method : nullptr;
}

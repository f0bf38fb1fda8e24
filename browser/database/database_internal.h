// SPDX-License-Identifier: GPL-3.0-or-later
/* The database facade's method cache: the functions of the outside "sqlite" and
   "sqlite_result" classes (and of the views they make), looked up once on throw-away objects so
   every later call skips the method search. Main thread. db_initmethods is exported. */
#pragma once

#include <cstdarg>

#include "platform/internal_api.h"
#include "zol_database.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* db_query with the arguments as a list: the query entries of the two databases run on it. */
ZOL_INTERNAL t_zol_err db_query_v(t_object *db, t_object **result, const char *format,
                                  va_list args) ZOL_NOEXCEPT;

/* Empties the cache, so the next db_initmethods fills it from the classes found then: for a
   class freed and made again (a test's run repeated in one process). */
ZOL_INTERNAL void db_forgetmethods(void) ZOL_NOEXCEPT;
/* The cached function for the facade's method name: the kernel's no-op nullfn for a method the
   classes lacked when the cache was filled, null before then or for a name not the facade's. */
ZOL_INTERNAL method db_cachedmethod(t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

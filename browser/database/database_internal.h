// SPDX-License-Identifier: GPL-3.0-or-later
/* The database facade's method cache: the functions of the outside "sqlite" and
   "sqlite_result" classes, looked up once so every later call skips the method search.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Fills the cache from the two classes of the "nobox" namespace. Once filled, a second call
   does nothing; while either class is missing nothing is cached and a later call tries again. */
ZOL_INTERNAL void db_initmethods(void) ZOL_NOEXCEPT;
/* Empties the cache, so the next db_initmethods fills it from the classes found then: for a
   class freed and made again (a test's run repeated in one process). */
ZOL_INTERNAL void db_forgetmethods(void) ZOL_NOEXCEPT;
/* The cached function for the facade's method name, or null when the cache is empty, the
   name is not one of the facade's or the class lacks it. */
ZOL_INTERNAL method db_cachedmethod(t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The user database's record of single files (full names made findable on their own). Until
   the user database exists the rows live in memory for the run. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Records name unless it is there. */
ZOL_INTERNAL void userdb_singleton_add(const char *name) ZOL_NOEXCEPT;
/* 1 when name is recorded, else 0. */
ZOL_INTERNAL int32_t userdb_singleton_exists(const char *name) ZOL_NOEXCEPT;
/* Forgets name. */
ZOL_INTERNAL void userdb_singleton_remove(const char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

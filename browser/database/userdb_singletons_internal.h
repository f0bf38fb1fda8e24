// SPDX-License-Identifier: GPL-3.0-or-later
/* The user database's rows of single files: full paths kept in their portable form in the
   table _singletons, reached through the kernel's user-database hooks. With the user database
   closed nothing is recorded and nothing exists. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Records the file unless it is there. */
ZOL_INTERNAL void userdb_singleton_add(const char *fullpath) ZOL_NOEXCEPT;
/* 1 when the file is recorded, else 0. */
ZOL_INTERNAL int32_t userdb_singleton_exists(const char *fullpath) ZOL_NOEXCEPT;
/* Forgets the file. */
ZOL_INTERNAL void userdb_singleton_remove(const char *fullpath) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* What the user database asks of the single files: whether a file recorded one by one still
   needs its record. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 1 when fullpath splits into a folder and a name, the folder has (or now gets) a path id and
   the path cache manages it, so the file is found by name without a record; else 0. */
ZOL_INTERNAL int32_t pathcache_managesfile(const char *fullpath) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

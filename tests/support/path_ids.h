// SPDX-License-Identifier: GPL-3.0-or-later
/* Path ids as tests ask for them: a folder's id by its full name, and the folder the fast
   cache finds a file name in. 0 when there is none. */
#pragma once

#include <cstdio>
#include <string>

#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathcache_internal.h"

inline int16_t id_of(const std::string &fullname)
{
    t_pathrecord record;
    if (pathrecord_fromsystemname(&record, fullname.c_str()) != 0) return 0;
    return pathtable_getid(&record);
}

inline int16_t cached_in(const char *name)
{
    char buffer[ZOL_PATH_MAX];
    std::snprintf(buffer, sizeof buffer, "%s", name);
    int16_t path = 0;
    t_fourcc type = 0;
    if (pathcache_lookup(pathcache_global(), buffer, &path, &type, nullptr, 0, nullptr) != 0)
        return 0;
    return path;
}

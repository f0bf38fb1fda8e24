// SPDX-License-Identifier: GPL-3.0-or-later
/* File type lists by family: one table in the order the types are stored. Any thread. */
#include "zol_typelist.h"

namespace {

struct Family {
    int32_t flag;
    t_fourcc types[8];
    int16_t count;
};

// Modules come first in every list, ahead of the documents.
const Family families[] = {
    {ZOL_TYPELIST_MODULES, {ZOL_FILETYPE_MODULE}, 1},
    {ZOL_TYPELIST_DOCUMENTS,
     {ZOL_FOURCC('J', 'S', 'O', 'N'), ZOL_FOURCC('z', 'o', 'l', 'b'),
      ZOL_FOURCC('T', 'E', 'X', 'T'), ZOL_FOURCC('Q', 'u', 'b', 'X'),
      ZOL_FOURCC('z', 'P', 'r', 'j'), ZOL_FOURCC('z', 'Z', 'i', 'p'),
      ZOL_FOURCC('z', 'L', 's', 'n'), ZOL_FOURCC('z', 'P', 'a', 'k')},
     8},
    {ZOL_TYPELIST_COLLECTIVES, {ZOL_FOURCC('z', 'x', '@', 'c')}, 1},
    {ZOL_TYPELIST_DEVICES, {ZOL_FOURCC('a', 'z', 'o', 'd')}, 1},
    {ZOL_TYPELIST_SNAPSHOTS, {ZOL_FOURCC('z', 'x', '@', 's')}, 1},
    {ZOL_TYPELIST_GENERATED, {ZOL_FOURCC('q', 'D', 'S', 'P'), ZOL_FOURCC('q', 'V', 'Y', 'X')}, 2},
    {ZOL_TYPELIST_SNIPPETS, {ZOL_FOURCC('m', 'S', 'n', 'p')}, 1},
};

}  // namespace

void typelist_make(t_fourcc *types, int32_t flags, int16_t *count) noexcept
{
    if (!count) return;
    *count = 0;
    if (!types) return;
    for (const Family &family : families) {
        if (!(flags & family.flag)) continue;
        for (int16_t i = 0; i < family.count; ++i) types[(*count)++] = family.types[i];
    }
}

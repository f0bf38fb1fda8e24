// SPDX-License-Identifier: GPL-3.0-or-later
/* Names relative to a folder (a project's, a page's), so that a project folder moved or copied
   whole still finds its own files and every layer names a file from a folder one way: the
   relative name of a target seen from a base folder, and back. Names use "/" and never end
   with it; the base folder itself is ".". There is one volume, the root "/": a target that
   does not begin there (a drive-letter name from a document made elsewhere) shares no root
   with any base. Any thread; the folder table locks itself. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The name of target (a full name) relative to folder base into out (ZOL_PATH_MAX bytes): 0,
   or -1 with out empty (base unknown, a name that cannot be conformed) or, for a target that
   shares no root with base, a copy of the target. */
ZOL_INTERNAL int16_t project_relativepathname(int16_t base, const char *target,
                                              char *out) ZOL_NOEXCEPT;
/* The folder (and, for a file, the name in it) that the relative name names from folder base:
   0 with *path (and name into out, ZOL_PATH_MAX bytes, empty for a folder), -1 when it cannot
   be resolved. ".." components go up in order; going above the top of the volume fails. With
   makefolders, missing folders of the part below are made. */
ZOL_INTERNAL int16_t project_resolverelativepath(int16_t base, const char *name, char *out,
                                                 int16_t *path,
                                                 int32_t makefolders) ZOL_NOEXCEPT;
/* True when name is relative: it begins with ".", or begins with neither "/" nor "\\" and
   holds neither ":/" nor ":\\". The empty name is not. */
ZOL_INTERNAL int32_t path_isrelativename(const char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

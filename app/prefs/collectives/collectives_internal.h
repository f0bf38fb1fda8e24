// SPDX-License-Identifier: GPL-3.0-or-later
/* Collectives as the rest of the runtime sees them: start-up and quit, the temporary folder
   where entries are written out as real files, file lookup in the open collectives, and
   whether this program is a packaged application, one whose own collective lies beside the
   executable. Main thread. */
#pragma once

#include "app/prefs/collectives/collectives_merge.h"
#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_path.h"

ZOL_EXTERN_C_BEGIN

/* Start-up: the next volume number becomes 10 and the temporary folder is made afresh.
   Returns its path id, 0 when it cannot be had. */
ZOL_INTERNAL int16_t xpcoll_init(void) ZOL_NOEXCEPT;
/* The collectives' temporary folder, 0 when there is none. */
ZOL_INTERNAL int16_t xpcoll_gettempfolder(void) ZOL_NOEXCEPT;
/* Quit: deletes the temporary folder with everything in it and forgets it. */
ZOL_INTERNAL void xpcoll_quit(void) ZOL_NOEXCEPT;
/* The volume number the next opened collective gets (10 after start-up). */
ZOL_INTERNAL int16_t xpcoll_nextvolume(void) ZOL_NOEXCEPT;
/* 1 when a collective named after the executable ("<name>.zxc") lies in the application
   folder; the answer is kept after the first call. */
ZOL_INTERNAL int32_t zol_isstandalone(void) ZOL_NOEXCEPT;
/* A packaged application's own collective, "<executable>.zxc" in the application folder,
   opened and loaded: the documents it marks open. Main thread, after start-up. */
ZOL_INTERNAL void xpcoll_openapplication(void) ZOL_NOEXCEPT;
/* The answer for a given executable's full name, without keeping it (tests). */
ZOL_INTERNAL int32_t xpcoll_isstandalone_for(const char *executable) ZOL_NOEXCEPT;
/* Replaces the kept answer; -1 makes the next call ask again (tests). */
ZOL_INTERNAL void zol_setstandalone(int32_t standalone) ZOL_NOEXCEPT;

/* File lookup in the open collectives. */
/* The collective of the patcher being loaded on this thread: 0 with name, *path and *type
   set, else 1. */
ZOL_INTERNAL int16_t xpcoll_locatefile_incontext(char *name, int16_t *path, t_fourcc *type,
                                                 const t_fourcc *types,
                                                 int16_t count) ZOL_NOEXCEPT;
/* The collective of volume, or every open one for volume 0: 0 when found, *path being the
   collective's volume and *yields (may be null) 1 when the entry gives way to a file of that
   name on disk; a module is refused in a packaged application. Else 1. */
ZOL_INTERNAL int16_t xpcoll_locatefile(char *name, int16_t volume, int16_t *path, t_fourcc *type,
                                       const t_fourcc *types, int16_t count,
                                       int32_t *yields) ZOL_NOEXCEPT;
/* The entry name of the collective of volume with one of the types (any for count <= 0): 0
   with info's type set, else -1. */
ZOL_INTERNAL int16_t xpcoll_locatefile_invol(const char *name, int16_t volume,
                                             const t_fourcc *types, int16_t count,
                                             t_extfileinfo *info) ZOL_NOEXCEPT;
/* The first open collective that holds a file of that name, or null. */
ZOL_INTERNAL t_object *xpcoll_findbyname(t_symbol *name) ZOL_NOEXCEPT;
/* What the path cache of collective holds for name: 0 with *path and *type set, else 1. */
ZOL_INTERNAL int16_t xpcoll_findfile(t_object *collective, const char *name, int16_t *path,
                                     t_fourcc *type) ZOL_NOEXCEPT;
/* The folder of the file of the open collective of volume and its name (ZOL_PATH_MAX bytes, may be
   null): 0, or -1 when no collective has that volume. */
ZOL_INTERNAL int16_t xpcoll_volumepath(int16_t volume, int16_t *path, char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

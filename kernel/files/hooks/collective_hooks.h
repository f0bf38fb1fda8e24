// SPDX-License-Identifier: GPL-3.0-or-later
/* What the kernel's file lookup reaches up to the application shell for: the collectives open
   now, files found in them, and whether the running program is a standalone built from one. The
   kernel never includes the shell; it calls through this table. Every entry starts as the plain
   thing (no collective open: every lookup answers "not found", nonzero, and no program is a
   standalone), is set once by the shell when the library loads, before start-up runs, and is
   read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_object.h"
#include "zol_path.h"

typedef struct collective_hooks {
    /* File lookup in open collectives; each answers "not found" (nonzero) by default. */
    int16_t (*xpcoll_locatefile_incontext)(char *name, int16_t *path, t_fourcc *type,
                                           const t_fourcc *types, int16_t count);
    int16_t (*xpcoll_locatefile)(char *name, int16_t volume, int16_t *path, t_fourcc *type,
                                 const t_fourcc *types, int16_t count, int32_t *yields);
    int16_t (*xpcoll_locatefile_invol)(const char *name, int16_t volume, const t_fourcc *types,
                                       int16_t count, t_extfileinfo *info);
    t_object *(*xpcoll_findbyname)(t_symbol *name);
    int16_t (*xpcoll_findfile)(t_object *collective, const char *name, int16_t *path,
                               t_fourcc *type);
    int16_t (*xpcoll_volumepath)(int16_t volume, int16_t *path, char *name);
    int32_t (*xpcoll_isstandalone_for)(const char *executable);
    /* Opens a file of the collective of a volume (a positive path id) for reading: 0 or -1. */
    int16_t (*xpcoll_openfile)(const char *name, int16_t volume, struct sysfile **out,
                               int16_t permission);
} t_collective_hooks;

ZOL_INTERNAL extern t_collective_hooks collective_hooks;

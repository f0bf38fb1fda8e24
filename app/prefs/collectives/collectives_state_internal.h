// SPDX-License-Identifier: GPL-3.0-or-later
/* The body of an open collective, shared by the files of the collective object, its writer
   and its preparation. The object header is zeroed memory, so the state lives behind a
   pointer made by the constructor and deleted by the destructor. Main thread. */
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/prefs/collectives/collectives_object_internal.h"
#include "zol_clock.h"

struct CachedFile {
    int16_t folder = 0;  /* in the extraction folder */
    t_fourcc type = 0;
};

struct CollectiveState {
    t_symbol *name = nullptr;      /* the file name, or a unique name for named data */
    int16_t folder = 0;            /* of the file, XPCOLL_MEMORY_PATH for memory */
    t_sysfile *file = nullptr;     /* owned: closed when the collective goes */
    int16_t volume = 0;            /* 0 while being written */
    std::vector<t_xpcentry> entries;
    std::unordered_map<t_symbol *, size_t> by_name; /* lower-case name -> entry, not hidden */
    size_t main = SIZE_MAX;        /* the first entry flagged main */
    int32_t references = 0;
    t_clock *free_clock = nullptr; /* only for named data */
    bool loading = false;
    int16_t loadpath = 0;
    void *loadarg = nullptr;
    t_object *client = nullptr;    /* handed the documents a load opens, with callback */
    t_xpcoll_client callback = nullptr;
    int16_t extraction = 0;        /* path id of the extraction folder, 0 without one */
    std::string extraction_name;
    std::unordered_map<t_symbol *, CachedFile> cache; /* lower-case name -> extracted file */
    uint64_t write_position = 0;   /* the writer's end of data */
    std::string temporary;         /* the writer's file beside its target, renamed over it at the end */
    bool counts_stale = true;      /* conflict counts to recount before they are read */
    int32_t conflicts = 0;
    int32_t unresolved = 0;
    bool skip_lookups = false;     /* while a device reloads the disk copy of an entry */
};

struct xpcoll {
    t_object ob;
    CollectiveState *state; /* made in the constructor, deleted in the destructor */
};

/* A collective object on file (owned from now on) with the volume; null without memory, the
   file then staying the caller's. It joins the open list and gets its extraction folder when
   it has a volume. */
ZOL_INTERNAL t_xpcoll *xpcoll_new(t_symbol *name, int16_t path, t_sysfile *file,
                                  int16_t volume) noexcept;
/* The next volume number, counted up. */
ZOL_INTERNAL int16_t xpcoll_takevolume(void) noexcept;
/* Rebuilds the name index and the main entry after the entries changed. */
ZOL_INTERNAL void xpcoll_reindex(t_xpcoll *x) noexcept;

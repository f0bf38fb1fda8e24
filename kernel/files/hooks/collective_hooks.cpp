// SPDX-License-Identifier: GPL-3.0-or-later
/* The collectives' hooks with the plain answers when none is open: nothing found, no volume,
   nothing opened, and the program not a standalone. The table is constant-initialised, so it
   holds these before any static initialiser runs. */
#include "kernel/files/hooks/collective_hooks.h"

namespace {

int16_t no_collective_incontext(char *, int16_t *, t_fourcc *, const t_fourcc *, int16_t)
{
    return 1;
}
int16_t no_collective_file(char *, int16_t, int16_t *, t_fourcc *, const t_fourcc *, int16_t,
                           int32_t *)
{
    return 1;
}
int16_t no_collective_entry(const char *, int16_t, const t_fourcc *, int16_t, t_extfileinfo *)
{
    return -1;
}
t_object *no_collective(t_symbol *) { return nullptr; }
int16_t no_collective_cache(t_object *, const char *, int16_t *, t_fourcc *) { return 1; }
int16_t no_collective_volume(int16_t, int16_t *, char *) { return -1; }
int16_t no_collective_open(const char *, int16_t, struct sysfile **, int16_t) { return -1; }
int32_t not_standalone(const char *) { return 0; }

}  // namespace

constinit t_collective_hooks collective_hooks = {
    .xpcoll_locatefile_incontext = no_collective_incontext,
    .xpcoll_locatefile = no_collective_file,
    .xpcoll_locatefile_invol = no_collective_entry,
    .xpcoll_findbyname = no_collective,
    .xpcoll_findfile = no_collective_cache,
    .xpcoll_volumepath = no_collective_volume,
    .xpcoll_isstandalone_for = not_standalone,
    .xpcoll_openfile = no_collective_open,
};

// SPDX-License-Identifier: GPL-3.0-or-later
/* The projects' hooks with the plain answers when there is no browser: no project, nothing
   found in one, no project folders, nothing opened. The table is constant-initialised, so it
   holds these before any static initialiser runs. */
#include "kernel/files/hooks/project_hooks.h"

namespace {

t_object *no_project() { return nullptr; }
int16_t no_project_file(t_object *, char *, int16_t *, uint32_t *, const uint32_t *, int16_t,
                        int32_t, int32_t)
{
    return 1;
}
void no_project_folders(int16_t *projects, int16_t *devices)
{
    if (projects) *projects = 0;
    if (devices) *devices = 0;
}
t_object *no_project_opened(const char *, int16_t) { return nullptr; }
t_object *no_project_patcher(t_object *, const char *) { return nullptr; }

}  // namespace

constinit t_project_hooks project_hooks = {
    .project_fromcontext = no_project,
    .project_locatefile = no_project_file,
    .projects_userfolders = no_project_folders,
    .project_open = no_project_opened,
    .project_openpatcherbyname = no_project_patcher,
    .project_openarchive = no_project_opened,
};

// SPDX-License-Identifier: GPL-3.0-or-later
/* What the browser layer gives the layers below it: projects and their folders, the user
   database's record of single files, and its start-up and quit steps. Installed when the
   library loads, before start-up runs. */
#include "app/shell/app_hooks.h"
#include "browser/database/classinfo_internal.h"
#include "browser/database/database_internal.h"
#include "browser/database/nametab_internal.h"
#include "browser/database/userdb_singletons_internal.h"
#include "browser/projects/openprojects_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/search/objectcollection_internal.h"
#include "kernel/object/kernel_hooks.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    t_kernel_hooks &k = kernel_hooks;
    k.project_fromcontext = project_fromcontext;
    k.project_locatefile = project_locatefile;
    k.projects_userfolders = projects_userfolders;
    k.userdb_singleton_add = userdb_singleton_add;
    k.userdb_singleton_exists = userdb_singleton_exists;
    k.userdb_singleton_remove = userdb_singleton_remove;
    t_app_hooks &a = app_hooks;
    a.classinfo_provider_init = classinfo_provider_init;
    a.classinfo_provider_shutdown = classinfo_provider_shutdown;
    a.classinfo_provider_clear = classinfo_provider_clear;
    a.db_initmethods = db_initmethods;
    a.open_projects_free = open_projects_free;
    a.nametab_add = nametab_add;
    a.nametab_lookup = nametab_lookup;
    a.objectcollection_get = objectcollection_get;
    a.objectcollection_additem = objectcollection_additem;
    return true;
}();

}  // namespace

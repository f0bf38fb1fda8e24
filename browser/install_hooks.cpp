// SPDX-License-Identifier: GPL-3.0-or-later
/* What the browser layer gives the layers below it: projects and their folders, the user
   database (its record of single files, the object name table, the object browser's
   collections, the reference cache), the caption class, the snippet library's part in drops,
   and its start-up and quit steps. Installed when the library loads, before start-up runs. */
#include "app/shell/quit_hooks.h"
#include "app/shell/startup_hooks.h"
#include "browser/chooser/chooser_internal.h"
#include "browser/database/classinfo_internal.h"
#include "browser/database/database_internal.h"
#include "browser/database/nametab_internal.h"
#include "browser/database/userdb_singletons_internal.h"
#include "browser/database/zoldb_internal.h"
#include "browser/palette/palettepopup.h"
#include "browser/projects/openprojects_internal.h"
#include "browser/projects/project_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectitem_internal.h"
#include "browser/projects/projectopen_internal.h"
#include "browser/search/objectcollection_internal.h"
#include "browser/search/snippetlibrary_internal.h"
#include "browser/results/panel/patcherbrowser.h"
#include "browser/search/unibrowser.h"
#include "browser/widgets/CloseButton.h"
#include "browser/widgets/caption.h"
#include "browser/widgets/saveastemplate.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/files/hooks/userdb_hooks.h"

namespace {

// The small interface classes of the browser layer, registered with the caption.
void widgets_initclasses()
{
    caption_initclass();
    closebutton_initclass();
    saveastemplate_initclass();
    patcherbrowser_initclass();
    patcherbrowser_initopener();
}

[[maybe_unused]] const bool installed = [] {
    t_project_hooks &p = project_hooks;
    p.project_fromcontext = project_fromcontext;
    p.project_locatefile = project_locatefile;
    p.projects_userfolders = projects_userfolders;
    p.project_open = project_open;
    p.project_openarchive = project_openarchive;
    p.project_openpatcherbyname = project_openpatcherbyname;

    t_userdb_hooks &u = userdb_hooks;
    u.userdb_singleton_add = userdb_singleton_add;
    u.userdb_singleton_exists = userdb_singleton_exists;
    u.userdb_singleton_remove = userdb_singleton_remove;
    u.userdb_purge = userdb_purge;
    u.nametab_add = nametab_add;
    u.nametab_lookup = nametab_lookup;
    u.nametab_getmatches = nametab_getmatches;
    u.objectcollection_get = objectcollection_get;
    u.objectcollection_additem = objectcollection_additem;
    u.classinfo_provider_get = classinfo_provider_get;
    u.classinfo_provider_clear = classinfo_provider_clear;

    startup_hooks.classinfo_provider_init = classinfo_provider_init;
    startup_hooks.db_initmethods = db_initmethods;
    startup_hooks.databases_open = zoldb_opendefaults;
    startup_hooks.project_initclass = project_initclass;
    startup_hooks.unibrowser_initclass = unibrowser_initclass;
    startup_hooks.caption_initclass = widgets_initclasses;
    startup_hooks.objectcollection_initclass = objectcollection_initclass;
    startup_hooks.chooser_initclass = chooser_initclass;
    startup_hooks.palettepopup_initclass = palettepopup_initclass;
    quit_hooks.classinfo_provider_shutdown = classinfo_provider_shutdown;
    quit_hooks.open_projects_free = open_projects_free;
    quit_hooks.projects_quit = project_cleanupall;
    snippetlibrary_installdraghooks();
    return true;
}();

}  // namespace

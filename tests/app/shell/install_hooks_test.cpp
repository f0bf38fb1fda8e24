// SPDX-License-Identifier: GPL-3.0-or-later
/* The upward hooks: every layer above the kernel and the shell has filled its entries by the
   time start-up runs, so nothing the product does falls back to the plain answers. */
#include <gtest/gtest.h>

#include "app/prefs/collectives_internal.h"
#include "app/prefs/collectives_object_internal.h"
#include "app/prefs/packages_internal.h"
#include "app/prefs/textprefs_internal.h"
#include "app/prefs/translation_internal.h"
#include "app/shell/app_hooks.h"
#include "app/shell/debugger_hooks_internal.h"
#include "app/shell/loading/loader.h"
#include "app/shell/loading/moduleprops_internal.h"
#include "app/shell/tracecommand_internal.h"
#include "browser/database/classinfo_internal.h"
#include "browser/database/database_internal.h"
#include "browser/database/nametab_internal.h"
#include "browser/database/userdb_singletons_internal.h"
#include "browser/projects/openprojects_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "graphics/bitwrap_internal.h"
#include "graphics/fontlists_internal.h"
#include "graphics/fontmap_internal.h"
#include "graphics/receiver_fonts_internal.h"
#include "graphics/swatches_internal.h"
#include "hosting/connections/connections_internal.h"
#include "hosting/remote/zolserver_internal.h"
#include "kernel/object/kernel_hooks.h"
#include "params/parametersettings_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/objects/errorsubscribe_internal.h"
#include "ui/console/consolemodel_internal.h"
#include "ui/console/reveal_internal.h"
#include "ui/console/wiretap_internal.h"
#include "ui/patcherview/patcherview_internal.h"
#include "ui/patcherview/viewsingletons_internal.h"
#include "ui/widgets/jed_internal.h"
#include "ui/widgets/textfield_internal.h"
#include "ui/windows/modaldialogs_internal.h"
#include "zol_patcher.h"

namespace {

struct Entry {
    const char *name;
    const void *installed;
    const void *provider;
};

template <typename F>
const void *address(F *function)
{
    return reinterpret_cast<const void *>(function);
}

TEST(InstallHooks, EveryKernelEntryIsTheUpperLayersCall)
{
    const t_kernel_hooks &k = kernel_hooks;
    const Entry entries[] = {
        {"error_dispatch", address(k.error_dispatch), address(error_dispatch)},
        {"loader_loadclass", address(k.loader_loadclass), address(loader_loadclass)},
        {"jpatcher_is", address(k.jpatcher_is), address(jpatcher_is)},
        {"jpatcher_get_toppatcher", address(k.jpatcher_get_toppatcher),
         address(jpatcher_get_toppatcher)},
        {"jpatcher_getoutletsdisabled", address(k.jpatcher_getoutletsdisabled),
         address(jpatcher_getoutletsdisabled)},
        {"jpatcher_setoutletsdisabled", address(k.jpatcher_setoutletsdisabled),
         address(jpatcher_setoutletsdisabled)},
        {"jpatcher_post_obtrusive_error", address(k.jpatcher_post_obtrusive_error),
         address(jpatcher_post_obtrusive_error)},
        {"symbol_tr", address(k.symbol_tr), address(symbol_tr)},
        {"app_fullenvironment", address(k.app_fullenvironment), address(app_fullenvironment)},
        {"app_stoprequested", address(k.app_stoprequested), address(app_stoprequested)},
        {"tracecommand_afterpause", address(k.tracecommand_afterpause),
         address(tracecommand_afterpause)},
        {"trace_overdrive_release", address(k.trace_overdrive_release),
         address(trace_overdrive_release)},
        {"object_reveal", address(k.object_reveal), address(object_reveal)},
        {"wiretap_freeall", address(k.wiretap_freeall), address(wiretap_freeall)},
        {"xpcoll_locatefile_incontext", address(k.xpcoll_locatefile_incontext),
         address(xpcoll_locatefile_incontext)},
        {"xpcoll_locatefile", address(k.xpcoll_locatefile), address(xpcoll_locatefile)},
        {"xpcoll_locatefile_invol", address(k.xpcoll_locatefile_invol),
         address(xpcoll_locatefile_invol)},
        {"xpcoll_findbyname", address(k.xpcoll_findbyname), address(xpcoll_findbyname)},
        {"xpcoll_findfile", address(k.xpcoll_findfile), address(xpcoll_findfile)},
        {"xpcoll_volumepath", address(k.xpcoll_volumepath), address(xpcoll_volumepath)},
        {"xpcoll_isstandalone_for", address(k.xpcoll_isstandalone_for),
         address(xpcoll_isstandalone_for)},
        {"xpcoll_openfile", address(k.xpcoll_openfile), address(xpcoll_openfile)},
        {"project_fromcontext", address(k.project_fromcontext), address(project_fromcontext)},
        {"project_locatefile", address(k.project_locatefile), address(project_locatefile)},
        {"projects_userfolders", address(k.projects_userfolders), address(projects_userfolders)},
        {"packages_getpackagepath", address(k.packages_getpackagepath),
         address(packages_getpackagepath)},
        {"module_readproperties", address(k.module_readproperties),
         address(module_readproperties)},
        {"textpreferences_read", address(k.textpreferences_read), address(textpreferences_read)},
        {"userdb_singleton_add", address(k.userdb_singleton_add), address(userdb_singleton_add)},
        {"userdb_singleton_exists", address(k.userdb_singleton_exists),
         address(userdb_singleton_exists)},
        {"userdb_singleton_remove", address(k.userdb_singleton_remove),
         address(userdb_singleton_remove)},
    };
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.provider, e.installed);
    }
}

TEST(InstallHooks, EveryShellEntryIsTheUpperLayersCall)
{
    const t_app_hooks &a = app_hooks;
    const Entry entries[] = {
        {"classinfo_provider_init", address(a.classinfo_provider_init),
         address(classinfo_provider_init)},
        {"classinfo_provider_shutdown", address(a.classinfo_provider_shutdown),
         address(classinfo_provider_shutdown)},
        {"classinfo_provider_clear", address(a.classinfo_provider_clear),
         address(classinfo_provider_clear)},
        {"db_initmethods", address(a.db_initmethods), address(db_initmethods)},
        {"open_projects_free", address(a.open_projects_free), address(open_projects_free)},
        {"fontmap_init", address(a.fontmap_init), address(fontmap_init)},
        {"bitwrap_init", address(a.bitwrap_init), address(bitwrap_init)},
        {"bitwrap_free", address(a.bitwrap_free), address(bitwrap_free)},
        {"swatches_write", address(a.swatches_write), address(swatches_write)},
        {"fontlists_write", address(a.fontlists_write), address(fontlists_write)},
        {"parameter_settings_free", address(a.parameter_settings_free),
         address(parameter_settings_free)},
        {"console_model_free", address(a.console_model_free), address(console_model_free)},
        {"patcherview_singletons_free", address(a.patcherview_singletons_free),
         address(patcherview_singletons_free)},
        {"wiretap_refresh", address(a.wiretap_refresh), address(wiretap_refresh)},
        {"zolserver_setcommandline", address(a.zolserver_setcommandline),
         address(zolserver_setcommandline)},
        {"receiver_remote_handler", address(a.receiver_remote_handler),
         address(receiver_remote_handler)},
        {"receiver_font_handler", address(a.receiver_font_handler),
         address(receiver_font_handler)},
        {"sysdialog_modal", address(a.sysdialog_modal), address(modaldialog_question)},
        {"jdialog_show", address(a.jdialog_show), address(jdialog_show)},
        {"popupmenu_choose", address(a.popupmenu_choose), address(modaldialog_popupmenu)},
        {"textfield_initclass", address(a.textfield_initclass), address(textfield_initclass)},
        {"patcherview_initclass", address(a.patcherview_initclass),
         address(patcherview_initclass)},
        {"nametab_lookup", address(a.nametab_lookup), address(nametab_lookup)},
        {"connections_initclasses", address(a.connections_initclasses),
         address(connections_initclasses)},
        {"jed_new", address(a.jed_new), address(jed_new)},
    };
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.provider, e.installed);
    }
}

// The receiver reaches the server's messages through the hook: "startzolserver" is a real
// handler, not the do-nothing one every unknown name gets.
TEST(InstallHooks, RemoteMessagesReachTheServer)
{
    EXPECT_NE(nullptr, app_hooks.receiver_remote_handler("startzolserver"));
    EXPECT_NE(nullptr, app_hooks.receiver_remote_handler("debugipc"));
    EXPECT_EQ(nullptr, app_hooks.receiver_remote_handler("nosuchmessage"));
}

}  // namespace

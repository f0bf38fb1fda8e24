// SPDX-License-Identifier: GPL-3.0-or-later
/* The upward hooks: every layer above the kernel and the shell has filled its entries of the
   service tables by the time start-up runs, so nothing the product does falls back to the
   plain answers. */
#include <gtest/gtest.h>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/consolequeue_hooks.h"
#include "app/prefs/collectives/collectives_object_internal.h"
#include "app/prefs/defaults/defaults_internal.h"
#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/textprefs_internal.h"
#include "app/prefs/translation/translation_internal.h"
#include "app/shell/debugger_hooks_internal.h"
#include "app/shell/loading/loader.h"
#include "app/shell/loading/moduleprops_internal.h"
#include "app/shell/menu_hooks.h"
#include "app/shell/processactive.h"
#include "app/shell/quit_hooks.h"
#include "app/shell/receiver/style_hooks.h"
#include "app/shell/remote_hooks.h"
#include "app/shell/startup_hooks.h"
#include "app/shell/system/clipboard_hooks.h"
#include "app/shell/tracecommand_internal.h"
#include "browser/database/classinfo_internal.h"
#include "browser/database/database_internal.h"
#include "browser/database/nametab_internal.h"
#include "browser/database/userdb_singletons_internal.h"
#include "browser/database/zoldb_internal.h"
#include "browser/projects/openprojects_internal.h"
#include "browser/projects/project_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectitem_internal.h"
#include "browser/projects/projectopen_internal.h"
#include "browser/search/objectcollection_internal.h"
#include "browser/chooser/chooser_internal.h"
#include "browser/palette/palettepopup.h"
#include "browser/search/unibrowser.h"
#include "graphics/surfaces/bitwrap_internal.h"
#include "graphics/context/jgraphics_shared_internal.h"
#include "graphics/tester/jgraphics_tester_internal.h"
#include "graphics/colors/colorregistry_internal.h"
#include "graphics/colors/defaultstyle_internal.h"
#include "graphics/fonts/fontlists_internal.h"
#include "graphics/fonts/fontmap_internal.h"
#include "graphics/fonts/fontpanel_internal.h"
#include "graphics/qd/qd_internal.h"
#include "graphics/fonts/receiver_fonts_internal.h"
#include "graphics/colors/swatches_internal.h"
#include "graphics/svg/jsvg_internal.h"
#include "graphics/mgraphics/mgraphics_internal.h"
#include "hosting/clipboard/sysclipboard_internal.h"
#include "hosting/connections/connections_internal.h"
#include "hosting/remote/zolserver_internal.h"
#include "hosting/workspace/zolworkspace_internal.h"
#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/hooks/dialog_hooks.h"
#include "kernel/files/hooks/prefs_hooks.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/hooks/console_hooks.h"
#include "kernel/object/hooks/debugger_hooks.h"
#include "kernel/object/hooks/document_hooks.h"
#include "kernel/object/hooks/loader_hooks.h"
#include "kernel/object/hooks/view_hooks.h"
#include "params/mapping/parameter_map_internal.h"
#include "params/param_api_internal.h"
#include "params/parametersettings_internal.h"
#include "params/proto_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/workspace_hooks.h"
#include "patcher/objects/errorsubscribe_internal.h"
#include "ui/console/consolemodel_internal.h"
#include "ui/console/consolewindow_internal.h"
#include "ui/console/consoleopen_internal.h"
#include "ui/console/consolering_internal.h"
#include "ui/console/reveal_internal.h"
#include "ui/console/wiretap_internal.h"
#include "ui/console/zolwindow_internal.h"
#include "ui/console/zolwindowcontroller_internal.h"
#include "ui/inspector/inspector.h"
#include "ui/patcherview/view/patcherview_internal.h"
#include "ui/patcherview/setup/view_setup.h"
#include "ui/patcherview/setup/viewsingletons_internal.h"
#include "ui/widgets/jed_internal.h"
#include "zol_popup.h"
#include "ui/windows/windows_init.h"
#include "ui/windows/toolbars/toolbarcontrol_kinds.h"
#include "ui/windows/toolbars/toolbarcontrol_status.h"
#include "ui/widgets/textfield_internal.h"
#include "ui/windows/menus/contentmenus_internal.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/dialogs/modaldialogs_internal.h"
#include "ui/windows/keys/mousekeys_internal.h"
#include "ui/windows/frames/windowbroadcast_internal.h"
#include "ui/windows/frames/windowmessages_internal.h"
#include "zol_patcher.h"

namespace {
namespace install_hooks_test {

// Compares the function pointers held in the hook tables with the functions the upper layers
// supply for them. An Entry pairs the two addresses with a printable name; the ENTRY macro builds
// one from a table, a member and a function, and address() turns both pointers into one common
// type so that hooks with different signatures fit in a single array. The first test walks that
// array, and the second calls one hook to see that it answers by name. Neither test installs
// anything, so the tables must already be filled when the test bodies start.
struct Entry {
    // The label shown when a row fails, such as "startup_hooks.databases_open". It names the table
    // and the member, not the provider, so it points to the slot that holds the wrong function.
    // The rows fill it with string literals, which live as long as the program, so the struct owns
    // nothing and needs no cleanup.
    const char *name;
    // The pointer found in the hook, copied when the row is built. It is a snapshot: a hook
    // changed later in the test would not show here. A slot that holds null can't match its row,
    // since the address of a function is not null.
    const void *installed;
    // The address of the function the slot is expected to hold, taken by naming the function
    // itself. That ties the test program to the listed providers: if one is renamed or removed,
    // the test no longer builds until its row is changed.
    const void *provider;
};

// Drops the signature of a function pointer so that pointers of unrelated types can be stored and
// compared as plain addresses. F is deduced from the argument: a function name decays to a pointer
// and a table member is already one, so both columns of a row go through the same conversion. The
// result is good for comparing and printing; calling through it would need the original type back.
// Deduction needs one definite function, so the bare name of an overloaded function can't be
// passed.
template <typename F>
const void *address(F *function)
{
    // static_cast can't turn a function pointer into an object pointer, so this has to be
    // reinterpret_cast. C++ leaves it to the platform whether the conversion is supported; systems
    // with dlsym depend on it, since dlsym hands out functions as void pointers. Just the address
    // survives, so a match says that both sides are the same function and nothing about how it
    // behaves.
    return reinterpret_cast<const void *>(function);
}

// Builds one row. The # operator takes the arguments as spelled and the adjacent literals join, so
// ENTRY(startup_hooks, databases_open, zoldb_opendefaults) gives the name
// "startup_hooks.databases_open", the pointer in that slot and the address of zoldb_opendefaults.
// The provider is a separate argument because a slot and its function may have different names.
// The macro reads a member with a dot, so it needs a table object; processactive_broadcast_hook is
// a lone variable, and its row is written out by hand.
#define ENTRY(table, entry, provider) \
    Entry { #table "." #entry, address(table.entry), address(provider) }

// Checks identity, not behaviour: no hook is called here, so nothing the providers do can disturb
// the test program. A pass means that the listed slots hold exactly the expected functions; a
// wrapper around a provider would fail even if it had the same effect. A slot without a row is not
// looked at, so a new hook needs a row here to be covered.
TEST(InstallHooks, EveryEntryIsTheUpperLayersCall)
{
    // A local array, so the slots are read when the test body runs. At namespace scope it could
    // read a table before that table is filled, as the order of dynamic initialisation between
    // source files is not fixed. Rows are grouped by the layer that supplies the function, not by
    // table, so one table turns up in several groups: startup_hooks has rows under the browser,
    // drawing, hosting, parameter and user interface layers. The order of the rows doesn't affect
    // the result.
    const Entry entries[] = {
        // The patcher layer.
        ENTRY(document_hooks, jpatcher_is, jpatcher_is),
        ENTRY(document_hooks, jpatcher_get_toppatcher, jpatcher_toppatcher_of),
        ENTRY(document_hooks, jpatcher_getoutletsdisabled, jpatcher_getoutletsdisabled),
        ENTRY(document_hooks, jpatcher_setoutletsdisabled, jpatcher_setoutletsdisabled),
        ENTRY(document_hooks, jpatcher_post_obtrusive_error, jpatcher_post_obtrusive_error),
        ENTRY(document_hooks, box_patching_origin, jbox_patching_origin),
        ENTRY(console_hooks, error_dispatch, error_dispatch),
        // The application shell and its preferences.
        ENTRY(debugger_hooks, symbol_tr, symbol_tr),
        ENTRY(debugger_hooks, app_fullenvironment, app_fullenvironment),
        ENTRY(debugger_hooks, app_stoprequested, app_stoprequested),
        ENTRY(debugger_hooks, tracecommand_afterpause, tracecommand_afterpause),
        ENTRY(debugger_hooks, trace_overdrive_release, trace_overdrive_release),
        ENTRY(loader_hooks, loader_loadclass, loader_loadclass),
        ENTRY(loader_hooks, module_readproperties, module_readproperties),
        ENTRY(prefs_hooks, defaults_store, defaults_store),
        ENTRY(prefs_hooks, defaults_addclassattr, defaults_addclassattr),
        ENTRY(prefs_hooks, packages_getpackagepath, packages_getpackagepath),
        ENTRY(prefs_hooks, textpreferences_read, textpreferences_read),
        ENTRY(collective_hooks, xpcoll_locatefile_incontext, xpcoll_locatefile_incontext),
        ENTRY(collective_hooks, xpcoll_locatefile, xpcoll_locatefile),
        ENTRY(collective_hooks, xpcoll_locatefile_invol, xpcoll_locatefile_invol),
        ENTRY(collective_hooks, xpcoll_findbyname, xpcoll_findbyname),
        ENTRY(collective_hooks, xpcoll_findfile, xpcoll_findfile),
        ENTRY(collective_hooks, xpcoll_volumepath, xpcoll_volumepath),
        ENTRY(collective_hooks, xpcoll_isstandalone_for, xpcoll_isstandalone_for),
        ENTRY(collective_hooks, xpcoll_openfile, xpcoll_openfile),
        // The browser.
        ENTRY(project_hooks, project_fromcontext, project_fromcontext),
        ENTRY(project_hooks, project_locatefile, project_locatefile),
        ENTRY(project_hooks, projects_userfolders, projects_userfolders),
        ENTRY(project_hooks, project_open, project_open),
        ENTRY(project_hooks, project_openarchive, project_openarchive),
        ENTRY(project_hooks, project_openpatcherbyname, project_openpatcherbyname),
        ENTRY(userdb_hooks, userdb_singleton_add, userdb_singleton_add),
        ENTRY(userdb_hooks, userdb_singleton_exists, userdb_singleton_exists),
        ENTRY(userdb_hooks, userdb_singleton_remove, userdb_singleton_remove),
        ENTRY(userdb_hooks, userdb_purge, userdb_purge),
        ENTRY(userdb_hooks, nametab_add, nametab_add),
        ENTRY(userdb_hooks, nametab_lookup, nametab_lookup),
        ENTRY(userdb_hooks, objectcollection_get, objectcollection_get),
        ENTRY(userdb_hooks, objectcollection_additem, objectcollection_additem),
        ENTRY(userdb_hooks, classinfo_provider_get, classinfo_provider_get),
        ENTRY(userdb_hooks, classinfo_provider_clear, classinfo_provider_clear),
        ENTRY(startup_hooks, classinfo_provider_init, classinfo_provider_init),
        ENTRY(startup_hooks, db_initmethods, db_initmethods),
        ENTRY(startup_hooks, databases_open, zoldb_opendefaults),
        ENTRY(startup_hooks, project_initclass, project_initclass),
        ENTRY(startup_hooks, unibrowser_initclass, unibrowser_initclass),
        ENTRY(startup_hooks, objectcollection_initclass, objectcollection_initclass),
        ENTRY(startup_hooks, chooser_initclass, chooser_initclass),
        ENTRY(startup_hooks, palettepopup_initclass, palettepopup_initclass),
        ENTRY(quit_hooks, classinfo_provider_shutdown, classinfo_provider_shutdown),
        ENTRY(quit_hooks, open_projects_free, open_projects_free),
        ENTRY(quit_hooks, projects_quit, project_cleanupall),
        // The drawing layer.
        ENTRY(style_hooks, jcolor_theme_read, jcolor_theme_read),
        ENTRY(style_hooks, jcolor_theme_todictionary, jcolor_theme_todictionary),
        ENTRY(style_hooks, jcolor_setoncolor, jcolor_setoncolor),
        ENTRY(style_hooks, object_style_fillfromatoms, object_style_fillfromatoms),
        ENTRY(style_hooks, style_makedefaults, style_makedefaults),
        ENTRY(style_hooks, fontpanel_addrecentfont, fontpanel_addrecentfont),
        ENTRY(style_hooks, receiver_font_handler, receiver_font_handler),
        ENTRY(style_hooks, jcolor_themes_init, jcolor_themes_init),
        ENTRY(style_hooks, style_setdefaults, style_setdefaults),
        ENTRY(style_hooks, style_getdefaults, style_getdefaults),
        ENTRY(startup_hooks, fontmap_init, fontmap_init),
        ENTRY(startup_hooks, bitwrap_init, bitwrap_init),
        ENTRY(startup_hooks, jgraphics_tester_initclass, jgraphics_tester_initclass),
        ENTRY(startup_hooks, qd_initclass, qd_initclass),
        ENTRY(startup_hooks, mgraphics_initclass, mgraphics_initclass),
        ENTRY(startup_hooks, jgraphics_init_globals, jgraphics_init_globals),
        ENTRY(quit_hooks, swatches_write, swatches_write),
        ENTRY(quit_hooks, fontlists_write, fontlists_write),
        ENTRY(quit_hooks, bitwrap_free, bitwrap_free),
        ENTRY(quit_hooks, jsvg_cache_free, jsvg_cache_free),
        // The hosting layer.
        ENTRY(remote_hooks, zolserver_setcommandline, zolserver_setcommandline),
        ENTRY(remote_hooks, receiver_remote_handler, receiver_remote_handler),
        ENTRY(clipboard_hooks, sysclipboard_setsystemtext, sysclipboard_setsystemtext),
        ENTRY(clipboard_hooks, sysclipboard_getsystemtext, sysclipboard_getsystemtext),
        ENTRY(workspace_hooks, zolworkspace_get, zolworkspace_get),
        ENTRY(workspace_hooks, zolworkspace_lookup, zolworkspace_lookup),
        ENTRY(workspace_hooks, zolworkspace_nestrestore, zolworkspace_nestrestore),
        ENTRY(workspace_hooks, zolworkspace_forget, zolworkspace_forget),
        ENTRY(workspace_hooks, zolworkspace_quitbegin, zolworkspace_quitbegin),
        ENTRY(workspace_hooks, zolworkspace_quitend, zolworkspace_quitend),
        ENTRY(startup_hooks, connections_initclasses, connections_initclasses),
        // The parameter layer.
        ENTRY(quit_hooks, parameter_settings_free, parameter_settings_free),
        ENTRY(startup_hooks, proto_init, proto_init),
        ENTRY(startup_hooks, param_api_initclass, param_api_initclass),
        ENTRY(startup_hooks, parameter_map_initclasses, parameter_map_initclasses),
        // The user interface.
        ENTRY(view_hooks, object_reveal, object_reveal_inwindow),
        ENTRY(view_hooks, wiretap_freeall, wiretap_freeall),
        ENTRY(view_hooks, wiretap_refresh, wiretap_redrawall),
        ENTRY(view_hooks, wiretap_count, wiretap_count),
        ENTRY(view_hooks, jclue_classtext, jclue_classtext),
        ENTRY(view_hooks, jed_new, jed_new),
        ENTRY(view_hooks, jed_askopenfile, jed_askopenfile),
        ENTRY(view_hooks, jed_openfile, jed_openfile),
        ENTRY(view_hooks, jmouse_getposition_global, mousekeys_getposition),
        ENTRY(view_hooks, jkeyboard_getcurrentmodifiers, jkeyboard_getcurrentmodifiers),
        ENTRY(view_hooks, setmaxdeferredpaintrects, patcherview_setmaxdeferredpaintrects),
        ENTRY(view_hooks, enablefontfallback, patcherview_enablefontfallback),
        ENTRY(dialog_hooks, filedialog_run, filedialog_run),
        ENTRY(dialog_hooks, folderdialog_choose, filedialog_folder),
        ENTRY(dialog_hooks, sysdialog_modal, modaldialog_question),
        ENTRY(dialog_hooks, jdialog_show, jdialog_show),
        ENTRY(dialog_hooks, popupmenu_choose, modaldialog_popupmenu),
        ENTRY(console_hooks, line_post, zolwindow_postline),
        ENTRY(console_hooks, zolwindow_clear, zolwindow_clear),
        ENTRY(console_hooks, console_open, console_open),
        ENTRY(console_hooks, popup_new, popup_new),
        ENTRY(console_hooks, popup_show, popup_show),
        ENTRY(console_hooks, popup_free, popup_free),
        ENTRY(startup_hooks, textfield_initclass, textfield_initclass),
        ENTRY(startup_hooks, patcherview_initclass, patcherview_initclass),
        ENTRY(startup_hooks, windows_initclasses, windows_initclasses),
        ENTRY(startup_hooks, inspector_initclasses, inspector_initclasses),
        ENTRY(startup_hooks, openconsoleformenu, consolewindow_openformenu),
        ENTRY(startup_hooks, wiretap_initclass, consolewindow_initclasses),
        ENTRY(startup_hooks, toolbarsearchbar_initclass, toolbarsearchbar_initclass),
        ENTRY(startup_hooks, toolbartitle_initclass, toolbartitle_initclass),
        ENTRY(startup_hooks, toolbarmenus_initclass, toolbarmenus_initclass),
        ENTRY(startup_hooks, toolbarmeterslider_initclass, toolbarmeterslider_initclass),
        ENTRY(startup_hooks, toolbartransport_initclass, toolbartransport_initclass),
        ENTRY(startup_hooks, toolbarcalendar_initclass, toolbarcalendar_initclass),
        ENTRY(startup_hooks, toolbaraudiopower_initclass, toolbaraudiopower_initclass),
        ENTRY(menu_hooks, receiver_window_handler, receiver_window_handler),
        ENTRY(menu_hooks, command_reenumerate, command_reenumerate),
        ENTRY(menu_hooks, extras_refreshpackages, extras_refreshpackages),
        ENTRY(quit_hooks, console_model_free, zolwindowcontroller_quit),
        ENTRY(quit_hooks, patcherview_singletons_free, patcherview_ui_quit),
        ENTRY(consolequeue_hooks, queuesize_changed, console_ring_queuesize_changed),
        ENTRY(consolequeue_hooks, console_rect, zolwindowcontroller_liverect),
        {"processactive_broadcast_hook", address(processactive_broadcast_hook),
         address(jwind_broadcast_processactive)},
    };
    // The bound comes from the array itself, so rows can be added or removed with no count to
    // update.
    for (const Entry &e : entries) {
        // Adds the row's name to a failure reported in this pass of the loop. Without it the
        // message would show two raw addresses and the same source position whichever row failed.
        // The trace ends with the loop body, so a name does not carry over to the next row.
        SCOPED_TRACE(e.name);
        // For the row document_hooks.box_patching_origin this passes when the slot holds the
        // address of jbox_patching_origin, and fails when it holds null or another function.
        // EXPECT_EQ records a failure and goes on, so one run reports the wrong slots together;
        // ASSERT_EQ would leave the test at the first.
        EXPECT_EQ(e.provider, e.installed);
    }
}

// The receiver reaches the server's messages through the hook: "startzolserver" is a real
// handler, not the do-nothing one every unknown name gets.
TEST(InstallHooks, RemoteMessagesReachTheServer)
{
    // The call goes through the table rather than straight to the provider, so it takes the same
    // path as a user of the hook. The pointer is called without a check, so the slot must not be
    // null. The returned handler is compared with null but not run, so the message itself is not
    // carried out.
    EXPECT_NE(nullptr, remote_hooks.receiver_remote_handler("startzolserver"));
    // A second known name, so that a lookup matching a single message would not be enough to pass.
    EXPECT_NE(nullptr, remote_hooks.receiver_remote_handler("debugipc"));
    // The other half of the check: a name the lookup doesn't know gives null. Without this line, a
    // hook that returned some handler for whatever name it got would pass the two checks above.
    EXPECT_EQ(nullptr, remote_hooks.receiver_remote_handler("nosuchmessage"));
}

}  // namespace install_hooks_test
}  // namespace

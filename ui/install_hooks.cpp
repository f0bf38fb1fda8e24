// SPDX-License-Identifier: GPL-3.0-or-later
/* What the user interface gives the layers below it: its views and windows (revealing an
   object, the trace's watch points, the clue window's texts, the text editor, the mouse
   position and the held modifier keys), its dialogs and popup menu, the console model that
   keeps every posted line, the console and print's popup presenter, the menus' shortcut table,
   the receiver's window messages, the text field, patcher view and inspector classes at start-up, the
   menus the canvas pops for a box, the quit steps of the console model and the patcher view,
   the resize of the console's ring when its queue-size preference changes, the console
   window's live rectangle, and the drawer's console and search tabs. Installed when the library loads, before start-up runs. */
#include "app/prefs/consolequeue_hooks.h"
#include "app/shell/menu_hooks.h"
#include "app/shell/processactive.h"
#include "app/shell/quit_hooks.h"
#include "app/shell/receiver/style_hooks.h"
#include "app/shell/startup_hooks.h"
#include "browser/search/sidebarsearch.h"
#include "kernel/files/hooks/dialog_hooks.h"
#include "kernel/object/hooks/console_hooks.h"
#include "kernel/object/hooks/view_hooks.h"
#include "ui/colors/colortools.h"
#include "ui/console/consoleopen_internal.h"
#include "ui/console/consolewindow_internal.h"
#include "ui/console/consolering_internal.h"
#include "ui/console/reveal_internal.h"
#include "ui/console/wiretap_internal.h"
#include "ui/console/zolwindow_internal.h"
#include "ui/console/zolwindowcontroller_internal.h"
#include "ui/inspector/inspector.h"
#include "ui/inspector/windows/inspectorcontroller.h"
#include "ui/patcherview/box/boxmenu_default.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_internal.h"
#include "ui/patcherview/setup/view_setup.h"
#include "ui/patcherview/setup/viewsingletons_internal.h"
#include "ui/widgets/jed_internal.h"
#include "ui/dataview/demo/demoboxes.h"
#include "zol_style.h"
#include "zol_popup.h"
#include "ui/widgets/textfield_internal.h"
#include "ui/windows/keys/accelerators_internal.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/menus/contentmenus_internal.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/frames/drawercontroller_internal.h"
#include "ui/windows/frames/windowbroadcast_internal.h"
#include "ui/windows/frames/windowmessages_internal.h"
#include "ui/windows/dialogs/modaldialogs_internal.h"
#include "ui/windows/keys/mousekeys_internal.h"
#include "ui/windows/midisetup/midisetup_internal.h"
#include "ui/windows/windows_init.h"
#include "ui/windows/toolbars/toolbarcontrol_kinds.h"
#include "ui/windows/toolbars/toolbarcontrol_status.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    t_view_hooks &v = view_hooks;
    v.object_reveal = object_reveal_inwindow;
    v.wiretap_freeall = wiretap_freeall;
    v.wiretap_refresh = wiretap_redrawall;  // the cords show the state tracing left
    v.wiretap_count = wiretap_count;
    v.midisetup_open = midisetup_open;
    v.jclue_classtext = jclue_classtext;
    v.jed_new = jed_new;
    v.jed_askopenfile = jed_askopenfile;
    v.jed_openfile = jed_openfile;
    v.jmouse_getposition_global = mousekeys_getposition;
    v.jkeyboard_getcurrentmodifiers = jkeyboard_getcurrentmodifiers;
    v.setmaxdeferredpaintrects = patcherview_setmaxdeferredpaintrects;
    v.enablefontfallback = patcherview_enablefontfallback;
    v.box_isshownselected = BoxComponent::isShownSelected;

    t_dialog_hooks &d = dialog_hooks;
    d.filedialog_run = filedialog_run;
    d.folderdialog_choose = filedialog_folder;
    d.filedialog_choosemany = filedialog_choosemany;
    d.sysdialog_modal = modaldialog_question;
    d.jdialog_show = jdialog_show;
    d.popupmenu_choose = modaldialog_popupmenu;

    t_console_hooks &c = console_hooks;
    c.line_post = zolwindow_postline;
    c.zolwindow_clear = zolwindow_clear;
    c.console_open = console_open;
    c.popup_new = popup_new;
    c.popup_show = popup_show;
    c.popup_free = popup_free;

    startup_hooks.textfield_initclass = textfield_initclass;
    startup_hooks.patcherview_initclass = patcherview_initclass;
    startup_hooks.windows_initclasses = windows_initclasses;
    startup_hooks.openconsoleformenu = consolewindow_openformenu;
    startup_hooks.style_loadall = style_loadall;
    startup_hooks.colortools_init = colortools_init;
    startup_hooks.inspector_initclasses = inspector_initclasses;
    startup_hooks.dataview_demos_initclasses = dataview_demos_initclasses;
    style_hooks.receiver_colors_handler = colortools_receiver_handler;
    startup_hooks.wiretap_initclass = consolewindow_initclasses;  // the watchpoints and the console's classes
    startup_hooks.toolbarsearchbar_initclass = toolbarsearchbar_initclass;
    startup_hooks.toolbartitle_initclass = toolbartitle_initclass;
    startup_hooks.toolbarmenus_initclass = toolbarmenus_initclass;
    startup_hooks.toolbarmeterslider_initclass = toolbarmeterslider_initclass;
    startup_hooks.toolbartransport_initclass = toolbartransport_initclass;
    startup_hooks.toolbarcalendar_initclass = toolbarcalendar_initclass;
    startup_hooks.toolbaraudiopower_initclass = toolbaraudiopower_initclass;
    menu_hooks.accelerators_table = jmenu_accelerators;
    menu_hooks.jmenu_init = jmenu_init;
    menu_hooks.jmenu_interface_load = jmenu_interface_load;
    menu_hooks.receiver_window_handler = receiver_window_handler;
    menu_hooks.command_reenumerate = command_reenumerate;
    menu_hooks.extras_refreshpackages = extras_refreshpackages;
    quit_hooks.console_model_free = zolwindowcontroller_quit;
    consolequeue_hooks.queuesize_changed = console_ring_queuesize_changed;
    quit_hooks.patcherview_singletons_free = patcherview_ui_quit;
    processactive_broadcast_hook = jwind_broadcast_processactive;
    PatcherComponent::seams().popupBoxMenu = boxmenu_popup;
    consolequeue_hooks.console_rect = zolwindowcontroller_liverect;
    drawercontroller_makers()->consoleview = zolwindowcontroller_newsidebar;
    drawercontroller_makers()->searchview = [] { return sidebarsearch_view(sidebarsearch_new()); };
    drawercontroller_makers()->followinspector = inspectorcontroller_follow;
    return true;
}();

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* What the user interface gives the layers below it: revealing an object, the trace's watch
   points, the modal dialogs and the popup menu, the clue window's texts, print's popup
   presenter and the console's opening, seq's text editor, the mouse position and the held
   modifier keys, the quit steps of the console model and the patcher view, and the boxes' text
   field class. Installed when the library loads, before start-up runs. */
#include "app/shell/app_hooks.h"
#include "kernel/object/kernel_hooks.h"
#include "ui/console/consolemodel_internal.h"
#include "ui/console/consoleopen_internal.h"
#include "ui/console/reveal_internal.h"
#include "ui/console/wiretap_internal.h"
#include "ui/patcherview/patcherview_internal.h"
#include "ui/patcherview/viewsingletons_internal.h"
#include "ui/widgets/jed_internal.h"
#include "ui/widgets/popper_internal.h"
#include "ui/widgets/textfield_internal.h"
#include "ui/windows/clue_internal.h"
#include "ui/windows/modaldialogs_internal.h"
#include "ui/windows/mousekeys_internal.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    t_kernel_hooks &k = kernel_hooks;
    k.object_reveal = object_reveal;
    k.wiretap_freeall = wiretap_freeall;
    k.opendialog_choose = filedialog_open;
    k.folderdialog_choose = filedialog_folder;
    t_app_hooks &a = app_hooks;
    a.wiretap_refresh = wiretap_refresh;
    a.console_model_free = console_model_free;
    a.patcherview_singletons_free = patcherview_singletons_free;
    a.sysdialog_modal = modaldialog_question;
    a.jdialog_show = jdialog_show;
    a.popupmenu_choose = modaldialog_popupmenu;
    a.textfield_initclass = textfield_initclass;
    a.patcherview_initclass = patcherview_initclass;
    a.jclue_classtext = jclue_classtext;
    a.popup_new = popup_new;
    a.popup_post = popup_post;
    a.popup_free = popup_free;
    a.console_open = console_open;
    a.jed_new = jed_new;
    a.jmouse_getposition_global = jmouse_getposition_global;
    a.jkeyboard_getcurrentmodifiers = jkeyboard_getcurrentmodifiers;
    return true;
}();

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The console window: the global console controller's locked "Zol Runtime" patcher, holding
   the list of console lines, shown in a window of its own that carries the menu bar. Start-up
   opens it when no window of the runtime has a menu bar, so that one exists. Main thread. */
#include "ui/console/consolewindow_internal.h"

#include "kernel/object/objects/liveobject_check.h"
#include "ui/console/watchpoints/tapwindow_internal.h"
#include "ui/console/wiretap_internal.h"
#include "ui/console/zolwindowcontroller_internal.h"
#include "zol_attr.h"

namespace {

bool opened_for_menu = false;

}  // namespace

void consolewindow_initclasses(void) noexcept
{
    wiretap_initclass();
    tapwindow_initclasses();
    zolwindowcontroller_initclass();
}

void consolewindow_open(void) noexcept
{
    zolwindow_openwindow();
}

t_object *consolewindow_patcher(void) noexcept
{
    t_object *controller = zolwindowcontroller_global();
    auto *patcher = controller ? static_cast<t_object *>(
                                     object_attr_getobj(controller, gensym("patcher")))
                               : nullptr;
    return patcher && liveobject_check(patcher) ? patcher : nullptr;
}

void consolewindow_openformenu(void) noexcept
{
    consolewindow_open();
    opened_for_menu = true;
}

int32_t consolewindow_openedformenu(void) noexcept
{
    return opened_for_menu ? 1 : 0;
}

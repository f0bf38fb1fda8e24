// SPDX-License-Identifier: GPL-3.0-or-later
/* The console window in its least form: the console's own patcher, titled "Zol Runtime",
   locked and not editable, shown in a window of its own that carries the menu bar. Start-up
   opens it when no window of the runtime has a menu bar, so that one exists; the list of
   console lines inside it comes with the console's list box. The patcher lives until quit or
   until its window is closed. Main thread. */
#include "ui/console/consolewindow_internal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

#include "kernel/object/objects/liveobject_check.h"
#include "ui/windows/frames/windowpatcher.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

t_object *console_patcher = nullptr;  // not owned: its window's closing frees it
bool opened_for_menu = false;

// Where the console window opens by default: x, y, width, height.
constexpr double default_rect[4] = {730.0, 100.0, 575.0, 480.0};

t_object *make_patcher()
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @bgcolor %.6f %.6f %.6f %.6f @presentation 0 "
                  "@noedit 1 @toolbarid standalonezolwindow @defaultfocusbox thezolviewer",
                  default_rect[0], default_rect[1], default_rect[2], default_rect[3], 0.999,
                  0.999, 0.999, 1.0);
    // The title holds a blank: it joins the dictionary as it is.
    return windowpatcher_new(text, symbol_tr(gensym("Zol Runtime")));
}

}  // namespace

void consolewindow_open(void) noexcept
{
    if (!console_patcher || !liveobject_check(console_patcher)) console_patcher = make_patcher();
    if (console_patcher) object_method(console_patcher, gensym("vis"));
}

t_object *consolewindow_patcher(void) noexcept
{
    return console_patcher && liveobject_check(console_patcher) ? console_patcher : nullptr;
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

// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector family's start-up step: the shared state, the box, row, controller and single
   inspector classes with the window controller, the hook
   that reads and writes the recent-attribute file with the preferences file, and the four
   preferences the inspector and its owners keep. It runs from the patcher's class start-up,
   before the preferences file is read, so the hook hears that read and the preferences get
   their stored values through their setters. Main thread, once. */
#include "ui/inspector/inspector.h"

#include "kernel/object/classes/method_cast.h"
#include "ui/inspector/inspectorstate.h"
#include "ui/inspector/windows/inspectorcontroller.h"
#include "zol_prefs.h"

void inspector_initclasses(void) noexcept
{
    static bool done = false;
    if (done) return;
    done = true;
    inspector_initsymbols();
    objectlist_initclass();
    inspector_initclass();
    attreditor_initclass();
    inspectorcontroller_initclass();
    singleinspector_initclass();
    t_inspector_shared *shared = inspector_shared();
    if (!shared->windowcontroller) {
        shared->windowcontroller = reinterpret_cast<t_object *>(inspectorcontroller_new());
        // The Window menu's command names the window controller as its target.
        gensym("zolinspector")->s_thing = shared->windowcontroller;
    }
    preferences_addfilehook(inspector_recenthook);
    const char *const category = "Inspector";
    // Kept in the file, not listed in the preferences window.
    preferences_define("inspectorwindow_rect", "atom", "Inspector Location", "rect", category, 0,
                       as_method(inspector_pref_getrect), as_method(inspector_pref_setrect),
                       ZOL_PREFS_INVISIBLE);
    preferences_define("inspector_tab", "long", "Inspector Tab", nullptr, category, 0,
                       as_method(inspector_pref_gettab), as_method(inspector_pref_settab),
                       ZOL_PREFS_INVISIBLE);
    preferences_define("inspector_showattrs", "long", "Inspector Show Attribute Names", nullptr,
                       category, 0, as_method(inspector_pref_getshowattrs),
                       as_method(inspector_pref_setshowattrs), ZOL_PREFS_INVISIBLE);
    preferences_define("inspector_showcolumnheader", "long", "Inspector Show Column Header",
                       nullptr, category, 0, as_method(inspector_pref_getshowcolumnheader),
                       as_method(inspector_pref_setshowcolumnheader), ZOL_PREFS_INVISIBLE);
}

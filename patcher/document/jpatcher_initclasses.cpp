// SPDX-License-Identifier: GPL-3.0-or-later
/* The ordered class initialisation of the patcher document and the runtime's interface
   classes. The symbol table comes first, so every later set-up finds its names interned; then
   each class set-up runs in the one order the classes need, numbered by its place in the whole
   sequence. A set-up whose layer does not exist yet is absent, and the others keep their order.
   Layers above the patcher are reached through the start-up hooks. Runs once, on the main
   thread, before any patcher exists. */
#include "patcher/document/jpatcher_initclasses_internal.h"

#include <iterator>

#include "app/prefs/dependencies/dependencylist_internal.h"
#include "app/shell/startup_hooks.h"
#include "kernel/data/containers/indexmap.h"
#include "kernel/files/sound/jsoundfile_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/editing/clipboard_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/attributes/jpatcher_syms_internal.h"
#include "patcher/document/uitext/uitext.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/objects/midi/jmidifile_internal.h"
#include "zol_atom.h"

namespace {

bool done = false;                  // main thread
int32_t ran[128];
int32_t ran_count = 0;

void patcherview_step()
{
    startup_hooks.patcherview_initclass();
    startup_hooks.windows_initclasses();
}

void drawing_step()
{
    startup_hooks.jgraphics_init_globals();  // installs its quit task
}

void mgraphics_step()
{
    startup_hooks.mgraphics_initclass();
}

void qd_step()
{
    startup_hooks.qd_initclass();
}

// With the text field come the interface texts that name undo steps and edited things.
void textfield_step()
{
    startup_hooks.textfield_initclass();  // boxes made from now on get their text field
    uitext_init();
}

void wiretap_step()
{
    startup_hooks.wiretap_initclass();
}

void drawing_tester_step()
{
    startup_hooks.jgraphics_tester_initclass();
}

void unibrowser_step()
{
    startup_hooks.unibrowser_initclass();
    startup_hooks.objectcollection_initclass();
    startup_hooks.chooser_initclass();
    startup_hooks.palettepopup_initclass();
}

void jweb_step()
{
    startup_hooks.jweb_initclass();
}

void jpluginwrapper_step()
{
    startup_hooks.jpluginwrapper_initclass();
}

void param_api_step()
{
    startup_hooks.param_api_initclass();
    startup_hooks.parameter_map_initclasses();
}

void toolbarsearchbar_step()
{
    startup_hooks.toolbarsearchbar_initclass();
}

void toolbartitle_step()
{
    startup_hooks.toolbartitle_initclass();
}

void toolbarmenus_step()
{
    startup_hooks.toolbarmenus_initclass();
}

void toolbarmeterslider_step()
{
    startup_hooks.toolbarmeterslider_initclass();
}

void toolbartransport_step()
{
    startup_hooks.toolbartransport_initclass();
}

void toolbarcalendar_step()
{
    startup_hooks.toolbarcalendar_initclass();
}

void caption_step()
{
    startup_hooks.caption_initclass();
}

void toolbaraudiopower_step()
{
    startup_hooks.toolbaraudiopower_initclass();
}

void inspector_step()
{
    startup_hooks.inspector_initclasses();
}

void dataview_demos_step()
{
    startup_hooks.dataview_demos_initclasses();
}

// The table views' row maps: made outside every namespace, so no box or script can make one.
void indexmap_step()
{
    indexmap_initclass();
}

const t_jpatcher_initstep steps[] = {
    {1, "patcher symbol table", jpatcher_syms_init},
    {2, "scriptable drawing objects", mgraphics_step},
    {4, "patcher, its tabs, file watchers and class factory", jpatcher_initclass},
    {5, "drawing interface", drawing_step},
    {7, "patcher view", patcherview_step},
    {9, "patch cord", jpatchline_initclass},
    {10, "edit controller", jpatchercontroller_initclass},
    {11, "undo steps and manager", undo_initclasses},
    {12, "sound file", jsoundfile_initclass},
    {14, "object box", jbox_initclasses},
    {15, "text field", textfield_step},
    {16, "inlet and outlet boxes", inoutlet_initclasses},
    {18, "clipboard", clipboard_initclass},
    {21, "older drawing records", qd_step},
    {25, "drawing test box", drawing_tester_step},
    {27, "index map", indexmap_step},
    {30, "inspector, its rows and its preferences", inspector_step},
    {31, "dictionary viewer, table and tree demonstration boxes", dataview_demos_step},
    {32, "watchpoints", wiretap_step},
    {33, "placeholder boxes", jbogus_initclass},
    {34, "object browser", unibrowser_step},
    {35, "web box", jweb_step},
    {36, "parameter information box", param_api_step},
    {44, "dependency list", dependencylist_initclass},
    {45, "dependency", dependency_initclass},
    {53, "plug-in host object", jpluginwrapper_step},
    {61, "toolbar output level meter", toolbarmeterslider_step},
    {62, "toolbar search field", toolbarsearchbar_step},
    {63, "toolbar title", toolbartitle_step},
    {64, "toolbar export-target and zoom menus", toolbarmenus_step},
    {66, "toolbar transport", toolbartransport_step},
    {67, "toolbar calendar", toolbarcalendar_step},
    {102, "caption", caption_step},
    {106, "toolbar audio power", toolbaraudiopower_step},
    {107, "JSON file format", jpatcher_initclasses_jsonformat},
    {110, "MIDI event list", jmidifile_initclass},
};

}  // namespace

void jpatcher_initclasses(void) noexcept
{
    if (done) return;
    done = true;
    for (const t_jpatcher_initstep &step : steps) {
        if (ran_count < static_cast<int32_t>(std::size(ran))) ran[ran_count++] = step.number;
        step.run();
    }
}

const t_jpatcher_initstep *jpatcher_initclasses_steps(int32_t *count) noexcept
{
    if (count) *count = static_cast<int32_t>(std::size(steps));
    return steps;
}

const int32_t *jpatcher_initclasses_ran(int32_t *count) noexcept
{
    if (count) *count = ran_count;
    return ran;
}

t_class *jpatcher_indexmap_class(void) noexcept
{
    return indexmap_getclass();
}

void jpatcher_initclasses_jsonformat(void) noexcept
{
    static t_symbol *const zol = gensym("zol");
    t_object *application = zol->s_thing;
    if (!application) return;
    t_atom atoms[2];
    atom_setsym(&atoms[0], gensym(".json"));
    atom_setsym(&atoms[1], gensym("JSON"));
    object_method_typed(application, gensym("fileformat"), 2, atoms, nullptr);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* What a view paints over its toolbar items' icons ("paintovericon", command, flag, an unused
   word, graphics context, item width, item height): the console badge while the drawer could
   show the console but does not, the package manager's badge while updates are available, and
   progress bars for the export package's remote build and status and for the plug-in scan.
   During a scan the plug-in browser's caption tells the scan's progress; the caption it had
   before is kept here and put back when the scan ends. Main thread. */
#include "ui/patcherview/view/patcherview_toolbar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/prefs/packages/packages_updates.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_attr.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// The plug-in browser's caption from before the running scan; null while none runs.
t_symbol *captionBeforeScan = nullptr;

bool lists_tab(t_object *controller, t_symbol *tab)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    bool found = false;
    if (object_attr_getvalueof(controller, gensym("tabs"), &ac, &av) == ZOL_ERR_NONE)
        for (int32_t i = 0; i < ac && !found; ++i)
            found = atom_gettype(av + i) == atomtype_sym && atom_getsym(av + i) == tab;
    sysmem_freeptr(av);
    return found;
}

// The drawer can show the console tab (a frame, a growing window, a controller listing the
// tab) and does not show it now.
bool console_tab_hidden(PatcherView *x)
{
    PatcherView *root = patcherview_root(x);
    if (!root->patcherframe || !root->drawercontroller) return false;
    t_object *wind = nullptr;
    object_method(&x->ob, gensym("getwind"), &wind);
    if (!wind || !object_attr_getlong(wind, gensym("hasgrow"))) return false;
    t_symbol *tab = symbol_tr(gensym("Zol"));
    if (!lists_tab(root->drawercontroller, tab)) return false;
    const bool showing =
        root->patcherframe->isDrawerOpen() &&
        object_attr_getsym(root->drawercontroller, gensym("activeviewname")) == tab;
    return !showing;
}

// An owner's percentage, or -1 when it has no such hook.
t_ptr_int owner_percent(PatcherView *x, const char *hook)
{
    t_symbol *name = gensym(hook);
    if (!patcherview_ownerhas(x, name)) return -1;
    return reinterpret_cast<t_ptr_int>(object_method(x->owner, name));
}

void paint_scan(t_jcommand *command, juce::Graphics &g, int w, int h)
{
    t_object *application = gensym("zol")->s_thing;
    t_symbol *progress = gensym("vstscan_getprogress");
    if (!application || !zgetfn(application, progress)) return;
    const t_ptr_int percent = reinterpret_cast<t_ptr_int>(object_method(application, progress));
    if (percent < 0 || percent > 98) {
        if (captionBeforeScan) command->caption = captionBeforeScan;
        captionBeforeScan = nullptr;
        return;
    }
    if (!captionBeforeScan) captionBeforeScan = command->caption ? command->caption : gensym("");
    t_symbol *tooltip = gensym("vstscan_gettooltip");
    if (zgetfn(application, tooltip))
        if (auto *text = static_cast<t_symbol *>(object_method(application, tooltip)))
            command->caption = text;
    toolbar_paintprogress(g, w, h, static_cast<double>(percent));
}

void *view_paintovericon(PatcherView *x, t_symbol *name, t_ptr_int flag, void *,
                         juce::Graphics *g, t_ptr_int width, t_ptr_int height) noexcept
{
    if (!flag || !name || !g) return nullptr;
    t_jcommand *command = jcommand_lookup(name);
    if (!command) return nullptr;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    try {
        if (name == gensym("openzolwindowsidebar")) {
            if (x->newmessages && console_tab_hidden(x))
                toolbar_paintbadge(*g, w, h,
                                   gensym(x->newerrors ? "toolbar_badge" : "toolbar_enabled_off"));
        } else if (name == gensym("packagemanager")) {
            if (packages_updatesavailable())
                toolbar_paintbadge(*g, w, h, gensym("toolbar_enabled_on"));
        } else if (name == gensym("wexoremotebuild") || name == gensym("wexostatus")) {
            const t_ptr_int percent = owner_percent(
                x, name == gensym("wexostatus") ? "getstatuspercent" : "getremotetargetpercent");
            if (percent >= 0) toolbar_paintprogress(*g, w, h, static_cast<double>(percent));
        } else if (name == gensym("browser_plugin")) {
            paint_scan(command, *g, w, h);
        }
    } catch (...) {
        // A paint that cannot be had leaves the icon as it is.
    }
    return nullptr;
}

}  // namespace

void patcherview_addovericonmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_paintovericon), "paintovericon");
}

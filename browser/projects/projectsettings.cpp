// SPDX-License-Identifier: GPL-3.0-or-later
/* Setting a project's attributes, and the development folder of a device project. */
#include "browser/projects/projectsettings_internal.h"

#include <cmath>
#include <cstring>

#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectinterface_internal.h"
#include "browser/projects/projectorganize_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "kernel/files/paths/relativepath.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"

namespace {

// The device types in the order of the "azodtype" menu: none, audio, MIDI, instrument.
const t_atom_long settings_device_codes[] = {0, ZOL_PROJECT_DEVICE_AUDIO, ZOL_PROJECT_DEVICE_MIDI,
                                             ZOL_PROJECT_DEVICE_INSTRUMENT};

// Checks the count and the array together, so the setters that call this never read an atom from
// an empty list or through a null pointer.
bool settings_given(int32_t ac, const t_atom *av)
{
    return ac > 0 && av;
}

// Reduces every nonzero number to 1, so an argument of 5 or -1 is stored as the same on value as
// 1.
char settings_onoff(const t_atom *av)
{
    return atom_getlong(av) ? 1 : 0;
}

// A whole number from the atom, or false for a symbol, a fraction, NaN or infinity.
bool settings_integer(const t_atom *av, t_atom_long *out)
{
    if (atom_gettype(av) == atomtype_long) {
        *out = atom_getlong(av);
        return true;
    }
    if (atom_gettype(av) != atomtype_float) return false;
    const double value = atom_getfloat(av);
    // The finite test comes first because infinity equals its own floor. With it, 2.0 passes as 2
    // while 2.5 fails the floor test. The limit of 1e15 lies below 2^53, where a double still
    // holds every whole number exactly, so the cast can neither round nor overflow. On failure
    // *out keeps the value the caller gave it.
    if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 1e15)
        return false;
    *out = static_cast<t_atom_long>(value);
    return true;
}

// Callback for project_iterate: answers 1 for an item that is not explicit and 0 for one that is,
// so explicit items are left alone.
int32_t settings_dropimplicit(t_project *, t_projectitem *item, t_categoryref *, void *)
{
    return item->is_explicit ? 0 : 1;
}

// Stores the flag before applying it. The attribute setter and the development folder's save and
// restore both come through here, so a change made by either is applied and not just recorded.
void settings_storeautoorganize(t_project *x, char on)
{
    x->autoorganize = on;
    project_applyautoorganize(x, 0);
}

// The code travels in the returned pointer value itself, so the caller must cast it back and never
// dereference it.
void *settings_getazodtype(t_project *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(static_cast<int32_t>(x->azodtype)));
}

// Takes the device code itself, not the menu index that project_azodtype_set takes, and stores it
// without a range check.
void *settings_setazodtype(t_project *x, t_ptr_int code) noexcept
{
    x->azodtype = static_cast<uint32_t>(code);
    return nullptr;
}

}  // namespace

t_zol_err project_browsertext_set(t_project *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *text = settings_given(ac, av) ? atom_getsym(av) : nullptr;
    // Missing arguments or a null symbol become the empty symbol, so this setter never leaves
    // browsertext null.
    x->browsertext = text ? text : gensym("");
    return ZOL_ERR_NONE;
}

// Turns a menu index into the stored device code. Exactly one atom is needed: an empty or longer
// list changes nothing and still reports success.
t_zol_err project_azodtype_set(t_project *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac != 1 || !av) return ZOL_ERR_NONE;
    t_atom_long index = 0;
    // A symbol or a fraction counts as index 0, and so does an index outside 1 to 3 on the next
    // line. Both store the "none" code instead of raising an error.
    if (!settings_integer(av, &index)) index = 0;
    x->azodtype = index >= 1 && index <= 3 ? settings_device_codes[index] : 0;
    return ZOL_ERR_NONE;
}

// The reverse of project_azodtype_set: looks the stored code up in the table and answers its menu
// index. A code that is not in the table, which settings_setazodtype can store, reads as 0.
t_zol_err project_azodtype_get(t_project *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    t_atom_long index = 0;
    for (t_atom_long i = 1; i < 4; ++i) {
        if (settings_device_codes[i] == x->azodtype) index = i;
    }
    atom_setlong(*av, index);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err project_viewmode_set(t_project *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!settings_given(ac, av)) return ZOL_ERR_NONE;
    x->viewmode = settings_onoff(av);
    // The mode is stored first, so the refresh already works with the new value.
    project_refreshview(x);
    return ZOL_ERR_NONE;
}

t_zol_err project_sortmode_set(t_project *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!settings_given(ac, av)) return ZOL_ERR_NONE;
    t_atom_long mode = -1;
    // The whole-number test runs first and fills mode, so the range test sees a real value. A
    // refused mode leaves both the stored mode and the view as they were.
    if (!settings_integer(av, &mode) || mode < 0 || mode > 2) {
        object_error(&x->ob,
                     "sortmode: only 0 (manual), 1 (ascending) or 2 (descending) can be set");
        return ZOL_ERR_GENERIC;
    }
    x->sortmode = mode;
    project_refreshview(x);
    return ZOL_ERR_NONE;
}

t_zol_err project_autolocalize_set(t_project *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (settings_given(ac, av)) x->autolocalize = settings_onoff(av);
    return ZOL_ERR_NONE;
}

t_zol_err project_hideprojectwindow_set(t_project *x, t_object *, int32_t ac,
                                        t_atom *av) noexcept
{
    if (settings_given(ac, av)) x->hideprojectwindow = settings_onoff(av);
    return ZOL_ERR_NONE;
}

t_zol_err project_autoorganize_set(t_project *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (settings_given(ac, av)) settings_storeautoorganize(x, settings_onoff(av));
    return ZOL_ERR_NONE;
}

// The dependencies are found again as the patchers report them.
t_zol_err project_showdependencies_set(t_project *x, t_object *, int32_t ac,
                                       t_atom *av) noexcept
{
    if (!settings_given(ac, av)) return ZOL_ERR_NONE;
    const char on = settings_onoff(av);
    // Switching on what is already on would drop the implicit items for nothing. Switching off is
    // not cut short, even when the flag is already off.
    if (on && x->showdependencies) return ZOL_ERR_NONE;
    x->showdependencies = on;
    // Runs in both directions: off removes the implicit items, and on starts from explicit items
    // alone so that old dependencies do not linger.
    project_iterate(x, settings_dropimplicit, nullptr);
    if (x->refreshqelem) qelem_set(x->refreshqelem);
    return ZOL_ERR_NONE;
}

t_zol_err project_devpath_set(t_project *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *value = settings_given(ac, av) ? atom_getsym(av) : nullptr;
    // ZOL_PATH_MAX includes the closing null, and project_setdevpath works in buffers of that
    // size, so the longest accepted path has ZOL_PATH_MAX - 1 bytes.
    if (value && std::strlen(value->s_name) >= ZOL_PATH_MAX) {
        object_error(&x->ob, "devpath: a path of more than %d bytes cannot be set",
                     ZOL_PATH_MAX - 1);
        return ZOL_ERR_GENERIC;
    }
    project_setdevpath(x, value, 1);
    return ZOL_ERR_NONE;
}

// Organising is saved when a development folder comes into use and restored when it goes;
// a change between two types that both use one keeps what was saved.
t_zol_err project_devpathtype_set(t_project *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!settings_given(ac, av)) return ZOL_ERR_NONE;
    t_atom_long type = 0;
    if (!settings_integer(av, &type) || type < 0 || type > 2) {
        object_error(&x->ob, "devpathtype: only 0 (disabled), 1 (relative to device) or 2 "
                             "(absolute) can be set");
        return ZOL_ERR_GENERIC;
    }
    // Read before the assignment below, because the two branches depend on the step from the old
    // type to the new one.
    const t_atom_long before = x->devpathtype;
    // A project that is no device gets 0 whatever was asked for, which also sends it through the
    // restoring branch if a type was still set.
    x->devpathtype = project_isdevice(x) ? type : 0;
    // With organising on, a change from 0 to 1 saves 1 and stores 0; 1 to 2 enters neither branch;
    // 2 to 0 brings the 1 back. Saving again at 1 to 2 would record the 0 and lose the user's
    // setting.
    if (x->devpathtype && !before) {
        x->savedautoorganize = x->autoorganize;
        settings_storeautoorganize(x, 0);
    } else if (!x->devpathtype && before) {
        settings_storeautoorganize(x, x->savedautoorganize);
    }
    object_attr_setdisabled(x, gensym("devpath"), x->devpathtype == 0);
    // Passes the stored path through again, since its form depends on the type set above: going
    // from 1 to 2 can turn a relative path into an absolute one.
    project_setdevpath(x, x->devpath, 1);
    object_attr_touch(x, gensym("devpath"));
    return ZOL_ERR_NONE;
}

// Chooses a default first and replaces it only when a conversion succeeds, so a path that cannot
// be converted is stored as it was given.
void project_setdevpath(t_project *x, t_symbol *value, int32_t rebuild) noexcept
{
    if (!x) return;
    const bool device = project_isdevice(x) != 0;
    t_symbol *stored = value && *value->s_name ? value : gensym(".");
    if (!device) stored = gensym(".");
    const auto pluginvol = static_cast<int16_t>(x->pluginvol);
    if (device && value && *value->s_name) {
        const bool relative = path_isrelativename(value->s_name) != 0;
        char out[ZOL_PATH_MAX];
        // Only an absolute path needs converting for type 1, and only when the device's folder is
        // known. The result must be relative itself, otherwise the absolute path stays.
        if (x->devpathtype == 1 && pluginvol && !relative) {
            if (project_relativepathname(pluginvol, value->s_name, out) == 0 && *out &&
                path_isrelativename(out))
                stored = gensym(out);
        } else if (x->devpathtype == 2) {
            char leaf[ZOL_PATH_MAX];
            int16_t folder = 0;
            // A relative path is first resolved against the device's folder. If that fails, or the
            // path is already absolute, path_nameconform gets its turn.
            if (relative && pluginvol &&
                project_resolverelativepath(pluginvol, value->s_name, leaf, &folder, 0) == 0 &&
                path_topathname(folder, leaf, out) == 0) {
                stored = gensym(out);
            } else if (path_nameconform(value->s_name, out, 0, 1) == 0 && *out) {
                stored = gensym(out);
            }
        }
    }
    x->devpath = stored;
    if (device) {
        // Both cached folders are cleared before the lookup, because project_devpathid answers
        // from devpathid while it is nonzero and would return the folder of the previous path.
        x->devpathid = 0;
        x->path = 0;
        x->path = project_getprojectfolder(x);
    }
    if (rebuild) {
        project_addfolderslot(x);
        project_rebuildsearchpath(x);
    }
}

int16_t project_devpathid(t_project *x) noexcept
{
    if (!x || !project_isdevice(x) || x->devpathtype <= 0 || !x->devpath ||
        !*x->devpath->s_name)
        return 0;
    // Zero stands for "not resolved yet", so a failed lookup is not remembered and the next call
    // tries again.
    if (x->devpathid) return x->devpathid;
    const char *value = x->devpath->s_name;
    const auto pluginvol = static_cast<int16_t>(x->pluginvol);
    int16_t found = 0;
    char leaf[ZOL_PATH_MAX];
    // A failed resolve may have left something in found, so it is reset to let the full-path
    // attempt below run.
    if (path_isrelativename(value) && pluginvol &&
        project_resolverelativepath(pluginvol, value, leaf, &found, 0) != 0)
        found = 0;
    if (!found) {
        char full[ZOL_PATH_MAX];
        if (path_nameconform(value, full, 0, 1) != 0 || path_splitfullpath(full, &found, leaf) != 0)
            return 0;
        // A file, or nothing at all, is no development folder; its folder would be a wrong one.
        if (*leaf) return 0;
    }
    x->devpathid = found;
    return found;
}

void project_embedinpatcher(t_project *x, t_object *patcher) noexcept
{
    if (!x || !patcher) return;
    // The check keeps a patcher that already has this project from being sent "embedproject"
    // again.
    if (object_attr_getobj(patcher, gensym("project")) != &x->ob)
        object_method(patcher, gensym("embedproject"), &x->ob);
    t_projectitem *item = projectitem_newfordevice(x, patcher);
    // The item belongs to this function until project_additem accepts it with 0, so a refused one
    // is freed here.
    if (item && project_additem(x, item) != 0) projectitem_free(x, item);
}

int16_t project_setdevicepatcher(t_project *x, t_object *patcher) noexcept
{
    if (!x) return 0;
    x->devicepatcher = patcher;
    t_atom_long vol = 0;
    // A failed lookup resets vol, so the folder of an earlier patcher never remains in devicevol.
    if (!patcher || object_obex_lookuplong(patcher, gensym("vol"), &vol) != ZOL_ERR_NONE)
        vol = 0;
    x->devicevol = static_cast<int16_t>(vol);
    return x->devicevol;
}

void project_declaresettingmethods(void) noexcept
{
    project_declaremethod("setazodtype", as_method(settings_setazodtype), ZOL_ARG_CANT);
    project_declaremethod("getazodtype", as_method(settings_getazodtype), ZOL_ARG_CANT);
}

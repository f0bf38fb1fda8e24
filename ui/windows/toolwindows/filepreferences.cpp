// SPDX-License-Identifier: GPL-3.0-or-later
/* The file preferences controller: it builds the window (a locked patcher holding the viewer
   box), keeps the table's rows in step with the slot count, runs the window's toolbar commands
   and forgets the window when the window's patcher goes, telling its own clients "wclose".
   Main thread. */
#include "ui/windows/toolwindows/filepreferences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "ui/dataview/jdataview.h"
#include "ui/windows/frames/windowpatcher.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_geometry.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_translation.h"

namespace {

using F = filepreferences;

// Set only once the class is registered, so it also tells filepreferences_initclass that nothing
// is left to do.
t_class *controller_class = nullptr;

void *as_word(t_atom_long v)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(v));
}

// A row reference is the slot number itself carried in a pointer: slot 3 is the pointer value 3.
// Slots count from 1, so no row has the null reference that ends a list of selected rows.
t_rowref rowref(int32_t slot)
{
    return reinterpret_cast<t_rowref>(static_cast<t_ptr_int>(slot));
}

// The cast checks nothing. It holds because build drops a box of any other class from x->viewer.
fpviewer *viewer_of(F *x)
{
    return x->viewer ? reinterpret_cast<fpviewer *>(x->viewer) : nullptr;
}

namespace filepreferences_local {
// Null when there is no window or no viewer in it. The commands, their enablers and the refresh
// test for that and then do nothing.
t_object *table_of(F *x)
{
    fpviewer *v = viewer_of(x);
    return v ? v->dv : nullptr;
}
}  // namespace filepreferences_local

t_object *first_view(F *x)
{
    return x->window ? static_cast<t_object *>(object_attr_getobj(x->window, gensym("firstview")))
                     : nullptr;
}

// The viewer follows the window's view: the view's size less the box's position.
void fit(F *x)
{
    // Called for each change of the view's rectangle, which can come while there is no viewer;
    // then there is nothing to size.
    t_rect r = {};
    if (!x->view || !x->viewer || object_attr_get_rect(x->view, gensym("rect"), &r) != ZOL_ERR_NONE)
        return;
    double width = 0, height = 0;
    jdataview_containersizechange(x->viewer, r.width, r.height, &width, &height, 1, 1);
}

// The patcher from the window text; the title joins the dictionary as it is, never parsed.
namespace filepreferences_local {
t_object *make_patcher(F *x)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @bgcolor %.6f %.6f %.6f %.6f @presentation 0 "
                  "@noedit 1 @toolbarid filepreferenceswindow",
                  200.0, 100.0, 585.0, 380.0, 1.0, 1.0, 1.0, 1.0);
    return windowpatcher_new(text, x->title);
}
}  // namespace filepreferences_local

void build(F *x)
{
    t_object *patcher = filepreferences_local::make_patcher(x);
    if (!patcher) return;
    // Attached before the viewer is made, so the controller hears the patcher's "free" even when
    // the rest of the build fails.
    object_attach_byptr_register(x, patcher, gensym("nobox"));
    x->window = patcher;
    // The window's default size stands in when the patcher's rectangle cannot be read.
    t_rect r = {0, 0, 585, 380};
    object_attr_get_rect(patcher, gensym("rect"), &r);
    char font[512];
    t_symbol *fontname = fontname_default();
    // Quoted so that a font name with spaces stays one value when the box text is parsed.
    std::snprintf(font, sizeof font, "%s", quotestring(fontname ? fontname->s_name : ""));
    x->viewer = newobject_strformat(patcher,
                                    "@zolclass fpviewer @patching_rect %.6f %.6f %.6f %.6f "
                                    "@fontname %s \t\t@fontsize 14. @rowheight 22.",
                                    0.0, 0.0, r.width, r.height, font);
    if (x->viewer && object_classname(x->viewer) != gensym("fpviewer"))
        x->viewer = nullptr;  // a stand-in box: the patcher keeps it
    if (!x->viewer) {
        error("could not make fpviewer");
        // The window is kept without a table. As x->window is set, filepreferences_open does not
        // build again until that window has gone.
        return;
    }
    object_attr_setobj(x->viewer, gensym("owner"), x);
    fpviewer_setup(viewer_of(x), x);
    object_attach_byptr_register(x, x->viewer, gensym("box"));
}

void *controller_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<F *>(object_alloc(controller_class));
    if (!x) return nullptr;
    // The owner is optional, and a first argument that is not an object is ignored.
    if (ac > 0 && av && atom_gettype(av) == atomtype_obj)
        x->owner = static_cast<t_object *>(atom_getobj(av));
    x->title = symbol_tr(gensym("File Preferences"));
    return x;
}

// Stops listening and clears the three pointers but frees nothing. The null fields make a second
// call harmless and let the next open build a new window.
void forget(F *x)
{
    if (x->view) object_detach_byptr(x, x->view);
    if (x->viewer) object_detach_byptr(x, x->viewer);
    if (x->window) object_detach_byptr(x, x->window);
    x->view = nullptr;
    x->viewer = nullptr;
    x->window = nullptr;
}

void controller_free(F *x) noexcept
{
    // The pointer is kept aside because forget clears the field. Detaching comes before the
    // freeing, so the patcher's "free" notice does not come back to a controller that is itself
    // being freed.
    t_object *patcher = x->window;
    forget(x);
    if (patcher) object_free(patcher);
}

t_symbol *name_of(void *data)
{
    return data ? static_cast<t_symbol *>(object_method(data, gensym("getname"))) : nullptr;
}

// Hears the window and its view. The closing of the window ends the window only: the controller
// lives on and can be opened again. A view that goes by itself is just let go, and a change of its
// rectangle resizes the viewer.
void *controller_notify(F *x, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    if (msg == gensym("free") && sender && sender == x->window) {
        // The fields are cleared before the clients hear "wclose", so one that answers by opening
        // the window again finds x->window null and gets a new one.
        forget(x);
        object_notify(x, gensym("wclose"), nullptr);
    } else if (msg == gensym("free") && sender && sender == x->view) {
        object_detach_byptr(x, x->view);
        x->view = nullptr;
    } else if (msg == gensym("attr_modified") && sender && sender == x->view &&
               name_of(data) == gensym("rect")) {
        fit(x);
    }
    return nullptr;
}

// Claims the command even when the class has no enabler for it; the answer is then 0, which shows
// it disabled.
void *controller_updatecommand(F *x, t_symbol *command, int32_t *handled) noexcept
{
    if (handled) *handled = 1;
    method enabler = nullptr;
    if (object_getenabler(x, command, &enabler) != ZOL_ERR_NONE || !enabler) return as_word(0);
    return as_word(object_commandenabled(x, command));
}

void *controller_refreshcommands(F *x) noexcept
{
    if (t_object *view = first_view(x)) object_method(view, gensym("commandupdate"));
    return nullptr;
}

/* Commands */

void *command_addpath(F *x, t_symbol *) noexcept
{
    // The new slot is asked for just past the last one: with three slots it is number 4. The
    // refresh then compares the counts, so a row appears only if the owner's count really grew.
    filepreferences_slotadd(x->owner, filepreferences_slotcount(x->owner) + 1);
    filepreferences_refresh(&x->ob);
    return nullptr;
}

void *command_removepath(F *x, t_symbol *) noexcept
{
    t_object *dv = filepreferences_local::table_of(x);
    if (!dv) return nullptr;
    t_rowref *rows = jdataview_getselectedrows(dv);
    // Highest slot first: an owner that closes the gap renumbers only the slots after the
    // removed one, so the numbers still to be sent stay right.
    std::vector<t_rowref> order;
    // The list ends with a null reference and may itself be null. It is copied so that it can be
    // sorted and the original freed before any row changes.
    for (t_rowref *r = rows; r && *r; ++r) order.push_back(*r);
    // With slots 2 and 5 selected, 5 goes first and 2 still means the same path. In the other
    // order the old slot 5 would have become 4 by the time its turn came.
    std::sort(order.begin(), order.end(), [](t_rowref a, t_rowref b) {
        return reinterpret_cast<t_ptr_int>(a) > reinterpret_cast<t_ptr_int>(b);
    });
    if (rows) sysmem_freeptr(rows);
    const int32_t n = filepreferences_slotcount(x->owner);
    for (t_rowref row : order) {
        const int32_t slot = static_cast<int32_t>(reinterpret_cast<t_ptr_int>(row));
        // The owner decides for each slot. A row goes only when its slot was removed; a refused
        // one stays and is redrawn.
        if (filepreferences_slotremove(x->owner, slot, n)) jdataview_deleterow(dv, row);
        else jdataview_redrawrow(dv, row);
    }
    if (x->owner) filepreferences_refresh(&x->ob);
    return nullptr;
}

void *command_listpaths(F *x, t_symbol *) noexcept
{
    // The handle belongs to this method, which frees it whether or not an editor was made.
    t_handle text = filepreferences_slotlist(x->owner);
    if (!text) return nullptr;
    // The text editor is reached through a hook that may be unset; then no list is shown.
    t_object *editor = view_hooks.jed_new ? view_hooks.jed_new(nullptr, 0) : nullptr;
    if (editor) {
        object_method(editor, gensym("settext"), *text, gensym("utf-8"));
        object_attr_setsym(editor, gensym("title"), symbol_tr(gensym("Path List")));
    }
    sysmem_freehandle(text);
    return nullptr;
}

// The file browser is an outside class, made for each folder and freed after; without it
// nothing happens.
void reveal(t_symbol *path)
{
    t_class *workspace = class_findbyname(gensym("nobox"), gensym("workspace"));
    if (!workspace || !path || path == gensym("<none>")) return;
    int16_t folder = 0;
    char item[ZOL_PATH_MAX] = "";
    // Splits the full path into a folder id and the item's name, the two arguments
    // "revealinfinder" is sent. A path that cannot be split is skipped.
    if (path_splitfullpath(path->s_name, &folder, item) != 0) return;
    auto *o = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("workspace"), 0,
                                                       nullptr));
    if (!o) return;
    t_atom atoms[2];
    atom_setlong(&atoms[0], folder);
    atom_setsym(&atoms[1], gensym(item));
    object_method_typed(o, gensym("revealinfinder"), 2, atoms, nullptr);
    object_free(o);
}

void *command_revealinfinder(F *x, t_symbol *) noexcept
{
    t_object *dv = filepreferences_local::table_of(x);
    if (!dv) return nullptr;
    t_rowref *rows = jdataview_getselectedrows(dv);
    for (t_rowref *r = rows; r && *r; ++r) {
        // Starts as null for each row, so a slot whose owner gives no path is dropped by reveal
        // instead of repeating the one before.
        t_symbol *path = nullptr;
        filepreferences_slotget(x->owner, static_cast<int32_t>(reinterpret_cast<t_ptr_int>(*r)),
                                &path, nullptr, nullptr);
        reveal(path);
    }
    if (rows) sysmem_freeptr(rows);
    return nullptr;
}

void *enabled_always(F *, t_symbol *) noexcept
{
    return as_word(1);
}

// The first selected row alone decides whether the command is enabled. For the other rows
// command_removepath goes by what filepreferences_slotremove answers.
void *enabled_removable(F *x, t_symbol *) noexcept
{
    t_object *dv = filepreferences_local::table_of(x);
    if (!dv) return as_word(0);
    t_rowref *rows = jdataview_getselectedrows(dv);
    bool ok = rows && rows[0] &&
              !filepreferences_slotreadonly(
                  x->owner, static_cast<int32_t>(reinterpret_cast<t_ptr_int>(rows[0])));
    if (rows) sysmem_freeptr(rows);
    return as_word(ok ? 1 : 0);
}

void *enabled_listable(F *x, t_symbol *) noexcept
{
    return as_word(filepreferences_slotcount(x->owner) != 0 ? 1 : 0);
}

void *enabled_selected(F *x, t_symbol *) noexcept
{
    t_object *dv = filepreferences_local::table_of(x);
    return as_word(dv && jdataview_selectedrowcount(dv) > 0 ? 1 : 0);
}

}  // namespace

t_object *filepreferences_new(t_object *owner) noexcept
{
    // The class must be registered before it can be made by name.
    filepreferences_initclass();
    t_atom a;
    atom_setobj(&a, owner);
    // Without an owner no argument is passed, and controller_new leaves the field null.
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("filepreferences"),
                                                    owner ? 1 : 0, &a));
}

// A controller has at most one window: it is built on the first open or after a close, and
// otherwise the existing one is shown again. Also the class's "vis" method.
void filepreferences_open(t_object *o) noexcept
{
    if (!o || object_classname(o) != gensym("filepreferences")) return;
    F *x = reinterpret_cast<F *>(o);
    if (!x->window) build(x);
    if (!x->window) return;
    object_method(x->window, gensym("vis"));
    t_object *view = first_view(x);
    if (view) {
        object_attr_setobj(view, gensym("owner"), x);
        // Opening a window that is already up finds the same view, which must not be attached a
        // second time. When there is no view yet, a later open picks it up.
        if (view != x->view) {
            x->view = view;
            object_attach_byptr_register(x, view, gensym("nobox"));
        }
    }
    filepreferences_refresh(o);
    controller_refreshcommands(x);
}

// Compares only the number of slots with the number of rows, both counted from 1. With 2 rows and
// 4 slots, rows 3 and 4 are added; with 5 rows and 3 slots, rows 4 and 5 are deleted; equal counts
// just redraw the table.
void filepreferences_refresh(t_object *o) noexcept
{
    if (!o || object_classname(o) != gensym("filepreferences")) return;
    F *x = reinterpret_cast<F *>(o);
    t_object *dv = filepreferences_local::table_of(x);
    if (!dv) return;
    const int32_t n = filepreferences_slotcount(x->owner);
    const int32_t r = jdataview_getnumrows(dv);
    if (r < n) {
        for (int32_t slot = r + 1; slot <= n; ++slot) {
            jdataview_addrow(dv, rowref(slot));
            // A read-only slot gets a disabled row.
            jdataview_enablerow(dv, rowref(slot), filepreferences_slotreadonly(x->owner, slot) ? 0 : 1);
            jdataview_showrow(dv, rowref(slot));
            if (x->owner) {
                // Zero to begin with, so the "recursive" cell stays enabled unless the owner
                // reports the slot as embedded.
                uint32_t flags = 0;
                filepreferences_slotget(x->owner, slot, nullptr, nullptr, &flags);
                jdataview_enablecell(dv, gensym("recursive"), rowref(slot),
                                     (flags & FILEPREFS_EMBEDDED) ? 0 : 1);
            }
        }
    } else if (r > n) {
        for (int32_t slot = n + 1; slot <= r; ++slot) jdataview_deleterow(dv, rowref(slot));
        jdataview_numrowschanged(dv);
    } else {
        jdataview_redraw(dv);
    }
}

void filepreferences_initclass(void) noexcept
{
    // Runs for every new controller, so it has to be cheap once done. After a failed registration
    // controller_class is still null and the next call tries again.
    if (controller_class) return;
    // The viewer's class has to exist before build makes the box by its class name.
    fpviewer_initclass();
    t_class *c = class_new("filepreferences", as_method(controller_new), as_method(controller_free),
                           sizeof(F), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(controller_notify), "notify");
    // Owners that reach the editor by class name (a project's search paths) show it so.
    class_addmethod(c, as_method(filepreferences_open), "vis", 0);
    class_addcodemethod(c, as_method(controller_updatecommand), "updatecommand");
    class_addcodemethod(c, as_method(controller_refreshcommands), "refreshcommands");
    // Each command is registered with its enabler, which controller_updatecommand looks up by the
    // command's name.
    class_addcommand(c, as_method(command_addpath), as_method(enabled_always), nullptr, "addpath");
    class_addcommand(c, as_method(command_removepath), as_method(enabled_removable), nullptr,
                     "removepath");
    class_addcommand(c, as_method(command_listpaths), as_method(enabled_listable), nullptr,
                     "listpaths");
    class_addcommand(c, as_method(command_revealinfinder), as_method(enabled_selected), nullptr,
                     "revealinfinder");
    // No setter is given, so a new owner does not by itself bring the rows up to date;
    // filepreferences_refresh does that.
    class_addattr(c, attr_offset_new("owner", gensym("object"), 512, nullptr, nullptr,
                                     offsetof(F, owner)));
    class_addattr(c, attr_offset_new("title", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(F, title)));
    class_addattr(c, attr_offset_new("showincludeincollective", gensym("char"), 512, nullptr,
                                     nullptr, offsetof(F, showincludeincollective)));
    class_attr_addattr_parse(c, "showincludeincollective", "default", gensym("atom"), 0, "0");
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) controller_class = c;
}

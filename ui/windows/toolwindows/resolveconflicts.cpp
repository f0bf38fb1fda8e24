// SPDX-License-Identifier: GPL-3.0-or-later
/* The "resolveconflicts" object: one per device patcher, it owns the conflicts window, a
   locked patcher built from attribute text (toolbar "resolveconflictswindow") whose one box,
   the "rcviewer", shows the conflicts of the device's collective. The window's first view has
   this object as its owner, so the window's commands come here: "refreshconflicts" brings
   the rows to the number of conflicts, "listconflicts" posts them, "revealinfinder" (with a
   row selected) shows the first selected conflict's file on disk. When the window's patcher
   goes, its rectangle is kept with the device patcher ("resolveconflicts_editor_prefs") and
   this object goes too; when the device patcher goes, this object and its window go.
   Main thread. */
#include "ui/windows/toolwindows/resolveconflicts_internal.h"

#include <cstdio>

#include "app/prefs/collectives/collectives_merge.h"
#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/dataview/jdataview.h"
#include "ui/windows/frames/windowpatcher.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_geometry.h"
#include "zol_linklist.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// x, y, width and height of the window when it first opens.
namespace resolveconflicts_local {
constexpr double default_rect[4] = {200.0, 100.0, 660.0, 380.0};
}  // namespace resolveconflicts_local

struct t_rcpreferences {
    t_object ob;
    double rect[4];  /* x, y, width, height */
};

struct t_resolveconflicts {
    t_object ob;
    t_object *owner;       /* the device patcher; attached */
    t_object *collective;  /* its collective when this was made */
    t_object *window;      /* the window's patcher, or null; owned, attached */
    t_object *viewer;      /* the rcviewer box in it; the window's */
    t_object *view;        /* the window's first view, followed for its size; attached */
};

t_class *resolveconflicts_class = nullptr;
t_class *rcpreferences_class = nullptr;

namespace resolveconflicts_local {
void *as_word(t_atom_long v)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(v));
}
}  // namespace resolveconflicts_local

t_symbol *prefs_key()
{
    static t_symbol *const key = gensym("resolveconflicts_editor_prefs");
    return key;
}

void remembered_rect(t_resolveconflicts *x, double rect[4])
{
    for (int i = 0; i < 4; ++i) rect[i] = resolveconflicts_local::default_rect[i];
    t_object *prefs = nullptr;
    if (x->owner && object_obex_lookup(x->owner, prefs_key(), &prefs) == ZOL_ERR_NONE && prefs &&
        object_classname(prefs) == gensym("rcpreferences")) {
        for (int i = 0; i < 4; ++i) rect[i] = reinterpret_cast<t_rcpreferences *>(prefs)->rect[i];
    }
}

// The window's rectangle, kept with the device patcher for the next opening.
void keep_rect(t_resolveconflicts *x)
{
    t_rect r = {};
    if (!x->window || !x->owner ||
        object_attr_get_rect(x->window, gensym("rect"), &r) != ZOL_ERR_NONE)
        return;
    auto *prefs = static_cast<t_rcpreferences *>(object_alloc(rcpreferences_class));
    if (!prefs) return;
    prefs->rect[0] = r.x;
    prefs->rect[1] = r.y;
    prefs->rect[2] = r.width;
    prefs->rect[3] = r.height;
    if (object_obex_store(x->owner, prefs_key(), &prefs->ob) != ZOL_ERR_NONE)
        object_free(prefs);
}

// The viewer follows the window's view: the view's size less the box's position.
namespace resolveconflicts_local {
void fit(t_resolveconflicts *x)
{
    t_rect r = {};
    if (!x->view || !x->viewer || object_attr_get_rect(x->view, gensym("rect"), &r) != ZOL_ERR_NONE)
        return;
    double width = 0, height = 0;
    jdataview_containersizechange(x->viewer, r.width, r.height, &width, &height, 1, 1);
}
}  // namespace resolveconflicts_local

// The patcher from the window text; the title joins the dictionary as it is, never parsed.
namespace resolveconflicts_local {
t_object *make_patcher(t_resolveconflicts *x)
{
    double rect[4];
    remembered_rect(x, rect);
    char text[512];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @bgcolor %.6f %.6f %.6f %.6f @presentation 0 "
                  "@noedit 1 @toolbarid resolveconflictswindow",
                  rect[0], rect[1], rect[2], rect[3], 1.0, 1.0, 1.0, 1.0);
    t_symbol *name = x->owner ? object_attr_getsym(x->owner, gensym("name")) : nullptr;
    char title[512];
    strnformat_tr(title, sizeof title, "%s Conflicts", name ? name->s_name : "");
    return windowpatcher_new(text, gensym(title));
}

void build(t_resolveconflicts *x)
{
    t_object *patcher = make_patcher(x);
    if (!patcher) return;
    object_attach_byptr_register(x, patcher, gensym("nobox"));
    x->window = patcher;
    t_rect r = {0, 0, default_rect[2], default_rect[3]};
    object_attr_get_rect(patcher, gensym("rect"), &r);
    char font[512];
    t_symbol *fontname = fontname_default();
    std::snprintf(font, sizeof font, "%s", quotestring(fontname ? fontname->s_name : ""));
    t_object *box = newobject_strformat(patcher,
                                        "@zolclass rcviewer @patching_rect %.6f %.6f %.6f %.6f "
                                        "@fontname %s \t\t@fontsize 14. @rowheight 22.",
                                        0.0, 0.0, r.width, r.height, font);
    if (!box || object_classname(box) != gensym("rcviewer")) {
        error("could not make rcviewer");  // a stand-in box, if any, stays the patcher's
        return;
    }
    x->viewer = box;
    object_attr_setobj(box, gensym("owner"), x);
}
}  // namespace resolveconflicts_local

void forget_view(t_resolveconflicts *x)
{
    if (x->view) object_detach_byptr(x, x->view);
    x->view = nullptr;
}

// Lets go of the window without freeing it (it is going, or about to be freed).
void forget_window(t_resolveconflicts *x)
{
    forget_view(x);
    if (x->window) object_detach_byptr(x, x->window);
    x->window = nullptr;
    x->viewer = nullptr;
}

void detach_owner(t_resolveconflicts *x)
{
    if (!x->owner) return;
    t_object *owner = x->owner;
    x->owner = nullptr;
    object_detach_byptr(x, owner);
    t_object *editor = nullptr;
    if (object_obex_lookup(owner, gensym("resolveconflicts_editor"), &editor) == ZOL_ERR_NONE &&
        editor == &x->ob)
        object_obex_storeflags(owner, gensym("resolveconflicts_editor"), nullptr,
                               ZOL_OBJ_FLAG_REF);
}

void *resolveconflicts_new(t_object *owner) noexcept
{
    if (!owner || !liveobject_check(owner)) return nullptr;
    auto *x = static_cast<t_resolveconflicts *>(object_alloc(resolveconflicts_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->collective = static_cast<t_object *>(object_attr_getobj(owner, gensym("collective")));
    object_attach_byptr_register(x, owner, gensym("nobox"));
    return x;
}

void resolveconflicts_free(t_resolveconflicts *x) noexcept
{
    detach_owner(x);
    t_object *window = x->window;
    forget_window(x);
    if (window) object_free(window);
}

void *resolveconflicts_vis(t_resolveconflicts *x) noexcept
{
    if (!x->window) resolveconflicts_local::build(x);
    if (!x->window) return nullptr;
    object_method(x->window, gensym("vis"));
    auto *view = static_cast<t_object *>(object_attr_getobj(x->window, gensym("firstview")));
    if (view && view != x->view) {
        forget_view(x);
        object_attr_setobj(view, gensym("owner"), x);
        x->view = view;
        object_attach_byptr_register(x, view, gensym("nobox"));
        resolveconflicts_local::fit(x);
    }
    return nullptr;
}

namespace resolveconflicts_local {
t_symbol *name_of(void *data)
{
    return data ? static_cast<t_symbol *>(object_method(data, gensym("getname"))) : nullptr;
}
}  // namespace resolveconflicts_local

void *resolveconflicts_notify(t_resolveconflicts *x, t_symbol *, t_symbol *msg, void *sender,
                              void *data) noexcept
{
    if (msg == gensym("free") && sender && sender == x->window) {
        keep_rect(x);
        forget_window(x);
        object_free(x);
    } else if (msg == gensym("free") && sender && sender == x->owner) {
        x->owner = nullptr;  // going: nothing left to detach from or store in
        object_free(x);
    } else if (msg == gensym("free") && sender && sender == x->view) {
        forget_view(x);
    } else if (msg == gensym("attr_modified") && sender && sender == x->view &&
               resolveconflicts_local::name_of(data) == gensym("rect")) {
        resolveconflicts_local::fit(x);
    }
    return nullptr;
}

/* Commands */

void *command_refresh(t_resolveconflicts *x, t_symbol *) noexcept
{
    if (x->collective) xpcoll_conflictcount(x->collective);  // recounts when out of date
    rcviewer_refresh(x->viewer);
    return nullptr;
}

void *command_list(t_resolveconflicts *x, t_symbol *) noexcept
{
    t_xpcconflict c{};
    for (int32_t i = 0; xpcoll_nthconflict(x->collective, i, &c) == 0; ++i) {
        char device[512];
        char disk[512];
        rcviewer_datetext(c.date, c.size, c.type, device, sizeof device);
        rcviewer_datetext(c.disk_date, c.disk_size, c.type, disk, sizeof disk);
        post("conflict %ld: %s: device (%s), disk (%s)", static_cast<long>(i + 1),
             c.name->s_name, device, disk);
    }
    return nullptr;
}

void *command_reveal(t_resolveconflicts *x, t_symbol *) noexcept
{
    t_object *table = rcviewer_table(x->viewer);
    t_rowref *rows = table ? jdataview_getselectedrows(table) : nullptr;
    const t_ptr_int first = rows ? reinterpret_cast<t_ptr_int>(rows[0]) : 0;
    if (rows) sysmem_freeptr(rows);
    t_xpcconflict c{};
    if (!first || xpcoll_nthconflict(x->collective, static_cast<int32_t>(first - 1), &c) != 0)
        return nullptr;
    t_symbol *nobox = gensym("nobox");
    if (!class_findbyname(nobox, gensym("workspace"))) return nullptr;
    auto *workspace = static_cast<t_object *>(object_new(nobox, gensym("workspace")));
    if (!workspace) return nullptr;
    t_atom atoms[2];
    atom_setlong(&atoms[0], c.disk_path);
    atom_setsym(&atoms[1], c.name);
    object_method_typed(workspace, gensym("revealinfinder"), 2, atoms, nullptr);
    object_free(workspace);
    return nullptr;
}

namespace resolveconflicts_local {
void *enabled_always(t_resolveconflicts *, t_symbol *) noexcept
{
    return as_word(1);
}

void *enabled_selected(t_resolveconflicts *x, t_symbol *) noexcept
{
    t_object *table = rcviewer_table(x->viewer);
    return as_word(table && jdataview_selectedrowcount(table) > 0 ? 1 : 0);
}
}  // namespace resolveconflicts_local

void *resolveconflicts_updatecommand(t_resolveconflicts *x, t_symbol *command,
                                     int32_t *handled) noexcept
{
    method enabler = nullptr;
    if (object_getenabler(x, command, &enabler) != ZOL_ERR_NONE || !enabler)
        return resolveconflicts_local::as_word(0);
    if (handled) *handled = 1;
    return resolveconflicts_local::as_word(object_commandenabled(x, command));
}

}  // namespace

void resolveconflicts_initclass(void) noexcept
{
    if (resolveconflicts_class) return;
    if (!rcviewer_initclass()) return;
    t_class *prefs = class_new("rcpreferences", nullptr, nullptr, sizeof(t_rcpreferences),
                               nullptr, 0);
    class_register(gensym("nobox"), prefs);
    rcpreferences_class = prefs;
    t_class *c = class_new("resolveconflicts", as_method(resolveconflicts_new),
                           as_method(resolveconflicts_free), sizeof(t_resolveconflicts), nullptr,
                           ZOL_ARG_OBJ, 0);
    class_addmethod(c, as_method(resolveconflicts_vis), "vis", ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(resolveconflicts_notify), "notify");
    class_addcodemethod(c, as_method(resolveconflicts_updatecommand), "updatecommand");
    class_addcommand(c, as_method(command_refresh),
                     as_method(resolveconflicts_local::enabled_always), nullptr,
                     "refreshconflicts");
    class_addcommand(c, as_method(command_list), as_method(resolveconflicts_local::enabled_always),
                     nullptr, "listconflicts");
    class_addcommand(c, as_method(command_reveal),
                     as_method(resolveconflicts_local::enabled_selected), nullptr,
                     "revealinfinder");
    class_register(gensym("nobox"), c);
    resolveconflicts_class = c;
}

t_object *resolveconflicts_window(t_object *x) noexcept
{
    return x ? reinterpret_cast<t_resolveconflicts *>(x)->window : nullptr;
}

t_object *resolveconflicts_viewer(t_object *x) noexcept
{
    return x ? reinterpret_cast<t_resolveconflicts *>(x)->viewer : nullptr;
}

t_object *resolveconflicts_table(t_object *x) noexcept
{
    return rcviewer_table(resolveconflicts_viewer(x));
}

t_object *resolveconflicts_collective(t_object *x) noexcept
{
    return x && object_classname(x) == gensym("resolveconflicts")
               ? reinterpret_cast<t_resolveconflicts *>(x)->collective
               : nullptr;
}

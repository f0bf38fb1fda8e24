// SPDX-License-Identifier: GPL-3.0-or-later
/* What the console list box does for the user with a line's object: the context menu, the
   highlight of the hovered row's object in the root view, and showing or selecting the object
   in its patcher. A line's object is looked up in the console's known objects each time and
   never used otherwise. Main thread. */
#include <string>
#include <vector>

#include "app/shell/system/clipboard_hooks.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/console/consolemenu_internal.h"
#include "ui/console/reveal_internal.h"
#include "ui/console/zolviewerbox_internal.h"
#include "ui/console/zolviewerbox_record.h"
#include "ui/console/zolwindowcontroller_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_string.h"
#include "zol_translation.h"

namespace {
namespace zolviewerbox_menu_local {

// The ids go into consolemenu_popup with the items and come back to choose as the picked one. Ids
// 1 to 5 are offered only when the line's object is known; 10 needs nothing but selected text.
enum MenuItem : int32_t {
    item_show = 1,
    item_select = 2,
    item_filter = 3,
    item_copyall = 4,
    item_deleteall = 5,
    item_copyselected = 10
};

// Empty text leaves the clipboard as it was, and a hook that is not set makes this a no-op.
void to_clipboard(const std::string &text)
{
    if (!text.empty() && clipboard_hooks.sysclipboard_setsystemtext)
        clipboard_hooks.sysclipboard_setsystemtext(text.c_str(), t_ptr_size(text.size()));
}

// zolwindow_linestext hands over a block the caller must free. The catch around the copy into the
// string makes sure the free is still reached when the copy runs out of memory; the result is then
// empty.
std::string lines_text(std::vector<t_zolwindow_line *> &set)
{
    if (set.empty()) return {};
    char *text = zolwindow_linestext(set.data(), int32_t(set.size()));
    std::string out;
    try {
        if (text) out = text;
    } catch (...) {
    }
    if (text) sysmem_freeptr(text);
    return out;
}

// An id outside the enum falls to the default case and does nothing. The two "all output" items
// work on what zolviewerbox_linesof collects, which is the shown rows, so lines hidden by a filter
// are neither copied nor deleted.
void choose(t_zolviewerbox *x, int32_t chosen, t_zolwindow_line *line, t_object *object,
            const std::string &selected)
{
    t_object *box = &x->box.b_ob;
    std::vector<t_zolwindow_line *> set;
    switch (chosen) {
    case item_show: zolwindow_showline(line); break;
    case item_select: zolwindow_selectline(line); break;
    case item_filter:
        if (x->controller) zolwindowcontroller_filterbyobject(x->controller, object);
        break;
    case item_copyall:
        zolviewerbox_linesof(box, object, set);
        to_clipboard(lines_text(set));
        break;
    case item_deleteall:
        zolviewerbox_linesof(box, object, set);
        // zolwindow_deletelines sends its clear notification even when nothing was taken out, so
        // an empty set is stopped here.
        if (!set.empty()) zolwindow_deletelines(x->console, set.data(), int32_t(set.size()));
        break;
    case item_copyselected: to_clipboard(selected); break;
    default: break;
    }
}

// Reads through the controller without a test; callers go through has_root_view_attribute first.
t_object *root_view(t_zolviewerbox *x)
{
    return static_cast<t_object *>(object_attr_getobj(x->controller, gensym("rootpatcherview")));
}

bool has_root_view_attribute(t_zolviewerbox *x)
{
    return x->controller && liveobject_check(x->controller) &&
           object_attr_get(x->controller, gensym("rootpatcherview")) != nullptr;
}

}  // namespace zolviewerbox_menu_local
}  // namespace

using namespace zolviewerbox_menu_local;

void *zolviewerbox_contextmenu(t_zolviewerbox *x, t_zolwindow_line *line, t_ptr_int sx,
                               t_ptr_int sy) noexcept
{
    if (!x->showcontextmenu) return nullptr;
    t_object *box = &x->box.b_ob;
    // Taken before the menu opens, so that "Copy Selected Text" gives the text selected at the
    // click, whatever happens to the rows while the menu is up.
    const std::string selected = zolviewerbox_selectedtext(box);
    t_object *object = line ? zolwindow_knownobject(line->object, 0) : nullptr;
    // A 10 by 10 anchor that ends at the click: for sx 200 and sy 300 its top is 290 and its
    // bottom edge 300.
    const t_rect below = {double(sx), double(sy) - 10.0, 10.0, 10.0};
    std::vector<t_consolemenu_item> items;
    try {
        if (object) {
            items = {{item_show, str_tr("Show This Object")},
                     {item_select, str_tr("Select This Object")},
                     {item_filter, str_tr("Filter By This Object")},
                     {item_copyall, str_tr("Copy All Output By This Object")},
                     {item_deleteall, str_tr("Delete All Output By This Object")}};
        }
        if (!selected.empty()) items.push_back({item_copyselected, str_tr("Copy Selected Text")});
    } catch (...) {
        return nullptr;
    }
    // Reached with no items when the line has no known object and no text is selected.
    if (items.empty()) return nullptr;
    const int32_t chosen = consolemenu_popup(items.data(), int32_t(items.size()), below);
    // The menu ran a loop of its own: the line may have gone meanwhile; the object is looked up
    // again.
    object = line ? zolwindow_knownobject(line->object, 0) : nullptr;
    // With the object gone only the copied selection can still be served, as it needs neither line
    // nor object.
    if (!object && chosen != item_copyselected) return nullptr;
    choose(x, chosen, line, object, selected);
    return nullptr;
}

// Keeps at most one highlight: the old one is faded before a new one is asked for, and tinged with
// tingetoken says which it is. Hovering the same object again returns at once, so mouse moves
// within a row do not restart it. A null object only removes the highlight.
void *zolviewerbox_tinge(t_zolviewerbox *x, t_object *object) noexcept
{
    if (!x->controller || object == x->tinged || !has_root_view_attribute(x)) return nullptr;
    t_object *view = root_view(x);
    if (x->tingetoken) {
        // The token means something only to the view that gave it; when that view is gone the
        // token is simply dropped.
        if (view && liveobject_check(view))
            object_method(view, gensym("fadetinge"), x->tingetoken,
                          reinterpret_cast<void *>(t_ptr_int(-1)));
        x->tingetoken = nullptr;
    }
    x->tinged = nullptr;
    if (!view || !liveobject_check(view) || !object || !liveobject_check(object)) return nullptr;
    t_object *patcher = static_cast<t_object *>(object_attr_getobj(view, gensym("patcher")));
    // Only objects lying directly in the patcher of the root view are highlighted, not those in
    // other patchers.
    if (!patcher || zolwindow_patcherof(object) != patcher) return nullptr;
    t_atom a;
    atom_setobj(&a, object);
    // object_method takes untyped arguments, so plain numbers are widened to pointer size before
    // they are passed.
    auto word = [](t_ptr_int n) { return reinterpret_cast<void *>(n); };
    x->tingetoken = object_method(view, gensym("tinge"), word(1), &a, nullptr, word(0), word(0),
                                  word(1));
    x->tinged = object;
    return nullptr;
}

void zolwindow_showline(const t_zolwindow_line *line) noexcept
{
    t_object *object = line ? zolwindow_knownobject(line->object, 0) : nullptr;
    if (!object) return;
    // The text is wrapped in a string object because an atom can carry it only as an object. It is
    // freed below also when no view came back.
    t_string *text = string_new(line->text ? line->text : "");
    t_object *view = object_reveal(object, 1);
    if (view && text) {
        t_atom a;
        atom_setobj(&a, text);
        // The highlight keeps no atom of its own: the text is freed here.
        object_show_tinge(view, 1, &object, &a);
    }
    if (text) object_free(text);
}

void zolwindow_selectline(const t_zolwindow_line *line) noexcept
{
    t_object *object = line ? zolwindow_knownobject(line->object, 0) : nullptr;
    if (!object) return;
    t_object *view = object_reveal(object, 1);
    t_object *box = nullptr;
    if (!view) return;
    // An object that sits in a box has that box under "#B" in its obex. Without an entry the
    // object may be a box itself; if it is neither, there is nothing to select.
    if (object_obex_lookup(object, gensym("#B"), &box) != ZOL_ERR_NONE || !box)
        box = jbox_is(object) ? object : nullptr;
    if (!box) return;
    // Unlocked before the selection is set, so the box ends up selected in a view that can be
    // edited.
    object_attr_setlong(view, gensym("locked"), 0);
    t_atom a;
    atom_setobj(&a, box);
    object_attr_setvalueof(view, gensym("selectedboxes"), 1, &a);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The Window menu's list of open windows. The windows are found through the window class's
   "iterate", each asked for its "listwindow", "visible" and "title"; the list is made afresh
   each time the menu is filled and lives only for that. An item keeps its window as its data:
   the item may outlive the window, so whoever reads it back checks that the object still lives.
   Main thread. */
#include "ui/windows/windowmenu_internal.h"

#include <algorithm>

#include "kernel/object/method_cast.h"
#include "ui/windows/menuenum_internal.h"
#include "zol_attr.h"

namespace {

typedef t_atom_long (*t_window_visit)(t_object *owner, void *argument, t_object *window);

t_atom_long collect_window(t_object *, void *argument, t_object *window) noexcept
{
    if (object_attr_getlong(window, gensym("listwindow")) == 0 ||
        object_attr_getlong(window, gensym("visible")) == 0)
        return 0;
    auto *list = static_cast<std::vector<WindowMenuEntry> *>(argument);
    list->push_back({window, windowmenu_title(window)});
    return 0;
}

// The windows in the window list's order. The one place that walks the windows for the menu.
std::vector<WindowMenuEntry> collect_listed()
{
    std::vector<WindowMenuEntry> list;
    t_class *windows = class_findbyname(gensym("nobox"), gensym("jwind"));
    method iterate = windows ? class_method(windows, gensym("iterate")) : nullptr;
    if (!iterate) return list;
    // A class method: its first word stands for the object and is not read.
    typedef void *(*t_iterate)(void *, t_window_visit, void *);
    as_function<t_iterate>(iterate)(nullptr, collect_window, &list);
    return list;
}

}  // namespace

std::string windowmenu_title(t_object *window)
{
    t_symbol *title = window ? object_attr_getsym(window, gensym("title")) : nullptr;
    if (!title || !title->s_name[0]) return "<untitled>";
    std::string text = title->s_name;
    if (text.size() <= windowmenu_title_max) return text;
    size_t cut = windowmenu_title_max;
    // Back to the first byte of the character that would be split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

std::vector<WindowMenuEntry> windowmenu_windows(void)
{
    std::vector<WindowMenuEntry> list = collect_listed();
    // std::string compares as unsigned bytes; stable, so equal titles keep their order.
    std::stable_sort(list.begin(), list.end(),
                     [](const WindowMenuEntry &a, const WindowMenuEntry &b) {
                         return a.title < b.title;
                     });
    return list;
}

void windowmenu_fill(t_jmenu *menu, t_jcommand *command) noexcept
{
    if (!command) return;
    jmenu_clearenums(menu, command);
    if (!menu) return;
    try {
        for (const WindowMenuEntry &entry : windowmenu_windows()) {
            t_jmenuitem *item = nullptr;
            jmenu_addenum_item(menu, command, entry.title.c_str(), true, &item);
            if (item) item->data = reinterpret_cast<t_ptr_int>(entry.window);
        }
    } catch (const std::bad_alloc &) {
        // The items made so far stay.
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The window items and the window list of the Window menu, and marking every window's patcher
   saved. The shell sees windows only as objects with attributes, walked through the window
   class's "iterate", which calls step(owner, argument, window) for each top-level window that
   has an owner and stops at the first non-zero answer. The list is rebuilt on every call and
   kept until the next one, so the menu's items may point into it meanwhile. Main thread. */
#include "app/shell/windowlist.h"

#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_strutil.h"

namespace {

struct WindowItem {
    t_object ob;
    t_object *window; /* not owned */
    void *data;       /* the caller's, not owned */
};

t_class *item_class = nullptr;
t_linklist *current_list = nullptr;  // owns its items

WindowItem *item_of(t_object *x)
{
    if (!x || !item_class || object_isnogood(x) || object_classname(x) != gensym("windowitem"))
        return nullptr;
    return reinterpret_cast<WindowItem *>(x);
}

t_class *windowlist_make_class()
{
    if (item_class) return item_class;
    t_class *c = class_new("windowitem", nullptr, nullptr, sizeof(WindowItem), nullptr, 0);
    if (!c || class_register(gensym("nobox"), c) != ZOL_ERR_NONE) return nullptr;
    item_class = c;
    return c;
}

bool usable(t_object *x)
{
    return x && !object_isnogood(x);
}

typedef t_atom_long (*t_window_step)(t_object *owner, void *argument, t_object *window);

// Runs step for every top-level window through the window class; nothing without it.
void each_window(t_window_step step, void *argument)
{
    t_class *windows = class_findbyname(gensym("nobox"), gensym("jwind"));
    method iterate = windows ? class_method(windows, gensym("iterate")) : nullptr;
    if (!iterate) return;
    typedef void *(*t_iterate)(t_object *, t_window_step, void *);
    as_function<t_iterate>(iterate)(nullptr, step, argument);
}

t_atom_long collect_window(t_object *, void *argument, t_object *window) noexcept
{
    if (!usable(window) || object_attr_getlong(window, gensym("listwindow")) == 0 ||
        object_attr_getlong(window, gensym("visible")) == 0)
        return 0;
    if (t_object *item = windowitem_new(window, nullptr))
        linklist_append(static_cast<t_linklist *>(argument), item);
    return 0;
}

// Non-zero when a goes first or ties, so that equal titles keep their order.
int32_t sorts_before(void *a, void *b) noexcept
{
    return windowitem_comparetitles(static_cast<t_object *>(a), static_cast<t_object *>(b)) <= 0;
}

t_atom_long clean_window(t_object *, void *, t_object *window) noexcept
{
    if (!usable(window)) return 0;
    auto *patcher = static_cast<t_object *>(object_attr_getobj(window, gensym("patcher")));
    if (!usable(patcher)) return 0;
    t_atom zero;
    atom_setlong(&zero, 0);
    object_attr_setvalueof(patcher, gensym("dirty"), 1, &zero);
    return 0;
}

void free_list(void *) noexcept
{
    if (current_list) object_free(current_list);
    current_list = nullptr;
}

}  // namespace

t_object *windowitem_new(t_object *window, void *data) noexcept
{
    t_class *c = windowlist_make_class();
    auto *x = c ? static_cast<WindowItem *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->window = window;
    x->data = data;
    return &x->ob;
}

t_object *windowitem_getwindow(t_object *item) noexcept
{
    WindowItem *x = item_of(item);
    return x ? x->window : nullptr;
}

void *windowitem_getdata(t_object *item) noexcept
{
    WindowItem *x = item_of(item);
    return x ? x->data : nullptr;
}

void windowitem_gettitle(t_object *item, char *title) noexcept
{
    if (!title) return;
    t_object *window = windowitem_getwindow(item);
    t_symbol *name = usable(window) ? object_attr_getsym(window, gensym("title")) : nullptr;
    string_copywhole(title, WINDOWITEM_TITLE_SIZE,
                     name && name->s_name[0] ? name->s_name : "<untitled>");
}

int32_t windowitem_comparetitles(t_object *a, t_object *b) noexcept
{
    char first[WINDOWITEM_TITLE_SIZE];
    char second[WINDOWITEM_TITLE_SIZE];
    windowitem_gettitle(a, first);
    windowitem_gettitle(b, second);
    int order = std::strcmp(first, second);  // compares the bytes as unsigned char
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

t_linklist *windowlist_collect(void) noexcept
{
    static bool freed_at_quit = false;
    if (!freed_at_quit) freed_at_quit = quittask_install(as_method(free_list), nullptr) != nullptr;
    free_list(nullptr);
    current_list = linklist_new();
    if (!current_list) return nullptr;
    each_window(collect_window, current_list);
    linklist_sort(current_list, sorts_before);
    return current_list;
}

void windowlist_markallclean(void) noexcept
{
    each_window(clean_window, nullptr);
}

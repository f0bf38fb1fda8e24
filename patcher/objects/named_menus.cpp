// SPDX-License-Identifier: GPL-3.0-or-later
/* What the application adds to the named-messaging classes once every class is registered: the
   context-menu item of a "send" that makes a "receive" of its name beside it (and the mirror
   item of a "receive"), and the hub's double-click, a menu of every "send", "receive" and
   "value" of the name in the open patchers that reveals the one chosen. Main thread. */
#include <cstdio>
#include <cstring>
#include <memory>

#include "kernel/files/hooks/dialog_hooks.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/objects/builtin_classes_internal.h"
#include "patcher/objects/named_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

constexpr double beside = 25.0;  // the new box's offset from the object's box, both ways

// One item, "format" with the name, translated; the caller frees *items with sysmem_freeptr.
t_symbol *one_item(const char *format, t_symbol *name, int32_t *count, t_symbol ***items)
{
    if (count) *count = 0;
    if (items) *items = nullptr;
    char text[512];
    strnformat_tr(text, sizeof text, format, name->s_name);
    t_symbol *item = gensym(text);
    auto **list = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *)));
    if (!list) return item;
    list[0] = item;
    if (count) *count = 1;
    if (items) *items = list;
    else sysmem_freeptr(list);
    return item;
}

// Asks the first view of x's patcher to make a box of text at x's box, moved by 25 both ways,
// in the rectangle of the view's mode.
void insert_beside(t_object *x, const char *classword, t_symbol *name)
{
    t_object *patcher = nullptr;
    t_object *box = nullptr;
    object_obex_lookup(x, gensym("#P"), &patcher);
    object_obex_lookup(x, gensym("#B"), &box);
    if (!patcher || !box) return;
    auto *view = static_cast<t_object *>(object_attr_getobj(patcher, gensym("firstview")));
    if (!view) return;
    bool presentation = object_attr_getlong(view, gensym("presentation")) != 0;
    t_rect rect = {0, 0, 0, 0};
    object_attr_get_rect(box, gensym(presentation ? "presentation_rect" : "patching_rect"),
                         &rect);
    t_pt where = {rect.x + beside, rect.y + beside};
    char text[512];
    std::snprintf(text, sizeof text, "%s %s", classword, name->s_name);
    t_atom atoms[3];
    atom_setsym(&atoms[0], gensym("newobj"));
    atom_setsym(&atoms[1], gensym("@text"));
    atom_setsym(&atoms[2], gensym(text));
    object_method(view, gensym("insertobj"), reinterpret_cast<void *>(static_cast<t_ptr_int>(3)),
                  atoms, &where);
}

void *send_enumerate(t_send *x, int32_t *count, t_symbol ***items) noexcept
{
    return one_item("Create receive %s", x->name, count, items);
}

void *send_itemchosen(t_send *x) noexcept
{
    insert_beside(&x->ob, "receive", x->name);
    return nullptr;
}

void *receive_enumerate(t_receive *x, int32_t *count, t_symbol ***items) noexcept
{
    if (!x->hub) {
        if (count) *count = 0;
        if (items) *items = nullptr;
        return nullptr;
    }
    return one_item("Create send %s", x->name, count, items);
}

void *receive_itemchosen(t_receive *x) noexcept
{
    if (x->hub) insert_beside(&x->ob, "send", x->name);
    return nullptr;
}

// Tinges the object's box in the first view of its patcher, the one the reveal brought up.
void highlight(t_object *object)
{
    t_object *box = nullptr;
    t_object *patcher = nullptr;
    object_obex_lookup(object, gensym("#B"), &box);
    object_obex_lookup(object, gensym("#P"), &patcher);
    if (!box || !patcher) return;
    auto *view = static_cast<t_object *>(object_attr_getobj(patcher, gensym("firstview")));
    static t_symbol *const tinge = gensym("tinge");
    if (!view || !zgetfn(view, tinge)) return;
    t_atom atom;
    atom_setobj(&atom, box);
    // count 1, no per-box data; scrolled into view, animated, not kept
    auto word = [](t_ptr_int n) { return reinterpret_cast<void *>(n); };
    object_method(view, tinge, word(1), &atom, nullptr, word(1), word(1), word(0));
}

int32_t collect_step(t_object *patcher, void *list)
{
    return hublist_collect(patcher, static_cast<t_hublist *>(list));
}

void *through_dblclick(t_through *hub) noexcept
{
    auto texts = std::make_unique<char[][256]>(ZOL_HUBLIST_MAX);
    auto list = std::make_unique<t_hublist>();
    list->hub = hub;
    list->texts = texts.get();
    patcher_eachdo(collect_step, list.get());
    if (list->count == 0) return nullptr;
    const char *items[ZOL_HUBLIST_MAX];
    for (int32_t i = 0; i < list->count; ++i) items[i] = texts[i];
    int32_t chosen = dialog_hooks.popupmenu_choose(items, list->count);
    if (chosen >= 1 && chosen <= list->count) {
        t_object *object = list->objects[chosen - 1];
        view_hooks.object_reveal(object, 1);
        highlight(object);
    }
    return nullptr;
}

// The patcher's own boxes, handed over as boxes: its sub-patchers are reached by the caller's
// walk over every patcher, so descending here would list their objects twice.
constexpr t_atom_long hublist_walkflags = 4;

// One box of the walk: an object box holding a "send", "receive" or "value" of the hub. Stops
// the walk once the list is full.
t_atom_long hublist_step(void *data, t_object *box)
{
    auto *list = static_cast<t_hublist *>(data);
    if (list->count >= ZOL_HUBLIST_MAX) return 1;
    if (!isnewex(box)) return 0;
    t_object *held = jbox_get_object(box);
    if (!held || !list->hub || named_hub(held) != list->hub) return 0;
    if (list->texts) {
        t_object *patcher = jbox_get_patcher(box);
        t_symbol *title = patcher ? object_attr_getsym(patcher, gensym("fulltitle")) : nullptr;
        std::snprintf(list->texts[list->count], 256, "%s %s (%s)",
                      object_classname(held)->s_name, named_name(held)->s_name,
                      title ? title->s_name : "");
    }
    list->objects[list->count++] = held;
    return list->count >= ZOL_HUBLIST_MAX ? 1 : 0;
}

void replace(const char *classname, const char *selector, method m, t_symbol *name_space)
{
    t_class *c = class_getifloaded(name_space, gensym(classname));
    if (c) class_addmethod(c, m, selector, ZOL_ARG_CANT, 0);
}

}  // namespace

int32_t hublist_collect(t_object *patcher, t_hublist *list) noexcept
{
    if (!patcher || !list) return 0;
    if (list->count >= ZOL_HUBLIST_MAX) return 1;
    t_atom_long stopped = 0;
    object_method(patcher, gensym("iterate"), reinterpret_cast<void *>(hublist_step), list,
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(hublist_walkflags)), &stopped);
    return list->count >= ZOL_HUBLIST_MAX ? 1 : 0;
}

void send_addmenumethods(void) noexcept
{
    t_symbol *box = gensym("box");
    replace("send", "objectspecific_enumerate", as_method(send_enumerate), box);
    replace("send", "objectspecific_itemchosen", as_method(send_itemchosen), box);
    replace("send", "dblclick", as_method(method_false), box);
    builtin_label_method(class_getifloaded(box, gensym("send")), "dblclick", "\"Show Others\"");
}

void receive_addmenumethods(void) noexcept
{
    t_symbol *box = gensym("box");
    replace("receive", "objectspecific_enumerate", as_method(receive_enumerate), box);
    replace("receive", "objectspecific_itemchosen", as_method(receive_itemchosen), box);
    replace("receive", "dblclick", as_method(method_false), box);
    builtin_label_method(class_getifloaded(box, gensym("receive")), "dblclick",
                         "\"Show Others\"");
}

void through_addmenumethods(void) noexcept
{
    replace("through", "dblclick", as_method(through_dblclick), gensym("nobox"));
}

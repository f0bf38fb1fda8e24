// SPDX-License-Identifier: GPL-3.0-or-later
/* What the context menu of the box holding a patcher offers for the patcher, and the box group
   a view asks for. An abstraction instance offers its original file; a box that shows the
   patcher's contents offers a new patcher with those contents and a new view of them. Main
   thread. */
#include "patcher/document/jpatcher_record.h"

#include <string>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/groups/jboxgroup.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_translation.h"

namespace {

// The patcher's name with every enclosing pair of square brackets taken off.
std::string bare_name(t_jpatcher *x)
{
    std::string name = x->name ? x->name->s_name : "";
    while (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    return name;
}

bool is_closed_abstraction(t_jpatcher *x)
{
    return x->abstraction && !x->editedabstraction;
}

// A bpatcher shows the patcher's own view in the box.
bool shows_contents(t_jpatcher *x)
{
    return object_classname(x->box) == gensym("bpatcher");
}

t_symbol *formatted(const char *format, const std::string &name)
{
    char text[2048];
    strnformat_tr(text, sizeof text, format, name.c_str());
    return gensym(text);
}

void new_patcher_with_contents(t_jpatcher *x)
{
    t_object *fresh = jpatcher_newuntitled();
    t_jpatcher *made = jpatcher_record(fresh);
    t_dictionary *d = dictionary_new();
    if (d && made && made->controller) {
        jpatcher_appendtodictionary(&x->ob, d);
        jpatchercontroller_begintransaction_key(made->controller, "pastefromdictionary");
        jpatchercontroller_pastefromdictionary(made->controller, d, 0);
        jpatchercontroller_endtransaction(made->controller);
    }
    if (d) object_free(d);
}

void *patcher_contextmenu(t_jpatcher *x, t_atom_long *item, t_symbol **labels) noexcept
{
    if (!item || !x->box || !liveobject_check(x->box)) return nullptr;
    try {
        if (*item == 0) {
            if (!labels) return nullptr;
            if (is_closed_abstraction(x)) {
                labels[0] = gensym(("Open Original \"" + bare_name(x) + "\"").c_str());
                *item = 1;
            } else if (shows_contents(x)) {
                const std::string name = x->name ? x->name->s_name : "";
                labels[0] = formatted("New Patcher With Contents of %s", name);
                labels[1] = formatted("New View of %s", name);
                *item = 2;
            }
            return nullptr;
        }
    } catch (...) {
        return nullptr;
    }
    if (is_closed_abstraction(x)) {
        if (*item == 1) object_method(x, gensym("openoriginal"));
    } else if (shows_contents(x)) {
        if (*item == 1) {
            new_patcher_with_contents(x);
        } else if (*item == 2) {
            if (t_object *view = jpatcher_newview(&x->ob, nullptr))
                object_method(view, gensym("vis"));
        }
    }
    return nullptr;
}

// The boxes named become a group of the patcher's first view; no view, no group.
void *patcher_newboxgroup(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->viewlist || linklist_getsize(x->viewlist) < 1 || ac < 1 || !av) return nullptr;
    auto *view = static_cast<t_object *>(linklist_getindex(x->viewlist, 0));
    if (jpatcher_addboxgroup(view, &x->ob, ac, av) != ZOL_ERR_NONE) return nullptr;
    t_atom a;
    atom_setsym(&a, gensym("boxgroups"));
    jpatcher_patchernotify(&x->ob, 1, &a);
    return nullptr;
}

}  // namespace

void jpatcher_boxmenu_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_contextmenu), "contextmenu");
    class_addmethod(c, as_method(patcher_newboxgroup), "newboxgroup", ZOL_ARG_GIMME, 0);
}

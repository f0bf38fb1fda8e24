// SPDX-License-Identifier: GPL-3.0-or-later
/* Announcing an autostate to the state storages of its patcher and of every patcher around
   it: each "pattrstorage" box gets "autostate_new" with the patchers from the object's own
   upwards and their names, the path the storage will know the object by. */
#include <cstdio>
#include <cstring>

#include "autostate_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

const char *const known_extensions[] = {".zxp", ".pat", ".help", ".txt",
                                        ".zxr", ".js",  ".java", ".xml"};

t_symbol *without_extension(t_symbol *title)
{
    const char *dot = std::strrchr(title->s_name, '.');
    if (!dot) return title;
    for (const char *ext : known_extensions) {
        if (std::strcmp(dot, ext) == 0) {
            char text[1024];
            std::snprintf(text, sizeof text, "%.*s", static_cast<int>(dot - title->s_name),
                          title->s_name);
            return gensym(text);
        }
    }
    return title;
}

// The name of a container's box in the parent patcher, for a patcher inside the container.
t_symbol *container_name(t_object *patcher, t_object *assoc, t_object **parent)
{
    // Containers answer the parent or leave it in the word they are given: take either.
    t_object *outer = nullptr;
    auto *answer = static_cast<t_object *>(object_method(assoc, gensym("parentpatcher"), &outer));
    if (answer) outer = answer;
    *parent = outer;
    if (!outer) return autostate_syms().top;
    t_object *box = nullptr;
    autostate_each_box(outer, [&](t_object *b) {
        if (autostate_box_object(b) != assoc) return false;
        box = b;
        return true;
    });
    if (!box) return autostate_syms().top;
    t_atom_long index = 0;
    if (zgetfn(assoc, gensym("getindex")))
        index = reinterpret_cast<t_atom_long>(object_method(assoc, gensym("getindex"), patcher));
    t_symbol *name = autostate_boxname(box);
    if (!*name->s_name) {
        t_symbol *base = gensym("poly~");
        auto *sub = static_cast<t_object *>(object_method(assoc, gensym("subpatcher"), nullptr,
                                                          nullptr));
        t_symbol *title = sub ? object_attr_getsym(sub, gensym("title")) : nullptr;
        if (title && *title->s_name) base = without_extension(title);
        jbox_set_varname(box, base);
        autostate_set_dirty(outer);
        name = autostate_boxname(box);
    }
    if (index == 0) return name;
    char text[1024];
    std::snprintf(text, sizeof text, "%s.%ld", name->s_name, static_cast<long>(index));
    return gensym(text);
}

// Sends every storage box of the patcher the announcement; false once a storage refused
// while none had accepted.
bool tell_storages(t_autostate *x, t_object *patcher, t_object **patchers, t_symbol **names,
                   t_atom_long count, t_atom_long *accepted)
{
    const AutostateSymbols &k = autostate_syms();
    bool go_on = true;
    autostate_each_box(patcher, [&](t_object *box) {
        t_object *object = autostate_box_object(box);
        if (!object || object == &x->ob || object_classname(object) != k.pattrstorage)
            return false;
        void *answer = object_method(object, k.autostate_new, patchers, names,
                                     reinterpret_cast<void *>(count),
                                     reinterpret_cast<void *>(*accepted));
        if (answer) {
            *accepted = 1;
        } else if (!*accepted) {
            go_on = false;
            return true;
        }
        return false;
    });
    return go_on;
}

}  // namespace

t_symbol *autostate_patcher_name(t_object *patcher, t_object **parent)
{
    const AutostateSymbols &k = autostate_syms();
    *parent = nullptr;
    t_object *box = jpatcher_get_box(patcher);
    t_object *outer = jpatcher_get_parentpatcher(patcher);
    if (box && outer) {
        *parent = outer;
        t_symbol *name = autostate_boxname(box);
        if (*name->s_name) return name;
        t_symbol *own = jpatcher_get_name(patcher);
        jbox_set_varname(box, own && *own->s_name ? own : gensym("patcher"));
        autostate_set_dirty(outer);
        return autostate_boxname(box);
    }
    if (auto *assoc = static_cast<t_object *>(object_method(patcher, k.getassoc)))
        return container_name(patcher, assoc, parent);
    return k.top;
}

void autostate_announce(t_autostate *x)
{
    t_object *patchers[AUTOSTATE_ANNOUNCE_MAX];
    t_symbol *names[AUTOSTATE_ANNOUNCE_MAX];
    patchers[0] = x->patcher;
    names[0] = x->name;
    t_object *parent = nullptr;
    names[1] = autostate_patcher_name(x->patcher, &parent);
    patchers[1] = parent ? parent : reinterpret_cast<t_object *>(autostate_syms().top);
    t_atom_long count = 2;
    t_atom_long accepted = 0;
    if (!tell_storages(x, x->patcher, patchers, names, count, &accepted)) return;
    // Nesting deeper than the arrays hold ends the announcement there.
    while (parent && count < AUTOSTATE_ANNOUNCE_MAX) {
        t_object *current = parent;
        t_object *above = nullptr;
        names[count] = autostate_patcher_name(current, &above);
        patchers[count] = above ? above : reinterpret_cast<t_object *>(autostate_syms().top);
        ++count;
        if (!tell_storages(x, current, patchers, names, count, &accepted)) return;
        parent = above;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Calls that let modules inspect boxes and walk the open patchers without knowing their
   layout: class tests, whether an object box's object understands a message, the sub-patchers
   of an object, a walk over the patchers of every open window that reaches each patcher once,
   and the scripting name of a box. Main thread. */
#include <cerrno>
#include <cstdlib>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_post.h"

namespace {

int32_t class_is(t_object *x, const char *name)
{
    return x && !object_isnogood(x) && object_classname(x) == gensym(name) ? 1 : 0;
}

typedef void *(*t_subpatcher_words)(t_object *, t_ptr_int, void *);

struct Walk {
    t_patcher_eachdo_fn fn;
    void *arg;
    t_hashtab *visited;  // the patchers reached so far; holds references only
};

// One window: its owner's sub-patchers in turn. A patcher that lives in a box or under a
// parent is reached from its top patcher instead.
int32_t window_step(t_object *owner, Walk *walk) noexcept
{
    t_symbol *traverseunique = gensym("traverseunique");
    int32_t index = 0;
    while (t_object *p = object_subpatcher(owner, &index, nullptr)) {
        if (p == owner) {
            method getvnewobj = getfn(p, gensym("getvnewobj"));
            if (getvnewobj && object_method(p, gensym("getvnewobj"))) continue;
            method getparent = getfn(p, gensym("getparent"));
            if (getparent && object_method(p, gensym("getparent"))) continue;
        }
        t_atom_long stop = 0;
        if (zgetfn(p, traverseunique))
            object_method(p, traverseunique, reinterpret_cast<void *>(walk->fn), walk->arg,
                          walk->visited, &stop);
        if (stop != 0) return 1;
    }
    return 0;
}

}  // namespace

int32_t isbpatcher(t_object *x) noexcept
{
    return class_is(x, "bpatcher");
}

int32_t ispatcher(t_object *x) noexcept
{
    return class_is(x, "jpatcher");
}

int16_t newex_knows(t_object *box, t_symbol *message) noexcept
{
    if (!isnewex(box) || !message) return 0;
    t_symbol *understands = gensym("understands");
    t_messlist *entry = typedmess_lookup(box, understands, 0);
    if (!entry) return 0;
    t_atom argument;
    atom_setsym(&argument, message);
    t_atom answer;
    atom_setlong(&answer, 0);
    if (object_method_typedfun(box, entry, understands, 1, &argument, &answer) != ZOL_ERR_NONE)
        return 0;
    t_atom_long value = 0;
    switch (atom_gettype(&answer)) {
    case atomtype_long:
        value = atom_getlong(&answer);
        break;
    case atomtype_float:
        value = static_cast<t_atom_long>(atom_getfloat(&answer));  // toward zero
        break;
    case atomtype_sym: {
        const char *text = atom_getsym(&answer)->s_name;
        char *end = nullptr;
        errno = 0;
        long long parsed = std::strtoll(text, &end, 10);
        if (end == text) {
            object_warn(nullptr, "%s: bad number", text);
            value = 0;
        } else {
            value = static_cast<t_atom_long>(parsed);
        }
        break;
    }
    default:
        break;
    }
    return value != 0 ? -1 : 0;
}

t_object *object_subpatcher(t_object *x, int32_t *index, void *argument) noexcept
{
    static t_symbol *const subpatcher = gensym("subpatcher");  // asked of every box walked
    if (!x || !index || object_isnogood(x)) return nullptr;
    t_messlist *entry = class_findmess(object_class(x), subpatcher);
    if (!entry) return nullptr;
    t_object *result = nullptr;
    if (entry->m_type[0] == ZOL_ARG_GIMMEBACK) {
        t_atom which;
        atom_setlong(&which, *index);
        t_atom answer;
        atom_setlong(&answer, 0);
        object_method_typedfun(x, entry, subpatcher, 1, &which, &answer);
        if (atom_gettype(&answer) == atomtype_obj)
            result = static_cast<t_object *>(atom_getobj(&answer));
    } else {
        result = static_cast<t_object *>(
            as_function<t_subpatcher_words>(entry->m_fun)(x, *index, argument));
    }
    *index += 1;
    return result;
}

int32_t patcher_eachdo(t_patcher_eachdo_fn fn, void *arg) noexcept
{
    if (!fn) return 0;
    t_class *windows = class_findbyname(gensym("nobox"), gensym("jwind"));
    method iterate = windows ? class_method(windows, gensym("iterate")) : nullptr;
    if (!iterate) return 0;
    Walk walk{fn, arg, hashtab_new(0)};
    if (!walk.visited) return 0;
    hashtab_flags(walk.visited, ZOL_OBJ_FLAG_REF);
    // A class method: its first word stands for the object and is not read.
    typedef void *(*t_iterate)(void *, method, void *);
    as_function<t_iterate>(iterate)(nullptr, as_method(window_step), &walk);
    hashtab_chuck(walk.visited);
    return 0;
}

int32_t patcher_boxname(t_object *, t_object *box, t_symbol **out) noexcept
{
    if (!box || !out) return -1;
    *out = jbox_get_varname(box);
    return 0;
}

int32_t atom_equal_swapped(const t_atom *a, const t_atom *b) noexcept
{
    return atom_equal(b, a) != 0 ? 1 : 0;
}

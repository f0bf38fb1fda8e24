// SPDX-License-Identifier: GPL-3.0-or-later
/* The undo manager of one edit controller: the undo stack and the redo stack (lists of undo
   steps, top at index 0, owned), the serial counter and the base serial number, which stands
   for the saved state while the undo stack is empty. A saved "undo" dictionary replaces both
   stacks whole; its sends are addressed to the controller, so replay goes through the same
   edit messages that made the edits. Main thread. */
#include "patcher/document/undo_internal.h"

#include "kernel/object/method_cast.h"
#include "zol_linklist.h"

namespace {

typedef struct undomanager {
    t_object ob;
    t_object *owner;          /* the edit controller; not owned */
    t_linklist *undostack;    /* of undo steps, top first; owned */
    t_linklist *redostack;    /* likewise */
    t_atom_long counter;      /* serial number of the step pushed last */
    t_atom_long baseserial;   /* serial number of the state below the undo stack */
} t_undomanager;

t_class *manager_class = nullptr;

t_undomanager *as_manager(t_object *x)
{
    return x && object_classname_compare(x, gensym("undomanager"))
               ? reinterpret_cast<t_undomanager *>(x)
               : nullptr;
}

void manager_free(t_undomanager *x) noexcept
{
    if (x->undostack) object_free(x->undostack);
    if (x->redostack) object_free(x->redostack);
    x->undostack = x->redostack = nullptr;
}

t_linklist *stack_of(t_undomanager *x, int32_t redo)
{
    return redo ? x->redostack : x->undostack;
}

// The saved steps under key into a new list, in saved order (top first).
t_linklist *read_stack(t_undomanager *x, t_dictionary *undo, const char *key)
{
    t_linklist *stack = linklist_new();
    if (!stack) return nullptr;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(undo, gensym(key), &count, &atoms) != ZOL_ERR_NONE || !atoms)
        return stack;
    for (int32_t i = 0; i < count; ++i) {
        if (atom_gettype(&atoms[i]) != atomtype_obj) continue;
        auto *form = static_cast<t_object *>(atom_getobj(&atoms[i]));
        t_object *step =
            undoable_command_fromdictionary(x->owner, reinterpret_cast<t_dictionary *>(form));
        if (step) linklist_append(stack, step);
    }
    return stack;
}

}  // namespace

void undo_initclasses(void) noexcept
{
    undo_steps_initclasses();
    if (manager_class) return;
    t_class *c = class_new("undomanager", nullptr, as_method(manager_free),
                           sizeof(t_undomanager), nullptr, ZOL_ARG_CANT, 0);
    if (c) class_register(gensym("nobox"), c);
    manager_class = c;
    jpatchercontroller_initclass();
}

t_object *undomanager_new(t_object *owner) noexcept
{
    if (!manager_class) return nullptr;
    auto *x = static_cast<t_undomanager *>(object_alloc(manager_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->undostack = linklist_new();
    x->redostack = linklist_new();
    if (!x->undostack || !x->redostack) {
        object_free(x);
        return nullptr;
    }
    return &x->ob;
}

t_zol_err undomanager_fromdictionary(t_object *manager, t_dictionary *d) noexcept
{
    t_undomanager *x = as_manager(manager);
    t_object *inner = nullptr;
    if (!x || !d || dictionary_getdictionary(d, gensym("undo"), &inner) != ZOL_ERR_NONE || !inner)
        return ZOL_ERR_GENERIC;
    auto *undo = reinterpret_cast<t_dictionary *>(inner);
    t_linklist *undostack = read_stack(x, undo, "undostack");
    t_linklist *redostack = read_stack(x, undo, "redostack");
    if (!undostack || !redostack) {
        if (undostack) object_free(undostack);
        if (redostack) object_free(redostack);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    object_free(x->undostack);
    object_free(x->redostack);
    x->undostack = undostack;
    x->redostack = redostack;
    t_atom_long saved = 0;
    dictionary_getlong(undo, gensym("savedserialnumber"), &saved);
    x->counter = saved;
    x->baseserial = saved;
    return ZOL_ERR_NONE;
}

t_atom_long undomanager_count(t_object *manager, int32_t redo) noexcept
{
    t_undomanager *x = as_manager(manager);
    return x ? linklist_getsize(stack_of(x, redo)) : 0;
}

t_object *undomanager_getstep(t_object *manager, int32_t redo, t_atom_long index) noexcept
{
    t_undomanager *x = as_manager(manager);
    return x ? static_cast<t_object *>(linklist_getindex(stack_of(x, redo), index)) : nullptr;
}

const char *undomanager_topname(t_object *manager, int32_t redo) noexcept
{
    t_object *top = undomanager_getstep(manager, redo, 0);
    return top ? undoable_command_getname(top) : "";
}

t_atom_long undomanager_baseserialnumber(t_object *manager) noexcept
{
    t_undomanager *x = as_manager(manager);
    return x ? x->baseserial : 0;
}

t_atom_long undomanager_topserialnumber(t_object *manager) noexcept
{
    t_undomanager *x = as_manager(manager);
    if (!x) return 0;
    t_object *top = undomanager_getstep(manager, 0, 0);
    return top ? undoable_command_getserialnumber(top) : x->baseserial;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The undo manager of one edit controller: the undo stack and the redo stack (lists of undo
   steps, top at index 0, owned), the serial counter and the base serial number, which stands
   for the saved state while the undo stack is empty. Every change of the stacks sets the log
   queue element, so that any number of changes in one pass of the main loop writes the crash
   log once. A saved "undo" dictionary replaces both stacks whole; its sends are addressed to
   the controller, so replay goes through the same edit messages that made the edits. The log
   names only the steps between the saved state and the current one. Main thread. */
#include "patcher/document/editing/undo_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "zol_linklist.h"
#include "zol_sched.h"

#include <algorithm>
#include <vector>

namespace {

typedef struct undomanager {
    t_object ob;
    t_object *owner;          /* the edit controller; not owned */
    t_linklist *undostack;    /* of undo steps, top first; owned */
    t_linklist *redostack;    /* likewise */
    t_atom_long counter;      /* serial number of the step pushed last */
    t_atom_long baseserial;   /* serial number of the state below the undo stack */
    t_object *current;        /* the step being undone or redone; not owned */
    t_qelem *logqelem;        /* writes the crash log */
    char undoing;             /* depths */
    char redoing;
    char restoring;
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
    if (x->logqelem) qelem_free(x->logqelem);
    x->logqelem = nullptr;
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

void *write_log(t_undomanager *x) noexcept
{
    jpatchercontroller_writelog(x->owner);
    return nullptr;
}

void touched(t_undomanager *x)
{
    if (x->logqelem) qelem_set(x->logqelem);
}

t_object *top_of(t_linklist *stack)
{
    return static_cast<t_object *>(linklist_getindex(stack, 0));
}

// Takes the top step of from (not freed), or null.
t_object *take_top(t_linklist *from)
{
    auto *top = static_cast<t_object *>(linklist_getindex(from, 0));
    if (top) linklist_chuckindex(from, 0);
    return top;
}

t_zol_err replay(t_undomanager *x, bool redo)
{
    t_object *step = take_top(redo ? x->redostack : x->undostack);
    if (!step) return ZOL_ERR_GENERIC;
    char &depth = redo ? x->redoing : x->undoing;
    ++depth;
    x->current = step;
    undoable_command_invoke(step, redo ? 0 : 1);
    --depth;
    x->current = nullptr;
    linklist_insertindex(redo ? x->undostack : x->redostack, step, 0);
    touched(x);
    return ZOL_ERR_NONE;
}

// Appends to out the forms of the steps of stack with lo < serial <= hi, in stack order.
void logged(t_linklist *stack, t_atom_long lo, t_atom_long hi, std::vector<t_atom> &out)
{
    for (t_atom_long i = 0; i < linklist_getsize(stack); ++i) {
        auto *step = static_cast<t_object *>(linklist_getindex(stack, i));
        t_atom_long n = undoable_command_getserialnumber(step);
        if (n <= lo || n > hi) continue;
        if (t_dictionary *form = undoable_command_todictionary(step)) {
            t_atom a;
            atom_setobj(&a, form);
            out.push_back(a);
        }
    }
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
    x->logqelem = qelem_new(x, as_method(write_log));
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

void undomanager_push(t_object *manager, t_object *step) noexcept
{
    t_undomanager *x = as_manager(manager);
    if (!x || !step) return;
    undoable_command_setserialnumber(step, ++x->counter);
    // Without memory for its place on the stack the step is lost, not left to nobody.
    if (linklist_insertindex(x->undostack, step, 0) < 0) object_free(step);
    linklist_clear(x->redostack);
    touched(x);
}

t_zol_err undomanager_undo(t_object *manager) noexcept
{
    t_undomanager *x = as_manager(manager);
    if (!x) return ZOL_ERR_INVALID_PTR;
    return replay(x, false);
}

t_zol_err undomanager_redo(t_object *manager) noexcept
{
    t_undomanager *x = as_manager(manager);
    if (!x) return ZOL_ERR_INVALID_PTR;
    return replay(x, true);
}

void undomanager_revert(t_object *manager, t_object *step) noexcept
{
    t_undomanager *x = as_manager(manager);
    if (!x || !step) return;
    ++x->undoing;
    undoable_command_invoke(step, 1);
    --x->undoing;
}

t_object *undomanager_reopen(t_object *manager) noexcept
{
    t_undomanager *x = as_manager(manager);
    return x ? take_top(x->undostack) : nullptr;
}

t_symbol *undomanager_topcategory(t_object *manager, int32_t redo) noexcept
{
    t_object *top = undomanager_getstep(manager, redo, 0);
    return top ? undoable_command_getcategory(top) : gensym("");
}

int32_t undomanager_isundoingorredoing(t_object *manager) noexcept
{
    t_undomanager *x = as_manager(manager);
    return x && (x->undoing || x->redoing) ? 1 : 0;
}

int32_t undomanager_isrestoring(t_object *manager) noexcept
{
    t_undomanager *x = as_manager(manager);
    return x && x->restoring ? 1 : 0;
}

int32_t undomanager_isredoing(t_object *manager) noexcept
{
    t_undomanager *x = as_manager(manager);
    return x && x->redoing ? 1 : 0;
}

t_object *undomanager_getcurrent(t_object *manager) noexcept
{
    t_undomanager *x = as_manager(manager);
    return x ? x->current : nullptr;
}

t_atom_long undomanager_nextserialnumber(t_object *manager) noexcept
{
    t_undomanager *x = as_manager(manager);
    return x ? x->counter : 0;
}

void undomanager_flushlog(t_object *manager) noexcept
{
    t_undomanager *x = as_manager(manager);
    if (!x) return;
    if (x->logqelem) qelem_unset(x->logqelem);
    write_log(x);
}

t_zol_err undomanager_todictionary(t_object *manager, t_dictionary *d,
                                   t_atom_long savedserial) noexcept
{
    t_undomanager *x = as_manager(manager);
    if (!x || !d) return ZOL_ERR_INVALID_PTR;
    t_atom_long current = undomanager_topserialnumber(manager);
    t_atom_long lo = std::min(savedserial, current);
    t_atom_long hi = std::max(savedserial, current);
    std::vector<t_atom> undo;
    std::vector<t_atom> redo;
    try {
        logged(x->undostack, lo, hi, undo);
        logged(x->redostack, lo, hi, redo);
    } catch (...) {
        for (auto *list : {&undo, &redo})
            for (t_atom &a : *list) object_free(atom_getobj(&a));
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    if (undo.empty() && redo.empty()) return ZOL_ERR_GENERIC;
    t_dictionary *inner = dictionary_new();
    if (!inner) {
        for (auto *list : {&undo, &redo})
            for (t_atom &a : *list) object_free(atom_getobj(&a));
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    dictionary_appendlong(inner, gensym("savedserialnumber"), x->baseserial);
    if (!undo.empty())
        dictionary_appendatoms(inner, gensym("undostack"), int32_t(undo.size()), undo.data());
    if (!redo.empty())
        dictionary_appendatoms(inner, gensym("redostack"), int32_t(redo.size()), redo.data());
    dictionary_appenddictionary(d, gensym("undo"), reinterpret_cast<t_object *>(inner));
    return ZOL_ERR_NONE;
}

void undomanager_restore_stacks(t_object *manager, t_atom_long savedserial) noexcept
{
    t_undomanager *x = as_manager(manager);
    if (!x) return;
    int32_t moved = 0;
    while (t_object *top = top_of(x->redostack)) {
        t_atom_long n = undoable_command_getserialnumber(top);
        x->counter = std::max(x->counter, n + 1);
        if (n > savedserial) break;
        linklist_insertindex(x->undostack, take_top(x->redostack), 0);
        ++moved;
    }
    for (; moved > 0; --moved) replay(x, false);
    while (t_object *top = top_of(x->undostack)) {
        t_atom_long n = undoable_command_getserialnumber(top);
        x->counter = std::max(x->counter, n + 1);
        if (n <= savedserial) break;
        linklist_insertindex(x->redostack, take_top(x->undostack), 0);
        ++moved;
    }
    for (; moved > 0; --moved) replay(x, true);
}

void undomanager_setrestoring(t_object *manager, int32_t on, t_atom_long savedserial) noexcept
{
    t_undomanager *x = as_manager(manager);
    if (!x) return;
    x->restoring = on ? 1 : 0;
    if (on || x->baseserial != 0 || savedserial <= 0) return;
    x->baseserial = savedserial;
    // Serial numbers only grow: the next step must come after the saved state, or the log
    // would take it for a step from before the save.
    x->counter = std::max(x->counter, savedserial);
}

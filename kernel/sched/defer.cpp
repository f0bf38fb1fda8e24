// SPDX-License-Identifier: GPL-3.0-or-later
/* Deferred calls. A call handed to the main thread becomes a one-shot record: owner, selector,
   function, a copy of the atoms as they were when deferred, and the element that carries it
   (a qelem on the main queue, or a system queue element). The record frees itself, its atoms
   and its element once the call has run, been dropped, or been purged with its owner; nobody
   else frees it. */
#include <cstring>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "zol_eventcontext.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

/* A short-header kernel object, so the queue's purge can tell a live record apart. */
struct DeferRecord {
    t_messlist *messlist;  /* short header */
    t_ptr_int magic;
    t_object *owner;       /* may be null */
    t_symbol *selector;
    method function;       /* called as function(owner, selector, count, atoms) */
    int16_t count;
    t_atom *atoms;         /* sysmem copy, null when count is 0; freed by the destructor */
    void *element;         /* the t_qelem, or the sysqelem object when system is set */
    char idle;             /* put in place by the idle variant */
    char system;           /* carried by a system queue element */
};

using DeferFunction = void (*)(t_object *, t_symbol *, t_atom_long, t_atom *);

t_class *defer_class = nullptr;

void record_destroy(DeferRecord *x)
{
    if (x->atoms) sysmem_freeptr(x->atoms);
    x->atoms = nullptr;
    void *element = x->element;
    x->element = nullptr;
    if (!element) return;
    if (x->system) object_free(element);  // its destructor takes it off the system queue
    else qelem_free(static_cast<t_qelem *>(element));
}

void run_queued(void *record)
{
    defer_execute(record);
}

void run_system(void *record, void *)
{
    defer_execute(record);
}

DeferRecord *record_new(void *owner, method function, t_symbol *s, int16_t ac, t_atom *av)
{
    if (!defer_class || ac < 0 || (ac > 0 && !av)) return nullptr;
    auto *x = static_cast<DeferRecord *>(object_alloc(defer_class));
    if (!x) return nullptr;
    x->owner = static_cast<t_object *>(owner);
    x->selector = s;
    x->function = function;
    if (ac > 0) {
        x->atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * ac));
        if (!x->atoms) {
            object_free(x);
            return nullptr;
        }
        std::memcpy(x->atoms, av, sizeof(t_atom) * ac);
        x->count = ac;
    }
    return x;
}

bool idle_selector(t_symbol *s)
{
    return s && s == gensym(ZOL_DEFER_IDLEPRIORITY);
}

// Makes the record and its qelem; the owner is recorded unless the selector says idle.
DeferRecord *queued_record(void *owner, method function, t_symbol *s, int16_t ac, t_atom *av)
{
    DeferRecord *x = record_new(owner, function, s, ac, av);
    if (!x) return nullptr;
    t_qelem *q = qelem_new(x, as_method(run_queued));
    if (!q) {
        object_free(x);
        return nullptr;
    }
    x->element = q;
    if (!idle_selector(s) && owner) qelem_setowner(q, static_cast<t_object *>(owner));
    return x;
}

}  // namespace

void defer_initclass(void) noexcept
{
    if (defer_class) return;
    t_class *c = class_new("defer_record", nullptr, as_method(record_destroy),
                           sizeof(DeferRecord), nullptr, 0);
    if (!c) return;
    c->c_tiny = 1;
    defer_class = c;
}

int32_t defer_isrecord(void *record) noexcept
{
    return record && defer_class && !object_isnogood(record) && object_class(record) == defer_class
               ? 1
               : 0;
}

void defer_free(void *record) noexcept
{
    if (defer_isrecord(record)) object_free(record);
}

void defer_execute(void *record) noexcept
{
    if (!defer_isrecord(record)) return;
    auto *x = static_cast<DeferRecord *>(record);
    if (x->function && (!x->owner || !object_isnogood(x->owner))) {
        // Observers of the event see the object the call is for, not the record.
        t_eventcontext *context = eventcontext_get();
        if (context && context->value == reinterpret_cast<t_ptr_int>(record))
            context->value = reinterpret_cast<t_ptr_int>(x->owner);
        as_function<DeferFunction>(x->function)(x->owner, x->selector, x->count, x->atoms);
    }
    object_free(x);
}

void *defer(void *owner, method function, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    if (!systhread_ismainthread()) return defer_low(owner, function, s, ac, av);
    if (function) {
        as_function<DeferFunction>(function)(static_cast<t_object *>(owner), s, ac, av);
    }
    return nullptr;
}

void *defer_medium(void *owner, method function, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    return defer(owner, function, s, ac, av);
}

void *defer_low(void *owner, method function, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    DeferRecord *x = queued_record(owner, function, s, ac, av);
    if (!x) return nullptr;
    qelem_set(static_cast<t_qelem *>(x->element));
    return x;
}

void *defer_front(void *owner, method function, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    DeferRecord *x = queued_record(owner, function, s, ac, av);
    if (!x) return nullptr;
    if (idle_selector(s)) {
        x->idle = 1;
        qelem_idlefront(static_cast<t_qelem *>(x->element));
    } else {
        qelem_front(static_cast<t_qelem *>(x->element));
    }
    return x;
}

void *defer_sys_low(void *owner, method function, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    DeferRecord *x = record_new(owner, function, s, ac, av);
    if (!x) return nullptr;
    // No owner is recorded: freeing the owner leaves the call queued, and the validity test
    // in defer_execute drops it.
    void *element = object_new(gensym("nobox"), gensym("sysqelem"), x,
                               reinterpret_cast<void *>(run_system), nullptr, nullptr);
    if (!element) {
        object_free(x);
        return nullptr;
    }
    x->element = element;
    x->system = 1;
    object_method(element, gensym("set"));
    return x;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Bringing up the object kernel. The containers come first (class namespaces are hash tables),
   then the namespace table, which class registration needs, then the kernel's own classes in a
   fixed order. Objects made before the start see a warning and get no per-object table. The
   classes of the text formats, regular expressions, proxies and musical time come with their
   own start-up steps. */
#include "kernel/object/objects/obex_init.h"

#include <atomic>

#include "kernel/data/atoms/atomarray_internal.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/data/containers/linklist_internal.h"
#include "kernel/data/text/string_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/messages/dll_internal.h"
#include "kernel/object/classes/obex_tester.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/objects/object_reference.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/registry/registry_internal.h"
#include "kernel/object/messages/sendstate_internal.h"
#include "kernel/sched/graph_internal.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_through.h"

namespace {

std::atomic<bool> started{false};      // set first: objects may be made properly from here
std::atomic<bool> initialised{false};  // set last

t_messlist nonmethod_entry = {};
t_messlist free_entry = {};

void fill_static_entries()
{
    nonmethod_entry.m_sym = gensym("nonmethod");
    nonmethod_entry.m_fun = reinterpret_cast<method>(method_false);
    free_entry.m_sym = gensym("free");
    free_entry.m_fun = reinterpret_cast<method>(object_free);
}

void intern_kernel_names()
{
    const char *const names[] = {"default", "defaultname", "object_clone", "methods", "stdargs",
                                 "all", "time", "#S", "stylenames", "parentstyle",
                                 "##fresh_#B##"};
    for (const char *name : names) gensym(name);
}

}  // namespace

int32_t obex_started(void) noexcept
{
    return started.load(std::memory_order_acquire) ? 1 : 0;
}

int32_t obex_initialised(void) noexcept
{
    return initialised.load(std::memory_order_acquire) ? 1 : 0;
}

t_messlist *class_nonmethod_entry(void) noexcept
{
    return &nonmethod_entry;
}

t_messlist *class_free_entry(void) noexcept
{
    return &free_entry;
}

t_zol_err obex_init(void) noexcept
{
    if (started.exchange(true, std::memory_order_acq_rel)) return ZOL_ERR_NONE;
    fill_static_entries();
    intern_kernel_names();

    linklist_initclass();
    hashtab_initclass();
    if (class_namespaces_init() != ZOL_ERR_NONE) {
        error("couldn't make class namespace");
        return ZOL_ERR_GENERIC;
    }
    linklist_registerclass();
    hashtab_registerclass();
    if (registry_init() != ZOL_ERR_NONE) {
        error("couldn't make registered object namespace");
        return ZOL_ERR_GENERIC;
    }

    method_object_initclass();
    dll_initclass();
    atomarray_initclass();
    attr_initclasses();
    registry_initclasses();
    outlet_error_listener_initclass();
    object_reference_initclass();
    string_initclass();
    dictionary_initclass();
    obex_tester_initclass();
    quickmap_initclass();
    qelem_initclass();
    defer_initclass();
    scheduler_initclass();
    through_initclass();
    graph_initclass();

    initialised.store(true, std::memory_order_release);
    return ZOL_ERR_NONE;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The connection node class "dll". A node is made in front of a neighbour and unlinks itself
   from both neighbours when freed, so a list never holds a freed node. A node's keyed values
   carry its monitor; the monitor bit of its flags tells the send path to look, so a node
   without a monitor costs one load per delivery. */
#include "kernel/object/messages/dll_internal.h"

#include <atomic>
#include <cstddef>
#include <mutex>

#include "kernel/object/messages/trace_internal.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_object.h"

namespace {

std::atomic<t_class *> dll_class{nullptr};  // published once at start-up

/* Nodes with the monitor bit, process-wide. While there is one, the send path's watch word
   says so and every send takes the path that looks at each node; without any, a send down a
   lone cord need not read its node at all. */
std::mutex monitored_lock;
size_t monitored_nodes = 0;

void count_monitor(bool was, bool now)
{
    if (was == now) return;
    std::scoped_lock guard(monitored_lock);
    if (now) {
        if (monitored_nodes++ == 0) send_hooks_set(SEND_HOOK_MONITORS, true);
    } else if (monitored_nodes > 0 && --monitored_nodes == 0) {
        send_hooks_set(SEND_HOOK_MONITORS, false);
    }
}

constexpr uint32_t kernel_marks = DLL_FLAG_INCOMING | DLL_FLAG_RETIRED;

bool has_monitor(uint32_t flags)
{
    return (flags & DLL_FLAG_MONITOR) != 0;
}

void *dll_construct(t_dll *next) noexcept
{
    return dll_new(next);
}

void dll_free(t_dll *x) noexcept
{
    count_monitor(has_monitor(std::atomic_ref<uint32_t>(x->flags).load()), false);
    if (x->prev) x->prev->next = x->next;
    if (x->next) x->next->prev = x->prev;
    x->next = x->prev = nullptr;
    if (x->peer) x->peer->peer = nullptr;
    x->peer = nullptr;
    if (x->obex) hashtab_chuck(x->obex);  // the values were never the node's
    x->obex = nullptr;
}

// The node's keyed values, made with the first store: almost no connection has a monitor, and
// a table made with every node was most of what a connection cost to make and to free.
t_hashtab *values_of(t_dll *x, bool make)
{
    t_hashtab *table = std::atomic_ref<t_hashtab *>(x->obex).load(std::memory_order_acquire);
    if (table || !make) return table;
    table = hashtab_new(0);
    if (!table) return nullptr;
    hashtab_flags(table, ZOL_OBJ_FLAG_REF);
    std::atomic_ref<t_hashtab *>(x->obex).store(table, std::memory_order_release);
    return table;
}

t_symbol *monitor_key()
{
    static t_symbol *const key = gensym("monitor");
    return key;
}

bool is_node(t_dll *x)
{
    t_class *c = dll_class.load(std::memory_order_acquire);
    return c && x && !object_isnogood(x) && object_class(x) == c;
}

}  // namespace

void dll_initclass(void) noexcept
{
    if (dll_class.load(std::memory_order_acquire)) return;
    t_class *c = class_new("dll", reinterpret_cast<method>(dll_construct),
                           reinterpret_cast<method>(dll_free), sizeof(t_dll), nullptr,
                           ZOL_ARG_OBJ, 0);
    if (!c) return;
    class_register(gensym("nobox"), c);
    dll_class.store(c, std::memory_order_release);
}

t_dll *dll_new(t_dll *next) noexcept
{
    t_class *c = dll_class.load(std::memory_order_acquire);
    auto *x = c ? static_cast<t_dll *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->next = next;
    if (next) {
        x->prev = next->prev;
        if (next->prev) next->prev->next = x;
        next->prev = x;
    }
    return x;
}

void dll_remove(t_dll **head, t_dll *node) noexcept
{
    if (!node) return;
    if (head && *head == node) *head = node->next;
    if (node->ob.o_messlist) freeobject(&node->ob);  // unlinks itself
}

void dll_retire(t_dll **head, t_dll *node, t_dll **retired) noexcept
{
    if (!node || !retired) return;
    if (head && *head == node) *head = node->next;
    if (node->prev) node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
    std::atomic_ref<uint32_t>(node->flags).fetch_or(DLL_FLAG_RETIRED);
    node->prev = *retired;
    *retired = node;
}

void dll_free_retired(t_dll **retired) noexcept
{
    if (!retired) return;
    while (t_dll *node = *retired) {
        *retired = node->prev;
        node->prev = node->next = nullptr;  // linked to nothing now
        if (node->ob.o_messlist) freeobject(&node->ob);
    }
}

t_object *dll_monitor(t_dll *node) noexcept
{
    // acquire: pairs with the release in dll_setmonitor, which stores the value first
    if (!(std::atomic_ref<uint32_t>(node->flags).load(std::memory_order_acquire) &
          DLL_FLAG_MONITOR)) {
        return nullptr;
    }
    t_hashtab *table = values_of(node, false);
    t_object *monitor = nullptr;
    if (!table || hashtab_lookup(table, monitor_key(), &monitor) != ZOL_ERR_NONE) return nullptr;
    return monitor;
}

t_zol_err dll_setmonitor(t_dll *node, uint32_t flags, t_symbol *key, t_object *value) noexcept
{
    if (!is_node(node) || !key || !value) return ZOL_ERR_INVALID_PTR;
    t_hashtab *table = values_of(node, true);
    if (!table) return ZOL_ERR_OUT_OF_MEMORY;
    hashtab_chuckkey(table, key);  // the old value is the caller's: dropped, not freed
    t_zol_err err = hashtab_storeflags(table, key, value, ZOL_OBJ_FLAG_REF);
    if (err != ZOL_ERR_NONE) return err;
    // The watch word first, so a send that sees the bit also takes the looking path.
    const uint32_t was = std::atomic_ref<uint32_t>(node->flags).load();
    count_monitor(has_monitor(was), has_monitor(flags));
    // The kernel's own marks are not the caller's to set or clear.
    flags = (flags & ~kernel_marks) | (was & kernel_marks);
    std::atomic_ref<uint32_t>(node->flags).store(flags, std::memory_order_release);
    return ZOL_ERR_NONE;
}

t_zol_err dll_clearmonitor(t_dll *node, uint32_t mask, t_symbol *key) noexcept
{
    if (!is_node(node) || !key) return ZOL_ERR_INVALID_PTR;
    mask &= ~kernel_marks;
    // The bits go first, so a send on another thread stops looking before the value goes.
    const uint32_t was = std::atomic_ref<uint32_t>(node->flags).fetch_and(
        ~mask, std::memory_order_release);
    count_monitor(has_monitor(was), has_monitor(was & ~mask));
    if (t_hashtab *table = values_of(node, false)) hashtab_chuckkey(table, key);
    return ZOL_ERR_NONE;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The connection node class "dll". A node is made in front of a neighbour and unlinks itself
   from both neighbours when freed, so a list never holds a freed node. */
#include "kernel/object/dll_internal.h"

#include <atomic>

#include "zol_object.h"

namespace {

std::atomic<t_class *> dll_class{nullptr};  // published once at start-up

void *dll_construct(t_dll *next) noexcept
{
    return dll_new(next);
}

void dll_free(t_dll *x) noexcept
{
    if (x->prev) x->prev->next = x->next;
    if (x->next) x->next->prev = x->prev;
    x->next = x->prev = nullptr;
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

// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher object, in the least form the kernel's send path needs until the patcher
   document exists: a parent link, the outlets-disabled mark of a top patcher, and one pending
   obtrusive error message with the object to tell when it is cleared. */
#include "patcher/document/jpatcher_internal.h"

#include <atomic>

#include "zol_post.h"

namespace {

struct Patcher {
    t_object ob;
    t_object *parent;       /* enclosing patcher, or null for a top patcher */
    t_object *listener;     /* told "errordismissed" when the message is cleared; not owned */
    int32_t outlets_disabled; /* read by sends on any thread: through atomic_ref */
};

std::atomic<t_class *> patcher_class{nullptr};  // published once at start-up

void *patcher_new(t_object *parent) noexcept
{
    t_class *c = patcher_class.load(std::memory_order_acquire);
    auto *x = c ? static_cast<Patcher *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->parent = jpatcher_is(parent) ? parent : nullptr;
    return x;
}

void patcher_free(Patcher *x) noexcept
{
    jpatcher_dismiss_obtrusive_error(&x->ob);
}

Patcher *as_patcher(t_object *x)
{
    return jpatcher_is(x) ? reinterpret_cast<Patcher *>(x) : nullptr;
}

}  // namespace

void jpatcher_initclass(void) noexcept
{
    if (patcher_class.load(std::memory_order_acquire)) return;
    t_class *c = class_new("jpatcher", reinterpret_cast<method>(patcher_new),
                           reinterpret_cast<method>(patcher_free), sizeof(Patcher), nullptr,
                           ZOL_ARG_OBJ, 0);
    if (!c) return;
    class_register(gensym("nobox"), c);
    patcher_class.store(c, std::memory_order_release);
}

int32_t jpatcher_is(t_object *x) noexcept
{
    t_class *c = patcher_class.load(std::memory_order_acquire);
    return c && x && !object_isnogood(x) && object_class(x) == c ? 1 : 0;
}

t_object *jpatcher_get_parentpatcher(t_object *patcher) noexcept
{
    Patcher *x = as_patcher(patcher);
    return x ? x->parent : nullptr;
}

t_object *jpatcher_get_toppatcher(t_object *patcher) noexcept
{
    Patcher *x = as_patcher(patcher);
    if (!x) return nullptr;
    while (Patcher *up = as_patcher(x->parent)) x = up;
    return &x->ob;
}

int32_t jpatcher_getoutletsdisabled(t_object *patcher) noexcept
{
    Patcher *x = as_patcher(patcher);
    return x ? std::atomic_ref<int32_t>(x->outlets_disabled).load(std::memory_order_acquire) : 0;
}

void jpatcher_setoutletsdisabled(t_object *patcher, int32_t on) noexcept
{
    Patcher *x = as_patcher(patcher);
    if (x) std::atomic_ref<int32_t>(x->outlets_disabled).store(on, std::memory_order_release);
}

void jpatcher_post_obtrusive_error(t_object *patcher, t_object *object, const char *text,
                                   t_object *listener) noexcept
{
    Patcher *x = as_patcher(patcher);
    if (!x) return;
    x->listener = listener;
    object_error(object, "%s", text);  // no window yet: the console shows it
}

void jpatcher_dismiss_obtrusive_error(t_object *patcher) noexcept
{
    Patcher *x = as_patcher(patcher);
    if (!x || !x->listener) return;
    t_object *listener = x->listener;
    x->listener = nullptr;  // cleared first: the listener may free itself
    object_method(listener, gensym("errordismissed"));
}

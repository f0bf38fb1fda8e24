// SPDX-License-Identifier: GPL-3.0-or-later
/* Each thread keeps the objects it is freeing in a stack of its own: frees nest, so the object
   unmarked is the one marked last. The owner writes a slot, then publishes the new depth with a
   release store; a reader loads the depth with acquire and reads the slots below it, so marking
   needs no atomic read-modify-write and no lock. Stacks are listed, under one lock, only when a
   thread first frees and when it ends; readers hold that lock while they read, so a stack is
   never read after its thread has gone. Frees nested deeper than a stack's slots are kept in one
   shared set under its own lock; the two locks are never held together. */
#include "kernel/object/freeing_objects.h"

#include <atomic>
#include <mutex>

#include "kernel/object/pointer_set.h"

namespace {

constexpr int32_t stack_slots = 64;

enum : int32_t { unlisted, listed, finished };

struct FreeingStack {
    std::atomic<const void *> objects[stack_slots];
    std::atomic<int32_t> depth;  // may pass stack_slots: the rest are in the overflow set
    FreeingStack *next;          // under list_lock
    int32_t state;               // this thread only
};

std::mutex list_lock;                          // constant-initialised: usable at any time
constinit FreeingStack *first_stack = nullptr;  // under list_lock

std::mutex overflow_lock;
PointerSet &overflow()
{
    static PointerSet deeper;  // under overflow_lock
    return deeper;
}

// Plain memory, so it stays usable after the thread's destructors have run; it is taken off the
// list before then and never listed again.
__attribute__((tls_model("initial-exec"))) constinit thread_local FreeingStack own = {};

struct Unlister {
    Unlister() = default;
    Unlister(const Unlister &) = delete;
    Unlister &operator=(const Unlister &) = delete;
    ~Unlister()
    {
        std::scoped_lock guard(list_lock);
        for (FreeingStack **link = &first_stack; *link; link = &(*link)->next) {
            if (*link == &own) {
                *link = own.next;
                break;
            }
        }
        own.state = finished;
    }
};

FreeingStack &own_stack()
{
    if (own.state == unlisted) {
        {
            std::scoped_lock guard(list_lock);
            own.next = first_stack;
            first_stack = &own;
        }
        own.state = listed;
        thread_local Unlister unlister;  // unlists the stack when the thread ends
        (void)unlister;
    }
    return own;
}

}  // namespace

void freeing_mark(const void *x) noexcept
{
    FreeingStack &stack = own_stack();
    const int32_t depth = stack.depth.load(std::memory_order_relaxed);  // only this thread writes
    if (depth < stack_slots) {
        stack.objects[depth].store(x, std::memory_order_relaxed);
    } else {
        try {
            std::scoped_lock guard(overflow_lock);
            overflow().insert(x);
        } catch (...) {
            return;  // out of memory: the object is freed unmarked
        }
    }
    stack.depth.store(depth + 1, std::memory_order_release);  // publishes the slot
}

void freeing_unmark(const void *x) noexcept
{
    FreeingStack &stack = own_stack();
    const int32_t depth = stack.depth.load(std::memory_order_relaxed);
    if (depth > stack_slots) {
        std::scoped_lock guard(overflow_lock);
        if (!overflow().contains(x)) return;
        overflow().erase(x);
    } else {
        // Normally the last one marked; otherwise its slot is dropped and those above move down.
        int32_t at = depth - 1;
        while (at >= 0 && stack.objects[at].load(std::memory_order_relaxed) != x) --at;
        if (at < 0) return;  // never marked here
        for (int32_t i = at; i + 1 < depth; ++i) {
            stack.objects[i].store(stack.objects[i + 1].load(std::memory_order_relaxed),
                                   std::memory_order_relaxed);
        }
    }
    stack.depth.store(depth - 1, std::memory_order_release);
}

bool freeing_marked(const void *x) noexcept
{
    bool deeper = false;
    {
        std::scoped_lock guard(list_lock);
        for (FreeingStack *stack = first_stack; stack; stack = stack->next) {
            const int32_t depth = stack->depth.load(std::memory_order_acquire);
            for (int32_t i = 0; i < depth && i < stack_slots; ++i) {
                if (stack->objects[i].load(std::memory_order_relaxed) == x) return true;
            }
            if (depth > stack_slots) deeper = true;
        }
    }
    if (!deeper) return false;
    std::scoped_lock guard(overflow_lock);
    return overflow().contains(x);
}

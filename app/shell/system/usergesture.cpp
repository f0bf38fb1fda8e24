// SPDX-License-Identifier: GPL-3.0-or-later
/* User gestures. Each thread's gesture is its value in one thread-local key, made the first
   time any gesture call runs; without a key every call acts as if the thread had no gesture.
   A gesture is a memory block with its kind and a list of subscriptions (memory blocks of a
   function and its data), which the list frees when it goes. A gesture that a new begin
   replaces before it ended is freed with its subscriptions, which are not called: the span
   they belonged to never ended. One thread each; no lock. */
#include <mutex>

#include "zol_linklist.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"
#include "zol_usergesture.h"

struct usergesture {
    int32_t kind;             /* ZOL_USERGESTURE_LIVE for a pointer gesture */
    t_linklist *subscribers;  /* of Subscription blocks, owned; made at the first subscription */
};

namespace {

struct Subscription {
    t_usergesture_subscriber function;
    void *data;
};

t_systhread_key gesture_key()
{
    static t_systhread_key key = nullptr;
    static std::once_flag made;
    std::call_once(made, [] {
        if (systhread_key_create(&key, nullptr) != ZOL_ERR_NONE) key = nullptr;
    });
    return key;
}

t_usergesture *current()
{
    t_systhread_key key = gesture_key();
    return key ? static_cast<t_usergesture *>(systhread_getspecific(key)) : nullptr;
}

void set_current(t_usergesture *gesture)
{
    if (t_systhread_key key = gesture_key()) systhread_setspecific(key, gesture);
}

void gesture_free(t_usergesture *gesture)
{
    if (!gesture) return;
    if (gesture->subscribers) object_free(gesture->subscribers);  // frees the subscriptions
    sysmem_freeptr(gesture);
}

}  // namespace

void usergesture_begin(int32_t kind) noexcept
{
    if (!gesture_key()) return;
    auto *gesture = reinterpret_cast<t_usergesture *>(sysmem_newptrclear(sizeof(t_usergesture)));
    if (!gesture) return;
    gesture->kind = kind;
    gesture_free(current());
    set_current(gesture);
}

void usergesture_end(void) noexcept
{
    t_usergesture *gesture = current();
    if (!gesture) return;
    // Off the thread first, so a subscriber that begins or ends a gesture meets a clean slate.
    set_current(nullptr);
    if (t_linklist *list = gesture->subscribers) {
        t_atom_long size = linklist_getsize(list);
        for (t_atom_long i = 0; i < size; ++i) {
            auto *subscription = static_cast<Subscription *>(linklist_getindex(list, i));
            if (subscription) subscription->function(subscription->data);
        }
    }
    gesture_free(gesture);
}

int32_t usergesture_add_live_undo_subscriber(t_usergesture_subscriber function,
                                             void *data) noexcept
{
    t_usergesture *gesture = current();
    if (!gesture || !function) return 0;
    if (!gesture->subscribers) {
        gesture->subscribers = linklist_new();
        if (!gesture->subscribers) return 0;
        linklist_flags(gesture->subscribers, ZOL_OBJ_FLAG_MEMORY);
    }
    t_linklist *list = gesture->subscribers;
    t_atom_long size = linklist_getsize(list);
    for (t_atom_long i = 0; i < size; ++i) {
        auto *known = static_cast<Subscription *>(linklist_getindex(list, i));
        if (known && known->function == function && known->data == data) return 0;
    }
    auto *subscription = reinterpret_cast<Subscription *>(sysmem_newptr(sizeof(Subscription)));
    if (!subscription) return 0;
    subscription->function = function;
    subscription->data = data;
    if (linklist_append(list, subscription) < 0) {
        sysmem_freeptr(subscription);
        return 0;
    }
    return 1;
}

int32_t usergesture_islive(void) noexcept
{
    t_usergesture *gesture = current();
    return gesture && gesture->kind == ZOL_USERGESTURE_LIVE ? 1 : 0;
}

t_usergesture *usergesture_get(void) noexcept
{
    return current();
}

void usergesture_set(t_usergesture *gesture) noexcept
{
    set_current(gesture);
}

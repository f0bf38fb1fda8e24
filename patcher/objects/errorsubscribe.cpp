// SPDX-License-Identifier: GPL-3.0-or-later
/* The subscribers of console errors: a process-wide list of object references (never owned;
   the same object may be there twice and then hears each error twice). Errors are posted from
   any thread, so the list is copied under its lock and the messages are sent without it: a
   subscriber may subscribe or unsubscribe while it hears an error. An entry whose object was
   freed without unsubscribing is skipped and dropped. An error that a subscriber posts while it
   hears one is delivered too, from inside the first delivery, but only to a fixed depth, so a
   subscriber that always errs cannot exhaust the stack. */
#include "patcher/objects/errorsubscribe_internal.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/console/post_internal.h"
#include "zol_atom.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

struct Subscribers {
    std::mutex lock;
    std::vector<t_object *> objects;
};

Subscribers &subscribers()
{
    static Subscribers list;
    return list;
}

constexpr int nesting_max = 8;       // deliveries inside a delivery, per thread
constexpr int32_t message_atoms = 256;  // the name atom and the words; later words are dropped

thread_local int nesting = 0;

// Entries whose objects are gone: they can hear nothing, and their memory may be reused.
void drop_dead(Subscribers &list)
{
    std::scoped_lock guard(list.lock);
    std::erase_if(list.objects, [](t_object *x) { return !liveobject_check(x); });
}

}  // namespace

t_zol_err error_subscribe(t_object *x) noexcept
{
    if (!x) return ZOL_ERR_INVALID_PTR;
    Subscribers &list = subscribers();
    std::scoped_lock guard(list.lock);
    try {
        list.objects.push_back(x);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_NONE;
}

int32_t error_unsubscribe(t_object *x) noexcept
{
    Subscribers &list = subscribers();
    std::scoped_lock guard(list.lock);
    auto found = std::find(list.objects.begin(), list.objects.end(), x);
    if (found == list.objects.end()) return -1;
    auto index = static_cast<int32_t>(found - list.objects.begin());
    list.objects.erase(found);
    return index;
}

void error_dispatch(t_object *source, const char *text) noexcept
{
    if (nesting > nesting_max || !text) return;
    Subscribers &list = subscribers();
    std::vector<t_object *> targets;
    {
        std::scoped_lock guard(list.lock);
        try {
            targets = list.objects;
        } catch (...) {
            return;
        }
    }
    if (targets.empty()) return;
    t_atom message[message_atoms];
    int32_t count = 0;
    if (source && liveobject_check(source)) {
        char name[POST_TEXT_SIZE];
        std::snprintf(name, sizeof name, "%s:", object_postname(source)->s_name);
        atom_setsym(&message[count++], gensym(name));
    }
    int32_t words_count = 0;
    t_atom *words = nullptr;
    atom_setparse(&words_count, &words, text);
    int32_t kept = std::min(words_count, message_atoms - count);
    if (words && kept > 0) std::copy(words, words + kept, message + count);
    count += std::max(kept, 0);
    sysmem_freeptr(words);
    bool dead = false;
    ++nesting;
    for (t_object *target : targets) {
        if (!liveobject_check(target)) {
            dead = true;
            continue;
        }
        typedmess(target, gensym("error"), count, message);
    }
    --nesting;
    if (dead) drop_dead(list);
}

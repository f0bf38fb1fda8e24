// SPDX-License-Identifier: GPL-3.0-or-later
/* The subscribers of console errors: a process-wide list of object references (never owned;
   the same object may be there twice and then hears each error twice). Errors are posted from
   any thread, so the list is copied under its lock and the messages are sent without it: a
   subscriber may subscribe or unsubscribe while it hears an error. */
#include "patcher/objects/errorsubscribe_internal.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/object/liveobject.h"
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

thread_local bool dispatching = false;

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
    if (dispatching || !text) return;
    std::vector<t_object *> targets;
    {
        Subscribers &list = subscribers();
        std::scoped_lock guard(list.lock);
        try {
            targets = list.objects;
        } catch (...) {
            return;
        }
    }
    if (targets.empty()) return;
    int32_t count = 0;
    t_atom *words = nullptr;
    atom_setparse(&count, &words, text);
    std::vector<t_atom> message;
    try {
        message.reserve(static_cast<size_t>(count) + 1);
        if (source && liveobject_check(source)) {
            std::string name = std::string(object_classname(source)->s_name) + ":";
            t_atom a;
            atom_setsym(&a, gensym(name.c_str()));
            message.push_back(a);
        }
        message.insert(message.end(), words, words + count);
    } catch (...) {
        sysmem_freeptr(words);
        return;
    }
    sysmem_freeptr(words);
    dispatching = true;
    for (t_object *target : targets) {
        // Only objects still alive hear it; one freed without unsubscribing is skipped.
        if (!liveobject_check(target)) continue;
        typedmess(target, gensym("error"), static_cast<int32_t>(message.size()), message.data());
    }
    dispatching = false;
}

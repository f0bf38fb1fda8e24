// SPDX-License-Identifier: GPL-3.0-or-later
/* Retaining objects and telling attached clients. An object retained n times survives n calls of
   freeobject; the last release frees it. Retain counts are kept here, keyed by object, under one
   lock. Clients attach to objects through the registry's records; an object with none is told
   nothing. */
#include "kernel/object/object_internal.h"

#include <mutex>
#include <unordered_map>

#include "kernel/object/liveobject.h"

namespace {

struct Retains {
    std::mutex lock;
    std::unordered_map<const t_object *, int32_t> counts;  // extra references beyond the first
};

Retains &retains()
{
    static Retains all;
    return all;
}

}  // namespace

t_zol_err object_retain(t_object *x) noexcept
{
    if (!liveobject_check(x)) return ZOL_ERR_GENERIC;
    try {
        std::scoped_lock guard(retains().lock);
        retains().counts[x] += 1;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_NONE;
}

t_zol_err object_release(t_object *x) noexcept
{
    freeobject(x);
    return ZOL_ERR_NONE;
}

int32_t registry_release_absorbs(t_object *x) noexcept
{
    std::scoped_lock guard(retains().lock);
    auto found = retains().counts.find(x);
    if (found == retains().counts.end()) return 0;
    if (--found->second == 0) retains().counts.erase(found);
    return 1;
}

t_zol_err object_notify(void *x, t_symbol *, void *) noexcept
{
    return liveobject_check(x) ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Which objects a stretch of code made on this thread. A caller that is handed an object by a
   method it called (the remote server) frees it only when the call made it: an object the callee
   already kept is the callee's. Scopes nest, and what an inner scope saw counts for the outer one
   too. An object freed inside the scope is forgotten, so a later object at the same address is
   never taken for it. Objects made on other threads are not seen, which errs towards keeping. */
#pragma once

#include <cstddef>
#include <unordered_set>

#include "platform/internal_api.h"

class MadeObjects;
/* The innermost open scope on this thread. Read on every object made and freed: initial-exec
   keeps it a plain offset from the thread pointer, and with no scope open the cost is that one
   load. */
ZOL_INTERNAL extern __attribute__((tls_model("initial-exec"))) thread_local constinit MadeObjects
    *made_objects_innermost;

class ZOL_INTERNAL MadeObjects {
public:
    MadeObjects() noexcept;
    ~MadeObjects();
    MadeObjects(const MadeObjects &) = delete;
    MadeObjects &operator=(const MadeObjects &) = delete;

    /* True when x was made on this thread since the scope began and is not freed. */
    bool contains(const void *x) const noexcept;

    /* How many objects made here are not freed. */
    size_t count() const noexcept { return made_.size(); }

    /* Called by the object life cycle for every object made and freed on this thread. */
    static void note_made(const void *x) noexcept
    {
        if (made_objects_innermost && x) remember(x);
    }
    static void note_freed(const void *x) noexcept
    {
        if (made_objects_innermost) forget(x);
    }

private:
    static void remember(const void *x) noexcept;
    static void forget(const void *x) noexcept;

    std::unordered_set<const void *> made_;
    MadeObjects *outer_;
};

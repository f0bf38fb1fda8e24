// SPDX-License-Identifier: GPL-3.0-or-later
/* Test classes for the registry and per-object storage tests. A listener records every
   notification it receives and every listener records its own free, so tests see who heard
   what and which objects were freed. Classes are made on first use with the names given; their
   instances keep the obex in the instance unless a test asks for another place. */
#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_object.h"

namespace listener {

struct Heard {
    t_object *receiver;
    t_symbol *name;
    t_symbol *message;
    t_object *sender;
    void *data;
    bool operator==(const Heard &) const = default;
};

struct Listener {
    t_object ob;
    struct hashtab *obex;
    t_atom_long value;
};

struct Log {
    std::mutex lock;
    std::vector<Heard> heard;
    std::vector<const void *> freed;
};

inline Log &log()
{
    static Log all;
    return all;
}

inline void clear()
{
    std::scoped_lock guard(log().lock);
    log().heard.clear();
    log().freed.clear();
}

inline std::vector<Heard> heard()
{
    std::scoped_lock guard(log().lock);
    return log().heard;
}

// Compares addresses only: the object itself is gone.
inline bool was_freed(const void *x)
{
    std::scoped_lock guard(log().lock);
    return std::count(log().freed.begin(), log().freed.end(), x) > 0;
}

inline size_t times_freed(const void *x)
{
    std::scoped_lock guard(log().lock);
    return static_cast<size_t>(std::count(log().freed.begin(), log().freed.end(), x));
}

inline void listener_notify(Listener *x, t_symbol *name, t_symbol *message, t_object *sender,
                            void *data) noexcept
{
    std::scoped_lock guard(log().lock);
    log().heard.push_back({&x->ob, name, message, sender, data});
}

inline void listener_free(Listener *x) noexcept
{
    std::scoped_lock guard(log().lock);
    log().freed.push_back(x);
}

// The kernel's own cast, named here too so that callers in this namespace find one function.
using ::as_method;

// A listener class, not yet registered. An obex offset above 0 puts the obex in the instance.
inline t_class *make_class(const char *name, int32_t obexoffset = 1)
{
    t_class *c = class_new(name, nullptr, as_method(listener_free), sizeof(Listener), nullptr, 0);
    class_addmethod(c, as_method(listener_notify), "notify", ZOL_ARG_CANT, 0);
    class_obexoffset_set(c, obexoffset > 0 ? static_cast<int32_t>(offsetof(Listener, obex))
                                           : obexoffset);
    return c;
}

inline t_object *make(t_class *c)
{
    return static_cast<t_object *>(object_alloc(c));
}

}  // namespace listener

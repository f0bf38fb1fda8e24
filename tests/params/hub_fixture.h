// SPDX-License-Identifier: GPL-3.0-or-later
/* A hub holder with parameter records: the holder is a plain object (it holds its own hub),
   each record's owner a box-like object whose patcher is the holder and whose scheduler is the
   fixture's own, so tests set the time. Records go before their owners, owners before the
   holder. */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "params/fake_owner.h"
#include "params/param_hub_internal.h"
#include "params/param_hub_host.h"
#include "params/param_object_internal.h"
#include "support/clock_fixture.h"
#include "support/owned_object.h"
#include "zol_clock.h"

namespace hub_fixture {

using fake_owner::Owner;
using owned_object::Owned;

inline void *word(t_ptr_int v)
{
    return reinterpret_cast<void *>(v);
}

inline t_ptr_int as_int(void *v)
{
    return reinterpret_cast<t_ptr_int>(v);
}

struct Param {
    const char *name;
    int32_t order = 0;
    int32_t type = PARAM_TYPE_FLOAT;
    char invisible = 0;
};

inline std::function<void()> &pending()
{
    static std::function<void()> fn;
    return fn;
}

inline void run_pending(void *) noexcept
{
    std::function<void()> fn = std::move(pending());
    pending() = nullptr;
    if (fn) fn();
}

class Holder {
public:
    Holder()
    {
        param_object_initclass();
        scheduler.reset(scheduler_new());
        scheduler_settime(scheduler.get(), 1000.0);
        fake_owner::pushed().clear();
    }
    ~Holder() { clear(); }

    t_object *hub(int32_t create = 1) { return param_hub_get(&holder->ob, create); }
    t_object *holderObject() { return &holder->ob; }

    // A record registered with the hub (its load function), or null.
    t_param_object *add(const Param &made)
    {
        Owned<Owner> owner{fake_owner::owner_new()};
        if (!owner) return nullptr;
        object_obex_storeflags(&owner->ob, gensym("#P"), &holder->ob, ZOL_OBJ_FLAG_REF);
        object_obex_storeflags(&owner->ob, gensym("#S"),
                               reinterpret_cast<t_object *>(scheduler.get()), ZOL_OBJ_FLAG_REF);
        t_param_object *p = param_object_new(&owner->ob);
        if (!p) return nullptr;
        p->parameter_longname = gensym(made.name);
        p->parameter_order = made.order;
        p->parameter_type = made.type;
        p->parameter_invisible = made.invisible;
        p->parameter_mmin = 0;
        p->parameter_mmax = 127;
        object_obex_storeflags(&owner->ob, gensym("_parameter"), &p->ob, ZOL_OBJ_FLAG_REF);
        param_object_loadfn(p);
        owners.push_back(std::move(owner));
        records.emplace_back(p);
        return p;
    }

    void gatherSwap(t_ptr_int flag = 0)
    {
        object_method(hub(), gensym("gather"), word(flag));
        object_method(hub(), gensym("swap"));
    }

    /* Runs fn from a clock of the fixture's scheduler set for logical time t, where the
       records' time is that time, as on the scheduler thread of a host. Times only go
       forward. */
    void at(double t, const std::function<void()> &fn)
    {
        pending() = fn;
        clock_fixture::Clock c{clock_new_withscheduler(this, as_method(run_pending),
                                                       scheduler.get())};
        ASSERT_NE(nullptr, c);
        clock_fset(c.get(), t);
        scheduler_run(scheduler.get(), t);
        EXPECT_FALSE(pending()) << "the clock at " << t << " never fired";
        pending() = nullptr;
    }

    // Frees the record (its owner stays until clear).
    void free(t_param_object *p)
    {
        for (auto &r : records)
            if (r.get() == p) r.reset();
    }

    // Lets go of a record that something else freed.
    void forget(t_param_object *p)
    {
        for (auto &r : records)
            if (r.get() == p) (void)r.release();
    }

    void clear()
    {
        for (auto it = records.rbegin(); it != records.rend(); ++it) it->reset();
        records.clear();
        owners.clear();
    }

    Owned<Owner> holder{fake_owner::owner_new()};
    clock_fixture::Scheduler scheduler;
    std::vector<Owned<Owner>> owners;
    std::vector<Owned<t_param_object>> records;
};

}  // namespace hub_fixture

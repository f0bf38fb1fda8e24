// SPDX-License-Identifier: GPL-3.0-or-later
/* The last-message record of outlets: while probing is on, each send on an outlet with
   connections keeps its selector and at most 10 atoms (a lone atom inline, more in a block)
   and counts it, so a patch cord can show what last went through it and whether it is newer
   than what the cord saw when it was made. The record hangs off the outlet, made on first use
   and freed with the outlet. One lock guards every outlet's record; the cord's listener is
   told after the lock is left, with a copy of the atoms. */
#include <algorithm>
#include <cstring>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/messages/trace_internal.h"
#include "kernel/sched/critical_internal.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

constexpr int32_t kept_atoms_max = 10;

struct ProbeRecord {
    t_symbol *lastselector;
    t_atom lastatom;        /* the atom when exactly one was sent */
    int32_t lastcount;      /* atoms kept, at most kept_atoms_max */
    t_atom *lastatoms;      /* block of lastcount atoms when more than one, else null */
    t_object *probe;        /* the cord's listener, not owned */
    t_atom_long serial;     /* messages recorded so far */
    uint8_t flags;          /* ZOL_TRACE_TRUNCATED */
};

// Made once at start-up, before any outlet sends; read without a lock afterwards. Null: the
// global critical region serves.
t_critical record_lock = nullptr;

ProbeRecord *record_of(t_outlet *x, bool make)
{
    void **slot = outlet_proberecord(x);
    if (!*slot && make) *slot = sysmem_newptrclear(sizeof(ProbeRecord));
    return static_cast<ProbeRecord *>(*slot);
}

// The lock is the caller's.
void freeatoms(ProbeRecord *r)
{
    if (r->lastcount != 0) {
        sysmem_freeptr(r->lastatoms);
        r->lastatoms = nullptr;
        r->lastcount = 0;
    }
}

void record_trusted(t_outlet *x, t_symbol *s, int32_t ac, const t_atom *av) noexcept
{
    if (ac < 0 || (ac > 0 && !av)) ac = 0;
    t_atom copy[kept_atoms_max];
    int32_t kept = 0;
    t_object *listener = nullptr;
    {
        CriticalScope region(record_lock);
        ProbeRecord *r = record_of(x, true);
        if (!r) return;
        ++r->serial;
        r->lastselector = s;
        if (ac > kept_atoms_max) {
            r->flags |= ZOL_TRACE_TRUNCATED;
            ac = kept_atoms_max;
        } else {
            r->flags &= static_cast<uint8_t>(~ZOL_TRACE_TRUNCATED);
        }
        if (ac <= 1) {
            sysmem_freeptr(r->lastatoms);
            r->lastatoms = nullptr;
            if (ac == 1) {
                r->lastatom = av[0];
            } else {
                std::memset(&r->lastatom, 0, sizeof r->lastatom);
            }
            r->lastcount = ac;
        } else {
            if (r->lastcount != ac || !r->lastatoms) {
                auto *block = reinterpret_cast<t_atom *>(
                    sysmem_resizeptr(r->lastatoms, sizeof(t_atom) * static_cast<size_t>(ac)));
                if (!block) {  // nothing kept rather than a count that lies
                    sysmem_freeptr(r->lastatoms);
                    r->lastatoms = nullptr;
                    r->lastcount = 0;
                    return;
                }
                r->lastatoms = block;
                r->lastcount = ac;
            }
            std::copy(av, av + ac, r->lastatoms);
        }
        if ((listener = r->probe) != nullptr) {
            kept = r->lastcount;
            std::copy(av, av + kept, copy);
        }
    }
    if (listener && liveobject_check(listener))
        object_method(listener, gensym("setdata"), s, reinterpret_cast<void *>(intptr_t{kept}),
                      copy);
}

}  // namespace

void outlet_eventprobe_init(void) noexcept
{
    if (!record_lock) critical_new(&record_lock);
}

void outlet_eventprobe_enable(int32_t on) noexcept
{
    send_hooks_set(SEND_HOOK_PROBE, on);
}

int32_t outlet_eventprobe_enabled(void) noexcept
{
    return (send_hooks_get() & SEND_HOOK_PROBE) ? 1 : 0;
}

void outlet_eventprobe_record(t_outlet *x, t_symbol *selector, int32_t ac,
                              const t_atom *av) noexcept
{
    if (!outlet_is(x)) return;
    record_trusted(x, selector, ac, av);
}

void outlet_eventprobe_recordsend(t_outlet *x, t_symbol *selector, int32_t ac,
                                  const t_atom *av) noexcept
{
    record_trusted(x, selector, ac, av);
}

int32_t outlet_eventprobe_get(t_outlet *x, t_symbol **selector, int32_t *ac, t_atom **av,
                              t_atom_long *serial) noexcept
{
    if (!outlet_is(x)) return 0;
    CriticalScope region(record_lock);
    ProbeRecord *r = record_of(x, false);
    int32_t truncated = r ? (r->flags & ZOL_TRACE_TRUNCATED) : 0;
    if (!ac || !av) return truncated;
    if (selector) *selector = r ? r->lastselector : nullptr;
    int32_t kept = r ? r->lastcount : 0;
    const t_atom *from = kept == 1 ? &r->lastatom : (r ? r->lastatoms : nullptr);
    if (*ac != 0 && *av) {
        int32_t n = std::min(kept, *ac);
        if (n > 0) std::copy(from, from + n, *av);
        *ac = n;
    } else {
        t_atom *block = kept > 0 ? reinterpret_cast<t_atom *>(sysmem_newptr(
                                       sizeof(t_atom) * static_cast<size_t>(kept)))
                                 : nullptr;
        if (block) std::copy(from, from + kept, block);
        *av = block;
        *ac = block ? kept : 0;
    }
    if (serial) *serial = r ? r->serial : 0;
    return truncated;
}

void outlet_eventprobe_clear(t_outlet *x) noexcept
{
    if (!outlet_is(x)) return;
    CriticalScope region(record_lock);
    ProbeRecord *r = record_of(x, false);
    if (!r) return;
    freeatoms(r);
    std::memset(&r->lastatom, 0, sizeof r->lastatom);
    r->lastselector = nullptr;
}

t_zol_err outlet_eventprobe_setlistener(t_outlet *x, t_object *listener) noexcept
{
    if (!outlet_is(x)) return ZOL_ERR_INVALID_PTR;
    CriticalScope region(record_lock);
    ProbeRecord *r = record_of(x, listener != nullptr);
    if (!r) return listener ? ZOL_ERR_OUT_OF_MEMORY : ZOL_ERR_NONE;
    r->probe = listener;
    return ZOL_ERR_NONE;
}

void outlet_eventprobe_release(void *record) noexcept
{
    auto *r = static_cast<ProbeRecord *>(record);
    if (!r) return;
    sysmem_freeptr(r->lastatoms);
    sysmem_freeptr(r);
}

void outlet_eventprobe_setserial(t_outlet *x, t_atom_long serial) noexcept
{
    if (!outlet_is(x)) return;
    CriticalScope region(record_lock);
    if (ProbeRecord *r = record_of(x, true)) r->serial = serial;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Watchpoints ("wiretap" of "nobox"): one per watched patch cord, made and freed by the cord.
   A watchpoint takes a number from 1 to 1000 (the one asked for when free, else the lowest
   free one), hears the messages of its connection as the outlet's monitor and keeps the last
   one as "lastmessage", whose every change its attached clients hear as "attr_modified". No
   watchpoint is made when all numbers are taken. The watchpoints live in one list sorted by
   number; the viewer does not exist yet, so refreshing it has nothing to act on. The list and
   the numbers are touched on the main thread only; "monitor" runs on the sending thread. */
#include "ui/console/wiretap_internal.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_sysmem.h"
#include "zol_trace.h"

namespace {

constexpr int32_t number_max = 1000;
constexpr uint32_t connection_bits = ZOL_DLL_FLAG_MONITOR | ZOL_DLL_FLAG_BREAKPOINT;

// What the sending thread writes and the main thread reads, under its own lock.
struct Heard {
    std::mutex lock;
    std::vector<t_atom> lastmessage;
};

struct t_wiretap {
    t_object ob;
    t_outlet *outlet;
    void *target;      /* the connection's receiver inside the outlet */
    t_object *cord;    /* the owning cord; not owned */
    t_atom_long id;
    t_atom_long flags;
    Heard *heard;      /* owned */
};

t_class *wiretap_class = nullptr;
std::array<bool, number_max> taken{};  // main thread
std::vector<t_wiretap *> &wiretaps()   // sorted by number; main thread
{
    static std::vector<t_wiretap *> list;
    return list;
}

t_symbol *monitor_key()
{
    static t_symbol *const key = gensym("monitor");
    return key;
}

// The number asked for when free, else the lowest free one; 0 when all are taken.
t_atom_long take_number(t_atom_long wanted)
{
    if (wanted >= 1 && wanted <= number_max && !taken[size_t(wanted - 1)]) {
        taken[size_t(wanted - 1)] = true;
        return wanted;
    }
    for (int32_t k = 1; k <= number_max; ++k) {
        if (!taken[size_t(k - 1)]) {
            taken[size_t(k - 1)] = true;
            return k;
        }
    }
    return 0;
}

void *wiretap_new(t_outlet *outlet, t_object *, t_object *, void *target, t_object *,
                  t_object *cord, t_atom_long wanted, t_atom_long flags) noexcept
{
    if (!outlet || !target) return nullptr;
    const t_atom_long id = take_number(wanted);
    if (id == 0) return nullptr;
    auto *x = static_cast<t_wiretap *>(object_alloc(wiretap_class));
    if (!x) {
        taken[size_t(id - 1)] = false;
        return nullptr;
    }
    x->id = id;
    x->heard = new (std::nothrow) Heard;
    if (!x->heard) {
        object_free(x);  // gives the number back
        return nullptr;
    }
    x->outlet = outlet;
    x->target = target;
    x->cord = cord;
    x->flags = flags;
    outlet_addmonitor(outlet, &x->ob, target, monitor_key(),
                      static_cast<uint32_t>(flags) & connection_bits);
    object_register(gensym("nobox"), symbol_unique(), x);
    auto &list = wiretaps();
    list.insert(std::upper_bound(list.begin(), list.end(), id,
                                 [](t_atom_long n, const t_wiretap *w) { return n < w->id; }),
                x);
    return x;
}

void wiretap_free(t_wiretap *x) noexcept
{
    if (x->id >= 1 && x->id <= number_max) taken[size_t(x->id - 1)] = false;
    auto &list = wiretaps();
    list.erase(std::remove(list.begin(), list.end(), x), list.end());
    delete x->heard;
    x->heard = nullptr;
}

// What a message leaves as the last one: the bare selector for a bang, the number alone for
// "int" and "float", the atoms of a list of numbers, else the selector then the atoms.
std::vector<t_atom> as_lastmessage(t_symbol *s, int32_t ac, const t_atom *av)
{
    std::vector<t_atom> kept;
    t_atom a;
    if (s == gensym("bang")) {
        atom_setsym(&a, s);
        kept.push_back(a);
    } else if (s == gensym("int") && ac > 0) {
        atom_setlong(&a, atom_getlong(&av[0]));
        kept.push_back(a);
    } else if (s == gensym("float") && ac > 0) {
        atom_setfloat(&a, atom_getfloat(&av[0]));
        kept.push_back(a);
    } else if ((s == gensym("list") || s == gensym("")) && ac > 0 &&
               (atom_gettype(&av[0]) == atomtype_long || atom_gettype(&av[0]) == atomtype_float)) {
        kept.assign(av, av + ac);
    } else {
        atom_setsym(&a, s);
        kept.push_back(a);
        if (ac > 0) kept.insert(kept.end(), av, av + ac);
    }
    return kept;
}

// The kernel tells the monitor every message of the connection; it is recorded only while
// tracing is on.
void *wiretap_monitor(t_wiretap *x, t_symbol *s, t_ptr_int ac, t_atom *av) noexcept
{
    if (!msg_stack_getflag(ZOL_TRACE_TRACING) || !s || !x->heard) return nullptr;
    {
        std::vector<t_atom> kept = as_lastmessage(s, static_cast<int32_t>(ac), av);
        std::scoped_lock guard(x->heard->lock);
        x->heard->lastmessage.swap(kept);
    }
    object_attr_setvalueof(x, gensym("lastmessage"), 0, nullptr);  // tells the clients
    return nullptr;
}

t_zol_err id_get(t_wiretap *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_atom a;
    atom_setlong(&a, x->id);
    return atom_copytooutarray(1, &a, ac, av);
}

t_zol_err flags_get(t_wiretap *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_atom a;
    atom_setlong(&a, x->flags);
    return atom_copytooutarray(1, &a, ac, av);
}

// A new mode registers the monitor again with it; the cord tells its views.
t_zol_err flags_set(t_wiretap *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    x->flags = atom_getlong(av);
    outlet_addmonitor(x->outlet, &x->ob, x->target, monitor_key(),
                      static_cast<uint32_t>(x->flags) & connection_bits);
    return ZOL_ERR_NONE;
}

t_zol_err lastmessage_get(t_wiretap *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    std::vector<t_atom> copy;
    if (x->heard) {
        std::scoped_lock guard(x->heard->lock);
        copy = x->heard->lastmessage;
    }
    return atom_copytooutarray(static_cast<int32_t>(copy.size()), copy.data(), ac, av);
}

// Only the monitor changes the last message; setting it only tells the clients.
t_zol_err lastmessage_set(t_wiretap *, t_object *, int32_t, t_atom *) noexcept
{
    return ZOL_ERR_NONE;
}

}  // namespace

void wiretap_initclass(void) noexcept
{
    if (wiretap_class) return;
    t_class *c = class_new("wiretap", as_method(wiretap_new), as_method(wiretap_free),
                           sizeof(t_wiretap), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, as_method(wiretap_monitor), "monitor", ZOL_ARG_CANT, 0);
    class_addattr(c, attribute_new("id", gensym("long"),
                                   ZOL_ATTR_USER_NOT_WRITABLE | ZOL_ATTR_NOT_WRITABLE,
                                   as_method(id_get), nullptr));
    class_addattr(c, attribute_new("flags", gensym("int32"), ZOL_ATTR_USER_NOT_WRITABLE,
                                   as_method(flags_get), as_method(flags_set)));
    class_addattr(c, attribute_new("lastmessage", gensym("atom"), ZOL_ATTR_USER_NOT_WRITABLE,
                                   as_method(lastmessage_get), as_method(lastmessage_set)));
    class_register(gensym("nobox"), c);
    wiretap_class = c;
}

int32_t wiretap_count(void) noexcept
{
    return static_cast<int32_t>(wiretaps().size());
}

void wiretap_freeall(void) noexcept
{
    // Each goes through its cord, which removes the monitor and keeps no stale watchpoint.
    static t_symbol *const removewiretap = gensym("removewiretap");
    while (!wiretaps().empty()) {
        t_wiretap *x = wiretaps().front();
        const size_t before = wiretaps().size();
        if (x->cord) object_method(x->cord, removewiretap);
        if (wiretaps().size() == before) object_free(x);  // its cord did not take it away
    }
    wiretap_refresh();
}

void wiretap_refresh(void) noexcept
{
}

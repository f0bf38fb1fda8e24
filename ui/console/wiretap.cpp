// SPDX-License-Identifier: GPL-3.0-or-later
/* Watchpoints ("wiretap" of "nobox"): one per watched patch cord, made and freed by the cord.
   A watchpoint takes a number from 1 to 1000 (the one asked for when free, else the lowest
   free one; 0 once all are taken), hears the messages of its connection as the outlet's
   monitor and, while tracing is on, keeps the last one as "lastmessage", counts them, keeps
   their atoms in a history ring and, in print mode, posts each to the console as a line of the
   sender badged with its number. The watchpoints live in one list sorted by number; the first
   one made switches message tracing on and the last one freed switches it off again.
   Threads: the list, the numbers and the viewer are the main thread's; "monitor" runs on the
   sending thread, so the last message, the count, the history and its switch sit behind the
   watchpoint's own lock, the mode is atomic, and the clients hear "attr_modified" on the main
   thread: at once from there, else through the watchpoint's queue element. */
#include "ui/console/wiretap_internal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "app/shell/tracecommand.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/console/watchpoints/history.h"
#include "ui/console/watchpoints/tapwindow_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_dictobj.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"
#include "zol_trace.h"
#include "zol_translation.h"

namespace {

constexpr int32_t number_max = 1000;
constexpr int32_t history_atoms = 2048;
constexpr uint32_t connection_bits = ZOL_DLL_FLAG_MONITOR | ZOL_DLL_FLAG_BREAKPOINT;
constexpr int32_t mode_print = 4;  // the bit that posts what is recorded
constexpr int32_t watchpoint_post_kind = 4, watchpoint_post_flags = 7;

// What the sending thread writes and the main thread reads, under its own lock.
struct Heard {
    std::mutex lock;
    std::vector<t_atom> lastmessage;  // resized only when a message of another length comes
    int32_t count = 0;                // messages since creation or the last reset
    int32_t historyon = 1;
    t_wiretap_history *history = nullptr;  // owned
    std::atomic<int32_t> flags{0};         // the mode; written on the main thread
};

struct t_wiretap {
    t_object ob;
    t_symbol *sendername; /* class of the sending object; the empty symbol without one */
    t_object *patcher;    /* the patcher holding the cord; not owned */
    t_object *sender;
    t_object *receiver;
    t_object *cord;       /* the owning cord; not owned */
    t_outlet *outlet;
    t_atom_long id;       /* 1 to 1000, or 0 when every number was taken */
    void *target;         /* the connection's receiver inside the outlet */
    t_qelem *notifier;    /* tells the clients on the main thread */
    Heard *heard;         /* owned */
};

t_class *wiretap_class = nullptr;
t_object *lastmessage_attribute = nullptr;  // the data of "attr_modified"
t_object *flags_attribute = nullptr;
std::array<bool, number_max> taken{};       // main thread
std::vector<t_wiretap *> &wiretaps()        // sorted by number; main thread
{
    static std::vector<t_wiretap *> list;
    return list;
}

t_symbol *monitor_key()
{
    static t_symbol *const key = gensym("monitor");
    return key;
}

t_wiretap *tap_of(t_object *x)
{
    static t_symbol *const name = gensym("wiretap");
    return x && object_classname(x) == name ? reinterpret_cast<t_wiretap *>(x) : nullptr;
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

void tell_clients(t_wiretap *x) noexcept
{
    object_notify(x, gensym("attr_modified"), lastmessage_attribute);
}

void notifier_run(t_wiretap *x) noexcept
{
    tell_clients(x);
}

void *wiretap_new(t_outlet *outlet, t_object *sender, t_object *receiver, void *target,
                  t_object *patcher, t_object *cord, t_atom_long wanted,
                  t_atom_long flags) noexcept
{
    if (!outlet || !target) return nullptr;
    auto *x = static_cast<t_wiretap *>(object_alloc(wiretap_class));
    if (!x) return nullptr;
    x->heard = new (std::nothrow) Heard;
    if (!x->heard) {
        object_free(x);
        return nullptr;
    }
    x->id = take_number(wanted);
    x->sendername = sender ? object_classname(sender) : gensym("");
    if (!x->sendername) x->sendername = gensym("");
    x->patcher = patcher;
    x->sender = sender;
    x->receiver = receiver;
    x->cord = cord;
    x->outlet = outlet;
    x->target = target;
    x->heard->history = history_new(history_atoms);
    x->heard->flags.store(static_cast<int32_t>(flags), std::memory_order_relaxed);
    x->notifier = qelem_new(x, as_method(notifier_run));
    outlet_addmonitor(outlet, &x->ob, target, monitor_key(),
                      static_cast<uint32_t>(flags) & connection_bits);
    object_register(gensym("nobox"), symbol_unique(), x);
    auto &list = wiretaps();
    list.insert(std::upper_bound(list.begin(), list.end(), x->id,
                                 [](t_atom_long n, const t_wiretap *w) { return n < w->id; }),
                x);
    // Nothing else switches tracing on, and without it a watchpoint never hears a message.
    if (list.size() == 1 && !msg_stack_getflag(ZOL_TRACE_TRACING)) traceenable(1);
    tapviewer_wiretapadded(&x->ob);
    return x;
}

void wiretap_free(t_wiretap *x) noexcept
{
    if (x->id >= 1 && x->id <= number_max) taken[size_t(x->id - 1)] = false;
    if (x->notifier) qelem_free(x->notifier);
    x->notifier = nullptr;
    auto &list = wiretaps();
    const bool listed = std::find(list.begin(), list.end(), x) != list.end();
    list.erase(std::remove(list.begin(), list.end(), x), list.end());
    if (x->heard && x->heard->history) object_free(x->heard->history);
    delete x->heard;
    x->heard = nullptr;
    if (listed && list.empty()) trace_disable();
}

t_symbol *sym_bang()
{
    static t_symbol *const s = gensym("bang");
    return s;
}

// How many atoms a message leaves as the last one: the bare selector for a bang, the number
// alone for "int" and "float", the atoms of a list of numbers, else the selector then the atoms.
enum class Kept { selector, number, atoms, both };

Kept kept_form(t_symbol *s, int32_t ac, const t_atom *av)
{
    static t_symbol *const sym_int = gensym("int"), *const sym_float = gensym("float"),
                           *const sym_list = gensym("list"), *const sym_empty = gensym("");
    if (s == sym_bang()) return Kept::selector;
    if ((s == sym_int || s == sym_float) && ac > 0) return Kept::number;
    if ((s == sym_list || s == sym_empty) && ac > 0 &&
        (atom_gettype(&av[0]) == atomtype_long || atom_gettype(&av[0]) == atomtype_float))
        return Kept::atoms;
    return Kept::both;
}

// Writes the last message in place; the array changes size only with the message's length.
void keep_lastmessage(Heard &h, t_symbol *s, int32_t ac, const t_atom *av)
{
    const Kept form = kept_form(s, ac, av);
    const size_t n = form == Kept::selector || form == Kept::number ? 1
                     : form == Kept::atoms                        ? size_t(ac)
                                                                  : size_t(ac) + 1;
    if (h.lastmessage.size() != n) h.lastmessage.resize(n);
    t_atom *out = h.lastmessage.data();
    switch (form) {
    case Kept::selector:
        atom_setsym(out, s);
        break;
    case Kept::number:
        if (s == gensym("int")) atom_setlong(out, atom_getlong(&av[0]));
        else atom_setfloat(out, atom_getfloat(&av[0]));
        break;
    case Kept::atoms:
        std::copy(av, av + ac, out);
        break;
    case Kept::both:
        atom_setsym(out, s);
        if (ac > 0) std::copy(av, av + ac, out + 1);
        break;
    }
}

std::string atoms_text(t_symbol *s, int32_t ac, const t_atom *av)
{
    if (ac <= 0 || !av) return {};
    std::string out;
    char *text = nullptr;
    if (s == gensym("dictionary") && ac == 1 && atom_gettype(av) == atomtype_sym) {
        // A name that matches no dictionary prints nothing after the selector.
        t_dictionary *d = dictobj_findregistered_retain(atom_getsym(av));
        if (!d) return {};
        if (dictionary_dumptext(d, &text) == ZOL_ERR_NONE && text) out = text;
        dictobj_release(d);
    } else {
        t_atom_long size = 0;
        constexpr int32_t never_quote = 2;
        if (atom_gettext(ac, av, &size, &text, never_quote) == ZOL_ERR_NONE && text) out = text;
    }
    if (text) sysmem_freeptr(text);
    return out;
}

// The console line of a printed message: "(to <receiver>) <selector> <atoms>".
void print_message(t_wiretap *x, t_symbol *s, int32_t ac, const t_atom *av)
{
    static t_symbol *const sym_int = gensym("int"), *const sym_float = gensym("float"),
                           *const sym_list = gensym("list");
    try {
        const char *selector =
            !s || s == sym_int || s == sym_float || s == sym_list ? "" : s->s_name;
        t_symbol *receiver = x->receiver ? object_classname(x->receiver) : nullptr;
        std::string line = "(";
        line += str_tr("to");
        line += ' ';
        line += receiver ? receiver->s_name : "";
        line += ") ";
        line += selector;
        line += ' ';
        line += atoms_text(s, ac, av);
        object_poststring(&x->ob, watchpoint_post_kind, watchpoint_post_flags, line.c_str());
    } catch (...) {
        // out of memory: the line is lost, the record stays
    }
}

// The kernel tells the monitor every message of the connection; it is recorded only while
// tracing is on. Any thread.
void *wiretap_monitor(t_wiretap *x, t_symbol *s, t_ptr_int count, t_atom *av) noexcept
{
    if (!msg_stack_getflag(ZOL_TRACE_TRACING) || !s || !x->heard) return nullptr;
    const auto ac = static_cast<int32_t>(std::clamp<t_ptr_int>(count, 0, INT32_MAX - 1));
    Heard &h = *x->heard;
    try {
        std::scoped_lock guard(h.lock);
        keep_lastmessage(h, s, ac, av);
        ++h.count;
        if (h.historyon)
            history_append(h.history, static_cast<int32_t>(h.lastmessage.size()),
                           h.lastmessage.data());
    } catch (...) {
        return nullptr;  // no room for the message: the record stays as it was
    }
    if (systhread_ismainthread()) tell_clients(x);
    else if (x->notifier) qelem_set(x->notifier);
    if (h.flags.load(std::memory_order_relaxed) & mode_print) print_message(x, s, ac, av);
    return nullptr;
}

// The console asks a printed line's object who it stands for.
void *wiretap_info(t_wiretap *x, t_object **object, int32_t *number) noexcept
{
    if (object) *object = x->sender;
    if (number) *number = static_cast<int32_t>(x->id);
    return nullptr;
}

void *wiretap_remove(t_wiretap *x) noexcept
{
    if (x->outlet && x->heard)
        outlet_removemonitor(x->outlet, x->target, monitor_key(),
                             static_cast<uint32_t>(x->heard->flags.load()) & connection_bits);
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
    atom_setlong(&a, x->heard ? x->heard->flags.load(std::memory_order_relaxed) : 0);
    return atom_copytooutarray(1, &a, ac, av);
}

// A new mode registers the monitor again with it. The change notice that follows the set
// reaches the cord, which drops its drawing and tells its views, so the badge is redrawn
// however the mode was set.
t_zol_err flags_set(t_wiretap *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || !x->heard) return ZOL_ERR_GENERIC;
    const auto flags = static_cast<int32_t>(atom_getlong(av));
    x->heard->flags.store(flags, std::memory_order_relaxed);
    outlet_addmonitor(x->outlet, &x->ob, x->target, monitor_key(),
                      static_cast<uint32_t>(flags) & connection_bits);
    return ZOL_ERR_NONE;
}

t_zol_err lastmessage_get(t_wiretap *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    std::vector<t_atom> copy;
    if (x->heard) {
        try {
            std::scoped_lock guard(x->heard->lock);
            copy = x->heard->lastmessage;
        } catch (...) {
            return ZOL_ERR_OUT_OF_MEMORY;
        }
    }
    return atom_copytooutarray(static_cast<int32_t>(copy.size()), copy.data(), ac, av);
}

// Only the monitor changes the last message; setting it only tells the clients.
t_zol_err lastmessage_set(t_wiretap *, t_object *, int32_t, t_atom *) noexcept
{
    return ZOL_ERR_NONE;
}

// The cord drops its drawing and is drawn again in every view of its patcher: it hears the
// mode's change notice, as after a set; the row hears it too.
void redraw_cord(t_wiretap *x)
{
    if (flags_attribute) object_notify(x, gensym("attr_modified"), flags_attribute);
}

template <class F>
auto with_heard(t_object *o, F f, decltype(f(std::declval<Heard &>())) otherwise)
{
    t_wiretap *x = tap_of(o);
    if (!x || !x->heard) return otherwise;
    std::scoped_lock guard(x->heard->lock);
    return f(*x->heard);
}

}  // namespace

void wiretap_initclass(void) noexcept
{
    if (wiretap_class) return;
    history_initclass();
    t_class *c = class_new("wiretap", as_method(wiretap_new), as_method(wiretap_free),
                           sizeof(t_wiretap), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, as_method(wiretap_monitor), "monitor", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(wiretap_info), "info", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(wiretap_remove), "remove", 0);
    class_addattr(c, attribute_new("id", gensym("long"), ZOL_ATTR_USER_NOT_WRITABLE,
                                   as_method(id_get), nullptr));
    class_addattr(c, attribute_new("flags", gensym("int32"), ZOL_ATTR_USER_NOT_WRITABLE,
                                   as_method(flags_get), as_method(flags_set)));
    class_addattr(c, attribute_new("lastmessage", gensym("atom"), ZOL_ATTR_USER_NOT_WRITABLE,
                                   as_method(lastmessage_get), as_method(lastmessage_set)));
    class_register(gensym("nobox"), c);
    lastmessage_attribute = class_attr_get(c, gensym("lastmessage"));
    flags_attribute = class_attr_get(c, gensym("flags"));
    wiretap_class = c;
}

int32_t wiretap_count(void) noexcept
{
    return static_cast<int32_t>(wiretaps().size());
}

t_object *wiretap_nth(int32_t index) noexcept
{
    auto &list = wiretaps();
    return index >= 0 && size_t(index) < list.size() ? &list[size_t(index)]->ob : nullptr;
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
    tapviewer_refresh();
}

void wiretap_redrawall(void) noexcept
{
    // A copy: a view's redraw may not change the list, but nothing here relies on it.
    std::vector<t_wiretap *> list;
    try {
        list = wiretaps();
    } catch (...) {
        return;
    }
    for (t_wiretap *x : list) redraw_cord(x);
    wiretap_refresh();
}

int32_t wiretap_getid(t_object *o) noexcept
{
    t_wiretap *x = tap_of(o);
    return x ? static_cast<int32_t>(x->id) : 0;
}

int32_t wiretap_getflags(t_object *o) noexcept
{
    t_wiretap *x = tap_of(o);
    return x && x->heard ? x->heard->flags.load(std::memory_order_relaxed) : 0;
}

t_symbol *wiretap_getsendername(t_object *o) noexcept
{
    t_wiretap *x = tap_of(o);
    return x ? x->sendername : nullptr;
}

t_object *wiretap_getpatcher(t_object *o) noexcept
{
    t_wiretap *x = tap_of(o);
    return x ? x->patcher : nullptr;
}

t_object *wiretap_getcord(t_object *o) noexcept
{
    t_wiretap *x = tap_of(o);
    return x ? x->cord : nullptr;
}

int32_t wiretap_getcount(t_object *o) noexcept
{
    return with_heard(o, [](Heard &h) { return h.count; }, 0);
}

void wiretap_resetcount(t_object *o) noexcept
{
    with_heard(o, [](Heard &h) { return h.count = 0; }, 0);
}

int32_t wiretap_gethistoryon(t_object *o) noexcept
{
    return with_heard(o, [](Heard &h) { return h.historyon; }, 0);
}

void wiretap_sethistoryon(t_object *o, int32_t on) noexcept
{
    with_heard(o, [on](Heard &h) { return h.historyon = on ? 1 : 0; }, 0);
}

int32_t wiretap_historyused(t_object *o) noexcept
{
    return with_heard(o, [](Heard &h) { return history_used(h.history); }, 0);
}

void wiretap_clearhistory(t_object *o) noexcept
{
    with_heard(o, [](Heard &h) { history_clear(h.history); return 0; }, 0);
}

t_zol_err wiretap_historytext(t_object *o, char **text) noexcept
{
    if (!text) return ZOL_ERR_INVALID_PTR;
    *text = nullptr;
    return with_heard(o, [text](Heard &h) { return history_alltext(h.history, text); },
                      ZOL_ERR_INVALID_PTR);
}

void wiretap_recenthistory(t_object *o, char *text, size_t size) noexcept
{
    if (text && size) text[0] = '\0';
    with_heard(o, [text, size](Heard &h) { history_recenttext(h.history, text, size); return 0; },
               0);
}

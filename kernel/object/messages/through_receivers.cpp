// SPDX-License-Identifier: GPL-3.0-or-later
/* The main hub's flat receiver list and the short way of a main-thread send through it. */
#include "kernel/object/messages/through_receivers_internal.h"

#include <atomic>
#include <cstring>

#include "kernel/object/messages/delivery_edition_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/messages/through_internal.h"
#include "kernel/sched/critical_internal.h"
#include "zol_sysmem.h"

namespace {

t_symbol *receivers_sym_bang = nullptr;
t_symbol *receivers_sym_int = nullptr;
t_symbol *receivers_sym_float = nullptr;
t_symbol *receivers_sym_list = nullptr;

ReceiverList *current_of(ThroughReceivers *set)
{
    // Acquire: pairs with the release that published it, so its entries are complete.
    return std::atomic_ref<ReceiverList *>(set->current).load(std::memory_order_acquire);
}

int32_t find(const ReceiverList *list, const void *hub, const void *receiver)
{
    for (int32_t i = 0; list && i < list->count; ++i)
        if (list->entries[i].receiver == receiver && list->entries[i].hub == hub) return i;
    return -1;
}

ReceiverList *list_new(int32_t count)
{
    auto *made = reinterpret_cast<ReceiverList *>(sysmem_newptrclear(
        sizeof(ReceiverList) + sizeof(ReceiverEntry) * (count > 0 ? count - 1 : 0)));
    if (made) made->count = count;
    return made;
}

void mark_outlets(ReceiverList *list)
{
    list->outlets_only = 1;
    for (int32_t i = 0; i < list->count && list->outlets_only; ++i)
        list->outlets_only = outlet_is(list->entries[i].receiver);
}

// The entries of old that keep(entry) accepts, as a new list; *made is null when none is left.
// False when memory is short.
template <typename Keep>
bool list_filtered(const ReceiverList *old, Keep keep, ReceiverList **made)
{
    int32_t n = 0;
    for (int32_t i = 0; i < old->count; ++i) n += keep(old->entries[i]) ? 1 : 0;
    *made = nullptr;
    if (n == 0) return true;
    *made = list_new(n);
    if (!*made) return false;
    int32_t kept = 0;
    for (int32_t i = 0; i < old->count; ++i)
        if (keep(old->entries[i])) (*made)->entries[kept++] = old->entries[i];
    mark_outlets(*made);
    return true;
}

void free_chain(ReceiverList *list)
{
    while (list) {
        ReceiverList *next = list->next_retired;
        sysmem_freeptr(list);
        list = next;
    }
}

// Offers the current list to the short way of a lone receiver where it can serve without a
// walk. Under the lock, or before the set is shared.
void offer_lone(ThroughReceivers *set)
{
    ReceiverList *list = current_of(set);
    const bool serves = list && list->count == 1 && list->outlets_only &&
                        !std::atomic_ref<int32_t>(set->broken).load(std::memory_order_relaxed) &&
                        !std::atomic_ref<int32_t>(set->has_retired).load(std::memory_order_relaxed);
    std::atomic_ref<ReceiverList *>(set->lone).store(serves ? list : nullptr,
                                                     std::memory_order_release);
}

// Publishes made in place of the current list. Under the lock.
void publish(ThroughReceivers *set, ReceiverList *made)
{
    ReceiverList *old = current_of(set);
    std::atomic_ref<ReceiverList *>(set->current).store(made, std::memory_order_release);
    if (old) {
        if (systhread_ismainthread() && set->walks == 0) {
            sysmem_freeptr(old);  // only the main thread walks, and it walks none now
        } else {
            old->next_retired = set->retired;
            set->retired = old;
            std::atomic_ref<int32_t>(set->has_retired).store(1, std::memory_order_release);
        }
    }
    offer_lone(set);
    // After the list: a sender's copy of a target taken from the old list no longer holds.
    delivery_edition_bump();
}

void shut(ThroughReceivers *set)
{
    std::atomic_ref<int32_t>(set->broken).store(1, std::memory_order_release);
    std::atomic_ref<ReceiverList *>(set->lone).store(nullptr, std::memory_order_release);
    delivery_edition_bump();
}

// Main thread, no walk under way.
void receivers_drain_retired(ThroughReceivers *set)
{
    ReceiverList *chain = nullptr;
    {
        CriticalScope guard(set->lock);
        chain = set->retired;
        set->retired = nullptr;
        std::atomic_ref<int32_t>(set->has_retired).store(0, std::memory_order_relaxed);
        offer_lone(set);
    }
    free_chain(chain);
}

// Whether every receiver is still a live outlet: one freed without leaving its hub, its memory
// perhaps another object's by now, is left to the hub's outlet, which reports it.
bool all_live(ReceiverList *list)
{
    const uint64_t epoch = liveobject_epoch();
    if (list->live_epoch == epoch) return true;
    for (int32_t i = 0; i < list->count; ++i)
        if (!outlet_is(list->entries[i].receiver)) return false;
    list->live_epoch = epoch;
    return true;
}

std::atomic<method> named_int{nullptr};  // set once at set-up

// The target of a receiver whose int takes its outlet's own way.
void *by_outlet(void *outlet, t_atom_long n) noexcept
{
    outlet_int_insend(static_cast<t_outlet *>(outlet), n);
    return nullptr;
}

// Takes each receiver's int target afresh. Every receiver is a live outlet.
void take_targets(ReceiverList *list)
{
    // Read first: a change while they are taken leaves them stale, to be taken again.
    const uint64_t stamp = delivery_edition();
    for (int32_t i = 0; i < list->count; ++i) {
        ReceiverEntry &e = list->entries[i];
        e.int_fun = outlet_int_target(static_cast<t_outlet *>(e.receiver), &e.int_target);
        // Into another name by a jump: through the outlet, whose call grows the stack.
        if (!e.int_fun || e.int_fun == named_int.load(std::memory_order_relaxed)) {
            e.int_fun = reinterpret_cast<method>(by_outlet);
            e.int_target = static_cast<t_object *>(e.receiver);
        }
    }
    list->target_stamp = stamp;
}

inline void output(t_outlet *o, t_symbol *s, int32_t ac, t_atom *av)
{
    if (s == receivers_sym_int) {
        // The usual integer atom read in place; other atoms as atom_getlong converts them.
        t_atom_long n = ac <= 0 ? 0 : av->a_type == atomtype_long ? av->a_w.w_long
                                                                    : atom_getlong(av);
        outlet_int(o, n);
    }
    else if (s == receivers_sym_bang) outlet_bang(o);
    else if (s == receivers_sym_float) outlet_float(o, ac > 0 ? atom_getfloat(av) : 0.0);
    else if (s == receivers_sym_list) outlet_list(o, s, static_cast<int16_t>(ac), av);
    else outlet_anything(o, s, static_cast<int16_t>(ac), av);
}

}  // namespace

void through_outlet_message(t_outlet *o, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    output(o, s, ac, av);
}

void through_receivers_init(ThroughReceivers *set, ThroughFallback fallback, void *hub,
                            bool kept) noexcept
{
    if (!receivers_sym_bang) {
        receivers_sym_bang = gensym("bang");
        receivers_sym_int = gensym("int");
        receivers_sym_float = gensym("float");
        receivers_sym_list = gensym("list");
    }
    *set = ThroughReceivers{};
    set->fallback = fallback;
    set->hub = hub;
    if (kept) critical_new(&set->lock);
    if (!set->lock) shut(set);
}

void through_receivers_free(ThroughReceivers *set) noexcept
{
    if (set->lock) {
        critical_enter(set->lock);
        free_chain(set->retired);
        set->retired = nullptr;
        critical_exit(set->lock);
        critical_free(set->lock);
    }
    if (set->current) sysmem_freeptr(set->current);
    *set = ThroughReceivers{};
}

void through_receivers_added(ThroughReceivers *set, const void *hub, int32_t rank,
                             void *receiver) noexcept
{
    if (!set->lock) return;
    CriticalScope guard(set->lock);
    ReceiverList *old = current_of(set);
    int32_t n = old ? old->count : 0;
    ReceiverList *made = list_new(n + 1);
    if (!made) {
        shut(set);
        return;
    }
    // Ahead of its hub's other receivers (an outlet serves its newest connection first) and
    // behind those of the hubs ranked before it.
    int32_t at = 0;
    while (at < n && old->entries[at].rank < rank) ++at;
    for (int32_t i = 0; i < at; ++i) made->entries[i] = old->entries[i];
    made->entries[at] = ReceiverEntry{hub, rank, receiver, nullptr, nullptr};
    for (int32_t i = at; i < n; ++i) made->entries[i + 1] = old->entries[i];
    mark_outlets(made);
    publish(set, made);
}

void through_receivers_removed(ThroughReceivers *set, const void *hub, void *receiver) noexcept
{
    if (!set->lock) return;
    CriticalScope guard(set->lock);
    ReceiverList *old = current_of(set);
    if (find(old, hub, receiver) < 0) return;
    ReceiverList *made = nullptr;
    auto keep = [&](const ReceiverEntry &e) { return e.receiver != receiver || e.hub != hub; };
    if (!list_filtered(old, keep, &made)) shut(set);
    else publish(set, made);
}

void through_receivers_dropped(ThroughReceivers *set, const void *hub) noexcept
{
    if (!set->lock) return;
    CriticalScope guard(set->lock);
    ReceiverList *old = current_of(set);
    bool any = false;
    for (int32_t i = 0; old && i < old->count && !any; ++i) any = old->entries[i].hub == hub;
    if (!any) return;
    ReceiverList *made = nullptr;
    if (!list_filtered(old, [&](const ReceiverEntry &e) { return e.hub != hub; }, &made))
        shut(set);
    else
        publish(set, made);
}

namespace {

// Hands the message to each receiver still listed by the time its turn comes, with
// deliver(entry).
template <typename Deliver>
void walk(ThroughReceivers *set, ReceiverList *list, sendstate *state, Deliver deliver)
{
    ++set->walks;
    for (int32_t i = 0; i < list->count; ++i) {
        const ReceiverEntry &e = list->entries[i];
        // A delivery may have changed the list: only receivers still listed go on.
        if (i > 0 && current_of(set) != list && find(current_of(set), e.hub, e.receiver) < 0)
            continue;
        deliver(e);
        // A stack overflow met on the way silences the rest, as in the hub's outlet.
        if (sendstate_overflows() &&
            sendstate_blocked(state, static_cast<t_object *>(set->hub)))
            break;
    }
    if (--set->walks == 0 &&
        std::atomic_ref<int32_t>(set->has_retired).load(std::memory_order_acquire))
        receivers_drain_retired(set);
}

// An int to each receiver still listed: straight to its target while the targets hold, else
// out of its outlet.
void walk_int(ThroughReceivers *set, ReceiverList *list, sendstate *state, t_atom_long n)
{
    if (!through_receivers_targets_hold(list)) take_targets(list);
    walk(set, list, state, [list, state, n](const ReceiverEntry &e) {
        // A delivery before this one may have changed any cord or freed any object.
        if (!state->inlet_number && through_receivers_targets_hold(list))
            reinterpret_cast<ReceiverIntMethod>(e.int_fun)(e.int_target, n);
        else
            outlet_int_insend(static_cast<t_outlet *>(e.receiver), n);
    });
}

}  // namespace

void through_receivers_send(ThroughReceivers *set, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    ReceiverList *list = current_of(set);
    if (!list) {
        if (std::atomic_ref<int32_t>(set->broken).load(std::memory_order_acquire))
            set->fallback(set->hub, s, ac, av);
        return;
    }
    // A nearly full stack is the hub outlet's to report, as the owner of the send that meets it.
    sendstate *state = &sendstate_thread;
    if (!list->outlets_only || !all_live(list) ||
        std::atomic_ref<int32_t>(set->broken).load(std::memory_order_acquire) ||
        sendstate_stack_exhausted(state, sendstate_stack_here())) {
        set->fallback(set->hub, s, ac, av);
        return;
    }
    // The commonest message has a loop of its own, read once.
    if (s == receivers_sym_int && ac > 0 && av->a_type == atomtype_long) {
        walk_int(set, list, state, av->a_w.w_long);
    } else {
        walk(set, list, state, [&](const ReceiverEntry &e) {
            output(static_cast<t_outlet *>(e.receiver), s, ac, av);
        });
    }
}

void through_receivers_sendint_listed(ThroughReceivers *set, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n);
    through_receivers_send(set, receivers_sym_int, 1, &a);
}

void through_setnamedint(method fun) noexcept
{
    named_int.store(fun, std::memory_order_relaxed);
}

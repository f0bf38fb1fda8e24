// SPDX-License-Identifier: GPL-3.0-or-later
/* The process-wide queue of patchers waiting for their "loadbang". Each queued patcher holds
   the link to the next one ("getnextloadbang"/"setnextloadbang"), so the queue costs nothing of
   its own; the loader fills it while loadbangs are held and runs it when they are let go.
   Main thread, no lock. */
#include "patcher/objects/loadbang_queue_internal.h"

#include "zol_loader.h"

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/registry/registry_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_eventcontext.h"
#include "zol_post.h"

namespace {

t_object *head = nullptr;
bool running = false;
t_atom_long sent = 0;

t_object *next_of(t_object *x)
{
    return static_cast<t_object *>(object_method(x, gensym("getnextloadbang")));
}

void set_next(t_object *x, t_object *next)
{
    object_method(x, gensym("setnextloadbang"), next);
}

// A queued patcher that was freed without leaving the queue ends the walk rather than
// being followed.
bool usable(t_object *x)
{
    return x && liveobject_check(x);
}

// A sub-patcher hears "loadbang" through its parent; if it is queued as well it leaves the
// queue, so it never hears it twice.
t_atom_long unqueue_subpatcher(t_object *subpatcher, void *)
{
    loadbang_unqueue(subpatcher);
    return 0;
}

}  // namespace

void loadbang_queueobject(t_object *x) noexcept
{
    if (!usable(x)) return;
    for (t_object *entry = head; usable(entry); entry = next_of(entry)) {
        if (entry == x) return;  // queued twice, its one link would point at itself
    }
    set_next(x, head);
    head = x;
}

void loadbang_unqueue(t_object *x) noexcept
{
    if (!x || !head) return;
    if (head == x) {
        head = usable(x) ? next_of(x) : nullptr;
        return;
    }
    for (t_object *entry = head; usable(entry);) {
        t_object *next = next_of(entry);
        if (next == x) {
            set_next(entry, usable(x) ? next_of(x) : nullptr);
            return;
        }
        entry = next;
    }
}

// The parameter step, then every sub-patcher deepest first, then the patcher itself; anything
// else that understands "loadbang" just hears it.
void patcher_loadbang(t_object *patcher) noexcept
{
    if (!usable(patcher)) return;
    ++sent;
    if (jpatcher_is(patcher)) {
        jpatcher_loadbang_all(patcher);
        return;
    }
    t_symbol *loadbang = gensym("loadbang");
    if (zgetfn(patcher, loadbang)) object_method(patcher, loadbang);
}

void loadbang_dequeue(void) noexcept
{
    if (running) return;
    running = true;
    // The head is read again after every patcher, so patchers queued meanwhile are served too.
    while (usable(head)) {
        t_object *patcher = head;
        loadbang_unqueue(patcher);
        if (jpatcher_is(patcher))
            jpatcher_subpatcherwalk(patcher, unqueue_subpatcher, nullptr,
                                    JPATCHER_SUBWALK_POSTORDER, nullptr);
        eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_LOADBANG, 0, patcher);
        patcher_loadbang(patcher);
        eventcontext_end();
    }
    head = nullptr;
    running = false;
}

void loadbang_clearqueue(void) noexcept
{
    if (running) return;
    if (registry_getdebug()) post("loadbang_clearqueue");
    head = nullptr;
}

int32_t loadbang_queue_running(void) noexcept
{
    return running ? 1 : 0;
}

t_atom_long loadbang_sentcount(void) noexcept
{
    return sent;
}

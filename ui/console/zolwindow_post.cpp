// SPDX-License-Identifier: GPL-3.0-or-later
/* The posting path of the console model: a post becomes a self-contained line record on the
   posting thread and goes into the model's ring; the main thread takes the ring a chunk at a
   time and joins lines that come in parts. The known-objects table says which posting objects
   are still alive: the singleton is a client of each and hears its free, and the live-object
   registry answers as well, so a line's object is never dereferenced once it is gone (no
   readability probe, no magic number read from a stray pointer). A full ring discards the
   line and schedules one report, which names the queue size in force. The table locks itself;
   the pending line and the list belong to the main thread. */
#include "ui/console/zolwindow_internal.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/console/postname.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/console/zolwindow_state.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"
#include "zol_trace.h"
#include "zol_translation.h"

namespace {

enum : int32_t { flag_end = 1, flag_part = 2, flag_show = 4, flag_source = 8 };
constexpr int32_t kind_watchpoint = 4;

// Looked up on every post and every line taken, entered once per object: readers share.
struct KnownObjects {
    std::shared_mutex lock;
    std::unordered_set<t_object *> objects;
};

KnownObjects &zolwindow_knownobjects()
{
    static KnownObjects table;
    return table;
}

t_symbol *nobox_namespace()
{
    static t_symbol *const name = gensym("nobox");
    return name;
}

t_symbol *shown_name(t_object *object)
{
    static t_symbol *const jpatcher = gensym("jpatcher");
    static t_symbol *const patcher = gensym("patcher");
    t_symbol *name = object_postname(object);
    return name == jpatcher ? patcher : name;
}

// The object's answer to "info": a watchpoint names the object it watches and its number.
void ask_watchpoint(t_object **object, int32_t *badge)
{
    static t_symbol *const info = gensym("info");
    if (!*object || !liveobject_check(*object)) return;
    method answer = object_getmethod(*object, info);
    if (!answer || answer == reinterpret_cast<method>(method_false) ||
        answer == reinterpret_cast<method>(nullfn))
        return;
    t_object *asked = *object;
    object_method(asked, info, object, badge);
    if (*object && !liveobject_check(*object)) *object = nullptr;
}

t_symbol *device_name(t_object *device)
{
    static t_symbol *const empty = gensym("");
    if (!device) return empty;
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_symbol *name = nullptr;
    if (object_attr_getvalueof(device, gensym("name"), &ac, &av) == ZOL_ERR_NONE && ac > 0 &&
        av)
        name = atom_getsym(av);
    sysmem_freeptr(av);
    return name;
}

t_atom_long queue_size()
{
    return preferences_getlong("zolwindow_queuesize");
}

// The slots of the ring that filled: a resize may have grown it past the preference, and a
// private model keeps the size it was made with. Main thread, where the resize runs too.
t_atom_long ring_size(t_zolwindow *x)
{
    return x->ring ? x->ring->capacity : queue_size();
}

void report_task(t_zolwindow *x, t_symbol *, int16_t, t_atom *) noexcept
{
    if (!x->state) return;
    t_object *object = x->state->overflow_object.exchange(nullptr, std::memory_order_acq_rel);
    if (object && liveobject_check(object)) {
        char text[512];
        strnformat_tr(text, sizeof text,
                      "Too many lines (more than %ld) were posted to the Zol Console at once; "
                      "output truncated.",
                      static_cast<long>(ring_size(x)));
        object_error_obtrusive(object, "%s", text);
    }
    x->state->overflow_scheduled.store(false, std::memory_order_release);
}

// Ends the pending line: into the list when it was not shown yet.
void end_pending(t_zolwindow *x)
{
    ZolwindowState &state = *x->state;
    t_zolwindow_line *pending = state.pending;
    state.pending = nullptr;
    if (pending && !pending->shown) zolwindow_addline(x, pending);
}

}  // namespace

void zolwindow_post(t_zolwindow *x, t_object *object, int32_t kind, int32_t flags,
                    const char *text) noexcept
{
    if (!x || !x->state) return;
    int32_t badge = 0;
    if (kind == kind_watchpoint) {
        ask_watchpoint(&object, &badge);
        kind = 0;
    } else if (kind != 0) {
        x->state->errors.fetch_add(1, std::memory_order_relaxed);
    }
    t_zolwindow_line *line = zolwindow_newline(object, kind, flags, text, badge, x->loop);
    if (line && postqueue_push(x->ring, line) != 0) {
        zolwindow_freeline(line);
        zolwindow_reportoverflow(x, object);
    }
    zolwindow_refresh(x);
}

t_zolwindow_line *zolwindow_newline(t_object *object, int32_t kind, int32_t flags,
                                    const char *text, int32_t badge, t_object *loop) noexcept
{
    if (!text) text = "";
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    auto *line = reinterpret_cast<t_zolwindow_line *>(sysmem_newptrclear(sizeof(t_zolwindow_line)));
    if (!line) return nullptr;
    line->text = reinterpret_cast<char *>(sysmem_newptr(length + 1));
    if (!line->text) {
        sysmem_freeptr(line);
        return nullptr;
    }
    std::memcpy(line->text, text, length);
    line->text[length] = '\0';
    line->object = zolwindow_knownobject(object, 1);
    line->postname = shown_name(line->object);
    line->kind = static_cast<int8_t>(kind);
    line->flags = static_cast<uint8_t>(flags);
    line->device = zolwindow_getdevice(line->object);
    line->devicename = device_name(line->device);
    line->badge = badge;
    line->loop = loop;
    line->time = scheduler_currenttime();
    if (line->object) {
        t_symbol *classname = object_classname(line->object);
        line->classname = classname ? classname : gensym("");
    }
    return line;
}

void zolwindow_freeline(t_zolwindow_line *line) noexcept
{
    if (!line) return;
    sysmem_freeptr(line->text);
    sysmem_freeptr(line);
}

t_object *zolwindow_knownobject(t_object *object, int32_t reg) noexcept
{
    if (!object) return nullptr;
    KnownObjects &table = zolwindow_knownobjects();
    {
        std::shared_lock reading(table.lock);
        const bool found = table.objects.count(object) != 0;
        if (found && liveobject_check(object)) return object;
        if (!found && !reg) return nullptr;
    }
    bool entered = false;
    {
        std::scoped_lock writing(table.lock);
        auto found = table.objects.find(object);
        if (found != table.objects.end()) {
            if (liveobject_check(object)) return object;
            table.objects.erase(found);  // freed unheard: its address may be reused
        }
        if (!reg || !liveobject_check(object)) return nullptr;
        try {
            entered = table.objects.insert(object).second;
        } catch (...) {
            return nullptr;
        }
    }
    // Outside the lock: the registry may call back into the table.
    t_zolwindow *singleton = zolwindow_peek();
    if (entered && singleton && object != &singleton->ob)
        object_attach_byptr_register(singleton, object, nobox_namespace());
    return object;
}

void zolwindow_forgetobject(t_object *object) noexcept
{
    if (!object) return;
    KnownObjects &table = zolwindow_knownobjects();
    std::scoped_lock guard(table.lock);
    table.objects.erase(object);
}

void zolwindow_forgetall(t_zolwindow *x) noexcept
{
    std::unordered_set<t_object *> taken;
    {
        KnownObjects &table = zolwindow_knownobjects();
        std::scoped_lock guard(table.lock);
        taken.swap(table.objects);
    }
    for (t_object *object : taken)
        if (liveobject_check(object)) object_detach_byptr(x, object);
}

t_object *zolwindow_patcherof(t_object *object) noexcept
{
    static t_symbol *const patcher_key = gensym("#P");
    static t_symbol *const newobj = gensym("newobj");
    if (!object || !liveobject_check(object)) return nullptr;
    t_object *patcher = nullptr;
    if (object_obex_lookup(object, patcher_key, &patcher) == ZOL_ERR_NONE && patcher)
        return liveobject_check(patcher) ? patcher : nullptr;
    if (object_classname(object) != newobj && !jbox_is(object)) return nullptr;
    t_object *held = jbox_get_object(object);
    if (!held || !liveobject_check(held)) held = object;
    patcher = nullptr;
    if (object_obex_lookup(held, patcher_key, &patcher) != ZOL_ERR_NONE || !patcher)
        return nullptr;
    return liveobject_check(patcher) ? patcher : nullptr;
}

t_object *zolwindow_getdevice(t_object *object) noexcept
{
    static t_symbol *const device_key = gensym("##plugdevice##");
    t_object *patcher = zolwindow_patcherof(object);
    t_object *device = nullptr;
    if (!patcher || object_obex_lookup(patcher, device_key, &device) != ZOL_ERR_NONE)
        return nullptr;
    return device && liveobject_check(device) ? device : nullptr;
}

// One wake at a time: setting the two elements takes the queue's lock, which every posting
// thread would otherwise contend for on every line. The dequeue clears the mark before it pops,
// so a line pushed after that pop finds the mark clear and wakes again.
void zolwindow_refresh(t_zolwindow *x) noexcept
{
    if (!x || !x->state) return;
    const bool tracing = msg_stack_getflag(ZOL_TRACE_TRACING) != 0;
    if (tracing && !x->sysqelem) return;
    // seq_cst: ordered after the push's store of the write index, against the dequeue's clear
    if (x->state->woken.exchange(true, std::memory_order_seq_cst)) return;
    if (tracing) {
        object_method(x->sysqelem, gensym("set"));
        return;
    }
    qelem_set(x->dequeue_element);
    qelem_set(x->update_element);
}

void zolwindow_dequeue(t_zolwindow *x) noexcept
{
    if (!x || !x->ring || !x->state) return;
    x->state->woken.store(false, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);  // the clear before the pop's read
    void **block = nullptr;
    int32_t n = postqueue_pop(x->ring, &block);
    if (n == 0) return;
    bool changed = zolwindow_takelines(x, reinterpret_cast<t_zolwindow_line **>(block), n);
    sysmem_freeptr(block);
    if (changed) zolwindow_notifychange(x, 1);
    if (postqueue_count(x->ring) > 0) zolwindow_refresh(x);  // the rest in a later pass
}

// A line from another source than the pending line's ends that line first, so its text never
// joins another object's line.
bool zolwindow_takelines(t_zolwindow *x, t_zolwindow_line **lines, int32_t count) noexcept
{
    if (!x || !x->state || !lines) return false;
    ZolwindowState &state = *x->state;
    bool changed = false;
    for (int32_t i = 0; i < count; ++i) {
        t_zolwindow_line *line = lines[i];
        if (!line) continue;
        t_object *source = zolwindow_knownobject(line->object, 0);
        const bool show = line->flags & flag_show;
        if (state.pending && (line->flags & (flag_end | flag_source)) &&
            source != zolwindow_knownobject(state.pending->object, 0)) {
            changed = changed || !state.pending->shown;
            end_pending(x);
        }
        if (line->flags & flag_end) {
            if (state.pending) {
                zolwindow_appendline(state.pending, line);
                zolwindow_freeline(line);
                end_pending(x);
            } else {
                zolwindow_addline(x, line);
            }
            changed = true;
            continue;
        }
        if (!(line->flags & flag_part)) {
            zolwindow_freeline(line);  // joins nothing and ends nothing: never shown
            continue;
        }
        if (state.pending) {
            zolwindow_appendline(state.pending, line);
            zolwindow_freeline(line);
            changed = true;
        } else {
            state.pending = line;
        }
        if (show && !state.pending->shown) {
            state.pending->shown = 1;
            zolwindow_addline(x, state.pending);
            changed = true;
        }
    }
    return changed;
}

void zolwindow_appendline(t_zolwindow_line *target, const t_zolwindow_line *part) noexcept
{
    if (!target || !part) return;
    const char *old = target->text ? target->text : "";
    const char *added = part->text ? part->text : "";
    size_t old_length = std::strlen(old);
    size_t blank = old_length ? 1 : 0;
    size_t added_length = std::strlen(added);
    auto *text = reinterpret_cast<char *>(sysmem_newptr(old_length + blank + added_length + 1));
    if (!text) return;  // out of memory: the part is lost, the line stays
    std::memcpy(text, old, old_length);
    if (blank) text[old_length] = ' ';
    std::memcpy(text + old_length + blank, added, added_length + 1);
    sysmem_freeptr(target->text);
    target->text = text;
}

void zolwindow_reportoverflow(t_zolwindow *x, t_object *object) noexcept
{
    if (!x || !x->state) return;
    if (x->state->overflow_scheduled.exchange(true, std::memory_order_acq_rel)) return;
    x->state->overflow_object.store(object, std::memory_order_release);
    if (!defer_low(x, as_method(report_task), nullptr, 0, nullptr)) {
        x->state->overflow_object.store(nullptr, std::memory_order_relaxed);
        x->state->overflow_scheduled.store(false, std::memory_order_release);
    }
}

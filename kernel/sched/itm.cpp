// SPDX-License-Identifier: GPL-3.0-or-later
/* Tempo and transport time keepers: making, naming and freeing keepers, their clock sources,
   tempo, time signature and transport state, the attributes of class "itm" and the
   notifications a named source drives a keeper with. Keepers run on their scheduler's thread;
   a notification that arrives on another scheduler's thread is ignored. The keeper table maps
   a name to the first keeper of that name; keepers of one name on other schedulers share one
   peer list. Tempo clocks and the passes that run them live in itm_clock.cpp. */
#include <atomic>
#include <cmath>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/sched/itm_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/time_internal.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

/* Read by plug-in hosts outside the system; the layout is an interface. */
typedef struct itm_hostsync {
    int64_t reserved;
    double zero1;
    double zero2;
    double quarters;          /* position in quarter notes */
    int32_t numerator;
    int32_t denominator;
    // Quarter notes in one beat: 4/4 gives 1.0 and 6/8 gives 0.5.
    float quarterperbeat;     /* 4 / denominator */
    int32_t beat;             /* anchored count */
    int32_t bar;
    double beatunits;         /* units within the beat, quarter notes */
    // Sample rate times 60 over tempo: 44100 at tempo 120 gives 22050.
    double samplesperbeat;
    int32_t running;
    int32_t flags;            /* 0x1E after a fill */
    // Takes the record itself and reads everything else through its keeper field, so hostsync_new
    // sets both before a host can see the record.
    void (*fill)(struct itm_hostsync *record);
    t_itm *keeper;
    double tempo;
} t_itm_hostsync;

// These statics stay null until itm_initclass runs. itm_new, itm_getnamed and
// itm_clocksource_getnamed each test the one they depend on and return null before then.
t_class *itm_class = nullptr;
t_class *source_class = nullptr;
t_hashtab *keeper_table = nullptr;
t_hashtab *source_table = nullptr;
t_itm *global_keeper = nullptr;
t_itm_clocksource *default_source = nullptr;
t_symbol *sym_internal = nullptr;
t_symbol *sym_default = nullptr;
t_symbol *sym_default_brackets = nullptr;
t_symbol *sym_nobox = nullptr;
t_symbol *sym_tempo = nullptr;
t_symbol *sym_empty = nullptr;

// Returns the count after the change, so itm_dereference can tell that it dropped the last
// reference. Acquire-release order makes the other holders' earlier writes visible to the thread
// that goes on to free the keeper.
int32_t refcount_add(t_itm *x, int32_t delta)
{
    return std::atomic_ref<int32_t>(x->m_refcount).fetch_add(delta, std::memory_order_acq_rel) +
           delta;
}

// Sources are free to report any tempo, and the result is used as a divisor. Zero, negative and
// NaN values all fail the comparison and become 120.
double positive_tempo(double t)
{
    return t > 0.0 ? t : 120.0;
}

/* The internal source */

void internal_getticks(t_itm_clocksource *, t_itm *x, double *ticks)
{
    // A stopped keeper stands at its last sync position. The test comes first, so time that passes
    // while stopped never adds ticks.
    if (!x->m_running) {
        *ticks = x->m_syncticks;
        return;
    }
    // Inside one of this keeper's own tempo events the event's position wins over the clock; 0.0
    // means there is none. Otherwise the position runs on a line from the last sync point: 500 ms
    // after a sync at tick 960, at 0.96 ticks per ms, gives 500 * 0.96 + 960 = 1440.
    double context = itm_getcontextticks(x);
    *ticks = context != 0.0 ? context
                            : (itm_now() - x->m_synctime) * x->m_ticksperms + x->m_syncticks;
}

int32_t internal_getstate(t_itm_clocksource *, t_itm *x)
{
    return static_cast<int32_t>(x->m_running);
}

void internal_gettempo(t_itm_clocksource *, t_itm *x, double *bpm)
{
    *bpm = x->tempo;
}

void internal_gettimesignature(t_itm_clocksource *, t_itm *x, int32_t *numerator,
                               int32_t *denominator)
{
    *numerator = x->m_numerator;
    *denominator = x->m_denominator;
}

// The audio engine answers "getsr" when it is bound to "dsp"; until then the caller's preset.
void source_getsr(t_itm_clocksource *, t_itm *, double *sr)
{
    // The symbol is looked up on each call, so an engine bound or unbound later is picked up. With
    // no engine *sr keeps what the caller put there: itm_getsr presets 0.0 and turns that into
    // 44100.
    t_object *engine = gensym("dsp")->s_thing;
    if (engine && !object_isnogood(engine)) object_method(engine, gensym("getsr"), sr);
}

/* A named source as made, before a driver fills it in */

void named_getticks(t_itm_clocksource *, t_itm *, double *ticks)
{
    *ticks = 0.0;
}

// Together with the other named defaults this makes a source nobody drives stand still at tick 0
// in 4/4, so a keeper can use it before any driver arrives.
int32_t named_getstate(t_itm_clocksource *, t_itm *)
{
    return 0;
}

void named_gettempo(t_itm_clocksource *, t_itm *, double *bpm)
{
    *bpm = 127.0;
}

void named_gettimesignature(t_itm_clocksource *, t_itm *, int32_t *numerator,
                            int32_t *denominator)
{
    *numerator = 4;
    *denominator = 4;
}

// Builds a source and files it in the source table under its name, where itm_clocksource_getnamed
// finds it. It does not look for an existing entry, so callers check the table first. The
// callbacks must all be set, because keepers call them without a null test.
t_itm_clocksource *make_source(t_symbol *name, bool internal)
{
    auto *s = static_cast<t_itm_clocksource *>(object_alloc(source_class));
    if (!s) return nullptr;
    s->name = name;
    s->getticks = internal ? internal_getticks : named_getticks;
    s->getstate = internal ? internal_getstate : named_getstate;
    s->gettempo = internal ? internal_gettempo : named_gettempo;
    s->gettimesignature = internal ? internal_gettimesignature : named_gettimesignature;
    s->getsr = source_getsr;
    // The registration uses a unique symbol, not the source's name. Keepers attach by pointer, and
    // detach_source looks for this registration before it detaches.
    object_register_unique(sym_nobox, symbol_unique(), s);
    hashtab_store(source_table, name, &s->ob);
    return s;
}

// Decided by the getticks callback, not by the name: a source whose getticks is replaced counts as
// external from then on, which changes itm_tickstoschedtime, itm_pause and itm_resume for its
// keepers.
bool source_is_internal(t_itm_clocksource *s)
{
    return s && s->getticks == internal_getticks;
}

// The default source is shared by every keeper without a named one and sends no notifications
// here, so it is never attached. detach_source skips it for the same reason, and the two tests
// must stay matched.
void attach_source(t_itm *x, t_itm_clocksource *s)
{
    if (s && s != default_source) object_attach_byptr(x, s);
}

void detach_source(t_itm *x, t_itm_clocksource *s)
{
    // Accepts null because itm_free also runs on a keeper whose construction failed before it had
    // a source.
    if (!s || s == default_source) return;
    t_symbol *name_space = nullptr, *name = nullptr;
    if (object_findregisteredbyptr(&name_space, &name, s) == ZOL_ERR_NONE)
        object_detach_byptr(x, s);
}

/* Host sync */

void hostsync_fill(t_itm_hostsync *record)
{
    t_itm *x = record->keeper;
    if (!x) return;
    record->zero1 = record->zero2 = 0.0;
    record->flags = 0;
    record->running = itm_getstate(x);
    record->numerator = x->m_numerator;
    record->denominator = x->m_denominator;
    record->quarterperbeat = 4.0f / static_cast<float>(x->m_denominator);
    double p = itm_getticks(x);
    int32_t bar = 1, beat = 1;
    double units = 0.0;
    itm_tickstobarbeatunits(x, p, &bar, &beat, &units, 1);
    record->flags |= 0x1E;
    record->beat = beat;
    record->bar = bar;
    double resolution = itm_getresolution();
    // Ticks become quarter notes: at 480 ticks per quarter, 240 units give 0.5, and position 960
    // gives 2.0 in quarters.
    record->beatunits = units / resolution;
    record->quarters = p / resolution;
    double t = itm_gettempo(x);
    record->samplesperbeat = itm_getsr(x) * 60.0 / t;
    record->tempo = t;
}

t_itm_hostsync *hostsync_new(t_itm *x)
{
    auto *record = reinterpret_cast<t_itm_hostsync *>(sysmem_newptrclear(sizeof(t_itm_hostsync)));
    if (!record) return nullptr;
    record->numerator = 4;
    record->denominator = 4;
    record->quarterperbeat = 1.0f;
    record->fill = hostsync_fill;
    record->keeper = x;
    return record;
}

/* Transport */

void transport_start(t_itm *x, bool recompute)
{
    // The position must be read before m_running is set. A stopped internal source answers
    // m_syncticks, so play resumes where it stopped; with m_running already 1, the time since the
    // stop would be added as elapsed ticks.
    x->m_syncticks = itm_getticks(x);
    x->m_synctime = itm_now();
    double p = itm_getticks(x);
    x->m_running = 1;
    // A start reported by a source recomputes the tick factors, since the tempo may have changed
    // with it. itm_resume passes false and keeps the current ones.
    if (recompute) itm_updatefactors(x);
    itm_seek(x, p, p);
    object_notify(x, gensym("start"), nullptr);
}

void transport_stop(t_itm *x)
{
    // Read while m_running is still 1, so the ticks played since the last sync are included. That
    // value is then the frozen position internal_getticks returns.
    x->m_syncticks = itm_getticks(x);
    x->m_synctime = itm_now();
    x->m_running = 0;
    clock_unset(x->m_clock);
    object_notify(x, gensym("stop"), nullptr);
}

/* Attributes */

t_zol_err one_float(int32_t *ac, t_atom **av, double f)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setfloat(*av, f);
    return ZOL_ERR_NONE;
}

t_zol_err sr_get(t_itm *x, t_object *, int32_t *ac, t_atom **av)
{
    return one_float(ac, av, itm_getsr(x));
}

t_zol_err sr_set(t_itm *, t_object *, int32_t, t_atom *)
{
    // The sample rate comes from the source's getsr, so writing the attribute is refused.
    return ZOL_ERR_GENERIC;
}

t_zol_err tempo_get(t_itm *x, t_object *, int32_t *ac, t_atom **av)
{
    return one_float(ac, av, itm_gettempo(x));
}

t_zol_err tempo_set(t_itm *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    return itm_settempo(x, atom_getfloat(av));
}

t_zol_err externalsync_get(t_itm *x, t_object *, int32_t *ac, t_atom **av)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, itm_isinternal(x) ? 0 : 1);
    return ZOL_ERR_NONE;
}

// Accepts a symbol or a string object. No argument, a number or another kind of object gives
// sym_empty, which clocksource_set takes as a request for the default source.
t_symbol *symbol_argument(int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return sym_empty;
    if (atom_gettype(av) == ZOL_ARG_SYM) return atom_getsym(av);
    if (atom_gettype(av) == ZOL_ARG_OBJ) {
        t_object *o = static_cast<t_object *>(atom_getobj(av));
        if (o && !object_isnogood(o) && object_classname(o) == gensym("string"))
            return gensym(string_getptr(reinterpret_cast<t_string *>(o)));
    }
    return sym_empty;
}

t_zol_err clocksource_set(t_itm *x, t_object *, int32_t ac, t_atom *av)
{
    // The name "internal" needs no case of its own: the default source is filed in the source
    // table under it, so the lookup returns that same source. An unknown name creates an undriven
    // source.
    t_symbol *name = symbol_argument(ac, av);
    t_itm_clocksource *source = (name == sym_empty || name == sym_default)
                                    ? default_source
                                    : itm_clocksource_getnamed(name, 1);
    if (!source || source == x->m_source) return ZOL_ERR_NONE;
    // The position under the old source has to be taken before m_source changes; it is the
    // starting point of the seek below, whose end is the new source's position.
    double before = itm_getticks(x);
    detach_source(x, x->m_source);
    attach_source(x, source);
    x->m_source = source;
    x->clocksource = name;
    double t = 0.0;
    source->gettempo(source, x, &t);
    // Goes through the attribute, and so through itm_settempo, which reads x->m_source. The new
    // source must therefore already be in place. The value is made positive first because
    // itm_settempo refuses zero and below.
    object_attr_setfloat(x, sym_tempo, positive_tempo(t));
    itm_seek(x, before, itm_getticks(x));
    // Needed even after the tempo was set: itm_settempo returns early when the tempo equals the
    // last one and then leaves the factors alone.
    itm_updatefactors(x);
    return ZOL_ERR_NONE;
}

/* Notifications from the source */

void apply_timesignature(t_itm *x, const t_itm_timesignature *sig)
{
    if (sig) itm_timesignaturechange(x, sig->numerator, sig->denominator, sig->ticks, sig->bar);
}

void apply_state(t_itm *x, int32_t state)
{
    if (state) transport_start(x, true);
    else transport_stop(x);
}

// Turns a source's messages into transport, tempo, seek and time signature changes.
void *itm_notify(t_itm *x, t_symbol *, t_symbol *message, void *, void *data)
{
    if (scheduler_get() != x->m_scheduler) return nullptr;
    if (message == gensym("updatestate")) {
        // The state travels in the pointer value itself, so null means stop. The other messages
        // pass a pointer to their data, and null there means nothing to do.
        apply_state(x, static_cast<int32_t>(reinterpret_cast<t_ptr_int>(data)));
    } else if (message == gensym("tempo")) {
        if (data) object_attr_setfloat(x, sym_tempo, *static_cast<double *>(data));
    } else if (message == gensym("seek")) {
        if (data) {
            const double *fromto = static_cast<double *>(data);
            itm_seek(x, fromto[0], fromto[1]);
        }
    } else if (message == gensym("timesigchanged")) {
        apply_timesignature(x, static_cast<t_itm_timesignature *>(data));
    } else if (message == gensym("notifymult")) {
        auto *m = static_cast<t_itm_notifymult *>(data);
        if (!m) return nullptr;
        // One message may carry several changes. They are applied in a fixed order: state, tempo,
        // seek, time signature. A seek sent together with a start therefore acts on a keeper that
        // is already running.
        if (m->flags & ZOL_ITM_NOTIFY_STATE) apply_state(x, m->state);
        if (m->flags & ZOL_ITM_NOTIFY_TEMPO) object_attr_setfloat(x, sym_tempo, m->tempo);
        if (m->flags & ZOL_ITM_NOTIFY_SEEK) itm_seek(x, m->seekfrom, m->seekto);
        if (m->flags & ZOL_ITM_NOTIFY_TIMESIG) apply_timesignature(x, m->timesignature);
    }
    return nullptr;
}

/* Freeing */

void *itm_free(t_itm *x)
{
    // m_peers is null when itm_new gave up before join_table, so such a keeper leaves the table
    // and the other keepers untouched.
    if (x->m_peers) {
        linklist_chuckobject(x->m_peers, x);
        // Read after x has left the list, so this is the next keeper of the name, or null if x was
        // the last. If x was the one in the table, that keeper takes its place, and lookups by
        // name still reach the remaining peers.
        t_itm *first = static_cast<t_itm *>(linklist_getindex(x->m_peers, 0));
        t_object *listed = nullptr;
        if (hashtab_lookup(keeper_table, x->m_name, &listed) == ZOL_ERR_NONE &&
            listed == &x->ob) {
            hashtab_chuckkey(keeper_table, x->m_name);
            if (first) hashtab_store(keeper_table, x->m_name, &first->ob);
        }
        // All keepers of a name point to the same list, so only the last one to go may free it.
        if (!first) object_free(x->m_peers);  // left empty
        x->m_peers = nullptr;
    }
    detach_source(x, x->m_source);
    if (x->m_clock) object_free(x->m_clock);
    if (x->m_permclock) object_free(x->m_permclock);
    x->m_clock = x->m_permclock = nullptr;
    if (x->m_eventlists) object_free(x->m_eventlists);
    x->m_eventlists = nullptr;
    if (x->m_hostsync) sysmem_freeptr(x->m_hostsync);
    x->m_hostsync = nullptr;
    if (x->m_regular) object_free(x->m_regular);
    if (x->m_permanent) object_free(x->m_permanent);
    x->m_regular = x->m_permanent = nullptr;
    return nullptr;
}

t_linklist *reference_list()
{
    t_linklist *list = linklist_new();
    if (list) linklist_flags(list, 1);  // holds its entries by reference
    return list;
}

// The first keeper of a name goes into the table and makes the peer list. Later ones leave the
// table entry alone, borrow the first one's list and append themselves.
void join_table(t_itm *x)
{
    t_object *first = nullptr;
    if (hashtab_lookup(keeper_table, x->m_name, &first) != ZOL_ERR_NONE || !first) {
        hashtab_storeflags(keeper_table, x->m_name, &x->ob, 1);
        x->m_peers = reference_list();
        if (x->m_peers) linklist_append(x->m_peers, x);
        return;
    }
    auto *head = reinterpret_cast<t_itm *>(first);
    x->m_peers = head->m_peers;
    if (x->m_peers) linklist_append(x->m_peers, x);
}

}  // namespace

double itm_now(void) noexcept
{
    return clock_getftime(nullptr);
}

double itm_getcontextticks(t_itm *x) noexcept
{
    // Walks from the innermost event outward, so a keeper is found even when its tempo event has
    // set off other events inside it. Everything run within that event sees the one stored
    // position rather than a moving clock.
    for (t_eventcontext *e = eventcontext_get(); e; e = e->parent) {
        if (e->kind == ZOL_EVENT_TEMPO && e->data == &x->ob && !object_isnogood(e->data))
            return x->m_contextticks;
    }
    return 0.0;
}

int32_t itm_isinternal(t_itm *x) noexcept
{
    return x && source_is_internal(x->m_source) ? 1 : 0;
}

// For the internal source this is the inverse of internal_getticks. Synced at tick 960 and time
// 1000, at tempo 120 and 480 ticks per quarter, tick 1440 falls 480 * 1.04167 = 500 ms later, at
// 1500. A named source has no such line to follow, so its distance is measured from its position
// now.
double itm_tickstoschedtime(t_itm *x, double ticks) noexcept
{
    if (itm_isinternal(x)) return (ticks - x->m_syncticks) * x->m_mspertick + x->m_synctime;
    return (ticks - itm_getticks(x)) * x->m_mspertick + itm_now();
}

void itm_updatefactors(t_itm *x) noexcept
{
    double t = 0.0;
    // Asks the source rather than reading x->tempo, which only the internal source uses. At 480
    // ticks per quarter and tempo 120 the factors are 0.96 ticks per ms and about 1.04167 ms per
    // tick; each is the inverse of the other.
    x->m_source->gettempo(x->m_source, x, &t);
    t = positive_tempo(t);
    double resolution = itm_getresolution();
    x->m_ticksperms = resolution * t / 60000.0;
    x->m_mspertick = 60000.0 / (resolution * t);
}

t_zol_err itm_settempo(t_itm *x, double bpm) noexcept
{
    if (bpm <= 0.0) {
        object_error(&x->ob, "cannot set master clock tempo negative or zero");
        return ZOL_ERR_GENERIC;
    }
    if (bpm == x->m_lasttempo) return ZOL_ERR_NONE;
    // With a named source bpm is not stored here: the factors below come from the source's
    // gettempo, so a driver has to answer with the new tempo before it announces it.
    if (x->m_source->gettempo == internal_gettempo) x->tempo = bpm;
    // The sync must come before the factors change. It fixes the ticks elapsed at the old rate;
    // with the new factors first, the time since the last sync would be counted at the new tempo
    // and the position would jump.
    itm_sync(x);
    itm_updatefactors(x);
    if (itm_getstate(x)) itm_reschedule(x);
    x->m_lasttempo = bpm;
    return ZOL_ERR_NONE;
}

void itm_timesignaturechange(t_itm *x, int32_t numerator, int32_t denominator, double ticks,
                             int32_t bar) noexcept
{
    // Two -1 values mean that no position was given. The internal source then moves its anchor up
    // to the current position, which has to happen before the new signature is stored below.
    if (ticks != -1.0 || bar != -1) {
        x->m_anchorticks = ticks;
        x->m_anchorbar = bar;
        x->m_anchorbeat = 1;
        x->m_anchorunits = 0.0;
    } else if (itm_isinternal(x)) {
        itm_reanchor(x, 0.0, itm_getticks(x));
    }
    // hostsync_fill divides by the stored denominator, so zero never reaches it.
    if (denominator == 0) denominator = 1;
    // An unchanged signature still moves the anchor above, but sends no notification and rearms
    // nothing.
    if (numerator == x->m_numerator && denominator == x->m_denominator) return;
    x->m_numerator = numerator;
    x->m_denominator = denominator;
    object_notify(x, gensym("timesigchanged"), nullptr);
    itm_rearm(x);
    x->m_timesigpending = 1;
}

// Returns a keeper with a reference count of zero. Whoever keeps it calls itm_reference, and the
// matching itm_dereference frees it.
t_itm *itm_new(t_symbol *name, t_scheduler *s, t_symbol *sourcename) noexcept
{
    if (!itm_class || !name) return nullptr;
    auto *x = static_cast<t_itm *>(object_alloc(itm_class));
    if (!x) return nullptr;
    x->m_name = name;
    x->m_regular = reference_list();
    x->m_permanent = reference_list();
    x->m_scheduler = s ? s : scheduler_global();
    object_obex_storeflags(x, gensym("#S"), reinterpret_cast<t_object *>(x->m_scheduler), 2);
    x->m_permsched = -1.0;
    x->m_anchorbar = 1;
    x->m_anchorbeat = 1;
    x->m_clock = clock_new_withscheduler(x, as_method(itm_regularpass), x->m_scheduler);
    x->m_permclock = clock_new_withscheduler(x, as_method(itm_permanentpass), x->m_scheduler);
    x->tempo = x->m_lasttempo = 120.0;
    x->m_numerator = x->m_denominator = 4;
    x->m_maxtasks = 300;
    x->m_hostsync = hostsync_new(x);
    x->m_eventlists = hashtab_new(0);
    if (sourcename && sourcename != sym_empty) {
        x->m_source = itm_clocksource_getnamed(sourcename, 1);
        x->clocksource = sourcename;
    }
    // Reached when no source was named, and also when a named one could not be made.
    if (!x->m_source) {
        x->m_source = default_source;
        x->clocksource = sym_internal;
    }
    // Everything is checked before the first use: itm_updatefactors calls through m_source without
    // a test, and a keeper that fails here has not yet entered the table.
    if (!x->m_regular || !x->m_permanent || !x->m_clock || !x->m_permclock || !x->m_hostsync ||
        !x->m_eventlists || !x->m_source) {
        object_free(x);
        return nullptr;
    }
    itm_updatefactors(x);
    join_table(x);
    object_register_unique(sym_nobox, symbol_unique(), x);
    attach_source(x, x->m_source);
    return x;
}

t_itm *itm_getglobal(void) noexcept
{
    return global_keeper;
}

t_itm *itm_getnamed(t_symbol *name, t_scheduler *s, t_symbol *sourcename,
                    int32_t create) noexcept
{
    if (!keeper_table) return nullptr;
    // Without a usable keeper name the source's name serves instead, so objects that share a
    // default source also share a keeper. With neither, the name is "internal", the global
    // keeper's.
    if (!name || name == sym_empty || name == sym_default_brackets) {
        name = (sourcename && sourcename != sym_empty && sourcename != sym_default_brackets)
                   ? sourcename
                   : sym_internal;
    }
    if (!s) s = scheduler_global();
    t_object *first = nullptr;
    if (hashtab_lookup(keeper_table, name, &first) == ZOL_ERR_NONE && first) {
        auto *head = reinterpret_cast<t_itm *>(first);
        // The table holds one keeper per name, so one for another scheduler is searched for among
        // its peers. An existing keeper is returned with the source it has; sourcename matters
        // only when one is created.
        if (head->m_scheduler == s) return head;
        t_atom_long n = head->m_peers ? linklist_getsize(head->m_peers) : 0;
        for (t_atom_long i = 0; i < n; ++i) {
            auto *peer = static_cast<t_itm *>(linklist_getindex(head->m_peers, i));
            if (peer && peer->m_scheduler == s) return peer;
        }
    }
    return create ? itm_new(name, s, sourcename) : nullptr;
}

t_itm *itm_getfromarg(t_object *o, t_symbol *name) noexcept
{
    t_scheduler *s = nullptr;
    t_symbol *sourcename = nullptr;
    if (o && !object_isnogood(o)) {
        // The object's own scheduler is used only if its owner holds a plug-in interface whose
        // "plugcontext" is 1. In all other cases s stays null, which itm_getnamed reads as the
        // global scheduler.
        t_scheduler *own = scheduler_fromobject(o);
        t_object *owner = own ? own->owner : nullptr;
        t_object *plugin = nullptr;
        if (owner && !object_isnogood(owner) &&
            object_obex_lookup(owner, gensym("##pluginterface##"), &plugin) == ZOL_ERR_NONE &&
            plugin && object_attr_getlong(plugin, gensym("plugcontext")) == 1)
            s = own;
        t_object *patcher = nullptr;
        t_symbol *stored = nullptr;
        if (object_obex_lookup(o, gensym("#P"), &patcher) == ZOL_ERR_NONE && patcher &&
            object_obex_lookupsym(patcher, gensym("##defaultclocksourcename##"), &stored) ==
                ZOL_ERR_NONE)
            sourcename = stored;
    }
    return itm_getnamed(name, s, sourcename, 1);
}

void itm_reference(t_itm *x) noexcept
{
    if (x) refcount_add(x, 1);
}

void itm_dereference(t_itm *x) noexcept
{
    // Only the step to exactly zero frees, so each dereference must match an earlier
    // itm_reference.
    if (x && refcount_add(x, -1) == 0) object_free(x);
}

t_symbol *itm_getname(t_itm *x) noexcept
{
    return x ? x->m_name : nullptr;
}

double itm_getticks(t_itm *x) noexcept
{
    if (!x) return 0.0;
    double context = itm_getcontextticks(x);
    if (context != 0.0) return context;
    double ticks = 0.0;
    x->m_source->getticks(x->m_source, x, &ticks);
    return ticks;
}

double itm_gettime(t_itm *) noexcept
{
    return itm_now();
}

int32_t itm_getstate(t_itm *x) noexcept
{
    return x ? x->m_source->getstate(x->m_source, x) : 0;
}

double itm_gettempo(t_itm *x) noexcept
{
    if (!x) return 120.0;
    double t = 0.0;
    x->m_source->gettempo(x->m_source, x, &t);
    return positive_tempo(t);
}

double itm_getsr(t_itm *x) noexcept
{
    double sr = 0.0;
    if (x) x->m_source->getsr(x->m_source, x, &sr);
    return sr > 0.0 ? sr : 44100.0;
}

void itm_gettimesignature(t_itm *x, int32_t *numerator, int32_t *denominator) noexcept
{
    if (!x || !numerator || !denominator) return;
    // The source answers, not m_numerator and m_denominator, so a named source may report a
    // signature the keeper has not yet been notified of.
    x->m_source->gettimesignature(x->m_source, x, numerator, denominator);
}

void itm_settimesignature(t_itm *x, int32_t numerator, int32_t denominator) noexcept
{
    if (x) itm_timesignaturechange(x, numerator, denominator, -1.0, -1);
}

void itm_sync(t_itm *x) noexcept
{
    if (!x) return;
    x->m_syncticks = itm_getticks(x);
    x->m_synctime = itm_now();
}

// Works only with the internal source. A named source decides its own transport state and reports
// it through itm_notify.
void itm_pause(t_itm *x) noexcept
{
    if (itm_isinternal(x)) transport_stop(x);
}

void itm_resume(t_itm *x) noexcept
{
    if (itm_isinternal(x)) transport_start(x, false);
}

t_itm_clocksource *itm_clocksource_getnamed(t_symbol *name, int32_t create) noexcept
{
    if (!source_table || !name) return nullptr;
    t_object *found = nullptr;
    if (hashtab_lookup(source_table, name, &found) == ZOL_ERR_NONE && found)
        return reinterpret_cast<t_itm_clocksource *>(found);
    return create ? make_source(name, false) : nullptr;
}

void itm_getclocksources(t_atom_long *count, t_symbol ***names) noexcept
{
    if (!count || !names) return;
    *count = 0;
    *names = nullptr;
    if (source_table) hashtab_getkeys(source_table, count, names);
}

void itm_initclass(void) noexcept
{
    if (itm_class) return;
    sym_internal = gensym("internal");
    sym_default = gensym("default");
    sym_default_brackets = gensym("<default>");
    sym_nobox = gensym("nobox");
    sym_tempo = gensym("tempo");
    sym_empty = gensym("");
    // Has to be set before the first keeper is made, because itm_updatefactors divides by the
    // resolution.
    itm_setresolution(480.0);
    itmclock_initclass();
    time_initclass();

    t_class *c = class_new("itm", nullptr, as_method(itm_free), sizeof(t_itm), nullptr, 0);
    class_addmethod(c, as_method(itm_notify), "notify", ZOL_ARG_CANT, 0);
    class_addattr(c, attribute_new("sr", gensym("float64"), 0, as_method(sr_get),
                                   as_method(sr_set)));
    class_addattr(c, attr_offset_new("tempo", gensym("float64"), 0, as_method(tempo_get),
                                     as_method(tempo_set), offsetof(t_itm, tempo)));
    class_addattr(c, attr_offset_new("clocksource", gensym("symbol"), 0, nullptr,
                                     as_method(clocksource_set), offsetof(t_itm, clocksource)));
    class_addattr(c, attr_offset_new("resetbarcount", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_itm, resetbarcount)));
    class_addattr(c, attribute_new("externalsync", gensym("char"), 0x202,
                                   as_method(externalsync_get), nullptr));
    class_register(sym_nobox, c);
    itm_class = c;

    source_class = class_new("itm_clocksource", nullptr, nullptr, sizeof(t_itm_clocksource),
                             nullptr, 0);
    keeper_table = hashtab_new(0);
    source_table = hashtab_new(0);
    hashtab_flags(keeper_table, 1);
    hashtab_flags(source_table, 1);  // sources live for the process
    // The order matters here: make_source needs the source class and table, and the global keeper,
    // made without a source name, falls back on default_source and fails if that is null.
    default_source = make_source(sym_internal, true);
    global_keeper = itm_new(sym_internal, nullptr, nullptr);
    itm_reference(global_keeper);
    itm_reference(global_keeper);  // never freed
    // The record is published through the symbol's s_thing and belongs to the global keeper, so it
    // stays valid only as long as that keeper lives.
    if (global_keeper)
        gensym("##plugsync_host##")->s_thing = static_cast<t_object *>(global_keeper->m_hostsync);
}

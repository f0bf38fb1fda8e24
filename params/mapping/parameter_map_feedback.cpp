// SPDX-License-Identifier: GPL-3.0-or-later
/* MIDI feedback of mapped parameters: a parameter with a "midi" mapping sends its value back
   out on every output port that takes part in mapping, at once when something other than its
   mapping changed it, 200 ms after the last change when the mapping did (a control being
   turned is not fought). One outgoing event per parameter name, owned by the store; its clock
   runs on the top patcher's scheduler. Any thread: the event's fields are behind its lock. */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "kernel/object/classes/method_cast.h"
#include "params/mapping/parameter_map_internal.h"
#include "params/mapping/parameter_map_store.h"
#include "params/param_api_internal.h"
#include "zol_clock.h"
#include "zol_eventcontext.h"
#include "zol_sysmem.h"
#include "zol_sysmidi.h"

namespace {
namespace parameter_map_feedback_local {

// Turns a parameter's current value back into the MIDI message its mapping names.
// parameter_map_sendfeedback copies the mapping under the store's read lock, puts the copy in the
// parameter's outgoing event and sets the event's clock without delay; parameter_map_echo fills
// the same event from an incoming packet and sets the clock with a delay. When the clock fires,
// outgoing_task has parameter_map_buildmidi read the value and write the bytes, then offers them
// to the ports. The event's lock is not recursive: code holding it must not call another function
// here that takes it.
struct Outgoing {
    t_object ob;
    t_clock *clock;
    t_parameter_mapping mapping;
    unsigned char first;
    unsigned char data1;
    unsigned char data2;
    int32_t channel;
    void *port;
    int16_t portnumber;
    std::mutex *lock;
};

t_class *outgoing_class = nullptr;

t_symbol *sym(const char *s)
{
    return gensym(s);
}

// Asked at every value change, from any thread.
t_symbol *feedback_midi_type()
{
    // The static is set up once even when several threads come first. A symbol is unique for its
    // text, so callers compare source types by pointer.
    static t_symbol *const midi = gensym("midi");
    return midi;
}

int32_t count_port(t_sysmidi_port *port, void *data) noexcept
{
    // The same mapping and marked tests as in send_fn, so nothing is scheduled when no port could
    // pass them. send_fn also needs a driver.
    if (port && port->mapping && !port->marked) ++*static_cast<int32_t *>(data);
    return 0;
}

void count_fn(t_sysmidi_port *port, void *data) noexcept
{
    count_port(port, data);
}

bool outputs_enabled()
{
    int32_t n = 0;
    sysmidi_iterate(count_fn, &n, 0);
    return n > 0;
}

// Six bytes hold the two three-byte messages a 14-bit controller needs; every other kind uses the
// first three.
struct Sending {
    unsigned char bytes[6];
    int32_t count;
    int32_t channel;
};

void send_fn(t_sysmidi_port *port, void *data) noexcept
{
    auto *s = static_cast<Sending *>(data);
    if (!port || !port->mapping || port->marked || !port->driver) return;
    // Stored channels count on across ports. With a port offset of 16, channel 18 becomes 2, and
    // status 176 goes out as 178.
    const int32_t channel = s->channel - port->offset;
    // The port's sixteen channels don't hold this one: not for this port.
    if (channel < 0 || channel > 15) return;
    auto *driver = reinterpret_cast<t_sysmidi_driverheader *>(port->driver);
    if (!driver->send) return;
    for (int32_t i = 0; i < s->count; ++i)
        driver->send(port->driver, port, 3, s->bytes[i * 3] | channel, s->bytes[i * 3 + 1],
                     s->bytes[i * 3 + 2]);
}

void outgoing_task(Outgoing *x) noexcept
{
    Sending s{};
    // parameter_map_buildmidi takes the event's lock itself, so it must run before the lock is
    // taken below. It reads the value now, so the message carries the value at firing time, not at
    // scheduling time.
    s.count = parameter_map_buildmidi(&x->ob, s.bytes);
    {
        std::scoped_lock g(*x->lock);
        s.channel = x->channel;
    }
    if (s.count > 0) sysmidi_iterate(send_fn, &s, 0);
}

void outgoing_free(Outgoing *x) noexcept
{
    // The clock goes first because its task locks the mutex deleted below. Either may be null when
    // parameter_map_outgoing gave up on a half-made event.
    if (x->clock) object_free(x->clock);
    x->clock = nullptr;
    delete x->lock;
    x->lock = nullptr;
}

t_class *outgoing_class_get()
{
    if (outgoing_class) return outgoing_class;
    t_class *c = class_new("parameter_map_midievent_outgoing", nullptr, as_method(outgoing_free),
                           sizeof(Outgoing), nullptr, 0, 0);
    if (!c) return nullptr;
    class_register(sym("nobox"), c);
    outgoing_class = c;
    return c;
}

Outgoing *as_outgoing(t_object *o)
{
    return o && outgoing_class && object_class(o) == outgoing_class
               ? reinterpret_cast<Outgoing *>(o)
               : nullptr;
}

// Splits a source name into message fields: "7.ctrl.2.chan.midi" gives channel 2, status 176 and
// controller 7. A note gets velocity 64, as no packet has supplied one. With a mapping of another
// type the bytes stay 0 and the channel is left as it was.
void bytes_from_name(Outgoing *x, const t_parameter_mapping *m)
{
    x->first = x->data1 = x->data2 = 0;
    if (!m || m->srctype != feedback_midi_type() || !m->srcname) return;
    long number = 0, channel = 0;
    char kind[32] = {0};
    // Made without a packet, the event takes the channel its source name carries.
    if (std::sscanf(m->srcname->s_name, "%ld.%31[^.].%ld.chan", &number, kind, &channel) == 3) {
        x->channel = static_cast<int32_t>(channel);
        if (!std::strcmp(kind, "ctrl") || !std::strcmp(kind, "ctrl14")) {
            x->first = 176;
            x->data1 = static_cast<unsigned char>(number & 127);
        } else if (!std::strcmp(kind, "note")) {
            x->first = 144;
            x->data1 = static_cast<unsigned char>(number & 127);
            x->data2 = 64;
        }
    } else if (std::sscanf(m->srcname->s_name, "bend.%ld.chan", &channel) == 1) {
        x->channel = static_cast<int32_t>(channel);
        x->first = 224;
        x->data2 = 64;
    }
}

// A clock's call runs in a scheduler context naming the clock's argument.
bool in_own_task(t_object *o)
{
    // Contexts nest, so the parents are searched too: the change may be reported from deep inside
    // the clock's call.
    for (t_eventcontext *c = eventcontext_get(); c; c = c->parent)
        if (c->kind == ZOL_EVENT_SCHEDULER &&
            (c->data == o || c->value == reinterpret_cast<t_ptr_int>(o)))
            return true;
    return false;
}

}  // namespace parameter_map_feedback_local
}  // namespace

using namespace parameter_map_feedback_local;
using parameter_map_store::Store;

// Look-up and insertion happen under one hold of the feedback lock, so two threads can't make two
// events for one name. fromname counts only when the event is made here; an existing event is
// returned as it is.
t_object *parameter_map_outgoing(t_object *store, t_symbol *name, int32_t fromname) noexcept
{
    auto *x = reinterpret_cast<Store *>(store);
    if (!x || !name || !outgoing_class_get()) return nullptr;
    std::scoped_lock g(x->feedback.lock);
    auto found = x->feedback.events.find(name);
    if (found != x->feedback.events.end()) return found->second;
    auto *o = static_cast<Outgoing *>(object_alloc(outgoing_class));
    if (!o) return nullptr;
    o->lock = new (std::nothrow) std::mutex();
    o->clock = clock_new_withscheduler(o, as_method(outgoing_task),
                                       scheduler_fromobject(x->patcher));
    if (!o->lock || !o->clock) {
        object_free(o);
        return nullptr;
    }
    if (fromname) {
        // Taken while the feedback lock is held, so the order is feedback lock, then store lock.
        // The event is not in the table yet, so its fields can be written without its own lock.
        systhread_rwlock_rdlock(x->lock);
        if (t_parameter_mapping *m = parameter_map_find(&x->ob, feedback_midi_type(), name))
            bytes_from_name(o, m);
        systhread_rwlock_rdunlock(x->lock);
    }
    try {
        x->feedback.events[name] = &o->ob;
    } catch (...) {
        object_free(o);
        return nullptr;
    }
    return &o->ob;
}

void parameter_map_freefeedback(t_object *store) noexcept
{
    auto *x = reinterpret_cast<Store *>(store);
    std::scoped_lock g(x->feedback.lock);
    // The lock is kept until the table is cleared, so no look-up can find an event already freed.
    for (auto &[name, o] : x->feedback.events) object_free(o);
    x->feedback.events.clear();
}

int32_t parameter_map_buildmidi(t_object *outgoing, unsigned char *bytes) noexcept
{
    Outgoing *x = as_outgoing(outgoing);
    if (!x || !bytes) return 0;
    t_parameter_mapping m;
    unsigned char data1, data2;
    {
        std::scoped_lock g(*x->lock);
        m = x->mapping;
        data1 = x->data1;
        data2 = x->data2;
    }
    if (!m.srcname || !m.dstname) return 0;
    t_atom a;
    t_atom *av = &a;
    int32_t ac = 1;
    if (param_box_getvalue(m.patcher, m.dstname, &ac, &av, 1) != ZOL_ERR_NONE || ac < 1) return 0;
    double b = atom_getfloat(av);
    if (av != &a) sysmem_freeptr(av);
    if (!std::isfinite(b)) return 0;
    // Undoes the mapping's exponent: with scale 2, a value of 0.25 becomes 0.5. Zero is set apart
    // because it has no logarithm, and a scale of 0 is skipped because it would divide by zero.
    if (std::fabs(b) <= 2.220446049250313e-16) b = 0;
    else if (std::fabs(m.scale - 1) > 2.220446049250313e-16 && std::fabs(m.scale) > 0)
        b = std::exp(std::log(b) / m.scale);
    auto round7 = [](double v) { return static_cast<long>(std::floor(v + 0.5)); };
    const char *n = m.srcname->s_name;
    if (std::strstr(n, ".ctrl.")) {
        bytes[0] = 176;
        bytes[1] = data1;
        // 0.5 gives 63.5, which rounds up to 64.
        bytes[2] = static_cast<unsigned char>(round7(b * 127) & 127);
        return 1;
    }
    if (std::strstr(n, ".note.")) {
        // A note sends back the stored key and velocity; the value doesn't enter into the message.
        bytes[0] = 144;
        bytes[1] = data1;
        bytes[2] = data2;
        return 1;
    }
    const long v = round7(b * 16383);
    if (std::strncmp(n, "bend.", 5) == 0) {
        bytes[0] = 224;
        bytes[1] = static_cast<unsigned char>(v & 127);
        bytes[2] = static_cast<unsigned char>((v >> 7) & 127);
        return 1;
    }
    if (std::strstr(n, ".ctrl14.")) {
        long number = 0;
        // The number comes from the name, not from data1: after an echo data1 holds the low half's
        // controller, 39 for a source named "7.ctrl14.".
        if (std::sscanf(n, "%ld.", &number) != 1) return 0;
        bytes[0] = 176;
        bytes[1] = static_cast<unsigned char>(number & 127);
        bytes[2] = static_cast<unsigned char>((v >> 7) & 127);
        bytes[3] = 176;
        bytes[4] = static_cast<unsigned char>((number + 32) & 127);
        bytes[5] = static_cast<unsigned char>(v & 127);
        return 2;
    }
    return 0;
}

void parameter_map_sendfeedback(t_object *patcher, t_symbol *name) noexcept
{
    t_object *store = parameter_map_get(patcher, 0);
    if (!store) return;
    t_parameter_mapping copy{};
    parameter_map_readlock(store, 1);
    t_parameter_mapping *m = parameter_map_find(store, feedback_midi_type(), name);
    // The record belongs to the store and may change or go once the lock is released. After that,
    // m serves only as a null test.
    if (m) copy = *m;
    parameter_map_readlock(store, 0);
    // The cheap look-up first: most changed parameters have no mapping.
    if (!m || !outputs_enabled()) return;
    Outgoing *x = as_outgoing(parameter_map_outgoing(store, name, 1));
    if (!x) return;
    {
        std::scoped_lock g(*x->lock);
        // Stored before the clock is set, since with no delay the task may run at once.
        x->mapping = copy;
    }
    // A change reported during the event's own clock call must not schedule it again, or the clock
    // could keep itself going.
    if (!in_own_task(&x->ob)) clock_fdelay2(x->clock, 0, 0);
}

// Reads m and the packet without taking the store's lock, so the caller must keep both valid for
// the call. The packet's fields are copied because parameter_map_midiin holds it on its stack.
// Keys have no packet and are refused.
t_zol_err parameter_map_echo(t_object *store, t_parameter_map_event *e,
                             t_parameter_mapping *m) noexcept
{
    if (!m || !e || m->srctype != feedback_midi_type() || !e->packet || !outputs_enabled())
        return ZOL_ERR_GENERIC;
    Outgoing *x = as_outgoing(parameter_map_outgoing(store, m->dstname, 0));
    if (!x) return ZOL_ERR_GENERIC;
    clock_fdelay2(x->clock, 200, 0);
    std::scoped_lock g(*x->lock);
    x->mapping = *m;
    x->first = e->packet->kind;
    x->data1 = e->packet->data1;
    x->data2 = e->packet->data2;
    x->channel = e->packet->channel;
    x->port = e->packet->port;
    x->portnumber = e->packet->portnumber;
    return ZOL_ERR_NONE;
}

void parameter_map_parameterchanged(t_object *patcher, t_symbol *name) noexcept
{
    parameter_map_sendfeedback(patcher, name);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI input classes and the scheduler hooks that feed them. The channel hook turns each
   delivered channel message into an "input" message on the hub of its kind ("##stdin_notein##"
   and so on); the raw hook sends whole packets to "##midiin_midiin##", real-time bytes to
   "##midiin_rtin##" and system-exclusive bytes to "##midiin_sysexin##". Every input object
   listens on its class's hub and keeps what its port, number and channel let through. Channels
   arrive 1-based and include the channel offset of the port they came from: an object bound to
   a port compares them, reduced by that offset, with its own channel's place within 16
   (((channel - 1) & 15) + 1); an object without a port compares them with its channel as typed,
   so 17 is channel 1 of the port at offset 16. The hooks run on the scheduler's thread; the
   hubs deliver on each object's own scheduler. */
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/sched_midi_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/objects/midi/midi_classes_internal.h"
#include "patcher/objects/midi/midiport_internal.h"
#include "patcher/objects/midi/sysmidi_ports_internal.h"
#include "zol_eventcontext.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {

enum Kind { NOTE, POLY, CTL, BEND, TOUCH, PGM, MIDIIN, SYSEX, RT, KINDS };

struct Info {
    const char *name;
    const char *hub;
    const char *left;     /* outlet assists */
    const char *middle;
    t_class *c;
    t_through *shared;    /* the class's hub, kept for the process */
};

Info infos[KINDS] = {
    {"notein", "##stdin_notein##", " Pitch", " Velocity", nullptr, nullptr},
    {"polyin", "##stdin_polyin##", " Key Pressure", " Key Number", nullptr, nullptr},
    {"ctlin", "##stdin_ctlin##", " Controller Value", " Controller Number", nullptr, nullptr},
    {"bendin", "##stdin_bendin##", " Pitch Bend Amount", nullptr, nullptr, nullptr},
    {"touchin", "##stdin_touchin##", " After Touch", nullptr, nullptr, nullptr},
    {"pgmin", "##stdin_pgmin##", " Program Change", nullptr, nullptr, nullptr},
    {"midiin", "##midiin_midiin##", " Raw MIDI Messages", nullptr, nullptr, nullptr},
    {"sysexin", "##midiin_sysexin##", " System-Exclusive Messages", nullptr, nullptr, nullptr},
    {"rtin", "##midiin_rtin##", " Incoming MIDI Clock Messages", nullptr, nullptr, nullptr},
};

typedef struct midiinput {
    t_object ob;
    t_midiport mp;
    t_outlet *left;
    t_outlet *middle;   /* or null */
    t_outlet *chan;     /* or null */
    char numbertomiddle;
    int32_t fixed;      /* key or controller to listen to; -1 any */
    int32_t kind;
} t_midiinput;

int32_t making = NOTE;  // the class whose constructor runs; main thread

bool is_raw(int32_t kind)
{
    return kind >= MIDIIN;
}

int32_t fixed_number(t_atom_long n, int32_t count)
{
    if (count == 0) return -1;
    if (n == 128) return 0;
    return n >= 0 && n <= 127 ? static_cast<int32_t>(n) : -1;
}

void *make_input(int32_t portid, t_atom_long first, t_atom_long second, int32_t count,
                 int32_t letter, int32_t found) noexcept
{
    int32_t kind = making;
    auto *x = static_cast<t_midiinput *>(object_alloc(infos[kind].c));
    if (!x) return nullptr;
    x->kind = kind;
    x->fixed = -1;
    t_atom_long channel = count >= 1 ? first : 0;
    if (kind == CTL || (kind == POLY && !found)) {
        x->fixed = fixed_number(first, count);
        channel = count >= 2 ? second : 0;
    }
    x->numbertomiddle = kind == POLY || kind == CTL;
    midiobject_initport(&x->ob, portid, channel, letter, found, 1, is_raw(kind),
                        gensym(infos[kind].hub));
    if (!is_raw(kind) && (x->mp.channel <= 0 || x->mp.channel > sysmidi_maxinchannel()))
        x->chan = intout(x);
    if (kind == NOTE || (x->numbertomiddle && x->fixed < 0)) x->middle = intout(x);
    x->left = intout(x);
    return x;
}

void *input_new(t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    for (int32_t kind = 0; kind < KINDS; ++kind) {
        if (s == gensym(infos[kind].name)) making = kind;
    }
    return midiobject_new(s, ac, av, make_input, 1);
}

void input_free(t_midiinput *x) noexcept
{
    midiobject_free(&x->ob);
}

bool channel_matches(t_midiinput *x, t_atom_long c)
{
    t_atom_long own = x->mp.channel;
    return x->mp.port ? c == ((own - 1) & 15) + 1 : c == own;
}

// Steps shared by both channel inputs: false when the message is not for this object; reduces c
// by the offset of the object's port.
bool accept(t_midiinput *x, t_sysmidi_port *from, t_atom_long *c)
{
    if (!x->mp.enabled) return false;
    midiobject_plugport(&x->ob);
    if (x->mp.port) {
        if (from != x->mp.port) return false;
        *c -= x->mp.port->offset;
    }
    return true;
}

// notein, polyin, ctlin: outlets fire right to left.
void midiin_input2(t_midiinput *x, t_sysmidi_port *from, t_atom_long a, t_atom_long b,
                 t_atom_long c)
{
    if (!accept(x, from, &c)) return;
    if (x->fixed >= 0) {
        if (a != x->fixed) return;
        if (x->chan) outlet_int(x->chan, c);
        else if (!channel_matches(x, c)) return;
        outlet_int(x->left, b);
        return;
    }
    if (!x->mp.port && (x->mp.alldevices != 1 || x->mp.raw)) return;
    if (x->chan) outlet_int(x->chan, c);
    else if (!channel_matches(x, c)) return;
    if (x->middle) outlet_int(x->middle, x->numbertomiddle ? a : b);
    outlet_int(x->left, x->numbertomiddle ? b : a);
}

// bendin, touchin, pgmin.
void midiin_input1(t_midiinput *x, t_sysmidi_port *from, t_atom_long v, t_atom_long c)
{
    if (!accept(x, from, &c)) return;
    if (x->chan) outlet_int(x->chan, c);
    else if (!channel_matches(x, c)) return;
    outlet_int(x->left, x->kind == PGM ? v + 1 : v);
}

void midiin_rawinput(t_midiinput *x, t_sysmidi_port *from, const unsigned char *bytes,
               t_atom_long length)
{
    if (!x->mp.enabled) return;
    midiobject_plugport(&x->ob);
    if (!x->mp.port || from != x->mp.port || !bytes) return;
    for (t_atom_long i = 0; i < length; ++i) outlet_int(x->left, bytes[i]);
}

void *input_message(t_midiinput *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 3) return nullptr;
    auto *from = atom_gettype(av) == atomtype_obj ? static_cast<t_sysmidi_port *>(atom_getobj(av))
                                                   : nullptr;
    eventcontext_begin(7, 0, 0, &x->ob);
    if (is_raw(x->kind)) {
        auto *bytes = atom_gettype(av + 1) == atomtype_obj
                          ? static_cast<const unsigned char *>(atom_getobj(av + 1))
                          : nullptr;
        midiin_rawinput(x, from, bytes, atom_getlong(av + 2));
    } else if (ac == 3) {
        midiin_input1(x, from, atom_getlong(av + 1), atom_getlong(av + 2));
    } else {
        midiin_input2(x, from, atom_getlong(av + 1), atom_getlong(av + 2), atom_getlong(av + 3));
    }
    eventcontext_end();
    return nullptr;
}

void *input_assist(t_midiinput *x, void *, t_atom_long io, t_atom_long index,
                   char *text) noexcept
{
    if (!text) return nullptr;
    const Info &info = infos[x->kind];
    const char *said = " port Message Sets MIDI Input Port/Device";
    if (io == ZOL_ASSIST_OUTLET) {
        int32_t outlets = outlet_count(&x->ob);
        if (index == 0) said = info.left;
        else if (x->chan && index == outlets - 1) said = " MIDI Channel";
        else said = info.middle ? info.middle : " MIDI Channel";
    }
    std::strncpy(text, said, 511);
    text[511] = 0;
    return nullptr;
}

// Sets "ctlin"'s controller: the number itself, -1 for any; the outlets stay as made.
void *ctlin_set(t_midiinput *x, t_atom_long n) noexcept
{
    x->fixed = static_cast<int32_t>(n);
    return nullptr;
}

void deliver(int32_t kind, t_scheduler *s, t_sysmidi_port *port, const t_atom_long *values,
             int32_t count)
{
    t_through *hub = infos[kind].shared;
    if (!hub) return;
    t_atom atoms[4];
    atom_setobj(atoms, port);
    for (int32_t i = 0; i < count; ++i) atom_setlong(atoms + 1 + i, values[i]);
    through_sendmessage(hub, s, nullptr, 0, gensym("input"), count + 1, atoms);
}

void midi_channelhook(t_scheduler *s, t_sysmidi_current *status, t_sysmidi_port *port,
                  unsigned char *data) noexcept
{
    if (!port || !data) return;
    int32_t available = status->data ? status->length - static_cast<int32_t>(data - status->data)
                                     : 0;
    t_atom_long channel = status->channel + 1;
    auto byte = [&](int32_t i) -> t_atom_long { return i < available ? data[i] & 0x7F : 0; };
    // Ports taking part in mapping hand their channel messages to the parameter mappings.
    if (port->mapping && available >= 2)
        if (auto map_midiin = jpatcher_getparamhooks()->map_midiin)
            map_midiin(status->kind, static_cast<int32_t>(byte(0)), static_cast<int32_t>(byte(1)),
                       status->channel, port, port->abbrev);
    switch (status->kind) {
    case 0: {
        t_atom_long v[] = {byte(0), 0, channel};
        if (available >= 1) deliver(NOTE, s, port, v, 3);
        break;
    }
    case 1: case 2: case 3: {
        const int32_t kinds[] = {NOTE, POLY, CTL};
        t_atom_long v[] = {byte(0), byte(1), channel};
        if (available >= 2) deliver(kinds[status->kind - 1], s, port, v, 3);
        break;
    }
    case 4: case 5: {
        t_atom_long v[] = {byte(0), channel};
        if (available >= 1) deliver(status->kind == 4 ? PGM : TOUCH, s, port, v, 2);
        break;
    }
    case 6: {
        t_atom_long v[] = {byte(1), channel};
        if (available >= 2) deliver(BEND, s, port, v, 2);
        break;
    }
    default:
        break;  // system messages reach only the raw objects
    }
}

void free_copy(void *copy) noexcept
{
    sysmem_freeptr(copy);
}

void midi_rawhook(int32_t kind, t_scheduler *s, t_sysmidi_current *, t_sysmidi_port *port,
              unsigned char *bytes, int32_t length) noexcept
{
    int32_t to = kind == SCHED_MIDI_REALTIME ? RT : kind == SCHED_MIDI_SYSEX ? SYSEX : MIDIIN;
    t_through *hub = infos[to].shared;
    if (!hub || !bytes || length <= 0) return;
    auto *copy = reinterpret_cast<unsigned char *>(sysmem_newptr(length));
    if (!copy) return;
    std::memcpy(copy, bytes, static_cast<size_t>(length));
    t_atom atoms[3];
    atom_setobj(atoms, port);
    atom_setobj(atoms + 1, copy);
    atom_setlong(atoms + 2, length);
    through_send(hub, s, nullptr, 0, gensym("input"), 3, atoms, as_method(free_copy), copy);
}

}  // namespace

void midiin_setup(const char *name) noexcept
{
    int32_t kind = 0;
    while (kind < KINDS && std::strcmp(infos[kind].name, name) != 0) ++kind;
    if (kind == KINDS || infos[kind].c) return;
    t_class *c = class_new(name, as_method(input_new), as_method(input_free),
                           sizeof(t_midiinput), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(input_message), "input", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(input_assist), "assist", ZOL_ARG_CANT, 0);
    if (kind == CTL) class_addmethod(c, as_method(ctlin_set), "set", ZOL_ARG_LONG, 0);
    midiport_addmethods(c);
    class_register(gensym("box"), c);
    infos[kind].c = c;
    infos[kind].shared = through_new(gensym(infos[kind].hub));
    if (kind == MIDIIN) sched_setmidirawhook(midi_rawhook);
}

void midiin_installhooks(void) noexcept
{
    sched_setmidiparsedhook(midi_channelhook);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI output classes: each channel-message class turns the integer in its left inlet into
   one message of its kind, with a second value and a channel set through its other (cold)
   inlets, and hands the bytes to its port's driver; "midiout" sends raw bytes one at a time.
   Values are clamped to 0..127. An object with no port chosen follows its channel: channels 17
   to 32 go to the port at channel offset 16, and so on. Drivers take sends from any thread. */
#include <cstring>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/midi/midi_classes_internal.h"
#include "patcher/objects/midi/midiport_internal.h"
#include "patcher/objects/midi/sysmidi_ports_internal.h"
#include "patcher/objects/midi/sysmidi_registry_internal.h"
#include "zol_inout.h"

namespace {

// Turns numbers into MIDI bytes for an output port. The constructor, told its class through a
// global, reads the arguments, binds a port and computes the status byte; the cold inlets then
// only store the second value or change the channel, and the left inlet sends. Both send paths do
// nothing when the object is disabled, and call midiobject_plugport before they read the port.
// Each class constant here is a row of midiout_infos, and an object's kind selects its row later.
enum OutKind { OUT_NOTE, OUT_POLY, OUT_CTL, OUT_BEND, OUT_TOUCH, OUT_PGM, OUT_RAW, OUT_KINDS };

struct MidioutInfo {
    const char *name;
    int32_t base;       /* status base */
    int32_t bytes;
    int32_t order;      /* 1: the second value is the first data byte */
    const char *left;   /* inlet assists, left to right */
    const char *second; /* the second value's inlet, or null */
    t_class *c;
};

// Rows must stay in OutKind order, because a row's index is used as the kind. A null last field
// marks a class not yet registered.
MidioutInfo midiout_infos[OUT_KINDS] = {
    {"noteout", 0x90, 3, 0, " Pitch", " Velocity (0 for Note-off)", nullptr},
    {"polyout", 0xA0, 3, 1, " Key Pressure", " Key Number", nullptr},
    {"ctlout", 0xB0, 3, 1, " Controller Value", " Controller Number", nullptr},
    {"bendout", 0xE0, 3, 1, " Pitch Bend Amount", nullptr, nullptr},
    {"touchout", 0xD0, 2, 0, " After Touch", nullptr, nullptr},
    {"pgmout", 0xC0, 2, 0, " Program Change", nullptr, nullptr},
    {"midiout", 0, 1, 0, " Raw MIDI Messages", nullptr, nullptr},
};

typedef struct midioutput {
    t_object ob;
    // Kept directly behind ob, as in the input objects: the midiobject_ calls receive only the
    // t_object and no pointer to this record.
    t_midiport mp;
    int16_t status;
    int16_t second;      /* 0..127: the data byte that is not the main value */
    unsigned char base;
    unsigned char bytes;
    unsigned char order;
    int32_t kind;
} t_midioutput;

// make_output has no parameter for the class, so output_new leaves the kind here just before it
// calls midiobject_new.
int32_t midiout_making = OUT_NOTE;  // the class whose constructor runs; main thread

t_atom_long clamp(t_atom_long v)
{
    return v > 127 ? 127 : v < 0 ? 0 : v;
}

bool follows_channel(t_midioutput *x)
{
    return !x->mp.portnumber && !x->mp.plug && !x->mp.matchport && x->mp.alldevices == -1;
}

// Limits the channel to 1..highest, then splits it: the low four bits of channel - 1 go into the
// status and the rest is the port offset. Where that many channels exist, 18 on bendout gives
// status 0xE1 and the port at offset 16.
void midiout_set_channel(t_midioutput *x, t_atom_long channel)
{
    t_atom_long highest = sysmidi_maxoutchannel();
    if (channel < 2) channel = 1;
    if (channel >= highest) channel = highest;
    x->mp.channel = static_cast<int16_t>(channel);
    x->status = static_cast<int16_t>(((channel - 1) & 15) + x->base);
    if (follows_channel(x))
        x->mp.port = sysmidi_portbyoffset(static_cast<int32_t>((channel - 1) & ~15), 0);
}

void *make_output(int32_t portid, t_atom_long first, t_atom_long second, int32_t count,
                  int32_t letter, int32_t found) noexcept
{
    int32_t kind = midiout_making;
    const MidioutInfo &info = midiout_infos[kind];
    auto *x = static_cast<t_midioutput *>(object_alloc(info.c));
    if (!x) return nullptr;
    x->kind = kind;
    x->base = static_cast<unsigned char>(info.base);
    x->bytes = static_cast<unsigned char>(info.bytes);
    x->order = static_cast<unsigned char>(info.order);
    t_atom_long channel = count >= 1 ? first : 0;
    if (kind == OUT_POLY || kind == OUT_CTL) {
        // For these two classes the first argument is the key or controller and the channel comes
        // second; a ctlout with no arguments gets controller 1.
        x->second = static_cast<int16_t>(clamp(first));
        if (kind == OUT_CTL && count == 0) x->second = 1;
        channel = count >= 2 ? second : 0;
    }
    midiobject_initport(&x->ob, portid, channel, letter, found, 0, kind == OUT_RAW, nullptr);
    if (kind == OUT_RAW) return x;
    // Must follow midiobject_initport, which is given the channel and port choice that this call
    // reads back from mp.
    midiout_set_channel(x, x->mp.channel);
    // Inlets are made from right to left. With no second value, in1 is the channel inlet, and
    // output_in1 makes the same choice.
    intin(x, info.second ? 2 : 1);
    if (info.second) intin(x, 1);
    return x;
}

void *output_new(t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    for (int32_t kind = 0; kind < OUT_KINDS; ++kind) {
        if (s == gensym(midiout_infos[kind].name)) midiout_making = kind;
    }
    return midiobject_new(s, ac, av, make_output, 0);
}

void output_free(t_midioutput *x) noexcept
{
    midiobject_free(&x->ob);
}

void midiout_send(t_midioutput *x, t_atom_long v)
{
    if (!x->mp.enabled) return;
    midiobject_plugport(&x->ob);
    v = clamp(v);
    // The lookup by offset may have found no port earlier, so it is tried again at each send until
    // one turns up.
    if (!x->mp.port && follows_channel(x)) midiout_set_channel(x, x->mp.channel);
    if (!x->mp.port) return;
    // The kind's order decides which value goes first: ctlout with controller 7 and input 100 on
    // channel 1 sends 0xB0, 7, 100; noteout with pitch 60 and velocity 100 sends 0x90, 60, 100.
    if (x->order) sysmidi_sendbytes(x->mp.port, x->bytes, x->status, x->second,
                                    static_cast<int32_t>(v));
    else sysmidi_sendbytes(x->mp.port, x->bytes, x->status, static_cast<int32_t>(v), x->second);
}

void *output_int(t_midioutput *x, t_atom_long v) noexcept
{
    // Programs are counted from 1 here, so 1 sends byte 0. The subtraction comes before the clamp,
    // so 128 still reaches 127 and 0 is held at 0.
    midiout_send(x, x->kind == OUT_PGM ? v - 1 : v);
    return nullptr;
}

void *output_float(t_midioutput *x, double f) noexcept
{
    midiout_send(x, truncate_to_long(f));
    return nullptr;
}

// The velocity, key or controller inlet; for the classes without one, the channel.
void *output_in1(t_midioutput *x, t_atom_long v) noexcept
{
    if (midiout_infos[x->kind].second) x->second = static_cast<int16_t>(clamp(v));
    else midiout_set_channel(x, v);
    return nullptr;
}

void *output_in2(t_midioutput *x, t_atom_long v) noexcept
{
    midiout_set_channel(x, v);
    return nullptr;
}

void *output_assist(t_midioutput *x, void *, t_atom_long io, t_atom_long index,
                    char *text) noexcept
{
    if (!text || io != ZOL_ASSIST_INLET) return nullptr;
    const MidioutInfo &info = midiout_infos[x->kind];
    const char *said = index == 0 ? info.left
                       : index == 1 && info.second ? info.second
                                                   : " MIDI Channel";
    std::strncpy(text, said, 511);
    text[511] = 0;
    return nullptr;
}

// Unlike midiout_send, this passes the value on unclamped, since status bytes lie above 127, and
// does not look for a port by channel.
void send_byte(t_midioutput *x, t_atom_long v)
{
    if (!x->mp.enabled) return;
    midiobject_plugport(&x->ob);
    if (x->mp.port) sysmidi_sendbytes(x->mp.port, 1, static_cast<int32_t>(v), 0, 0);
}

void *midiout_int(t_midioutput *x, t_atom_long v) noexcept
{
    send_byte(x, v);
    return nullptr;
}

void *midiout_float(t_midioutput *x, double f) noexcept
{
    send_byte(x, truncate_to_long(f));
    return nullptr;
}

void *midiout_list(t_midioutput *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    for (int32_t i = 0; i < ac; ++i) {
        // Atoms that are not integers, floats included, are skipped, and the rest still go out in
        // order.
        if (atom_gettype(av + i) == atomtype_long) send_byte(x, atom_getlong(av + i));
    }
    return nullptr;
}

void *midiout_info(t_midioutput *) noexcept
{
    t_linklist *drivers = sysmidi_driverlist();
    if (drivers && linklist_getsize(drivers) > 0) sysmidi_listports();
    return nullptr;
}

}  // namespace

void midiout_setup(const char *name) noexcept
{
    int32_t kind = 0;
    while (kind < OUT_KINDS && std::strcmp(midiout_infos[kind].name, name) != 0) ++kind;
    if (kind == OUT_KINDS || midiout_infos[kind].c) return;
    t_class *c = class_new(name, as_method(output_new), as_method(output_free),
                           sizeof(t_midioutput), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    // Raw output has no in1 or in2, matching make_output, which returns before making those
    // inlets.
    if (kind == OUT_RAW) {
        class_addmethod(c, as_method(midiout_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(c, as_method(midiout_float), "float", ZOL_ARG_FLOAT, 0);
        class_addmethod(c, as_method(midiout_list), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(c, as_method(midiout_info), "info", 0);
    } else {
        class_addmethod(c, as_method(output_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(c, as_method(output_float), "float", ZOL_ARG_FLOAT, 0);
        class_addmethod(c, as_method(output_in1), "in1", ZOL_ARG_LONG, 0);
        class_addmethod(c, as_method(output_in2), "in2", ZOL_ARG_LONG, 0);
    }
    class_addmethod(c, as_method(output_assist), "assist", ZOL_ARG_CANT, 0);
    midiport_addmethods(c);
    class_register(gensym("box"), c);
    midiout_infos[kind].c = c;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* "midiparse": MIDI bytes as integers in, the parts of each complete channel message out, one
   outlet per kind, with the channel before the values and the whole message as "midievent" on
   the rightmost outlet. A status byte stays in effect (running status) until the next; system
   and real-time bytes become the running status too, so the data bytes after them are
   dropped. "hires" chooses pitch bend as its top 7 bits, a float from -1 to 1, or a 14-bit
   number from -8192. */
#include <cstdio>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/midi/midi_classes_internal.h"
#include "zol_attr.h"
#include "zol_inout.h"

namespace {

enum {
    PARSE_NOTES,
    PARSE_POLY,
    PARSE_CONTROL,
    PARSE_PROGRAM,
    PARSE_TOUCH,
    PARSE_BEND,
    PARSE_CHANNEL,
    PARSE_EVENT,
    PARSE_OUTLETS
};

typedef struct midiparse {
    t_object ob;
    t_outlet *out[PARSE_OUTLETS];
    int32_t status;   /* running status; -1 none */
    int32_t pending;  /* first data byte of a two-byte message; -1 none */
    int32_t hires;    /* 0 off, 1 float, 2 14-bit */
} t_midiparse;

t_class *parse_class = nullptr;

void *parse_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_midiparse *>(object_alloc(parse_class));
    if (!x) return nullptr;
    for (int32_t i = PARSE_OUTLETS - 1; i >= 0; --i) x->out[i] = outlet_new(x, nullptr);
    x->status = -1;
    x->pending = -1;
    attr_args_process(x, static_cast<int16_t>(ac), av);
    return x;
}

void event(t_midiparse *x, int32_t count, t_atom_long a, t_atom_long b, t_atom_long c)
{
    t_atom atoms[3];
    atom_setlong(atoms, a);
    atom_setlong(atoms + 1, b);
    atom_setlong(atoms + 2, c);
    outlet_anything(x->out[PARSE_EVENT], gensym("midievent"), count, atoms);
}

void pair(t_outlet *o, t_atom_long a, t_atom_long b)
{
    t_atom atoms[2];
    atom_setlong(atoms, a);
    atom_setlong(atoms + 1, b);
    outlet_list(o, nullptr, 2, atoms);
}

void *parse_int(t_midiparse *x, t_atom_long v) noexcept
{
    if (v > 127) {
        x->status = static_cast<int32_t>(v & 255);
        x->pending = -1;
        return nullptr;
    }
    v &= 127;
    int32_t status = x->status;
    if (status < 0x80 || status >= 0xF0) return nullptr;  // none, system, or (from 256 up) no status
    int32_t kind = status & 0xF0;
    t_atom_long channel = (status & 15) + 1;
    if (kind == 0xC0 || kind == 0xD0) {
        outlet_int(x->out[PARSE_CHANNEL], channel);
        outlet_int(x->out[kind == 0xC0 ? PARSE_PROGRAM : PARSE_TOUCH], v);
        event(x, 2, status, v, 0);
        return nullptr;
    }
    if (x->pending < 0) {
        x->pending = static_cast<int32_t>(v);
        return nullptr;
    }
    t_atom_long first = x->pending;
    x->pending = -1;  // before the outlets: a message sent back in starts afresh
    outlet_int(x->out[PARSE_CHANNEL], channel);
    switch (kind) {
    case 0x80: pair(x->out[PARSE_NOTES], first, 0); break;
    case 0x90: pair(x->out[PARSE_NOTES], first, v); break;
    case 0xA0: pair(x->out[PARSE_POLY], first, v); break;
    case 0xB0: pair(x->out[PARSE_CONTROL], first, v); break;
    default: {
        t_atom_long fine = v * 128 + first - 8192;
        if (x->hires == 2) outlet_int(x->out[PARSE_BEND], fine);
        else if (x->hires == 1)
            outlet_float(x->out[PARSE_BEND], static_cast<double>(fine) / 8192.0);
        else outlet_int(x->out[PARSE_BEND], v);
        break;
    }
    }
    event(x, 3, status, first, v);
    return nullptr;
}

void *parse_float(t_midiparse *x, double f) noexcept
{
    return parse_int(x, truncate_to_long(f));
}

void *parse_bang(t_midiparse *x) noexcept
{
    x->status = -1;
    x->pending = -1;
    return nullptr;
}

void *parse_assist(t_midiparse *x, void *, t_atom_long io, t_atom_long index,
                   char *text) noexcept
{
    if (!text) return nullptr;
    static const char *const outlets[PARSE_OUTLETS] = {
        "Note-on and Note-off (list: Pitch, Velocity)", "Poly Key Pressure (list: Key, Value)",
        "Control Change (list: Controller Number, Value)", "Program Change", "Aftertouch",
        nullptr, "MIDI Channel", "midievent Message"};
    const char *said = " MIDI Message Input";
    if (io == ZOL_ASSIST_OUTLET && index >= 0 && index < PARSE_OUTLETS) {
        said = outlets[index];
        if (index == PARSE_BEND) said = midi_bendassist(x->hires);
    }
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s", said);
    return nullptr;
}

}  // namespace

void midiparse_setup(void) noexcept
{
    if (parse_class) return;
    t_class *c = class_new("midiparse", as_method(parse_new), nullptr, sizeof(t_midiparse),
                           nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(parse_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(parse_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(parse_bang), "bang", 0);
    class_addmethod(c, as_method(parse_assist), "assist", ZOL_ARG_CANT, 0);
    midi_addhiresattr(c, "long", offsetof(t_midiparse, hires));
    class_register(gensym("box"), c);
    parse_class = c;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* "midiformat": the parts of a channel message in, one inlet per kind, its bytes out, each as
   an integer on the left outlet after the whole message as "midievent" on the right. The
   rightmost inlet sets the channel, which every status byte carries. "hires" chooses how the
   pitch-bend inlet reads its value. */
#include <cstdio>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/midi/midi_classes_internal.h"
#include "zol_attr.h"
#include "zol_inout.h"

namespace {

// Builds MIDI channel messages from numbers. The inlet a value arrives on selects the message
// kind; format_int, format_float and format_list hand it to send, through bend_int or bend_float
// for pitch bend, and send does the output. The status bytes are worked out ahead by set_channel,
// so a channel change affects later messages and sends nothing itself. These constants index both
// the bases table and each object's status array.
enum {
    FORMAT_NOTEOFF,
    FORMAT_POLY,
    FORMAT_NOTEON,
    FORMAT_CONTROL,
    FORMAT_PROGRAM,
    FORMAT_TOUCH,
    FORMAT_BEND,
    FORMAT_STATUSES
};
// Entries stand in the order of the constants above, not in numeric order: 0x90 is third because
// FORMAT_NOTEON is 2. The low four bits are left zero for the channel.
const int32_t bases[FORMAT_STATUSES] = {0x80, 0xA0, 0x90, 0xB0, 0xC0, 0xD0, 0xE0};

typedef struct midiformat {
    t_object ob;
    t_outlet *bytes;
    t_outlet *event;
    void *proxies[6];          /* proxy k - 1 is inlet k */
    int32_t status[FORMAT_STATUSES];  /* base + channel - 1 */
    char hires;                /* 0 off, 1 float, 2 14-bit */
} t_midiformat;

t_class *format_class = nullptr;

// Channels wrap within 16 rather than being clamped: 16 adds 15, 17 adds 0 and 0 adds 15. Channel
// 3 makes the note-on status 0x92.
void set_channel(t_midiformat *x, t_atom_long n)
{
    int32_t c = static_cast<int32_t>((n - 1) & 15);
    for (int32_t i = 0; i < FORMAT_STATUSES; ++i) x->status[i] = bases[i] + c;
}

void *format_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_midiformat *>(object_alloc(format_class));
    if (!x) return nullptr;
    t_atom_long channel = 1;
    int32_t args = attr_args_offset(static_cast<int16_t>(ac), av);
    for (int32_t i = 0; i < args; ++i) {
        if (atom_gettype(av + i) == atomtype_long || atom_gettype(av + i) == atomtype_float) {
            channel = atom_getlong(av + i);
            break;
        }
    }
    set_channel(x, channel);
    for (int32_t i = 6; i >= 1; --i) x->proxies[i - 1] = proxy_new(x, i, nullptr);
    x->event = outlet_new(x, nullptr);
    x->bytes = outlet_new(x, nullptr);
    attr_args_process(x, static_cast<int16_t>(ac), av);
    return x;
}

void format_free(t_midiformat *x) noexcept
{
    for (void *proxy : x->proxies) {
        if (proxy) proxy_delete(proxy);
    }
}

// Data values keep their low seven bits, so 200 goes out as 72. A two-byte message still fills the
// third atom, but count keeps it from being sent.
void send(t_midiformat *x, int32_t count, t_atom_long status, t_atom_long a, t_atom_long b)
{
    t_atom atoms[3];
    atom_setlong(atoms, status);
    atom_setlong(atoms + 1, a & 127);
    atom_setlong(atoms + 2, b & 127);
    outlet_anything(x->event, gensym("midievent"), count, atoms);
    for (int32_t i = 0; i < count; ++i) outlet_int(x->bytes, atom_getlong(atoms + i));
}

// In 14-bit mode -8192..8191 is shifted to 0..16383 and split into seven low and seven high bits:
// 0 becomes 8192, sent as 0 then 64. Input outside the range is held at the nearest end.
void bend_int(t_midiformat *x, t_atom_long n)
{
    if (x->hires == 2) {
        t_atom_long m = n + 8192;
        if (m < 0) return send(x, 3, x->status[FORMAT_BEND], 0, 0);
        if (m > 16383) m = 16383;
        send(x, 3, x->status[FORMAT_BEND], m & 127, (m >> 7) & 127);
        return;
    }
    if (n < 0) return send(x, 3, x->status[FORMAT_BEND], 0, 0);
    if (n > 127) n = 127;
    // The coarse value is the high byte. 64 gives the exact centre, 0 then 64, while 127 is sent
    // as 126 then 127, close to the top of the 14-bit range.
    send(x, 3, x->status[FORMAT_BEND], n <= 65 ? 0 : n * 2 - 128, n);
}

void bend_float(t_midiformat *x, double f)
{
    if (x->hires != 1) return bend_int(x, truncate_to_long(f));
    // There are 8192 steps below the centre but 8191 above, hence two scales. Adding 0.5 makes the
    // cast round: an input of 0.5 gives 4095.5 + 8192.5 = 12288, sent as 0 then 96.
    double y = f < 0 ? (f > -1.0 ? f : -1.0) * 8192.0 : (f < 1.0 ? f : 1.0) * 8191.0;
    auto m = static_cast<t_atom_long>(y + 8192.0 + 0.5);
    send(x, 3, x->status[FORMAT_BEND], m & 127, (m >> 7) & 127);
}

void *format_int(t_midiformat *x, t_atom_long n) noexcept
{
    switch (proxy_getinlet(&x->ob)) {
    case 3: send(x, 2, x->status[FORMAT_PROGRAM], n, 0); break;
    case 4: send(x, 2, x->status[FORMAT_TOUCH], n, 0); break;
    case 5: x->hires == 1 ? bend_float(x, static_cast<double>(n)) : bend_int(x, n); break;
    case 6: set_channel(x, n); break;
    default: break;
    }
    return nullptr;
}

void *format_float(t_midiformat *x, double f) noexcept
{
    long inlet = proxy_getinlet(&x->ob);
    // Bend is handled before truncation, which would turn 0.5 into 0.
    if (inlet == 5) bend_float(x, f);
    else if (inlet != 0 && inlet != 1 && inlet != 2) format_int(x, truncate_to_long(f));
    return nullptr;
}

void *format_list(t_midiformat *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2) return nullptr;
    t_atom_long a = atom_getlong(av), b = atom_getlong(av + 1);
    switch (proxy_getinlet(&x->ob)) {
    case 0:
        // A third element is a release velocity, used only when the velocity is 0: 60 0 64 becomes
        // a note-off with 64, while 60 0 stays a note-on with velocity 0.
        if (ac >= 3 && b == 0 && atom_getlong(av + 2) > 0)
            send(x, 3, x->status[FORMAT_NOTEOFF], a, atom_getlong(av + 2));
        else send(x, 3, x->status[FORMAT_NOTEON], a, b);
        break;
    case 1: send(x, 3, x->status[FORMAT_POLY], a, b); break;
    case 2: send(x, 3, x->status[FORMAT_CONTROL], a, b); break;
    default: break;
    }
    return nullptr;
}

void *format_assist(t_midiformat *x, void *, t_atom_long io, t_atom_long index,
                    char *text) noexcept
{
    if (!text) return nullptr;
    static const char *const inlets[] = {
        " Note-on or Note-off (list: Pitch, Velocity)", " Poly Key Pressure (list: Key, Value)",
        " Control Change (list: Controller Number, Value)", " Program Change", " After Touch",
        nullptr, " Set MIDI Channel"};
    const char *said = index == 0 ? " MIDI Message Output" : "midievent Message Output";
    if (io == ZOL_ASSIST_INLET && index >= 0 && index <= 6) {
        said = inlets[index];
        if (index == 5) said = midi_bendassist(x->hires);
    }
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s", said);
    return nullptr;
}

}  // namespace

void midiformat_setup(void) noexcept
{
    if (format_class) return;
    t_class *c = class_new("midiformat", as_method(format_new), as_method(format_free),
                           sizeof(t_midiformat), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(format_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(format_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(format_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(format_assist), "assist", ZOL_ARG_CANT, 0);
    // The type name must match the field's width, since the attribute is read and written at this
    // offset.
    midi_addhiresattr(c, "char", offsetof(t_midiformat, hires));
    class_register(gensym("box"), c);
    format_class = c;
}

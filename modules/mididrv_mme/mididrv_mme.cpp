// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI driver of the multimedia MIDI devices: one registry port per input and per output
   device, found again by interface and product name (or by port name without an interface)
   when devices come and go, devices opened and closed as the registry enables ports, input
   packets queued from the device's callback thread, and output bytes assembled into short
   and long messages with running status and system-exclusive handling. */
#include <cstdio>
#include <cstring>
#include <thread>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_atom.h"
#include "zol_clock.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_sysmidi.h"
#include "zol_winmm.h"

namespace {

constexpr int32_t header_count = 4;
constexpr uint32_t header_bytes = 4096;
constexpr int32_t assembly_bytes = 8192;
constexpr int32_t in_sysex = -47;

struct mididrv_device {
    int32_t index;
    void *handle;  // HMIDIIN or HMIDIOUT
    MIDIHDR *headers;
    char input;
    char product[32];
    char16_t interface[256];
};

struct mididrv_assembly {
    unsigned char bytes[assembly_bytes];
    unsigned char kind;
    int32_t count;
    int32_t remaining;
    double time;
};

struct t_mididrv_mme {
    t_sysmidi_driverheader header;
    char own_flag;  // the registry's second flag byte
    t_object *detector;
    int16_t inputs;
    int16_t outputs;
    int32_t opened;
};

t_class *driver_class = nullptr;

mididrv_device *device_of(const t_sysmidi_port *port)
{
    return static_cast<mididrv_device *>(port->data1);
}

mididrv_assembly *assembly_of(const t_sysmidi_port *port)
{
    return static_cast<mididrv_assembly *>(port->data2);
}

bool ours(const t_mididrv_mme *x, const t_sysmidi_port *port)
{
    return port && port->driver == &x->header.ob;
}

// ---------------------------------------------------------------- input

void input_callback(HMIDIIN handle, uint32_t message, uintptr_t instance, uintptr_t p1,
                    uintptr_t) noexcept
{
    auto *port = reinterpret_cast<t_sysmidi_port *>(instance);
    if (!port || !port->driver) return;
    double now = 0;
    if (message == MIM_DATA) {
        unsigned char bytes[3] = {static_cast<unsigned char>(p1), static_cast<unsigned char>(p1 >> 8),
                                  static_cast<unsigned char>(p1 >> 16)};
        unsigned char b = bytes[0];
        int32_t length = 1;
        if (b < 0xF0) length = (b >= 0xC0 && b <= 0xDF) ? 2 : 3;
        else if (b == 0xF1 || b == 0xF3 || b == 0xF5) length = 2;
        else if (b == 0xF2) length = 3;
        clock_getftime(&now);
        sysmidi_enqbigpacket(port, bytes, now, length, 0);
        return;
    }
    if (message == MIM_LONGDATA) {
        auto *h = reinterpret_cast<MIDIHDR *>(p1);
        if (!h || h->dwBytesRecorded == 0) return;  // back from a reset: not lent again
        clock_getftime(&now);
        sysmidi_enqbigpacket(port, reinterpret_cast<unsigned char *>(h->lpData), now,
                             static_cast<int32_t>(h->dwBytesRecorded), 0);
        midiInAddBuffer(handle, h, sizeof *h);
    }
}

// ---------------------------------------------------------------- output

void send_message(t_sysmidi_port *port, const unsigned char *bytes, int32_t n)
{
    mididrv_device *d = device_of(port);
    if (n <= 0 || !port->enabled || !d || !d->handle) return;
    auto *out = static_cast<HMIDIOUT>(d->handle);
    if (n <= 3 && bytes[0] != 0xF0) {
        uint32_t message = bytes[0];
        if (n > 1) message |= uint32_t{bytes[1]} << 8;
        if (n > 2) message |= uint32_t{bytes[2]} << 16;
        midiOutShortMsg(out, message);
        return;
    }
    if (!d->headers) return;
    MIDIHDR *free_header = nullptr;
    for (int32_t wait = 0; !free_header; ++wait) {
        for (int32_t i = 0; i < header_count && !free_header; ++i) {
            MIDIHDR *h = &d->headers[i];
            if (!(h->dwFlags & MHDR_INQUEUE) || (h->dwFlags & MHDR_DONE)) free_header = h;
        }
        if (free_header) break;
        if (wait == 3) {
            error("mididrv_mme: Sysex output packet dropped.");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    MIDIHDR *h = free_header;
    if (h->dwFlags & MHDR_PREPARED) midiOutUnprepareHeader(out, h, sizeof *h);
    std::memcpy(h->lpData, bytes, static_cast<size_t>(n));
    h->dwFlags = 0;
    h->dwBytesRecorded = static_cast<uint32_t>(n);
    h->dwBufferLength = static_cast<uint32_t>(n);
    h->dwUser = 0;
    if (midiOutPrepareHeader(out, h, sizeof *h) == MMSYSERR_NOERROR)
        midiOutLongMsg(out, h, sizeof *h);
}

// A long message past a header's size goes in header-sized chunks.
void send_collected(t_sysmidi_port *port, const unsigned char *bytes, int32_t n)
{
    if (n <= static_cast<int32_t>(header_bytes)) {
        send_message(port, bytes, n);
        return;
    }
    for (int32_t at = 0; at < n; at += static_cast<int32_t>(header_bytes)) {
        int32_t chunk = n - at < static_cast<int32_t>(header_bytes) ? n - at
                                                                    : static_cast<int32_t>(header_bytes);
        send_message(port, bytes + at, chunk);
    }
}

void reset(mididrv_assembly *a)
{
    a->count = 0;
    a->remaining = 0;
}

void flush(t_sysmidi_port *port, mididrv_assembly *a)
{
    send_collected(port, a->bytes, a->count);
    reset(a);
}

void assemble(t_mididrv_mme *x, t_sysmidi_port *port, mididrv_assembly *a, unsigned char b)
{
    for (;;) {
        if (a->count == assembly_bytes) {
            if (a->remaining != in_sysex) {
                object_error(&x->header.ob, "buffer overflow, invalid long MIDI buffer");
                reset(a);
                return;
            }
            // The message goes on: what is collected goes out, and collecting starts again.
            if (port->enabled) send_collected(port, a->bytes, a->count);
            a->count = 0;
        }
        a->bytes[a->count++] = b;
        if (a->remaining == in_sysex) {
            if (b == 0xF7) {
                flush(port, a);
            } else if (b & 0x80) {
                a->bytes[a->count - 1] = 0xF7;  // the status byte ends the message
                flush(port, a);
                continue;                        // and starts the next one
            }
            return;
        }
        if (a->count == 1) {
            if (b & 0x80) a->kind = b & 0xF0;
            // A data byte with no channel status to run on starts nothing: such bytes are
            // only collected, until the overflow below empties the buffer.
            if (!(b & 0x80) && (!(a->kind & 0x80) || a->kind == 0xF0)) return;
            if (a->kind < 0xF0) {
                a->remaining = (a->kind == 0xC0 || a->kind == 0xD0) ? 1 : 2;
            } else {
                switch (b) {
                case 0xF0: a->remaining = in_sysex; return;
                case 0xF1:
                case 0xF3: a->remaining = 1; break;
                case 0xF2: a->remaining = 2; break;
                case 0xF4:
                case 0xF5:
                case 0xF6: flush(port, a); return;
                case 0xF7: reset(a); return;
                default: return;
                }
            }
        }
        if (!(b & 0x80) && a->remaining > 0 && --a->remaining == 0) flush(port, a);
        return;
    }
}

void sendbytes(t_object *driver, t_sysmidi_port *port, int32_t count, int32_t b0, int32_t b1,
               int32_t b2) noexcept
{
    auto *x = reinterpret_cast<t_mididrv_mme *>(driver);
    mididrv_device *d = port ? device_of(port) : nullptr;
    if (!port || !port->enabled || !d || !d->handle) return;
    if (count == 1 && b0 <= 0xF7) {
        if (mididrv_assembly *a = assembly_of(port))
            assemble(x, port, a, static_cast<unsigned char>(b0));
        return;
    }
    unsigned char bytes[3] = {static_cast<unsigned char>(b0), static_cast<unsigned char>(b1),
                              static_cast<unsigned char>(b2)};
    send_message(port, bytes, count < 3 ? count : 3);
}

void bytesreceived(t_object *, t_sysmidi_port *) noexcept {}

// ---------------------------------------------------------------- devices

void open_input(t_sysmidi_port *port)
{
    mididrv_device *d = device_of(port);
    if (!d || d->handle || !port->enabled) return;
    HMIDIIN in = nullptr;
    MMRESULT r = midiInOpen(&in, static_cast<uint32_t>(d->index),
                            reinterpret_cast<uintptr_t>(&input_callback),
                            reinterpret_cast<uintptr_t>(port), CALLBACK_FUNCTION | MIDI_IO_STATUS);
    if (r != MMSYSERR_NOERROR) {
        error("mididrv_mme: error %d opening midi input device %s", static_cast<int>(r),
              port->name->s_name);
        return;
    }
    if ((r = midiInStart(in)) != MMSYSERR_NOERROR) {
        midiInClose(in);
        error("mididrv_mme: error %d starting midi input device %s", static_cast<int>(r),
              port->name->s_name);
        return;
    }
    d->handle = in;
    for (int32_t i = 0; d->headers && i < header_count; ++i) {
        MIDIHDR *h = &d->headers[i];
        h->dwFlags = 0;
        h->dwBufferLength = header_bytes;
        if (midiInPrepareHeader(in, h, sizeof *h) != MMSYSERR_NOERROR ||
            midiInAddBuffer(in, h, sizeof *h) != MMSYSERR_NOERROR)
            error("mididrv_mme: unable to prepare input for sysex on device %s",
                  port->name->s_name);
    }
}

void nothing_callback(HMIDIOUT, uint32_t, uintptr_t, uintptr_t, uintptr_t) noexcept {}

void open_output(t_sysmidi_port *port)
{
    mididrv_device *d = device_of(port);
    if (!d || d->handle || !port->enabled) return;
    HMIDIOUT out = nullptr;
    MMRESULT r = midiOutOpen(&out, static_cast<uint32_t>(d->index),
                             reinterpret_cast<uintptr_t>(&nothing_callback),
                             reinterpret_cast<uintptr_t>(port), CALLBACK_FUNCTION);
    if (r != MMSYSERR_NOERROR) {
        error("mididrv_mme: error %d opening output device %s", static_cast<int>(r),
              port->name->s_name);
        return;
    }
    d->handle = out;
}

void close_device(t_sysmidi_port *port)
{
    mididrv_device *d = device_of(port);
    if (!d || !d->handle) return;
    if (d->input) {
        auto *in = static_cast<HMIDIIN>(d->handle);
        midiInReset(in);
        for (int32_t i = 0; d->headers && i < header_count; ++i)
            midiInUnprepareHeader(in, &d->headers[i], sizeof(MIDIHDR));
        for (int32_t tries = 0; tries < 10 && midiInClose(in) != MMSYSERR_NOERROR; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } else {
        auto *out = static_cast<HMIDIOUT>(d->handle);
        for (int32_t tries = 0; tries < 10; ++tries) {
            midiOutReset(out);
            if (midiOutClose(out) == MMSYSERR_NOERROR) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    d->handle = nullptr;
}

void open_device(t_sysmidi_port *port)
{
    mididrv_device *d = device_of(port);
    if (!d) return;
    if (d->input) open_input(port);
    else open_output(port);
}

// The device record, its headers and the assembly buffer of a new port; what cannot be
// allocated is left out.
void init_port(t_sysmidi_port *port, int32_t index, bool input, const char *product,
               const char16_t *interface)
{
    auto *d = reinterpret_cast<mididrv_device *>(sysmem_newptrclear(sizeof(mididrv_device)));
    port->data2 = sysmem_newptrclear(sizeof(mididrv_assembly));
    if (!d) return;
    d->index = index;
    d->input = input ? 1 : 0;
    std::strncpy(d->product, product, sizeof d->product - 1);
    for (size_t i = 0; i + 1 < 256 && interface[i]; ++i) d->interface[i] = interface[i];
    port->data1 = d;
    d->headers = reinterpret_cast<MIDIHDR *>(sysmem_newptrclear(sizeof(MIDIHDR) * header_count));
    if (!d->headers) return;
    for (int32_t i = 0; i < header_count; ++i) {
        d->headers[i].lpData = sysmem_newptrclear(header_bytes);
        d->headers[i].dwBufferLength = header_bytes;
        if (!d->headers[i].lpData) error("mididrv_mme: out of memory in mididrv_mme_initport");
    }
}

void free_port(t_sysmidi_port *port)
{
    if (mididrv_device *d = device_of(port)) {
        for (int32_t i = 0; d->headers && i < header_count; ++i)
            if (d->headers[i].lpData) sysmem_freeptr(d->headers[i].lpData);
        if (d->headers) sysmem_freeptr(d->headers);
        sysmem_freeptr(d);
    }
    if (port->data2) sysmem_freeptr(port->data2);
    port->data1 = nullptr;
    port->data2 = nullptr;
}

struct Visit {
    t_mididrv_mme *x;
    bool input;
    const char *product;
    const char16_t *interface;
    t_sysmidi_port *found;
    int32_t same_product;  // unmarked ports of this product
    void (*each)(Visit &v, t_sysmidi_port *port);
};

bool same_interface(const mididrv_device *d, const char16_t *interface)
{
    size_t i = 0;
    for (; interface[i] && d->interface[i] == interface[i]; ++i) {
    }
    return interface[i] == 0 && d->interface[i] == 0;
}

void visit_port(t_sysmidi_port *port, void *argument)
{
    auto &v = *static_cast<Visit *>(argument);
    if (!ours(v.x, port) || !device_of(port)) return;
    if (device_of(port)->input != (v.input ? 1 : 0)) return;
    v.each(v, port);
}

void iterate(Visit &v)
{
    sysmidi_iterate(visit_port, &v, v.input ? 1 : 0);
}

void visit_device(t_mididrv_mme *x, bool input, int32_t index)
{
    MIDIINCAPSA caps{};
    MMRESULT r = input ? midiInGetDevCapsA(static_cast<uintptr_t>(index), &caps, sizeof caps)
                       : midiOutGetDevCapsA(static_cast<uintptr_t>(index), &caps, sizeof caps);
    if (r != MMSYSERR_NOERROR) {
        error("mididrv_mme: error %d from mididrv_mme_getpname(%d)", static_cast<int>(r), index);
        return;
    }
    char product[32] = {};
    std::memcpy(product, caps.szPname, sizeof product - 1);
    char16_t interface[256] = {};
    auto *handle = reinterpret_cast<HMIDIIN>(static_cast<uintptr_t>(index));
    if (input) midiInMessage(handle, DRV_QUERYDEVICEINTERFACE, reinterpret_cast<uintptr_t>(interface), sizeof interface);
    else midiOutMessage(reinterpret_cast<HMIDIOUT>(handle), DRV_QUERYDEVICEINTERFACE,
                        reinterpret_cast<uintptr_t>(interface), sizeof interface);
    Visit v{x, input, product, interface, nullptr, 0, nullptr};
    if (interface[0]) {
        v.each = [](Visit &w, t_sysmidi_port *port) {
            const mididrv_device *d = device_of(port);
            if (!w.found && same_interface(d, w.interface) &&
                std::strncmp(d->product, w.product, sizeof d->product) == 0)
                w.found = port;
        };
        iterate(v);
    } else {
        t_sysmidi_port *named = sysmidi_nametoport(gensym(product), input ? 1 : 0);
        if (ours(x, named)) v.found = named;
    }
    t_sysmidi_port *port = v.found;
    if (port) {
        port->marked = 0;
    } else {
        v.each = [](Visit &w, t_sysmidi_port *p) {
            if (!p->marked && std::strncmp(device_of(p)->product, w.product, 32) == 0)
                ++w.same_product;
        };
        iterate(v);
        char name[64];
        if (v.same_product) std::snprintf(name, sizeof name, "%s #%d", product, v.same_product + 1);
        else std::snprintf(name, sizeof name, "%s", product);
        name[31] = 0;
        port = sysmidi_createport(sysmidi_uniqueid(), input ? 1 : 0, gensym(name), &x->header.ob,
                                  input ? 1 : 0, ZOL_SYSMIDI_ENABLED | ZOL_SYSMIDI_SAVE);
        if (!port) return;
        init_port(port, index, input, product, interface);
    }
    mididrv_device *d = device_of(port);
    if (x->opened == 1 && d && !d->handle) {
        d->index = index;
        open_device(port);
    }
}

void enumerate_direction(t_mididrv_mme *x, bool input)
{
    Visit v{x, input, nullptr, nullptr, nullptr, 0, [](Visit &, t_sysmidi_port *p) { p->marked = 1; }};
    iterate(v);
    uint32_t n = input ? midiInGetNumDevs() : midiOutGetNumDevs();
    if (input) x->inputs = static_cast<int16_t>(n);
    else x->outputs = static_cast<int16_t>(n);
    for (uint32_t i = 0; i < n; ++i) visit_device(x, input, static_cast<int32_t>(i));
    v.each = [](Visit &, t_sysmidi_port *p) {
        if (p->marked) close_device(p);
    };
    iterate(v);
}

void enumerate(t_mididrv_mme *x)
{
    enumerate_direction(x, true);
    enumerate_direction(x, false);
    if (t_object *registry = sysmidi_getinstance())
        object_notify(registry, gensym("driverchanged"), nullptr);
}

void each_port(t_mididrv_mme *x, bool input, void (*fn)(Visit &, t_sysmidi_port *))
{
    Visit v{x, input, nullptr, nullptr, nullptr, 0, fn};
    iterate(v);
}

// ---------------------------------------------------------------- methods

void *mididrv_info(t_mididrv_mme *x) noexcept
{
    x->header.usable = 1;
    x->own_flag = 1;
    x->header.name = gensym("MME");
    return nullptr;
}

void *mididrv_setup(t_mididrv_mme *x, t_object *registry) noexcept
{
    x->header.send = sendbytes;
    x->header.received = bytesreceived;
    enumerate(x);
    if (registry) object_attach_byptr_register(registry, x, gensym("nobox"));
    return nullptr;
}

void *mididrv_devicechange(t_mididrv_mme *x) noexcept
{
    enumerate(x);
    return nullptr;
}

void *mididrv_openports(t_mididrv_mme *x) noexcept
{
    for (bool input : {true, false}) each_port(x, input, [](Visit &, t_sysmidi_port *p) { close_device(p); });
    for (bool input : {true, false}) each_port(x, input, [](Visit &, t_sysmidi_port *p) {
        if (!p->marked) open_device(p);
    });
    x->opened = 1;
    return nullptr;
}

void *mididrv_portenable(t_mididrv_mme *x, t_sysmidi_port *port, t_atom_long previous) noexcept
{
    if (!ours(x, port) || previous == port->enabled) return nullptr;
    if (port->enabled) open_device(port);
    else close_device(port);
    return nullptr;
}

// The control panel through the shell; nothing is started here, so nothing is waited for.
void *mididrv_setupdialog(t_mididrv_mme *) noexcept
{
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = "mmsys.cpl";
    info.nShow = 1;
    ShellExecuteExA(&info);
    return nullptr;
}

void *mididrv_nothing(t_mididrv_mme *) noexcept
{
    return nullptr;
}

void mididrv_free(t_mididrv_mme *x) noexcept;

void quit_task(t_mididrv_mme *x) noexcept
{
    mididrv_free(x);
}

void mididrv_free(t_mididrv_mme *x) noexcept
{
    quittask_remove2(module_method(quit_task), x);
    if (x->detector) object_free(x->detector);
    x->detector = nullptr;
    for (bool input : {true, false}) each_port(x, input, [](Visit &, t_sysmidi_port *p) { close_device(p); });
    for (bool input : {true, false}) each_port(x, input, [](Visit &, t_sysmidi_port *p) { free_port(p); });
}

void *mididrv_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_mididrv_mme *>(object_alloc(driver_class));
    if (!x) return nullptr;
    t_atom args[2];
    atom_setobj(&args[0], x);
    atom_setsym(&args[1], gensym("mididrv_mme"));
    x->detector = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jdevicechangedetector"), 2, args));
    x->header.usable = 1;
    x->own_flag = 1;
    x->header.name = gensym("MME");
    quittask_install(module_method(quit_task), x);
    return x;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = class_new("mididrv_mme", module_method(mididrv_new), module_method(mididrv_free),
                           sizeof(t_mididrv_mme), nullptr, ZOL_ARG_GIMME, 0);
    struct Entry {
        const char *name;
        method m;
    };
    const Entry code[] = {
        {"mididriverinfo", module_method(mididrv_info)},
        {"setup", module_method(mididrv_setup)},
        {"devicechangedetected", module_method(mididrv_devicechange)},
        {"openports", module_method(mididrv_openports)},
        {"portenable", module_method(mididrv_portenable)},
        {"setupdialog", module_method(mididrv_setupdialog)},
        {"stop", module_method(mididrv_nothing)},
        {"start", module_method(mididrv_nothing)},
        {"suspend", module_method(mididrv_nothing)},
        {"resume", module_method(mididrv_nothing)},
        {"saveprefs", module_method(mididrv_nothing)},
        {"sendbytes", module_method(sendbytes)},
        {"bytesreceived", module_method(bytesreceived)},
    };
    for (const Entry &e : code) class_addmethod(c, e.m, e.name, ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    driver_class = c;
}

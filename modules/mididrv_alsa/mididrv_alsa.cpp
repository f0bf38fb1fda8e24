// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI driver over the ALSA sequencer, named "ALSA" (settings file "midi@ALSA.txt"). It is
   usable only when the sequencer opens. Its set-up makes one registry port per sequencer port
   and direction that others may subscribe to (readable ports become input ports, writable ones
   output ports), through one duplex port of its own named "Zol". Once the registry asks it to
   open its ports it connects the enabled ones and starts its input thread, which turns every
   incoming event back into MIDI bytes and queues them for the scheduler. Sends come from any
   thread and are serialised by one lock; each output port keeps its own encoder (in the port's
   second driver word), so bytes sent one at a time, as system exclusive is, are assembled per
   port. A sequencer port that goes away has its registry port marked on the main thread; set-up
   clears the mark when the port is found again. */
#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmidi.h"

namespace {

constexpr size_t decode_size = 65536;  // one event's bytes; a longer system exclusive is cut

struct Alsa {
    snd_seq_t *seq = nullptr;
    int own = -1;                  // our duplex port
    int client = -1;               // our client number
    int wake = -1;                 // eventfd that stops the input thread
    std::thread input;
    std::mutex sending;            // the sequencer's output and the encoders
    snd_midi_event_t *decoder = nullptr;  // input thread only
    bool opened = false;           // main thread
    bool asked = false;            // the library was asked to open the sequencer
};

typedef struct mididrv_alsa {
    t_sysmidi_driverheader header;
    Alsa *alsa;
} t_mididrv_alsa;

t_class *alsa_class = nullptr;

// A sequencer address as the port's first driver word, and back.
void *address_word(int client, int port)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>((client << 8) | port) + 1);
}

void address_of(const t_sysmidi_port *port, int *client, int *number)
{
    auto word = reinterpret_cast<t_ptr_int>(port->data1) - 1;
    *client = static_cast<int>(word >> 8);
    *number = static_cast<int>(word & 0xFF);
}

void *alsa_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_mididrv_alsa *>(object_alloc(alsa_class));
    if (!x) return nullptr;
    x->alsa = new (std::nothrow) Alsa;
    return x;
}

void stop_input(Alsa *alsa)
{
    if (!alsa->input.joinable()) return;
    uint64_t one = 1;
    if (write(alsa->wake, &one, sizeof one) < 0) return;  // the thread would not wake
    alsa->input.join();
}

void free_encoder(t_sysmidi_port *port, void *driver)
{
    if (port->driver != driver || !port->data2) return;
    snd_midi_event_free(static_cast<snd_midi_event_t *>(port->data2));
    port->data2 = nullptr;
}

void alsa_free(t_mididrv_alsa *x) noexcept
{
    Alsa *alsa = x->alsa;
    if (!alsa) return;
    stop_input(alsa);
    sysmidi_iterate(free_encoder, x, 0);
    if (alsa->decoder) snd_midi_event_free(alsa->decoder);
    if (alsa->seq) snd_seq_close(alsa->seq);
    if (alsa->wake >= 0) close(alsa->wake);
    bool asked = alsa->asked;
    delete alsa;
    // The library keeps the configuration it read in a global tree; handles still open
    // elsewhere hold their own reference to it.
    if (asked) snd_config_update_free_global();
}

void *alsa_info(t_mididrv_alsa *x) noexcept
{
    x->header.name = gensym("ALSA");
    x->header.usable = 0;
    Alsa *alsa = x->alsa;
    if (!alsa) return nullptr;
    // Without the sequencer's device the library is not even asked: it would only complain.
    // A machine without one (no sound card, a container) is usual, not a fault.
    if (access("/dev/snd/seq", R_OK | W_OK) != 0) {
        post("MIDI is off: no ALSA sequencer was found");
        return nullptr;
    }
    alsa->asked = true;
    if (int failed = snd_seq_open(&alsa->seq, "default", SND_SEQ_OPEN_DUPLEX, 0); failed < 0) {
        alsa->seq = nullptr;
        error("MIDI is off: the ALSA sequencer could not be opened (%s)", snd_strerror(failed));
        return nullptr;
    }
    snd_seq_nonblock(alsa->seq, 1);  // the input thread waits in poll, never in a read
    snd_seq_set_client_name(alsa->seq, "Zol");
    alsa->client = snd_seq_client_id(alsa->seq);
    alsa->own = snd_seq_create_simple_port(
        alsa->seq, "Zol",
        SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE |
            SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    alsa->wake = eventfd(0, EFD_CLOEXEC);
    if (alsa->own < 0 || alsa->wake < 0 || snd_midi_event_new(decode_size, &alsa->decoder) < 0)
        return nullptr;
    snd_midi_event_no_status(alsa->decoder, 1);  // every message whole, status byte first
    x->header.usable = 1;
    return nullptr;
}

void send_event(Alsa *alsa, t_sysmidi_port *port, snd_seq_event_t *ev)
{
    int client = 0, number = 0;
    address_of(port, &client, &number);
    snd_seq_ev_set_source(ev, alsa->own);
    snd_seq_ev_set_dest(ev, client, number);
    snd_seq_ev_set_direct(ev);
    snd_seq_event_output_direct(alsa->seq, ev);
}

void alsa_send(t_object *driver, t_sysmidi_port *port, int32_t count, int32_t status,
               int32_t data1, int32_t data2)
{
    auto *x = reinterpret_cast<t_mididrv_alsa *>(driver);
    Alsa *alsa = x->alsa;
    if (!alsa || !alsa->seq || !port || !port->data2 || count < 1) return;
    auto *encoder = static_cast<snd_midi_event_t *>(port->data2);
    const int values[3] = {status, data1, data2};
    std::scoped_lock guard(alsa->sending);
    for (int32_t i = 0; i < count && i < 3; ++i) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        if (snd_midi_event_encode_byte(encoder, values[i] & 0xFF, &ev) == 1)
            send_event(alsa, port, &ev);
    }
}

// Marks the port of the address on the main thread: the registry's lists belong to it.
void *mark_vanished(t_mididrv_alsa *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac < 1) return nullptr;
    void *word = reinterpret_cast<void *>(static_cast<t_ptr_int>(atom_getlong(av)));
    for (int32_t isinput : {1, 0}) {
        if (t_sysmidi_port *port = sysmidi_data1toport(word, isinput)) port->marked = 1;
    }
    return nullptr;
}

void deliver(t_mididrv_alsa *x, snd_seq_event_t *ev, unsigned char *bytes)
{
    Alsa *alsa = x->alsa;
    if (ev->type == SND_SEQ_EVENT_PORT_EXIT) {
        t_atom word;
        atom_setlong(&word, reinterpret_cast<t_ptr_int>(
                                address_word(ev->data.addr.client, ev->data.addr.port)));
        defer_low(x, module_method(mark_vanished), nullptr, 1, &word);
        return;
    }
    t_sysmidi_port *port =
        sysmidi_data1toport(address_word(ev->source.client, ev->source.port), 1);
    if (!port) return;
    long n = snd_midi_event_decode(alsa->decoder, bytes, decode_size, ev);
    if (n > 0) sysmidi_enqbigpacket(port, bytes, 0.0, static_cast<int32_t>(n), 1);
}

void read_input(t_mididrv_alsa *x)
{
    Alsa *alsa = x->alsa;
    std::vector<unsigned char> bytes(decode_size);
    int count = snd_seq_poll_descriptors_count(alsa->seq, POLLIN);
    std::vector<pollfd> fds(static_cast<size_t>(count) + 1);
    snd_seq_poll_descriptors(alsa->seq, fds.data(), static_cast<unsigned>(count), POLLIN);
    fds[static_cast<size_t>(count)] = {alsa->wake, POLLIN, 0};
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[static_cast<size_t>(count)].revents) return;
        snd_seq_event_t *ev = nullptr;
        while (snd_seq_event_input(alsa->seq, &ev) >= 0 && ev) deliver(x, ev, bytes.data());
    }
}

t_symbol *port_name(snd_seq_client_info_t *client, snd_seq_port_info_t *port)
{
    char name[256];
    std::snprintf(name, sizeof name, "%s %s", snd_seq_client_info_get_name(client),
                  snd_seq_port_info_get_name(port));
    return gensym(name);
}

void add_port(t_mididrv_alsa *x, t_symbol *name, int client, int number, int32_t isinput)
{
    void *word = address_word(client, number);
    t_sysmidi_port *port = sysmidi_data1toport(word, isinput);
    if (!port) port = sysmidi_nametoport(name, isinput);
    if (!port) {
        port = sysmidi_createport(sysmidi_uniqueid(), isinput, name, &x->header.ob, isinput,
                                  ZOL_SYSMIDI_ENABLED | ZOL_SYSMIDI_SAVE);
    }
    if (!port || port->driver != &x->header.ob) return;
    port->marked = 0;
    port->data1 = word;
    if (!isinput && !port->data2) {
        snd_midi_event_t *encoder = nullptr;
        if (snd_midi_event_new(decode_size, &encoder) >= 0) port->data2 = encoder;
    }
}

void *alsa_setup(t_mididrv_alsa *x, t_object *) noexcept
{
    Alsa *alsa = x->alsa;
    x->header.send = alsa_send;
    if (!alsa || !alsa->seq) return nullptr;
    snd_seq_client_info_t *client = nullptr;
    snd_seq_port_info_t *port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(alsa->seq, client) >= 0) {
        int id = snd_seq_client_info_get_client(client);
        if (id == alsa->client || id == SND_SEQ_CLIENT_SYSTEM) continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(alsa->seq, port) >= 0) {
            unsigned caps = snd_seq_port_info_get_capability(port);
            if (caps & SND_SEQ_PORT_CAP_NO_EXPORT) continue;
            t_symbol *name = port_name(client, port);
            int number = snd_seq_port_info_get_port(port);
            const unsigned readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
            const unsigned writable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
            if ((caps & readable) == readable) add_port(x, name, id, number, 1);
            if ((caps & writable) == writable) add_port(x, name, id, number, 0);
        }
    }
    // Vanishing ports are announced by the system client.
    snd_seq_connect_from(alsa->seq, alsa->own, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    return nullptr;
}

void connect(t_mididrv_alsa *x, t_sysmidi_port *port, int32_t isinput, bool on)
{
    Alsa *alsa = x->alsa;
    if (!alsa->seq || port->driver != &x->header.ob || !port->data1) return;
    int client = 0, number = 0;
    address_of(port, &client, &number);
    std::scoped_lock guard(alsa->sending);
    if (isinput) {
        if (on) snd_seq_connect_from(alsa->seq, alsa->own, client, number);
        else snd_seq_disconnect_from(alsa->seq, alsa->own, client, number);
    } else if (on) {
        snd_seq_connect_to(alsa->seq, alsa->own, client, number);
    } else {
        snd_seq_disconnect_to(alsa->seq, alsa->own, client, number);
    }
}

void connect_input(t_sysmidi_port *port, void *x)
{
    if (port->enabled) connect(static_cast<t_mididrv_alsa *>(x), port, 1, true);
}

void connect_output(t_sysmidi_port *port, void *x)
{
    if (port->enabled) connect(static_cast<t_mididrv_alsa *>(x), port, 0, true);
}

void *alsa_openports(t_mididrv_alsa *x) noexcept
{
    Alsa *alsa = x->alsa;
    if (!alsa || !alsa->seq || alsa->opened) return nullptr;
    alsa->opened = true;
    sysmidi_iterate(connect_input, x, 1);
    sysmidi_iterate(connect_output, x, 0);
    try {
        alsa->input = std::thread(read_input, x);
    } catch (...) {
        error("ALSA: cannot start the MIDI input thread");
    }
    return nullptr;
}

void *alsa_portenable(t_mididrv_alsa *x, t_sysmidi_port *port, t_atom_long old) noexcept
{
    if (!x->alsa || !x->alsa->opened || !port || old == port->enabled) return nullptr;
    bool isinput = sysmidi_idtoport(port->id, 1) == port;
    connect(x, port, isinput ? 1 : 0, port->enabled != 0);
    return nullptr;
}

void *alsa_stop(t_mididrv_alsa *x) noexcept
{
    if (x->alsa) stop_input(x->alsa);
    return nullptr;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = class_new("mididrv_alsa", module_method(alsa_new), module_method(alsa_free),
                           sizeof(t_mididrv_alsa), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(alsa_info), "mididriverinfo", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(alsa_setup), "setup", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(alsa_openports), "openports", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(alsa_portenable), "portenable", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(alsa_stop), "stop", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    alsa_class = c;
}

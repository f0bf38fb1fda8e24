// SPDX-License-Identifier: GPL-3.0-or-later
/* RewireBridge.so: the device library a ReWire host loads. It imports nothing from the runtime:
   it answers the host's device queries from the configuration file beside it and the driver's
   port table, and turns every audio call of the host into exchanges over the channel, in which
   the driver runs the runtime's engine and hands back audio and events. Audio calls come on
   the host's audio thread; the queries, open, close and idle on its main thread. */
#include "rewire_bridge/rewire_bridge.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "rewire_channel/rewire_channel.h"

namespace {

using namespace rewire;

// One static Bridge holds the configuration, the channel and the pending transport requests.
// RWDEFOpenDevice reads the configuration and opens the channel, and the query functions then fill
// the host's records by byte offset. RWDEFDriveAudio does the real work: it renews a lost link,
// writes the sync record and the host's events, then repeats service, copy_audio and
// read_driver_events until the requested frames are covered. Play, stop and reposition requests
// from the driver are kept in the Bridge, and transport_requests passes them to the host one step
// at a time.
constexpr int32_t interface_version = 1000000;
constexpr int32_t not_launched = 106;
constexpr int32_t open_failed = 5;

// A host event as raw bytes: its type is 16 bits at offset 0, while the ring's is 32 bits. The
// rest is copied unchanged by sizeof(rewire_event), which therefore must not exceed 24.
struct host_event {
    unsigned char bytes[24];
};

struct Bridge {
    char folder[4096];
    bool config_read;
    rewire_config config;
    rewire_channel ch;
    // The first 16 bytes of the host's open record; the sample rate is at offset 8.
    unsigned char audio_info[16];
    // Set by RWDEFSetAudioInfo on the main thread and taken by RWDEFDriveAudio on the audio
    // thread, hence atomic.
    std::atomic<bool> rate_due;
    // The link was renewed and the host has not been told yet; stays set until the event fits into
    // an output record.
    bool reopened;
    // Transport requests: -1 none, 0 stop, 1 play.
    int32_t request = -1;
    // A transport change is under way: nothing more is sent until the host's playing state equals
    // expected or the deadline passes.
    bool waiting;
    int32_t expected;
    bool reposition_pending;
    int32_t reposition_to;
    // Playback was stopped for a reposition and has to start again after it.
    bool restart;
    // Calls of transport_requests left to count down before the next request may go out.
    int32_t countdown;
    uint32_t deadline;
    rewire_event staged[ring_capacity];
};

Bridge &bridge()
{
    static Bridge b {};
    return b;
}

// Fills a 32-byte text field: at most 31 characters, and the cleared bytes supply the terminator.
void set_text(void *record, int32_t offset, const char *text)
{
    char *to = static_cast<char *>(record) + offset;
    std::memset(to, 0, 32);
    std::strncpy(to, text, 31);
}

// Bits are numbered from the lowest of the first byte: bit 10 is bit 2 of byte 1.
bool bit_of(const void *record, int32_t offset, int32_t bit)
{
    return (static_cast<const unsigned char *>(record)[offset + bit / 8] >> (bit % 8)) & 1;
}

// Leaves the other bits of the byte alone, so a caller building a new set clears the field first.
void set_bit(void *record, int32_t offset, int32_t bit, bool on)
{
    auto *b = static_cast<unsigned char *>(record) + offset + bit / 8;
    if (on) *b = static_cast<unsigned char>(*b | (1u << (bit % 8)));
    else *b = static_cast<unsigned char>(*b & ~(1u << (bit % 8)));
}

void ensure_config()
{
    Bridge &b = bridge();
    if (b.config_read) return;
    // Set before the attempt: if the folder can't be found, the defaults stay and later calls
    // don't try again.
    b.config_read = true;
    config_defaults(&b.config);
    // The address of a function in this library lets own_folder find the library's own file. The
    // folder comes back with its final slash, so the file name is joined on directly.
    if (!own_folder(reinterpret_cast<const void *>(&RWDEFOpenDevice), b.folder, sizeof b.folder))
        return;
    char path[4200];
    std::snprintf(path, sizeof path, "%s%s", b.folder, config_file_name);
    config_read(path, &b.config);
}

int32_t host_rate()
{
    return record_field<int32_t>(bridge().audio_info, 8);
}

// Opens the channel and the device library's mappings and asks the driver for its own.
bool open_channel()
{
    Bridge &b = bridge();
    if (!open(&b.ch, b.config.name, device_side)) return false;
    // Has to follow open, which empties the channel's mapping slots.
    if (!create_device_mappings(&b.ch)) {
        close(&b.ch);
        return false;
    }
    // Stage 1 has this side's mappings and waits for a driver, 2 has a driver connected, 3 has
    // sample buffers too.
    b.ch.stage = 1;
    // Waits in the queue until a driver connects and reads it.
    post(&b.ch, msg_device_mappings);
    host_desc(&b.ch)->rate = host_rate();
    return true;
}

void close_channel()
{
    close_all(&bridge().ch);
}

// One exchange with the driver; false when there was none.
bool service()
{
    Bridge &b = bridge();
    rewire_channel *ch = &b.ch;
    if (!connected(ch)) {
        // Releasing the buffers sets stage 2, so a lost link falls through into the next step and
        // ends at stage 1.
        if (ch->stage == 3) release_sample_buffers(ch);
        if (ch->stage == 2) {
            unmap_driver_mappings(ch);
            clear_received(ch);
            // Posted again, because the next driver has to be told of the mappings too.
            post(ch, msg_device_mappings);
        }
        ch->stage = 1;
        return false;
    }
    if (ch->stage == 1) ch->stage = 2;
    // A new vector is asked for only when the last one has been copied out, since the driver
    // writes into the same buffers.
    if (ch->stage == 3 && (ch->inputs.used == 0 || ch->inputs.frames == vector_size(ch)) &&
        ch->outputs.frames == 0)
        post(ch, msg_run_vector);
    // The messages must be posted by now: this hands the turn to the driver, and wait blocks until
    // it comes back.
    signal(ch);
    bool ok = wait(ch);
    int32_t m = 0;
    for (int32_t i = 0; read(ch, i, &m); ++i) {
        bool done = true;
        switch (m) {
        case msg_driver_mappings: done = open_driver_mappings(ch); break;
        case msg_buffers_ready: done = create_sample_buffers(ch); break;
        case msg_vector_ready:
            ch->inputs.frames = 0;
            // Limited to the room the buffers were made with, in case the driver's vector size has
            // changed: with room for 64 and a size of 128, 64 frames count.
            ch->outputs.frames = vector_size(ch) < ch->buffer_frames ? vector_size(ch)
                                                                     : ch->buffer_frames;
            break;
        case msg_buffers_gone: release_sample_buffers(ch); break;
        default: break;
        }
        // A step that fails ends the reading, and clear_received drops the messages after it.
        if (!done) break;
    }
    clear_received(ch);
    return ok;
}

// The host-sync record from the host's input, into "mc2".
void write_hostsync(host_description *h, const void *in)
{
    hostsync_record &r = h->sync;
    int32_t tempo = record_field<int32_t>(in, rwdef_in_tempo);
    // A tempo of 0 has no quarter-note length: the previous one stays.
    if (tempo != 0 && h->rate > 0) r.samples_per_quarter = 1000.0 / tempo * (h->rate * 60.0);
    r.numerator = record_field<int32_t>(in, rwdef_in_numerator);
    r.denominator = record_field<int32_t>(in, rwdef_in_denominator);
    // Positions count 15360 to the quarter note, so 30720 becomes 2.0.
    r.position = record_field<int32_t>(in, rwdef_in_position) / 15360.0;
    r.samples = r.position * r.samples_per_quarter;
    // Without a time signature bar and beat keep the values they had.
    if (r.numerator != 0 && r.denominator != 0) {
        // In quarter notes: 6/8 gives 3.0. Position 7.5 then lies 1.5 into the third bar, and the
        // beat is floor(1.5 * 6 / 3 + 1) = 4.
        double bar_length = r.numerator * 4.0 / r.denominator;
        double whole = std::floor(r.position / bar_length);
        r.bar = static_cast<int32_t>(whole) + 1;
        r.beat = static_cast<int32_t>(
            std::floor((r.position - whole * bar_length) * r.numerator / bar_length + 1));
    }
    r.fraction = r.position - std::floor(r.position);
    r.playing = record_field<int32_t>(in, rwdef_in_playing) != 0;
    r.loop_on = record_field<int32_t>(in, rwdef_in_loop_on);
    r.loop_start = record_field<int32_t>(in, rwdef_in_loop_start) / 15360.0;
    r.loop_end = record_field<int32_t>(in, rwdef_in_loop_end) / 15360.0;
    r.mask = 95;
    std::memset(r.reserved1, 0, sizeof r.reserved1);
    std::memset(r.reserved2, 0, sizeof r.reserved2);
}

// An unknown type gives -1, and write_host_events leaves that event out.
int32_t ring_type_of_host(int16_t type)
{
    switch (type) {
    case rwdef_ev_midi: return ev_midi;
    case rwdef_ev_reposition: return ev_reposition;
    case rwdef_ev_signature: return ev_signature;
    case rwdef_ev_tempo: return ev_tempo;
    case rwdef_ev_loop: return ev_loop;
    case rwdef_ev_play: return ev_play;
    case rwdef_ev_stop: return ev_stop;
    case rwdef_ev_passed: return ev_passed;
    case rwdef_ev_info_changed: return ev_ports_changed;
    default: return -1;
    }
}

void write_host_events(const void *in)
{
    Bridge &b = bridge();
    rewire_ring *r = ring(&b.ch, obj_mc5);
    int32_t count = record_field<int32_t>(in, rwdef_in_event_count);
    auto *events = record_field<const host_event *>(in, rwdef_in_events);
    // Without events the ring is left as it is and no message is posted.
    if (!r || count <= 0 || !events) return;
    int32_t n = 0;
    for (int32_t i = 0; i < count && n < ring_capacity; ++i) {
        int32_t type = ring_type_of_host(record_field<int16_t>(events[i].bytes, 0));
        if (type < 0) continue;
        rewire_event &e = b.staged[n++];
        std::memcpy(&e, events[i].bytes, sizeof e);
        // Replaces all 32 bits, as the copied bytes held the host's 16-bit type there.
        e.type = type;
        // Frames left over from the last vector are heard first, so the event moves back by them:
        // offset 5 with 20 frames left becomes 25.
        if (type == ev_midi) event_set_int(e, 4, event_int(e, 4) + b.ch.outputs.frames);
    }
    // The ring must be complete before the message that announces it.
    ring_rewrite(r, b.staged, n);
    post(&b.ch, msg_host_events);
}

// Adds one event to the host's output list; false when the list is missing or full, and the event
// is then not written.
bool append_host(void *out, int16_t type, const rewire_event &e)
{
    int32_t count = record_field<int32_t>(out, rwdef_out_event_count);
    int32_t capacity = record_field<int32_t>(out, rwdef_out_event_capacity);
    auto *events = record_field<host_event *>(out, rwdef_out_events);
    if (!events || count < 0 || count >= capacity) return false;
    std::memcpy(events[count].bytes, &e, sizeof e);
    // Clears the ring's 32-bit type first, so no part of it remains beside the 16-bit one.
    record_setfield<int32_t>(events[count].bytes, 0, 0);
    record_setfield<int16_t>(events[count].bytes, 0, type);
    record_setfield<int32_t>(out, rwdef_out_event_count, count + 1);
    return true;
}

// Hands the driver's published events to the host. The offset is the number of frames earlier
// passes copied: an event at 10 in a pass that began at frame 64 gets 74.
void read_driver_events(const void *in, void *out, int32_t offset)
{
    Bridge &b = bridge();
    const rewire_ring *r = ring(&b.ch, obj_mc6);
    int32_t n = ring_published(r);
    for (int32_t i = 0; i < n; ++i) {
        // A copy, because this side maps the driver's ring read-only and the offsets are changed
        // below.
        rewire_event e = ring_published_at(r, i);
        switch (e.type) {
        case ev_midi:
            event_set_int(e, 4, event_int(e, 4) + offset);
            append_host(out, rwdef_ev_midi, e);
            break;
        case ev_signature: append_host(out, rwdef_ev_signature, e); break;
        case ev_tempo: append_host(out, rwdef_ev_tempo, e); break;
        case ev_loop:
            // A negative loop bound stands for the host's present one, which is filled in from the
            // input record.
            if (event_int(e, 4) < 0)
                event_set_int(e, 4, record_field<int32_t>(in, rwdef_in_loop_start));
            if (event_int(e, 8) < 0)
                event_set_int(e, 8, record_field<int32_t>(in, rwdef_in_loop_end));
            append_host(out, rwdef_ev_loop, e);
            break;
        case ev_passed: append_host(out, rwdef_ev_passed, e); break;
        case ev_ports_changed: append_host(out, rwdef_ev_info_changed, e); break;
        case ev_reposition:
            // Transport events are only noted here. Of several in one pass the last play or stop
            // wins, and transport_requests sends it later.
            b.reposition_pending = true;
            b.reposition_to = event_int(e, 4);
            break;
        case ev_play: b.request = 1; break;
        case ev_stop: b.request = 0; break;
        default: break;
        }
    }
}

// Audio of one pass; true when it is the last pass of the call.
bool copy_audio(const void *in, void *out, bool serviced, int32_t &copied, int32_t &left_frames)
{
    Bridge &b = bridge();
    rewire_channel *ch = &b.ch;
    auto *const *buffers = reinterpret_cast<float *const *>(static_cast<const char *>(in) +
                                                            rwdef_in_buffers);
    int32_t frames = record_field<int32_t>(in, rwdef_in_frames);
    if (ch->stage == 3 && ch->outputs.frames > 0) {
        int32_t n = left_frames < ch->outputs.frames ? left_frames : ch->outputs.frames;
        int32_t vs = vector_size(ch) < ch->buffer_frames ? vector_size(ch) : ch->buffer_frames;
        // Where reading resumes in the vector: of 64 frames with 20 left, it starts at 44.
        int32_t from = vs - ch->outputs.frames;
        driver_description *d = driver_desc(ch);
        int32_t outputs = d ? d->numoutputs : 0;
        for (int32_t c = 0; c < max_channels; ++c) {
            if (!bit_of(in, rwdef_in_wanted, c)) continue;
            float *to = buffers[c];
            double *shared = ch->outputs.channels[c];
            // A negative start can arise when the driver's vector size has shrunk since the vector
            // was counted; such channels are marked as not served.
            bool serve = to && shared && c < outputs && d->outputused[c] && from >= 0;
            if (serve) {
                for (int32_t k = 0; k < n; ++k) {
                    to[copied + k] = static_cast<float>(shared[from + k]);
                    // Each sample is handed out once; a place the driver doesn't write again reads
                    // as silence.
                    shared[from + k] = 0;
                }
            }
            set_bit(out, rwdef_out_served, c, serve);
        }
        ch->outputs.frames -= n;
        // Without an exchange no further vector can come, so the call ends even if frames are
        // missing.
        bool last = !serviced || n == left_frames;
        copied += n;
        left_frames -= n;
        return last;
    }
    // Silence for what no vector filled; frames an earlier pass copied stay.
    int32_t rest = frames - copied;
    for (int32_t c = 0; c < max_channels; ++c) {
        if (!bit_of(in, rwdef_in_wanted, c)) continue;
        if (float *to = buffers[c]; to && rest > 0)
            std::memset(to + copied, 0, sizeof(float) * static_cast<size_t>(rest));
        // Silence counts as served, since the host's buffer was filled.
        set_bit(out, rwdef_out_served, c, true);
    }
    return true;
}

void transport_requests(const void *in, void *out)
{
    Bridge &b = bridge();
    uint32_t now = tick_count();
    int32_t playing = record_field<int32_t>(in, rwdef_in_playing) != 0;
    // The signed difference stays right when the millisecond counter wraps: a deadline 16 before
    // the wrap and a time 16 after it differ by 32.
    if (b.waiting && (playing == b.expected || static_cast<int32_t>(now - b.deadline) > 0))
        b.waiting = false;
    // Both holds must be over: a countdown of 5 turns four calls away and lets the fifth on to the
    // check of waiting.
    if (b.countdown > 0 && --b.countdown > 0) return;
    // A request goes out only in a call whose event list is still empty; otherwise it stays for a
    // later one.
    if (b.waiting || record_field<int32_t>(out, rwdef_out_event_count) > 0) return;
    rewire_event e {};
    if (b.request == 0) {
        b.expected = 0;
        append_host(out, rwdef_ev_stop, e);
        b.request = -1;
        b.waiting = true;
        b.deadline = now + 500;
    } else if (b.reposition_pending) {
        // A playing host is stopped first: the next call sends the stop, the reposition follows
        // once the host has stopped or the deadline passes, and restart then brings the play back.
        if (playing) {
            b.request = 0;
            b.restart = true;
            return;
        }
        event_set_int(e, 4, b.reposition_to);
        append_host(out, rwdef_ev_reposition, e);
        b.reposition_pending = false;
        if (b.restart) {
            b.request = 1;
            b.restart = false;
            b.waiting = true;
            b.expected = 1;
            b.countdown = 5;
            b.deadline = now + 50;
        }
    } else if (b.request == 1) {
        b.expected = 1;
        append_host(out, rwdef_ev_play, e);
        b.request = -1;
        b.waiting = true;
        b.deadline = now + 500;
    }
}

// False for a missing port table or an index out of range, so a caller may index ports after it
// says true.
bool port_active(int32_t record)
{
    driver_description *d = driver_desc(&bridge().ch);
    return d && record >= 0 && record < max_ports && d->ports[record].active;
}

// Sixteen channels to a bus: bus 2, channel 3 is record 35. A null id gives -1, which port_active
// refuses.
int32_t port_of_id(const void *id)
{
    if (!id) return -1;
    auto bus = record_field<uint16_t>(id, 0), channel = record_field<uint16_t>(id, 2);
    return bus * 16 + channel;
}

}  // namespace

extern "C" {

int32_t RWDEFOpenDevice(const void *open_record)
{
    Bridge &b = bridge();
    int32_t opened = system_open();
    if (opened != 1) return opened;
    // Must come before open_channel, which copies the rate from here into the shared description.
    if (open_record) std::memcpy(b.audio_info, open_record, sizeof b.audio_info);
    ensure_config();
    if (!open_channel()) {
        close_channel();
        // Undoes system_open, since the host is told that opening failed.
        system_close();
        return open_failed;
    }
    return 1;
}

int32_t RWDEFCloseDevice(void)
{
    close_channel();
    system_close();
    return 1;
}

int32_t RWDEFSetAudioInfo(const void *audio_record)
{
    if (!audio_record) return 0;
    Bridge &b = bridge();
    int32_t rate = record_field<int32_t>(audio_record, 4);
    // The rate is at offset 4 in this record but at 8 in the one kept from opening.
    record_setfield<int32_t>(b.audio_info, 8, rate);
    host_description *h = host_desc(&b.ch);
    // The description is left to the audio call, which writes it and posts the change to the
    // driver.
    if (!h || h->rate != rate) b.rate_due.store(true);
    return 1;
}

int32_t RWDEFGetDeviceInfo(void *info)
{
    if (!info) return 0;
    ensure_config();
    const rewire_config &c = bridge().config;
    record_setfield<int32_t>(info, rwdef_info_version, interface_version);
    set_text(info, rwdef_info_name, c.name);
    record_setfield<int32_t>(info, rwdef_info_channels, c.channels);
    for (int32_t i = 0; i < c.channels && i < max_channels; ++i) {
        char name[300];
        std::snprintf(name, sizeof name, "%s %ld", c.name, static_cast<long>(i) + 1);
        // Names are 32 bytes apart: the second channel's is at 40 + 32 = 72.
        set_text(info, rwdef_info_channel_names + 32 * i, name);
    }
    std::memset(static_cast<char *>(info) + rwdef_info_default_set, 0, 32);
    set_bit(info, rwdef_info_default_set, 0, true);
    set_bit(info, rwdef_info_default_set, 1, true);
    std::memset(static_cast<char *>(info) + rwdef_info_stereo_set, 0, 16);
    set_bit(info, rwdef_info_stereo_set, 0, true);
    record_setfield<int32_t>(info, rwdef_info_max_events, 512);
    return 1;
}

int32_t RWDEFGetDeviceNameAndVersion(int32_t *version, char *name)
{
    ensure_config();
    if (version) *version = interface_version;
    // The host's buffer must hold 32 bytes, as set_text writes them all.
    if (name) set_text(name, 0, bridge().config.name);
    return 1;
}

int32_t RWDEFGetEventInfo(void *info)
{
    rewire_channel *ch = &bridge().ch;
    if (!info || !connected(ch)) return 0;
    record_setfield<uint32_t>(info, 4, 0);
    if (driver_desc(ch)) {
        // A bus is reported when at least one of its 16 channels has an active port.
        for (int32_t bus = 0; bus < 16; ++bus)
            for (int32_t c = 0; c < 16; ++c)
                if (port_active(bus * 16 + c)) set_bit(info, 4, bus, true);
    }
    return 1;
}

// Every one of the 16 buses the port table holds is answered.
int32_t RWDEFGetEventBusInfo(uint16_t bus, void *info)
{
    rewire_channel *ch = &bridge().ch;
    if (!info || !connected(ch)) return 0;
    if (!driver_desc(ch) || bus >= 16) return 1;
    static_cast<char *>(info)[8] = 0;
    record_setfield<uint32_t>(info, 4, 0);
    for (int32_t c = 0; c < 16; ++c)
        if (port_active(bus * 16 + c)) set_bit(info, 4, c, true);
    return 1;
}

int32_t RWDEFGetEventChannelInfo(const void *id, void *info)
{
    rewire_channel *ch = &bridge().ch;
    if (!info || !connected(ch)) return 0;
    int32_t record = port_of_id(id);
    if (!port_active(record)) return 1;
    // These 32 bytes are two sets of 128 bits, at offsets 4 and 20. The first leaves bit 127
    // clear.
    std::memset(static_cast<char *>(info) + 4, 0, 32);
    for (int32_t i = 0; i <= 126; ++i) set_bit(info, 4, i, true);
    for (int32_t i = 0; i <= 127; ++i) set_bit(info, 20, i, true);
    char name[32] = {};
    // Takes at most 31 bytes into a zeroed buffer, so the shared name needs no terminator within
    // them.
    std::memcpy(name, driver_desc(ch)->ports[record].name, 31);
    set_text(info, 36, name);
    return 1;
}

int32_t RWDEFGetEventControllerInfo(const void *id, uint16_t controller, void *info)
{
    if (!info || !connected(&bridge().ch)) return 0;
    // An inactive port still answers 1, with the record untouched.
    if (!port_active(port_of_id(id))) return 1;
    static_cast<char *>(info)[4] = 1;
    record_setfield<int16_t>(info, 6, 0);
    record_setfield<int16_t>(info, 8, 127);
    char name[32];
    std::snprintf(name, sizeof name, "Ctrl %ld", static_cast<long>(controller));
    set_text(info, 10, name);
    return 1;
}

// The note number is ignored: an active port answers alike for all of them.
int32_t RWDEFGetEventNoteInfo(const void *id, uint16_t, void *info)
{
    if (!info || !connected(&bridge().ch)) return 0;
    if (port_active(port_of_id(id))) static_cast<char *>(info)[4] = 1;
    return 1;
}

// Frees an audio call stuck in service when the driver has stopped answering, by taking the link
// down and waking it.
int32_t RWDEFIdle(void)
{
    watchdog(&bridge().ch, tick_count());
    return 1;
}

int32_t RWDEFIsPanelAppLaunched(void)
{
    int32_t stage = bridge().ch.stage;
    return stage == 2 || stage == 3;
}

// Starts nothing itself; it succeeds only if a driver has already connected.
int32_t RWDEFLaunchPanelApp(void)
{
    return RWDEFIsPanelAppLaunched() ? 1 : not_launched;
}

int32_t RWDEFQuitPanelApp(void)
{
    return 1;
}

int32_t RWDEFIsCloseOK(void)
{
    return 1;
}

int32_t RWDEFDriveAudio(const void *input, void *output)
{
    if (!input || !output) return 0;
    Bridge &b = bridge();
    rewire_channel *ch = &b.ch;
    // Zeroed first, because append_host adds after this count and transport_requests takes 0 to
    // mean nothing was sent.
    record_setfield<int32_t>(output, rwdef_out_event_count, 0);
    if (b.rate_due.load()) {
        if (host_description *h = host_desc(ch)) {
            h->rate = host_rate();
            post(ch, msg_rate_changed);
            // Cleared only once the rate has been written; without a description it stays due.
            b.rate_due.store(false);
        }
    }
    // Stage 1 is left alone, as it already waits for a driver. At stage 2 or 3 the link was lost,
    // and the objects are closed before new ones are made.
    if (!connected(ch) && ch->stage != 1) {
        if (ch->stage == 2 || ch->stage == 3) {
            close_channel();
            b.reopened = true;
        }
        open_channel();
    }
    if (host_description *h = host_desc(ch)) {
        write_hostsync(h, input);
        if (connected(ch)) post(ch, msg_host_description);
    }
    write_host_events(input);
    int32_t left = record_field<int32_t>(input, rwdef_in_frames);
    if (left < 0) left = 0;
    int32_t copied = 0;
    // A pass makes one exchange and copies at most one vector. For 100 frames and vectors of 64,
    // the passes copy 64 and 36, and the 28 left over start the next call. A call for 0 frames
    // still makes one exchange.
    for (;;) {
        bool serviced = service();
        // Taken before copying, since this pass's events count from its first frame.
        int32_t before = copied;
        bool last = left == 0 || copy_audio(input, output, serviced, copied, left);
        if (ring(ch, obj_mc6)) read_driver_events(input, output, before);
        if (last) break;
    }
    transport_requests(input, output);
    // Comes after transport_requests, which would hold its request back if this event were already
    // listed.
    if (b.reopened) {
        rewire_event e {};
        if (append_host(output, rwdef_ev_info_changed, e)) b.reopened = false;
    }
    return 1;
}

}  // extern "C"

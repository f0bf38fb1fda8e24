// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI devices of the wave layer: declared devices; an open input device hands what it is
   given to its callback from a thread of its own, short messages as MIM_DATA and long ones in
   its queued headers as MIM_LONGDATA; an output device logs every message. */
#include "zol_winmm.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// A MIDI device as declared, copied into each device opened on it. An empty interface means that
// it reports none.
struct MidiDeclared {
    std::string name;
    std::u16string interface;
    uint32_t failures = 0;
};

// State shared by all MIDI devices, guarded by its lock. Where both locks are needed, this one is
// taken first and a device's second; the other order could deadlock with winmm_midi_input.
struct MidiLayer {
    std::mutex lock;
    // Notified when pending drops, for winmm_midi_flush.
    std::condition_variable idle;
    std::vector<MidiDeclared> inputs, outputs;
    // Pointers that are not owned: midi_close clears the slot before it deletes the device, and
    // unused slots are null.
    std::vector<winmm_midi *> open_inputs;  // by device index at open
    std::string log;
    int32_t open = 0;
    int32_t pending = 0;  // inputs queued, not yet handed over
};

MidiLayer &midi()
{
    static MidiLayer l;
    return l;
}

std::u16string widen(const char *utf8)
{
    std::u16string out;
    // One unit for each byte; the unsigned cast keeps bytes from 0x80 up from being sign-extended.
    // A null string gives an empty result.
    for (const char *c = utf8; c && *c; ++c) out.push_back(static_cast<unsigned char>(*c));
    return out;
}

bool declared_midi(bool input, uintptr_t id, MidiDeclared *out)
{
    MidiLayer &l = midi();
    std::lock_guard<std::mutex> guard(l.lock);
    const std::vector<MidiDeclared> &list = input ? l.inputs : l.outputs;
    if (id >= list.size()) return false;
    *out = list[id];
    return true;
}

}  // namespace

// An open MIDI device, whose address is the handle that callers get. Only an input has a thread,
// which moves messages from arriving to the callback. The lock guards both queues and the two
// flags; the callback and instance are set at open and then only read.
struct winmm_midi {
    MidiDeclared declared;
    bool input = false;
    uint32_t index = 0;
    t_midi_callback callback = nullptr;
    uintptr_t instance = 0;
    std::mutex lock;
    std::condition_variable wake;
    // Whole messages in order of arrival; they wait here while the device is not started.
    std::deque<std::vector<unsigned char>> arriving;
    std::deque<MIDIHDR *> headers;  // input: lent for long data; output: busy long messages
    bool started = false;
    bool closing = false;
    std::thread thread;

    // Entered and left with the lock held, but the lock is open while the callback runs, so the
    // callback can call midiInAddBuffer on this device without deadlock.
    void deliver(const std::vector<unsigned char> &bytes, std::unique_lock<std::mutex> &hold)
    {
        // The queue holds no empty messages, so the first byte exists. A system exclusive message
        // takes the long path even when it has 3 bytes or fewer.
        if (bytes.size() <= 3 && bytes[0] != 0xF0) {
            uintptr_t packed = 0;
            // The first byte ends up lowest: 90 3c 40 becomes 0x403c90, the layout that
            // midiOutShortMsg takes apart.
            for (size_t i = 0; i < bytes.size(); ++i) packed |= uintptr_t{bytes[i]} << (8 * i);
            hold.unlock();
            if (callback) callback(this, MIM_DATA, instance, packed, 0);
            hold.lock();
            return;
        }
        if (headers.empty()) return;  // no buffer lent: the device drops it
        MIDIHDR *h = headers.front();
        headers.pop_front();
        // A message longer than the lent buffer is cut to the buffer's length.
        size_t n = std::min<size_t>(bytes.size(), h->dwBufferLength);
        std::memcpy(h->lpData, bytes.data(), n);
        // Length and flags are final before the callback gets the header, which has already left
        // the queue and is the caller's again.
        h->dwBytesRecorded = static_cast<uint32_t>(n);
        h->dwFlags = (h->dwFlags | MHDR_DONE) & ~static_cast<uint32_t>(MHDR_INQUEUE);
        hold.unlock();
        if (callback) callback(this, MIM_LONGDATA, instance, reinterpret_cast<uintptr_t>(h), 0);
        hold.lock();
    }

    void run()
    {
        std::unique_lock<std::mutex> hold(lock);
        while (!closing) {
            if (!started || arriving.empty()) {
                wake.wait(hold);
                continue;
            }
            // Taken out of the queue before the delivery, because the lock opens there and
            // winmm_midi_input may add to the queue meanwhile.
            std::vector<unsigned char> bytes = std::move(arriving.front());
            arriving.pop_front();
            deliver(bytes, hold);
            hold.unlock();  // the layer's lock is taken before a device's, never after
            {
                MidiLayer &l = midi();
                std::lock_guard<std::mutex> guard(l.lock);
                // Lowered only after the delivery, so when winmm_midi_flush returns, the callbacks
                // have returned too. A message dropped for want of a buffer counts as handed over
                // as well.
                --l.pending;
                l.idle.notify_all();
            }
            hold.lock();
        }
    }

    bool fails(uint32_t what) const { return (declared.failures & what) != 0; }
};

namespace {

MMRESULT midi_caps(bool input, uintptr_t id, MIDIINCAPSA *caps, uint32_t size)
{
    MidiDeclared d;
    if (!declared_midi(input, id, &d)) return MMSYSERR_BADDEVICEID;
    if (!caps || size < sizeof(MIDIINCAPSA)) return MMSYSERR_INVALPARAM;
    if (d.failures & WINMM_FAIL_CAPS) return MMSYSERR_ERROR;
    std::memset(caps, 0, sizeof *caps);
    // Copies one byte less than the field holds; the zeroed last byte ends the name.
    std::strncpy(caps->szPname, d.name.c_str(), sizeof caps->szPname - 1);
    return MMSYSERR_NOERROR;
}

MMRESULT midi_message(bool input, uintptr_t id, uint32_t message, uintptr_t p1, uintptr_t p2)
{
    // The only message answered. The id names a declared device, so none has to be open.
    if (message != DRV_QUERYDEVICEINTERFACE) return MMSYSERR_INVALPARAM;
    MidiDeclared d;
    if (!declared_midi(input, id, &d)) return MMSYSERR_BADDEVICEID;
    auto *out = reinterpret_cast<char16_t *>(p1);
    // p2 is the buffer's size in bytes. With 10 bytes there is room for 5 units, so at most 4 are
    // copied and the terminator takes the fifth.
    size_t room = p2 / sizeof(char16_t);
    if (!out || room == 0) return MMSYSERR_INVALPARAM;
    if (d.interface.empty()) return MMSYSERR_ERROR;  // the device reports none
    size_t n = std::min(room - 1, d.interface.size());
    std::memcpy(out, d.interface.data(), n * sizeof(char16_t));
    out[n] = 0;
    return MMSYSERR_NOERROR;
}

MMRESULT midi_open(winmm_midi **out, bool input, uint32_t id, uintptr_t callback,
                   uintptr_t instance)
{
    MidiDeclared d;
    if (!declared_midi(input, id, &d)) return MMSYSERR_BADDEVICEID;
    if (!out) return MMSYSERR_INVALPARAM;
    // A declared open failure looks like a device that is already in use.
    if (d.failures & WINMM_FAIL_OPEN) return MMSYSERR_ALLOCATED;
    auto *m = new (std::nothrow) winmm_midi;
    if (!m) return MMSYSERR_NOMEM;
    m->declared = d;
    m->input = input;
    m->index = id;
    m->callback = reinterpret_cast<t_midi_callback>(callback);
    m->instance = instance;
    if (input) {
        // The thread only waits at first, since started is false. Starting it can throw, and the
        // callers are noexcept, so a failure becomes an error code before anything is registered.
        try {
            m->thread = std::thread([m] { m->run(); });
        } catch (...) {
            delete m;
            return MMSYSERR_NOMEM;
        }
    }
    MidiLayer &l = midi();
    std::lock_guard<std::mutex> guard(l.lock);
    ++l.open;
    if (input) {
        // Opening index 2 first makes the list 3 long with slots 0 and 1 null, which the readers
        // of the list check for.
        if (l.open_inputs.size() <= id) l.open_inputs.resize(id + 1, nullptr);
        l.open_inputs[id] = m;
    }
    *out = m;
    return MMSYSERR_NOERROR;
}

MMRESULT midi_prepare(winmm_midi *m, MIDIHDR *h, bool on)
{
    if (!m) return MMSYSERR_INVALHANDLE;
    if (!h) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> hold(m->lock);
    if (on) {
        if (m->fails(WINMM_FAIL_PREPARE)) return MMSYSERR_ERROR;
        h->dwFlags |= MHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }
    // A header still in the device's queue cannot be unprepared; a reset or its completion frees
    // it.
    if (h->dwFlags & MHDR_INQUEUE) return WAVERR_STILLPLAYING;
    h->dwFlags &= ~static_cast<uint32_t>(MHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

// Every header lent or busy comes back done and empty.
void midi_reset(winmm_midi *m)
{
    std::deque<MIDIHDR *> back;
    {
        std::lock_guard<std::mutex> hold(m->lock);
        // The headers are taken out under the lock but announced after it is released, so a
        // callback may lend buffers again. Those go into the emptied queue and are not part of
        // this pass.
        back.swap(m->headers);
        for (MIDIHDR *h : back) {
            h->dwBytesRecorded = 0;
            h->dwFlags = (h->dwFlags | MHDR_DONE) & ~static_cast<uint32_t>(MHDR_INQUEUE);
        }
        // Messages still in arriving stay there until the device starts again or is closed.
        m->started = false;
    }
    // An output's headers are only marked done, without a callback.
    if (m->input && m->callback)
        for (MIDIHDR *h : back) m->callback(m, MIM_LONGDATA, m->instance,
                                            reinterpret_cast<uintptr_t>(h), 0);
}

MMRESULT midi_close(winmm_midi *m)
{
    if (!m) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> hold(m->lock);
        // Lent or busy headers must come back through a reset or their completion before the
        // device can close.
        if (!m->headers.empty()) return WAVERR_STILLPLAYING;
        m->closing = true;
        m->wake.notify_all();
    }
    // An output has no thread to join. The layer's lock is not held here, because the thread needs
    // it to finish its last message.
    if (m->thread.joinable()) m->thread.join();
    MidiLayer &l = midi();
    {
        std::lock_guard<std::mutex> guard(l.lock);
        --l.open;
        for (winmm_midi *&slot : l.open_inputs)
            if (slot == m) slot = nullptr;
        // Messages never delivered leave the count with the device; otherwise winmm_midi_flush
        // would wait for them forever.
        l.pending -= static_cast<int32_t>(m->arriving.size());
        l.idle.notify_all();
    }
    delete m;
    return MMSYSERR_NOERROR;
}

void log_line(const winmm_midi *m, const unsigned char *bytes, size_t n)
{
    std::string line = m->declared.name;
    // Room for a space, two digits and the terminator.
    char hex[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(hex, sizeof hex, " %02x", bytes[i]);
        line += hex;
    }
    MidiLayer &l = midi();
    std::lock_guard<std::mutex> guard(l.lock);
    // A note on a device named Synth gives the line "Synth 90 3c 40". The line is built before the
    // lock, so lines from several threads do not mix.
    l.log += line + "\n";
}

}  // namespace

void winmm_declare_midi(const t_winmm_midi_decl *devices, int32_t count) noexcept
{
    MidiLayer &l = midi();
    std::lock_guard<std::mutex> guard(l.lock);
    // Devices already open keep their own copy and their slot in open_inputs; only later opens and
    // queries see the new lists.
    l.inputs.clear();
    l.outputs.clear();
    for (int32_t i = 0; devices && i < count; ++i) {
        MidiDeclared d;
        d.name = devices[i].name ? devices[i].name : "";
        d.interface = widen(devices[i].interface);
        d.failures = devices[i].failures;
        (devices[i].input ? l.inputs : l.outputs).push_back(d);
    }
}

void winmm_midi_input(uint32_t index, const unsigned char *bytes, int32_t count) noexcept
{
    // Refusing empty messages here is what lets deliver read the first byte unchecked.
    if (!bytes || count <= 0) return;
    MidiLayer &l = midi();
    std::lock_guard<std::mutex> guard(l.lock);
    if (index >= l.open_inputs.size() || !l.open_inputs[index]) return;
    winmm_midi *m = l.open_inputs[index];
    // The layer's lock is still held, which keeps midi_close from deleting the device in the
    // meantime, and gives the order of locks that the whole file keeps.
    std::lock_guard<std::mutex> hold(m->lock);
    m->arriving.emplace_back(bytes, bytes + count);
    // Raised while the layer's lock is held, so the device's thread cannot lower the count for
    // this message first.
    ++l.pending;
    m->wake.notify_all();
}

int32_t winmm_midi_input_callback(uint32_t index, t_midi_callback *callback,
                                  uintptr_t *instance, HMIDIIN *handle) noexcept
{
    MidiLayer &l = midi();
    std::lock_guard<std::mutex> guard(l.lock);
    if (index >= l.open_inputs.size() || !l.open_inputs[index]) return 0;
    winmm_midi *m = l.open_inputs[index];
    // Each result is optional. The return value is 1 only if the open input has a callback; the
    // results are filled in either way.
    if (callback) *callback = m->callback;
    if (instance) *instance = m->instance;
    if (handle) *handle = m;
    return m->callback ? 1 : 0;
}

// Blocks until no queued input is left on any device. Messages for an input that is not started
// count too, so this waits until that input starts or closes. It must not be called from a MIDI
// callback, whose own message is still counted.
void winmm_midi_flush(void) noexcept
{
    MidiLayer &l = midi();
    std::unique_lock<std::mutex> guard(l.lock);
    l.idle.wait(guard, [&] { return l.pending <= 0; });
}

void winmm_midi_take_log(char *out, int32_t size) noexcept
{
    if (!out || size <= 0) return;
    MidiLayer &l = midi();
    std::lock_guard<std::mutex> guard(l.lock);
    std::strncpy(out, l.log.c_str(), static_cast<size_t>(size) - 1);
    // strncpy writes no terminator when the log fills the buffer. The log is emptied whole
    // afterwards, so a caller that needs all of it passes a buffer larger than the log.
    out[size - 1] = 0;
    l.log.clear();
}

int32_t winmm_midi_open_count(void) noexcept
{
    MidiLayer &l = midi();
    std::lock_guard<std::mutex> guard(l.lock);
    return l.open;
}

uint32_t midiInGetNumDevs(void) noexcept
{
    std::lock_guard<std::mutex> guard(midi().lock);
    return static_cast<uint32_t>(midi().inputs.size());
}

uint32_t midiOutGetNumDevs(void) noexcept
{
    std::lock_guard<std::mutex> guard(midi().lock);
    return static_cast<uint32_t>(midi().outputs.size());
}

MMRESULT midiInGetDevCapsA(uintptr_t id, MIDIINCAPSA *caps, uint32_t size) noexcept
{
    return midi_caps(true, id, caps, size);
}

MMRESULT midiOutGetDevCapsA(uintptr_t id, MIDIOUTCAPSA *caps, uint32_t size) noexcept
{
    return midi_caps(false, id, caps, size);
}

MMRESULT midiInMessage(HMIDIIN h, uint32_t message, uintptr_t p1, uintptr_t p2) noexcept
{
    // The handle argument carries a device id here, not a pointer to an open device.
    return midi_message(true, reinterpret_cast<uintptr_t>(h), message, p1, p2);
}

MMRESULT midiOutMessage(HMIDIOUT h, uint32_t message, uintptr_t p1, uintptr_t p2) noexcept
{
    return midi_message(false, reinterpret_cast<uintptr_t>(h), message, p1, p2);
}

MMRESULT midiInOpen(HMIDIIN *out, uint32_t id, uintptr_t callback, uintptr_t instance,
                    uint32_t) noexcept
{
    return midi_open(out, true, id, callback, instance);
}

MMRESULT midiInStart(HMIDIIN h) noexcept
{
    if (!h) return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> hold(h->lock);
    if (h->fails(WINMM_FAIL_START)) return MMSYSERR_ERROR;
    h->started = true;
    // Wakes the thread to deliver what arrived before the start.
    h->wake.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT midiInReset(HMIDIIN h) noexcept
{
    if (!h) return MMSYSERR_INVALHANDLE;
    midi_reset(h);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInClose(HMIDIIN h) noexcept { return midi_close(h); }

MMRESULT midiInPrepareHeader(HMIDIIN h, MIDIHDR *hdr, uint32_t) noexcept
{
    return midi_prepare(h, hdr, true);
}

MMRESULT midiInUnprepareHeader(HMIDIIN h, MIDIHDR *hdr, uint32_t) noexcept
{
    return midi_prepare(h, hdr, false);
}

MMRESULT midiInAddBuffer(HMIDIIN h, MIDIHDR *hdr, uint32_t) noexcept
{
    if (!h) return MMSYSERR_INVALHANDLE;
    // A missing header gets the same answer as one that is not prepared.
    if (!hdr || !(hdr->dwFlags & MHDR_PREPARED)) return WAVERR_UNPREPARED;
    std::lock_guard<std::mutex> hold(h->lock);
    hdr->dwFlags = (hdr->dwFlags & ~static_cast<uint32_t>(MHDR_DONE)) | MHDR_INQUEUE;
    // Buffers are filled in the order they are lent. The thread needs no wake-up, as it looks for
    // a header only when a long message is delivered.
    h->headers.push_back(hdr);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutOpen(HMIDIOUT *out, uint32_t id, uintptr_t callback, uintptr_t instance,
                     uint32_t) noexcept
{
    return midi_open(out, false, id, callback, instance);
}

MMRESULT midiOutShortMsg(HMIDIOUT h, uint32_t message) noexcept
{
    if (!h) return MMSYSERR_INVALHANDLE;
    unsigned char bytes[3] = {static_cast<unsigned char>(message),
                              static_cast<unsigned char>(message >> 8),
                              static_cast<unsigned char>(message >> 16)};
    // Status bytes tell the length; under running status the first byte is data.
    size_t n = 3;
    unsigned char b = bytes[0];
    // Examples: 0xf8 is logged as one byte, 0x05c0 as c0 05, and 0x403c90 as 90 3c 40. Under
    // running status 0x403c has nothing above bit 15, so it gives the two bytes 3c 40.
    if (b == 0xF6 || b >= 0xF8 || b == 0xF4 || b == 0xF5) n = 1;
    else if ((b & 0xF0) == 0xC0 || (b & 0xF0) == 0xD0 || b == 0xF1 || b == 0xF3) n = 2;
    else if (b < 0x80) n = message >> 16 ? 3 : 2;
    log_line(h, bytes, n);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutLongMsg(HMIDIOUT h, MIDIHDR *hdr, uint32_t) noexcept
{
    if (!h) return MMSYSERR_INVALHANDLE;
    if (!hdr || !(hdr->dwFlags & MHDR_PREPARED)) return WAVERR_UNPREPARED;
    // Logged before the busy check, so a message whose header stays queued is in the log as well.
    log_line(h, reinterpret_cast<unsigned char *>(hdr->lpData), hdr->dwBufferLength);
    std::lock_guard<std::mutex> hold(h->lock);
    // With this failure the header stays in the queue until midiOutReset, and until then
    // unpreparing it and closing the device are refused. Without it the header is done before the
    // call returns.
    if (h->fails(WINMM_FAIL_BUSY)) {
        hdr->dwFlags = (hdr->dwFlags & ~static_cast<uint32_t>(MHDR_DONE)) | MHDR_INQUEUE;
        h->headers.push_back(hdr);
    } else {
        hdr->dwFlags = (hdr->dwFlags | MHDR_DONE) & ~static_cast<uint32_t>(MHDR_INQUEUE);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT h, MIDIHDR *hdr, uint32_t) noexcept
{
    return midi_prepare(h, hdr, true);
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT h, MIDIHDR *hdr, uint32_t) noexcept
{
    return midi_prepare(h, hdr, false);
}

MMRESULT midiOutReset(HMIDIOUT h) noexcept
{
    if (!h) return MMSYSERR_INVALHANDLE;
    midi_reset(h);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutClose(HMIDIOUT h) noexcept { return midi_close(h); }

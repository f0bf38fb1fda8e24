// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio thread's side: the MIDI rings and the perform calls. A perform sets its busy bit
   and reads the attached bit in one step, so a free that detached the instance first is never
   raced: either the call sees it detached, or the free sees it busy and waits. */
#include <cstring>

#include "hosting/plugins/jpluginwrapper_internal.h"

namespace {

int32_t load(int32_t &v) noexcept
{
    return std::atomic_ref<int32_t>(v).load(std::memory_order_acquire);
}

void bump(int32_t &v) noexcept
{
    std::atomic_ref<int32_t>(v).fetch_add(1, std::memory_order_acq_rel);
}

uint8_t *slot(t_plugin_midiqueue *q, int32_t sequence) noexcept
{
    return q->slots + ((sequence / 2) & (q->capacity - 1)) * q->elementsize;
}

/* The bytes an element holds: by its status, 2 or 3; system messages keep what fits. */
int event_length(const uint8_t *e) noexcept
{
    if (e[0] >= 0xC0 && e[0] <= 0xDF) return 2;
    if (e[0] == 0xF0 || e[0] == 0xF7 || e[0] == 0xFF) {
        int n = 1;
        while (n < 3 && e[n]) ++n;
        return n;
    }
    return 3;
}

void drain(t_plugin_midiqueue *in, juce::MidiBuffer &midi) noexcept
{
    uint8_t element[64];
    if (in->elementsize < 4 || in->elementsize > int32_t(sizeof element)) return;
    while (plugin_midiqueue_pop(in, element)) {
        if (element[0] < 0x80) continue;  // not a status byte
        midi.addEvent(element, event_length(element), 0);
    }
}

void pass_on(const juce::MidiBuffer &midi, t_plugin_midiqueue *out) noexcept
{
    uint8_t element[64] = {};
    if (out->elementsize < 4 || out->elementsize > int32_t(sizeof element)) return;
    for (const auto meta : midi) {
        std::memset(element, 0, sizeof element);
        std::memcpy(element, meta.data, size_t(std::min(meta.numBytes, 3)));
        plugin_midiqueue_push(out, element);  // dropped when full
    }
}

/* Counts the perform calls that have ended, for a free to wait on: the wrapper itself may be
   gone as soon as its busy bit is cleared, so the call never touches it after that. */
std::atomic<uint32_t> &performs_ended() noexcept
{
    static std::atomic<uint32_t> ended{0};
    return ended;
}

void leave(t_jpluginwrapper *x) noexcept
{
    x->state.fetch_and(~uint32_t(PLUGIN_BUSY), std::memory_order_acq_rel);
    performs_ended().fetch_add(1, std::memory_order_acq_rel);
    performs_ended().notify_all();
}

/* Sets busy; true when the instance is there to use, else busy is cleared again. */
bool enter(t_jpluginwrapper *x) noexcept
{
    uint32_t before = x->state.fetch_or(PLUGIN_BUSY, std::memory_order_acq_rel);
    if ((before & PLUGIN_ATTACHED) && x->instance && x->prepared) return true;
    leave(x);
    return false;
}

template <class Sample>
void perform(t_jpluginwrapper *x, Sample **channels, t_atom_long count, t_atom_long samples,
             t_plugin_midiqueue *in, t_plugin_midiqueue *out) noexcept
{
    if (count < 0 || samples < 0 || (count > 0 && !channels)) return;
    if (!enter(x)) return;
    if constexpr (std::is_same_v<Sample, double>) {
        if (!x->instance->supportsDoublePrecisionProcessing()) {
            leave(x);
            return;
        }
    }
    try {
        juce::AudioBuffer<Sample> buffer(channels, int(count), int(samples));
        juce::MidiBuffer &midi = *x->midi;
        midi.clear();
        if (in) drain(in, midi);
        x->instance->processBlock(buffer, midi);
        if (!midi.isEmpty() && out) pass_on(midi, out);
    } catch (...) {
        // A plug-in that throws loses its block; the engine goes on.
    }
    leave(x);
}

}  // namespace

bool plugin_midiqueue_push(t_plugin_midiqueue *q, const uint8_t *element) noexcept
{
    int32_t w = load(q->write);
    int32_t used = w - load(q->read);
    if (used == q->fullmark || used == q->fullmark - 1) return false;
    uint8_t *s = slot(q, w);
    bump(q->write);
    std::memcpy(s, element, size_t(q->elementsize));
    bump(q->write);
    return true;
}

bool plugin_midiqueue_pop(t_plugin_midiqueue *q, uint8_t *element) noexcept
{
    int32_t r = load(q->read);
    int32_t available = load(q->write) - r;
    if (available == 0 || available == 1) return false;
    uint8_t *s = slot(q, r);
    bump(q->read);
    std::memcpy(element, s, size_t(q->elementsize));
    bump(q->read);
    return true;
}

void jpluginwrapper_perform(t_jpluginwrapper *x, float **channels, t_atom_long count,
                            t_atom_long samples, t_plugin_midiqueue *in,
                            t_plugin_midiqueue *out) noexcept
{
    perform(x, channels, count, samples, in, out);
}

void jpluginwrapper_perform64(t_jpluginwrapper *x, double **channels, t_atom_long count,
                              t_atom_long samples, t_plugin_midiqueue *in,
                              t_plugin_midiqueue *out) noexcept
{
    perform(x, channels, count, samples, in, out);
}

void jpluginwrapper_detach(t_jpluginwrapper *x) noexcept
{
    x->state.fetch_and(~uint32_t(PLUGIN_ATTACHED), std::memory_order_acq_rel);
    for (;;) {
        // Read before the busy bit: a call that ends after this read wakes the wait.
        const uint32_t ended = performs_ended().load(std::memory_order_acquire);
        if (!(x->state.load(std::memory_order_acquire) & PLUGIN_BUSY)) return;
        performs_ended().wait(ended, std::memory_order_acquire);
    }
}

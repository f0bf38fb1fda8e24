// SPDX-License-Identifier: GPL-3.0-or-later
/* The per-channel record of the signal number boxes and what their perform routines do with
   it: take the first sample of each input vector, and ramp the output to each new target in
   whole vectors. The main thread (messages, typing, dragging) and the audio thread share the
   fields marked "shared" as single 8-byte (or 2-byte) atomic stores with no lock: the main
   thread writes the target, then raises the new-target flag (release); the audio thread sees
   the flag (acquire), reads the target and plans the ramp once. The record stays plain data so
   a resized array copies it whole (modules/common/shared_records.h publishes the arrays). */
#pragma once

#include <atomic>
#include <cstdint>

struct sigvalue_channel {
    double input;             /* shared: first sample of the latest input vector */
    double painted_input;     /* shared: the input as last painted */
    double target;            /* shared: what output mode sends */
    double shown_target;      /* main thread: the target as last shown */
    double vectors_per_ms;    /* sampling rate / (maximum vector size * 1000), set by dsp64 */
    double inverse_vector;    /* 1 / maximum vector size, set by dsp64 */
    int32_t ramp_left;        /* audio thread: vectors of the ramp still to run */
    double step_per_vector;   /* audio thread */
    double current;           /* audio thread: the value the ramp has reached */
    double step_per_sample;   /* audio thread */
    int16_t new_target;       /* shared: 1 asks the audio thread to plan the ramp again */
};

// Lone shared values: relaxed, except the flag that publishes a target.
inline double sigvalue_load(const double &field)
{
    return std::atomic_ref<const double>(field).load(std::memory_order_relaxed);
}

inline void sigvalue_store(double &field, double value)
{
    std::atomic_ref<double>(field).store(value, std::memory_order_relaxed);
}

// A record made while the box grows: it starts at sig, with nothing to ramp.
inline sigvalue_channel sigvalue_channel_fresh(double sig)
{
    sigvalue_channel c{};
    c.target = c.shown_target = sig;
    return c;
}

// Main thread: a new number for the channel's output, ramped from where the output is now.
inline void sigvalue_channel_settarget(sigvalue_channel *c, double target)
{
    sigvalue_store(c->target, target);
    std::atomic_ref<int16_t>(c->new_target).store(1, std::memory_order_release);
}

// dsp64, with the audio stopped: the per-vector constants of the chain's rate and size.
inline void sigvalue_channel_prepare(sigvalue_channel *c, double samplerate, int32_t vectorsize)
{
    double size = vectorsize > 0 ? vectorsize : 1;
    c->inverse_vector = 1.0 / size;
    c->vectors_per_ms = samplerate / (size * 1000.0);
}

/* Audio thread: one output vector of n samples. A new target always ramps over at least one
   vector, also with ramp time 0, so the output never jumps inside a vector. */
inline void sigvalue_channel_ramp(sigvalue_channel *c, double ramp_ms, double *out, int32_t n)
{
    if (std::atomic_ref<int16_t>(c->new_target).load(std::memory_order_acquire)) {
        std::atomic_ref<int16_t>(c->new_target).store(0, std::memory_order_relaxed);
        auto k = static_cast<int32_t>(c->vectors_per_ms * ramp_ms);
        c->ramp_left = k > 0 ? k : 1;
        c->step_per_vector = (sigvalue_load(c->target) - c->current) / c->ramp_left;
        c->step_per_sample = c->step_per_vector * c->inverse_vector;
    }
    if (c->ramp_left > 0) {
        double from = c->current, step = c->step_per_sample;
        for (int32_t j = 0; j < n; ++j) out[j] = from + j * step;
        c->current = from + c->step_per_vector;
        --c->ramp_left;
        return;
    }
    double target = sigvalue_load(c->target);
    c->current = target;
    for (int32_t j = 0; j < n; ++j) out[j] = target;
}

/* Audio thread, connected inlet: the samples counted since the last tick; true when the tick
   clock is due (at most once per vector, however many intervals the vector spans). */
inline bool sigvalue_count_samples(double *count, double interval_samples, int32_t n)
{
    *count += n;
    if (!(*count > interval_samples)) return false;
    if (!(interval_samples > 0)) {
        *count = 0;
        return true;
    }
    while (*count > interval_samples) *count -= interval_samples;
    return true;
}

/* Audio thread: one vector of the connected routine over count records. The inputs give the
   records their input values; every output channel below both counts ramps. */
inline void sigvalue_perform_records(sigvalue_channel *records, int32_t count, double **ins,
                                     int32_t numins, double **outs, int32_t numouts, int32_t n,
                                     double ramp_ms)
{
    for (int32_t i = 0; i < numins && i < count; ++i) sigvalue_store(records[i].input, ins[i][0]);
    for (int32_t i = 0; i < numouts && i < count; ++i)
        sigvalue_channel_ramp(&records[i], ramp_ms, outs[i], n);
}

// Interval attribute: at least 20 ms.
inline double sigvalue_interval_clamp(double ms)
{
    return ms < 20.0 ? 20.0 : ms;
}

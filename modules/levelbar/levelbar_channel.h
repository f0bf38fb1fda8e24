// SPDX-License-Identifier: GPL-3.0-or-later
/* The level meter's per-channel record and the work done on it: the perform routine keeps the
   running peak of each channel, the metering tick turns the peak into lit segments and the
   overload hold, and the painter lays the segments out. The audio thread writes the running
   peaks; the tick (scheduler) reads them and raises the reset request, which the audio thread
   answers by zeroing the peaks before its next vector. Each shared value is one atomic store
   of its own size, no lock; a peak that lands between the tick's read and the reset is lost
   for that interval. */
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

struct levelbar_channel {
    double peak;          /* shared: largest absolute sample since the last reset */
    int16_t hold;         /* ticks the overload segment stays lit */
    int16_t drawn_hold;   /* the hold as last painted */
    double reported;      /* the peak at the last tick that changed the display */
    int32_t lit;          /* segments lit at the last change; -1 fresh */
};

constexpr double levelbar_fresh_report = -12345.6789; /* differs from any first peak */
constexpr int32_t levelbar_most_reported = 64;        /* values kx.level gives at most */

inline levelbar_channel levelbar_channel_fresh()
{
    return {0.0, 0, 0, levelbar_fresh_report, -1};
}

inline double levelbar_load(const double &field)
{
    return std::atomic_ref<const double>(field).load(std::memory_order_relaxed);
}

inline void levelbar_store(double &field, double value)
{
    std::atomic_ref<double>(field).store(value, std::memory_order_relaxed);
}

// The largest of peak and the samples' magnitudes; a NaN sample changes nothing.
inline double levelbar_scan(double peak, const double *samples, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        double a = std::fabs(samples[i]);
        peak = a > peak ? a : peak;
    }
    return peak;
}

/* Audio thread: one vector. A pending reset (the tick's request) zeroes every peak first. */
inline void levelbar_perform_records(levelbar_channel *records, int32_t count,
                                     int16_t *reset_request, double **ins, int32_t numins,
                                     int32_t n)
{
    std::atomic_ref<int16_t> reset(*reset_request);
    if (reset.load(std::memory_order_acquire)) {
        for (int32_t i = 0; i < count; ++i) levelbar_store(records[i].peak, 0.0);
        reset.store(0, std::memory_order_release);
    }
    for (int32_t i = 0; i < numins && i < count; ++i)
        levelbar_store(records[i].peak, levelbar_scan(levelbar_load(records[i].peak), ins[i], n));
}

/* Segments lit by peak p: full scale lights them all and every dbperled decibels less one
   fewer; the count may lie outside 0 to numleds (silence gives a negative one). */
inline int32_t levelbar_lit_count(double p, int32_t dbperled, int32_t numleds)
{
    double q = std::max(p, 0.000001);
    return static_cast<int32_t>(20.0 * std::log10(q) / dbperled + numleds + 0.5);
}

// Ticks a full-scale peak keeps the overload segment lit: about one second of ticks.
inline int16_t levelbar_overload_ticks(int64_t interval_ms)
{
    return static_cast<int16_t>(interval_ms > 0 ? 1000 / interval_ms : 1000);
}

struct levelbar_meter {
    int64_t interval;  /* ms */
    int32_t numleds;
    int32_t dbperled;
};

/* One channel of a tick, given its peak p as read for this tick. overload_changed is shared
   by all channels of one tick and never cleared between them. True: the display changes. */
inline bool levelbar_tick_channel(levelbar_channel *c, double p, const levelbar_meter &meter,
                                  bool *overload_changed)
{
    if (p >= 1) {
        c->hold = levelbar_overload_ticks(meter.interval);
        if (c->hold == 0) {
            c->hold = 1;
            *overload_changed = true;
        }
    } else if (c->hold > 0) {
        if (--c->hold == 0) *overload_changed = true;
    }
    int32_t lit = levelbar_lit_count(p, meter.dbperled, meter.numleds);
    if (p >= 1 && c->reported < 1) *overload_changed = true;
    if (lit == c->lit && !*overload_changed) return false;
    c->reported = p;
    c->lit = lit;
    return true;
}

/* Scheduler: one tick over every channel; *first_peak gets channel 0's peak for the outlet.
   The reset request asks the audio thread to start the next interval from silence. */
inline bool levelbar_tick_records(levelbar_channel *records, int32_t count, int16_t *reset_request,
                                  const levelbar_meter &meter, double *first_peak)
{
    bool overload_changed = false, changed = false;
    for (int32_t i = 0; i < count; ++i) {
        double p = levelbar_load(records[i].peak);
        if (i == 0) {
            std::atomic_ref<int16_t>(*reset_request).store(1, std::memory_order_release);
            *first_peak = p;
        }
        changed |= levelbar_tick_channel(&records[i], p, meter, &overload_changed);
    }
    return changed;
}

struct levelbar_geometry {
    int32_t segment;    /* m: length of a segment */
    int32_t spare;      /* r: the first r segments are one pixel longer */
    int32_t thickness;  /* t: band of one channel across the meter */
};

// Along the meter length pixels for numleds segments and the overload one; across, breadth.
inline levelbar_geometry levelbar_layout(int32_t length, int32_t breadth, int32_t numleds,
                                         int32_t channels)
{
    levelbar_geometry g{};
    g.segment = (length - 8 - numleds) / (numleds + 1);
    g.spare = length - 8 - (numleds + 1) * (g.segment + 1);
    g.thickness = std::max((breadth - 8) / std::max(channels, 1), 3);
    return g;
}

// The values of "level" (one) or "kx.level" (every channel, at most 64).
inline int32_t levelbar_reported_count(bool single, int32_t channels)
{
    if (single) return 1;
    return std::clamp(channels, 0, levelbar_most_reported);
}

// Attribute ranges.
inline int64_t levelbar_interval_clamp(int64_t ms)
{
    return std::clamp<int64_t>(ms, 10, 2000);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Musical time: the tick resolution, ticks against milliseconds and samples, and positions in
   bars.beats.units against ticks. A beat is resolution x 4 / denominator ticks, a bar numerator
   beats. Interval mode counts lengths from 0; location mode counts positions from bar 1 beat 1,
   there is no bar 0 (the bar before bar 1 is bar -1), and the keeper calls count from the
   keeper's bar anchor so that bar numbers run on across time signature changes. Positions are
   counted by floor division, so a position before the anchor (or before tick 0) is counted
   backwards in whole bars and always reads back to the same tick. */
#include <atomic>
#include <cmath>

#include "kernel/sched/itm_internal.h"

namespace {

// Converts between ticks, milliseconds, samples and bars.beats.units. The keeper calls and their
// _timesig twins share the same four helpers, two for locations and two for intervals; they differ
// in where the signature and the anchor come from. Every musical length goes through beat_length
// and so follows the resolution in force at the call. itm_reanchor moves the anchor that the
// keeper's location calls count from.
std::atomic<double> resolution{480.0};  // a lone value: relaxed

double resolution_now()
{
    return resolution.load(std::memory_order_relaxed);
}

// At resolution 480 a denominator of 8 gives 240 ticks. A denominator of 0 counts as 1, so there
// is no division by zero.
double beat_length(int32_t denominator)
{
    return resolution_now() * 4.0 / (denominator ? denominator : 1);
}

// A known point of the count: the tick and the bar, beat and units it reads as. It may lie inside
// a bar, so both location helpers take its beat and units into account.
struct Anchor {
    double ticks;
    int32_t bar;
    int32_t beat;
    double units;
};

constexpr Anchor plain_anchor{0.0, 1, 1, 0.0};

// Position -> bar, beat, units counted from an anchor bar/beat/units at anchor ticks.
void count_location(int32_t numerator, int32_t denominator, const Anchor &anchor, double ticks,
                    int32_t *bars, int32_t *beats, double *units)
{
    double beat = beat_length(denominator);
    double bar = beat * (numerator > 0 ? numerator : 1);
    // Measured from the start of the anchor's bar, not from the anchor. In 4/4 at 480 with the
    // plain anchor, tick 2500 is one bar of 1920 with 580 left, which reads 2.2.100.
    double since_bar = ticks - anchor.ticks + (anchor.beat - 1) * beat + anchor.units;
    double whole_bars = std::floor(since_bar / bar);
    double rest = since_bar - whole_bars * bar;
    double beat_index = std::floor(rest / beat);
    if (beat_index >= numerator) beat_index = numerator - 1;  // rounding at the bar's end
    double bar_number = anchor.bar + whole_bars;
    // Tick -480 in 4/4 floors to -1 bar with 1440 left. The bar number comes to 0 and is shifted
    // to -1, so the result is bar -1, beat 4, units 0.
    if (anchor.bar >= 1 && bar_number <= 0) bar_number -= 1;  // no bar 0
    if (bars) *bars = static_cast<int32_t>(bar_number);
    if (beats) *beats = static_cast<int32_t>(beat_index) + 1;
    if (units) *units = rest - beat_index * beat;
}

// The inverse of count_location: bar -1, beat 4 gives -1920 + 1440 = -480 in 4/4 at 480. Beat 0 is
// read as beat 1, and with an anchor bar of 1 or more, bar 0 gives the same tick as bar -1.
double uncount_location(int32_t numerator, int32_t denominator, const Anchor &anchor,
                        int32_t bars, int32_t beats, double units)
{
    double beat = beat_length(denominator);
    double bar = beat * (numerator > 0 ? numerator : 1);
    double bar_distance = static_cast<double>(bars) - anchor.bar;
    if (anchor.bar >= 1 && bars < 0) bar_distance += 1;  // bar -1 directly precedes bar 1
    double beat_number = beats ? beats : 1;
    return anchor.ticks + bar_distance * bar + (beat_number - anchor.beat) * beat +
           (units - anchor.units);
}

// The caller must pass a numerator above 0, as the bar length is a divisor here. Units come out as
// whole ticks: in 4/4 at 480, 2500.5 gives 1 bar, 1 beat, 100 units.
void count_interval(int32_t numerator, int32_t denominator, double ticks, int32_t *bars,
                    int32_t *beats, double *units)
{
    double beat = beat_length(denominator);
    double bar = beat * numerator;
    int32_t whole = static_cast<int32_t>(ticks / bar);
    int32_t length = static_cast<int32_t>(beat);
    // A beat shorter than one tick truncates to length 0, and the test keeps it out of the modulo.
    int32_t remainder = length ? static_cast<int32_t>(std::fabs(ticks)) % length : 0;
    // Below zero, beats and units count up from the far end of the bar. In 4/4 at 480, -2500 is -1
    // bar with 580 over: beats are 4 - 580/480 cut to 2, units 480 - 100 = 380.
    if (ticks >= 0) {
        *bars = whole;
        *beats = static_cast<int32_t>((ticks - whole * bar) / beat);
        *units = remainder;
    } else {
        *bars = whole;
        *beats = static_cast<int32_t>(numerator - (std::fabs(ticks) - std::abs(whole) * bar) /
                                                      beat);
        *units = remainder ? length - remainder : 0;
    }
}

double uncount_interval(int32_t numerator, int32_t denominator, int32_t bars, int32_t beats,
                        double units)
{
    double beat = beat_length(denominator);
    double bar = beat * numerator;
    if (bars >= 0) return bars * bar + beats * beat + units;
    // Undoes that backward count: -1, 2, 380 in 4/4 gives -1920 - 2 x 480 + 380 = -2500. Beats
    // above the numerator add nothing, as fmax stops at 0.
    return -std::abs(bars) * bar - std::fmax(0.0, numerator - beats) * beat + units;
}

// A null keeper, or a tempo that is not above 0, gives 120, so the conversions never divide by
// zero.
double tempo_of(t_itm *x)
{
    double t = x ? itm_gettempo(x) : 120.0;
    return t > 0.0 ? t : 120.0;
}

double sr_of(t_itm *x)
{
    double sr = x ? itm_getsr(x) : 44100.0;
    return sr > 0.0 ? sr : 44100.0;
}

// Keeps the bar length above zero for the interval helpers, which do not check the numerator
// themselves.
int32_t safe_numerator(int32_t n)
{
    return n > 0 ? n : 1;
}

}  // namespace

double itm_getresolution(void) noexcept
{
    return resolution_now();
}

// Zero, negative and NaN values are ignored. The return is the resolution now in force, so a
// caller can see whether its value was taken.
double itm_setresolution(double ticks_per_quarter) noexcept
{
    if (ticks_per_quarter > 0.0) resolution.store(ticks_per_quarter, std::memory_order_relaxed);
    return resolution_now();
}

// At 120 bpm, 960 ticks are 60000 / 120 x 2 = 1000 ms.
double itm_tickstoms(t_itm *x, double ticks) noexcept
{
    return 60000.0 / tempo_of(x) * (ticks / 480.0);
}

double itm_mstoticks(t_itm *x, double ms) noexcept
{
    return tempo_of(x) / 60000.0 * ms * 480.0;
}

double itm_sampstoms(t_itm *x, double samples) noexcept
{
    return samples / (sr_of(x) * 0.001);
}

double itm_mstosamps(t_itm *x, double ms) noexcept
{
    return sr_of(x) * ms * 0.001;
}

// The distance to the next multiple of unit, or 0 when already on one. At tick 1000 with unit 480,
// the last multiple is 960, so 960 + 480 - 1000 = 440.
double itm_nextunit(t_itm *x, double unit) noexcept
{
    if (!x || unit == 0.0) return 0.0;
    double p = itm_getticks(x);
    double q = p / unit;
    double b = std::trunc(q);
    if (q == b) return 0.0;
    return b * unit + unit - p;
}

double itm_nextbeat(t_itm *x) noexcept
{
    // The beat of every other conversion: resolution x 4 / denominator ticks.
    return x ? itm_nextunit(x, beat_length(x->m_denominator)) : 0.0;
}

// All three outputs must be given, or none is written.
void itm_tickstobarbeatunits(t_itm *x, double ticks, int32_t *bars, int32_t *beats,
                             double *units, int32_t location) noexcept
{
    if (!x || !bars || !beats || !units) return;
    int32_t numerator = safe_numerator(x->m_numerator);
    if (!location) {
        count_interval(numerator, x->m_denominator, ticks, bars, beats, units);
        return;
    }
    Anchor anchor{x->m_anchorticks, x->m_anchorbar, x->m_anchorbeat, x->m_anchorunits};
    count_location(numerator, x->m_denominator, anchor, ticks, bars, beats, units);
}

void itm_barbeatunitstoticks(t_itm *x, int32_t bars, int32_t beats, double units,
                             double *ticks, int32_t location) noexcept
{
    if (!x || !ticks) return;
    int32_t numerator = safe_numerator(x->m_numerator);
    if (!location) {
        *ticks = uncount_interval(numerator, x->m_denominator, bars, beats, units);
        return;
    }
    Anchor anchor{x->m_anchorticks, x->m_anchorbar, x->m_anchorbeat, x->m_anchorunits};
    *ticks = uncount_location(numerator, x->m_denominator, anchor, bars, beats, units);
}

// Uses no keeper, so locations count from tick 0 as bar 1 beat 1, whatever anchor a keeper has.
void itm_tickstobarbeatunits_timesig(int32_t numerator, int32_t denominator, double ticks,
                                     int32_t *bars, int32_t *beats, double *units,
                                     int32_t location) noexcept
{
    if (!bars || !beats || !units) return;
    numerator = safe_numerator(numerator);
    if (location) count_location(numerator, denominator, plain_anchor, ticks, bars, beats, units);
    else count_interval(numerator, denominator, ticks, bars, beats, units);
}

// In 6/8 at 480 a beat is 240 and a bar 1440 ticks. 2.3.10 as a location is 1440 + 480 + 10 =
// 1930; as an interval it is 2880 + 720 + 10 = 3610.
void itm_barbeatunitstoticks_timesig(int32_t numerator, int32_t denominator, int32_t bars,
                                     int32_t beats, double units, double *ticks,
                                     int32_t location) noexcept
{
    if (!ticks) return;
    numerator = safe_numerator(numerator);
    *ticks = location ? uncount_location(numerator, denominator, plain_anchor, bars, beats, units)
                      : uncount_interval(numerator, denominator, bars, beats, units);
}

void itm_reanchor(t_itm *x, double from, double to) noexcept
{
    if (!x || !itm_isinternal(x) || to < 0.0) return;
    int32_t numerator = safe_numerator(x->m_numerator);
    int32_t bar = 1, beat = 1;
    double units = 0.0;
    if (from > to) {
        int32_t interval_bars = 0, interval_beats = 0;
        // Going backwards, the old anchor is ignored and the bars are counted from tick 0 in the
        // present signature. In 4/4 at 480, a target of 2500 gives bar 2, beat 2, units 100, or
        // bar 2, beat 1 with resetbarcount.
        count_interval(numerator, x->m_denominator, to, &interval_bars, &interval_beats, &units);
        bar = interval_bars + 1;
        beat = x->resetbarcount ? 1 : interval_beats + 1;
        if (x->resetbarcount) units = 0.0;
    } else {
        itm_tickstobarbeatunits(x, to, &bar, &beat, &units, 1);
        if (x->resetbarcount) {
            // With resetbarcount the target becomes the start of a bar. Landing on 3.2.0 begins
            // bar 4, while 3.1.100 is still close enough to the bar line to stay bar 3.
            if (beat > 1 || units > 240.0) bar += 1;
            beat = 1;
            units = 0.0;
        }
    }
    // The anchor is written only now, because the forward count above still reads the old one.
    x->m_anchorticks = to;
    x->m_anchorbar = bar;
    x->m_anchorbeat = beat;
    x->m_anchorunits = units;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio owner's duration scale: 129 steps from a few samples to hours, the slider's 0 to
   127 read upside down, and the texts of its labels. */
#include <cmath>

#include "browser/search/owners/categoryowner_internal.h"
#include "zol_strutil.h"

namespace {

// Steps 0 to 35 are sample counts at 44.1 kHz, the rest milliseconds.
const double au_samples[36] = {0,    10,   20,   30,   40,   60,   60,   70,   80,
                               90,   100,  200,  300,  400,  500,  600,  700,  800,
                               900,  1000, 1200, 1400, 1600, 1800, 2000, 2500, 3000,
                               3500, 4000, 4500, 5000, 5500, 6000, 6500, 7000, 8000};
const double au_milliseconds[93] = {
    200,   225,   250,   275,   300,   325,   350,   375,   400,   425,    450,    475,
    500,   525,   550,   575,   600,   650,   700,   750,   800,   850,    900,    950,
    1000,  1050,  1100,  1150,  1200,  1250,  1300,  1350,  1400,  1450,   1500,   1600,
    1700,  1800,  1900,  2000,  2100,  2200,  2300,  2400,  2500,  2600,   2700,   2800,
    2900,  3000,  3250,  3500,  3750,  4000,  4250,  4500,  4750,  5000,   5250,   5500,
    5750,  6000,  6500,  7000,  7500,  8000,  8500,  9000,  9500,  10000,  11000,  12000,
    13000, 14000, 15000, 16000, 17000, 18000, 19000, 20000, 25000, 30000,  35000,  40000,
    50000, 60000, 70000, 80000, 90000, 300000, 600000, 1200000, 4503599627370496.0};

}  // namespace

double audio_duration(t_atom_long index) noexcept
{
    if (index < 0) index = 0;
    if (index > 128) index = 128;
    return index < 36 ? au_samples[index] / 44.1 : au_milliseconds[index - 36];
}

void audio_durationlabel(t_atom_long index, char *out, size_t size) noexcept
{
    const double d = audio_duration(index);
    // The sample count the step was made from, not a hair below it.
    if (d < 200)
        snprintf_zero(out, size, "%d samples", static_cast<int>(d * 44.1 + 1e-6));
    else if (d < 1000)
        snprintf_zero(out, size, "%d ms", static_cast<int>(d));
    else if (d / 1000 > 5)
        snprintf_zero(out, size, "%d seconds", static_cast<int>(d / 1000));
    else
        snprintf_zero(out, size, "%.1f seconds", d / 1000);
}

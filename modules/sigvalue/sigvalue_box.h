// SPDX-License-Identifier: GPL-3.0-or-later
/* The record of the "sigvalue~" and "kx.sigvalue~" boxes and what the box's two halves share:
   sigvalue.cpp keeps the values, the signal chain and the messages; sigvalue_display.cpp the
   painting, the mouse, the keys and the typed entry. Both live in the one module. */
#pragma once

#include "common/shared_records.h"
#include "sigvalue/sigvalue_channel.h"
#include "sigvalue/sigvalue_editing.h"
#include "zol_audio.h"
#include "zol_clock.h"

using sigvalue_records = SharedRecords<sigvalue_channel>;

struct t_sigvalue {
    t_pxjbox ob;
    t_outlet *value_outlet;
    t_clock *tick_clock;
    double ramp_ms;            /* ft1; shared with the perform routine */
    t_atom minimum, maximum;   /* type 0: no limit */
    sigvalue_records *channels; /* made in the constructor, freed in the destructor */
    int32_t input_channels;    /* channels at the inlet as last reported */
    int32_t flags;             /* sigvalue_flag_ bits */
    double interval_samples;   /* shared: interval * samples per ms */
    double interval;           /* ms */
    double sample_count;       /* audio thread */
    sigvalue_modes modes;
    int32_t decimals, saved_decimals;
    char focus;
    double drag_step;
    double textcolor[4], bgcolor[4];
    char multichannel;
    int32_t chans;             /* 0 follows the input */
    t_outlet *index_outlet;    /* multichannel only */
    double sig;                /* the first channel's target, given to new records */
    int32_t displaychan;       /* 1-based */
    double color[4];
    char setup_received;
    double samples_per_ms;
};

inline t_object *sigvalue_self(t_sigvalue *x)
{
    return &x->ob.z_box.b_ob;
}

// The record of the shown channel; null only before the first resize.
sigvalue_channel *sigvalue_display_record(t_sigvalue *x);
// The number shown: the input in monitor mode, the target in output mode.
double sigvalue_shown_value(t_sigvalue *x);
// The shown channel's new number, limited; force redraws even when it did not change.
void sigvalue_setvalue(t_sigvalue *x, double value, bool force);
// A mode or focus change: the icon layer is drawn again.
void sigvalue_icon_changed(t_sigvalue *x);

// The display half: its methods on a class, the module whose resources hold the icons (read
// at the first paint), and the box's hidden text field.
void sigvalue_display_initclass(t_class *c);
void sigvalue_icons_load(void *module);
void sigvalue_textfield_setup(t_sigvalue *x);

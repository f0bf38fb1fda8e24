// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's outside sources: a named coll, a matrix of the video engine and the box's own
   signal inlet, each a functionblock type of its own. Each polls on a clock whose routine only
   sets a queue element: reading, resizing and dropping the source happen on the main thread. */
#pragma once

#include <cstdint>

#include "functionblock.h"
#include "zol_clock.h"
#include "zol_sched.h"

struct tablegrid;

/* Gives the factory the three outside sources' rows. */
void tablegrid_sources_setup() noexcept;
void collsource_setkind() noexcept;
void matrixsource_setkind() noexcept;
void signalsource_setkind() noexcept;

/* A poll clock and its queue element: the clock's tick sets the element, whose routine runs
   function(argument) on the main thread. */
struct source_poll {
    t_clock *clock;
    t_qelem *qelem;
};
bool source_poll_make(source_poll *p, void *argument, method function) noexcept;
void source_poll_free(source_poll *p) noexcept;
void source_poll_after(source_poll *p, double milliseconds) noexcept;

/* The coll named name: null when nothing live is bound to it; *valid says whether it is a live coll's
   data and *count its entry count. */
t_object *collsource_lookup(t_symbol *name, bool *valid, int32_t *count) noexcept;
constexpr int32_t COLLSOURCE_LIMIT = 10000;

/* The video engine and its class "vyx.matrix" are there. */
bool matrixsource_available() noexcept;
/* Sends the matrix shown by fb (a matrix source) "clear" when it is valid. */
void matrixsource_clearall(functionblock *fb) noexcept;

/* The box's audio set-up: when the signal inlet is connected, the meter replaces the data shown
   (the own cells are kept aside) and its perform routine joins the chain; when it is not, a meter
   shown before gives way to the own cells again. */
void tablegrid_dsp64(tablegrid *x, t_object *chain, int16_t *counts, double samplerate,
                     int32_t maxvectorsize, int32_t flags) noexcept;
/* The meter's perform routine: audio thread; no allocation, no lock, no post. */
void tablegrid_perform64(t_object *x, t_object *chain, double **ins, int32_t numins,
                         double **outs, int32_t numouts, int32_t n, int32_t flags,
                         void *userparam) noexcept;
/* Main thread: the data shown goes (a meter is first taken from the audio thread). The box's own
   cells kept aside while a meter was shown come back when own is true, and are freed when not. */
void tablegrid_dropsource(tablegrid *x, bool own) noexcept;
/* The "signalmode" setter: stored so that the perform routine reads it as it stands. */
t_zol_err tablegrid_signalmode_set(tablegrid *x, void *attr, int32_t ac, t_atom *av) noexcept;

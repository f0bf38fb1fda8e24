// SPDX-License-Identifier: GPL-3.0-or-later
/* The least of the audio engine's mixer that the toolbar's audio controls talk to, until the
   engine itself is built: the owner an engine keeps in each top-level patcher it serves, the
   global mixer, a gain control and an output meter. They compute no audio: "started" changes
   only through the owner's "audiopower" command, "peakvalue" only when something sets it. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

/* "##mixerpatcherowner##" in a top-level patcher's obex. */
struct mixerowner {
    t_object ob;
    t_symbol *uniquename;
    t_atom_long started;
    t_atom_long exclusivepatcher;
};

/* "mixer_gaincontrol": its name is its one symbol argument. */
struct mixergaincontrol {
    t_object ob;
    t_symbol *name;
    double gain;
};

/* "mixer_audiometer" and "mixer_global": the last "patcher" message they were sent. */
struct mixerpatchers {
    t_object ob;
    t_symbol *patcher[5];
    int32_t patchercount;
    double peakvalue[8];
    int32_t peakcount;  /* "peakvalue" of a meter holds this many decibel values */
};

/* Registers the owner class "mixerpatcherowner" (made with the engine and the top patcher, as a
   patcher asks for one) and "mixer_global", "mixer_gaincontrol", "mixer_audiometer" in "nobox"
   where they are not registered. Nothing registers them while the engine is missing: without
   it no patcher has an owner. Main thread. */
ZOL_INTERNAL void mixer_initclasses(void) ZOL_NOEXCEPT;
/* The owner the engine keeps for a top-level patcher it serves: made, named and stored in the
   patcher's obex, or the one already there. Null without the classes or the patcher. */
ZOL_INTERNAL struct mixerowner *mixerowner_serve(t_object *toppatcher, t_symbol *uniquename)
    ZOL_NOEXCEPT;

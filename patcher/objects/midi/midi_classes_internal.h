// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI box classes: input and output objects that talk to ports, and the parser and
   formatter that only convert. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers every MIDI class in "box" and installs the scheduler's MIDI hooks. */
ZOL_INTERNAL void midi_classes_init(void) ZOL_NOEXCEPT;
/* The classes of each file; midi_classes_init calls them in the registration order. */
ZOL_INTERNAL void midiin_setup(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL void midiout_setup(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL void midiparse_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void midiformat_setup(void) ZOL_NOEXCEPT;
/* The "hires" attribute of midiparse and midiformat: how pitch bend is read or written. */
ZOL_INTERNAL void midi_addhiresattr(t_class *c, const char *type, int32_t offset) ZOL_NOEXCEPT;
/* The help text of the pitch bend inlet or outlet for a "hires" value. */
ZOL_INTERNAL const char *midi_bendassist(int32_t hires) ZOL_NOEXCEPT;
/* The scheduler's hooks that hand delivered packets to the input objects' hubs. */
ZOL_INTERNAL void midiin_installhooks(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI classes' registration, in the one order the class list gives them, followed by the
   scheduler hooks through which delivered packets reach the input objects. Main thread. */
#include "patcher/objects/midi_classes_internal.h"

#include <cstring>

void midi_classes_init(void) noexcept
{
    static const char *const order[] = {
        "bendin", "bendout", "ctlin", "ctlout", "midiformat", "midiin", "notein", "noteout",
        "midiout", "midiparse", "pgmin", "pgmout", "polyin", "polyout", "rtin", "sysexin",
        "touchin", "touchout",
    };
    for (const char *name : order) {
        if (std::strcmp(name, "midiformat") == 0) midiformat_setup();
        else if (std::strcmp(name, "midiparse") == 0) midiparse_setup();
        else if (std::strstr(name, "out")) midiout_setup(name);
        else midiin_setup(name);
    }
    midiin_installhooks();
}

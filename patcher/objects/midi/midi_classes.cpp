// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI classes' registration, in the one order the class list gives them, followed by the
   scheduler hooks through which delivered packets reach the input objects. Main thread. */
#include "patcher/objects/midi/midi_classes_internal.h"

#include <cstring>

#include "zol_attr.h"

// Walks a fixed table of class names and picks a set-up call for each by its spelling, then
// connects the input objects to the scheduler. The two functions after it serve the pitch bend
// converters: one declares their shared attribute, the other words its help text.
void midi_classes_init(void) noexcept
{
    static const char *const order[] = {
        "bendin", "bendout", "ctlin", "ctlout", "midiformat", "midiin", "notein", "noteout",
        "midiout", "midiparse", "pgmin", "pgmout", "polyin", "polyout", "rtin", "sysexin",
        "touchin", "touchout",
    };
    for (const char *name : order) {
        // The two exact names must be tested first: neither contains "out", so they would fall
        // through to midiin_setup, which registers nothing for a name missing from its table.
        if (std::strcmp(name, "midiformat") == 0) midiformat_setup();
        else if (std::strcmp(name, "midiparse") == 0) midiparse_setup();
        else if (std::strstr(name, "out")) midiout_setup(name);
        else midiin_setup(name);
    }
    midiin_installhooks();
}

const char *midi_bendassist(int32_t hires) noexcept
{
    if (hires == 2) return "Pitch Bend (-8192 to 8191)";
    return hires == 1 ? "Pitch Bend (-1 to 1)" : "Pitch Bend (0-127)";
}

void midi_addhiresattr(t_class *c, const char *type, int32_t offset) noexcept
{
    class_addattr(c, attr_offset_new("hires", gensym(type), 0, nullptr, nullptr, offset));
    class_attr_addattr_parse(c, "hires", "style", gensym("symbol"), 0, "enumindex");
    // The menu stores the position of the chosen entry, so this order must match the values the
    // code tests: 0 off, 1 float, 2 fixed.
    class_attr_addattr_parse(c, "hires", "enumvals", gensym("atom"), 0,
                             "\"Off (0-127)\" \"Float (-1 to 1)\" "
                             "\"14-bit Fixed (-8192 to 8191)\"");
    class_attr_addattr_parse(c, "hires", "label", gensym("symbol"), 0,
                             "\"High-resolution Pitch Bend\"");
    class_attr_addattr_parse(c, "hires", "basic", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "hires", "category", gensym("symbol"), 0, "Behavior");
    class_attr_addattr_parse(c, "hires", "introduced", gensym("symbol"), 0, "7.2.0");
    class_attr_addattr_parse(c, "hires", "default", gensym("long"), 0, "0");
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The "jmidifile" class: a list of timed MIDI messages that seq and follow each own. This file
   holds the class, the list operations (count, read one event, shift and scale times) and the
   assembly of messages from single bytes; reading and writing files is in jmidifile_files.cpp.
   Messages are built by the toolkit from raw bytes and kept in its sequences in time order.
   Assembly warnings go to the debugger output only, never to the console, and never stop it. */
#include "patcher/objects/midi/jmidifile_object.h"

#include <cmath>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Set last in jmidifile_initclass, so a non-null value means the class is registered and
// jmidifile_construct can allocate from it.
t_class *jmidifile_class = nullptr;

constexpr int32_t first_buffer = 64;  // bytes; doubled when the next byte would fill it

// Creates the list on first use and returns null if that allocation fails, so the caller tests the
// result before adding to it.
juce::MidiMessageSequence *events_of(t_jmidifile *x)
{
    if (!x->events) x->events = new (std::nothrow) juce::MidiMessageSequence();
    return x->events;
}

// A second copy of every assembled message, kept apart so that delayevents, scaleevents and
// setinitialdelay leave its times alone. A multitrack write merges this list, not the event list,
// into the file's tracks.
juce::MidiMessageSequence *recorded_of(t_jmidifile *x)
{
    if (!x->recorded) x->recorded = new (std::nothrow) juce::MidiMessageSequence();
    return x->recorded;
}

void *jmidifile_construct(void) noexcept
{
    return object_alloc(jmidifile_class);
}

void jmidifile_destruct(t_jmidifile *x) noexcept
{
    delete x->events;
    delete x->stored;
    delete x->recorded;
    if (x->buffer) sysmem_freeptr(x->buffer);
}

t_atom_long getnumevents(t_jmidifile *x) noexcept
{
    return x->events ? x->events->getNumEvents() : 0;
}

// Times are held in seconds and handed out in milliseconds, so 1.5 becomes 1500. The data pointer
// leads into the message owned by the list: it must not be freed, nor used after the list is
// cleared or replaced by a read. On -1 the event is left unwritten.
t_atom_long getevent(t_jmidifile *x, int32_t index, t_jmidifile_event *event) noexcept
{
    if (!x->events || !event || index < 0 || index >= x->events->getNumEvents()) return -1;
    const juce::MidiMessage &m = x->events->getEventPointer(index)->message;
    event->time = m.getTimeStamp() * 1000.0;
    event->size = m.getRawDataSize();
    event->data = m.getRawData();
    return 0;
}

// Moves every event by the same amount, backwards too as long as the first does not pass zero.
// With the first event at 0.5 s, -500 is accepted and puts it at 0, while -600 is refused and
// changes nothing. A shift of 0 also returns -1.
t_atom_long delayevents(t_jmidifile *x, double ms) noexcept
{
    if (!x->events || ms == 0.0 || std::isnan(ms)) return -1;
    if (x->events->getNumEvents() == 0) return 0;
    // Looking at the first event alone is enough while the list is in time order, since no other
    // event is then earlier.
    if (x->events->getEventTime(0) * 1000.0 + ms < 0.0) return -1;
    x->events->addTimeToMessages(ms / 1000.0);
    return 0;
}

t_atom_long scaleevents(t_jmidifile *x, double factor) noexcept
{
    if (!x->events) return 0;
    for (juce::MidiMessageSequence::MidiEventHolder *e : *x->events)
        e->message.setTimeStamp(e->message.getTimeStamp() * factor);
    return 0;
}

// Empties the lists but keeps the list objects and the byte buffer for reuse.
t_atom_long clear(t_jmidifile *x) noexcept
{
    if (x->events) x->events->clear();
    if (x->recorded) x->recorded->clear();
    // Without these bytes a multitrack write no longer starts from the tracks of the file read
    // earlier.
    delete x->stored;
    x->stored = nullptr;
    // A half-gathered message would otherwise stop every later one.
    x->held = 0;
    x->sysex = 0;
    return 0;
}

// Gives the first event an absolute time and leaves the others where they are, unlike delayevents:
// 250 puts the first event at 0.25 s. An empty list returns 0 with nothing kept for later events.
t_atom_long setinitialdelay(t_jmidifile *x, double ms) noexcept
{
    if (!x->events || std::isnan(ms) || ms < 0.0) return -1;
    if (x->events->getNumEvents() > 0)
        x->events->getEventPointer(0)->message.setTimeStamp(ms / 1000.0);
    return 0;
}

// Room for one more byte, growing the buffer when that byte would fill it.
bool make_room(t_jmidifile *x)
{
    // One byte always stays spare: a 64-byte buffer takes 63 bytes, and the next one moves
    // everything to 128.
    if (x->buffer && x->held + 1 < x->buffersize) return true;
    int32_t size = x->buffer ? x->buffersize * 2 : first_buffer;
    if (size <= 0) return false;
    auto *grown = reinterpret_cast<unsigned char *>(sysmem_newptr(size));
    // When growing fails, the old buffer and its bytes are untouched, and addbyte drops only the
    // new byte.
    if (!grown) {
        if (!x->buffer) cpost("sysmem_newptr: unable to allocate block of size %d!\n", size);
        return false;
    }
    if (x->buffer) {
        std::memcpy(grown, x->buffer, static_cast<size_t>(x->held));
        sysmem_freeptr(x->buffer);
    }
    x->buffer = grown;
    x->buffersize = size;
    return true;
}

// Bytes a message of this running status needs; 0: complete at once.
int32_t message_length(int32_t status)
{
    // The low four bits are the channel and do not affect the length: 0xC5 needs 2 bytes, 0x93
    // needs 3.
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 2;
    case 0xF0: return 0;
    default: return 3;
    }
}

// Gathers one byte and returns how many bytes a finished message used, or 0 while it is
// incomplete. For 0x90, 0x3C, 0x64 the first two calls return 0; the third adds a note-on to both
// lists, empties the buffer and returns 3.
t_atom_long addbyte(t_jmidifile *x, const t_jmidifile_byte *record) noexcept
{
    if (!record || !make_room(x)) return 0;
    const unsigned char byte = record->byte;
    // While a system exclusive is open, other bytes with the high bit set do not replace the
    // status, which stays 0xF0 until the end byte.
    if (byte == 0xF0) {
        x->status = 0xF0;
        x->sysex = 1;
    } else if (!x->sysex && (byte & 0x80)) {
        x->status = byte;
        if (x->held > 0) cpost("jmidifile_addbytes: status byte should be first");
    }
    // The flag is cleared before the byte is stored, so this same call goes on past the sysex test
    // below and builds the message with its 0xF7 included.
    if (byte == 0xF7) {
        if (!x->sysex) cpost("jmidifile_addbytes: end sysex without start");
        x->sysex = 0;
    }
    x->buffer[x->held++] = byte;
    // Overwritten by each byte, so a message carries the time of its last byte.
    x->bytetime = record->time;
    if (x->sysex) return 0;
    if (x->status < 0x80) {
        cpost("unknown status byte %d\n", x->status & 0xF0);
        x->held = 0;  // data before any status can never start a message
        return 0;
    }
    int32_t length = message_length(x->status);
    if (length > 0 && x->held < length) return 0;

    int used = 0;
    const juce::uint8 assumed = x->status >= 0xF0 ? 0 : static_cast<juce::uint8>(x->status);
    // Building and adding messages can allocate and throw; an exception leaving this noexcept
    // function would end the program.
    try {
        const double seconds = x->bytetime / 1000.0;
        // A lone end of system exclusive is a message of one byte: the toolkit's stream
        // reading would take it for the start of a short message, which it is not.
        const bool lone_end = x->buffer[0] == 0xF7;
        // The last argument says that a system exclusive here has no length field after 0xF0, as
        // in a live stream and unlike in a file.
        juce::MidiMessage message =
            lone_end ? juce::MidiMessage(x->buffer, 1, seconds)
                     : juce::MidiMessage(x->buffer, x->held, used, assumed, seconds, false);
        // The constructor for a ready message reports no count, so it is set here.
        if (lone_end) used = 1;
        if (used > x->held) return 0;
        if (used != x->held)
            cpost("jmidifile_addbytes: only used %d bytes from %d. MIDI stream probably "
                  "corrupt.\n",
                  used, x->held);
        // Drops the whole buffer, including bytes the toolkit did not use, so the next message
        // starts at index 0.
        x->held = 0;
        if (juce::MidiMessageSequence *events = events_of(x)) events->addEvent(message);
        if (juce::MidiMessageSequence *recorded = recorded_of(x)) recorded->addEvent(message);
    } catch (...) {
        x->held = 0;
        return 0;
    }
    return used;
}

// Nothing checks that F fits the function found, so each caller's signature must match the one
// registered under that selector in jmidifile_initclass. A null object gives null, and the
// wrappers then return their fallback.
template <class F>
F method_of(t_object *x, const char *selector)
{
    method m = x ? zgetfn(x, gensym(selector)) : nullptr;
    return m ? as_function<F>(m) : nullptr;
}

}  // namespace

void jmidifile_initclass(void) noexcept
{
    if (jmidifile_class) return;
    t_class *c = class_new("jmidifile", as_method(jmidifile_construct),
                           as_method(jmidifile_destruct), sizeof(t_jmidifile), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(jmidifile_readfile), "read");
    class_addcodemethod(c, as_method(jmidifile_readfileexplained), "readexplained");
    class_addcodemethod(c, as_method(jmidifile_writefile), "write");
    class_addcodemethod(c, as_method(getnumevents), "getnumevents");
    class_addcodemethod(c, as_method(getevent), "getevent");
    class_addcodemethod(c, as_method(delayevents), "delayevents");
    class_addcodemethod(c, as_method(scaleevents), "scaleevents");
    class_addcodemethod(c, as_method(clear), "clear");
    class_addcodemethod(c, as_method(setinitialdelay), "setinitialdelay");
    class_addcodemethod(c, as_method(addbyte), "addbyte");
    class_register(gensym("nobox"), c);
    jmidifile_class = c;
}

// Needs jmidifile_initclass to have run, because the class is looked up by name in the namespace
// it was registered in.
t_object *jmidifile_new(void) noexcept
{
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("jmidifile")));
}

int32_t jmidifile_read(t_object *x, const char *name, int16_t path) noexcept
{
    auto f = method_of<t_atom_long (*)(t_object *, const char *, int16_t)>(x, "read");
    return f ? static_cast<int32_t>(f(x, name, path)) : -1;
}

int32_t jmidifile_readexplained(t_object *x, const char *name, int16_t path, char *why,
                                size_t size) noexcept
{
    // Done before the lookup, so the caller has a terminated string even when there is no object
    // to call.
    if (why && size) why[0] = '\0';
    auto f = method_of<t_atom_long (*)(t_object *, const char *, int16_t, char *, t_atom_long)>(
        x, "readexplained");
    return f ? static_cast<int32_t>(f(x, name, path, why, static_cast<t_atom_long>(size))) : -1;
}

// With multitrack 0 the event list is written as one track; otherwise the stored file's tracks are
// combined with the recorded messages.
int32_t jmidifile_write(t_object *x, const char *name, int16_t path, int32_t multitrack) noexcept
{
    auto f = method_of<t_atom_long (*)(t_object *, const char *, int16_t, t_atom_long)>(x,
                                                                                      "write");
    return f ? static_cast<int32_t>(f(x, name, path, multitrack)) : -1;
}

// A null object counts as an empty list, so a loop over the events simply does not run.
int32_t jmidifile_getnumevents(t_object *x) noexcept
{
    auto f = method_of<t_atom_long (*)(t_object *)>(x, "getnumevents");
    return f ? static_cast<int32_t>(f(x)) : 0;
}

int32_t jmidifile_getevent(t_object *x, int32_t index, t_jmidifile_event *event) noexcept
{
    auto f = method_of<t_atom_long (*)(t_object *, int32_t, t_jmidifile_event *)>(x, "getevent");
    return f ? static_cast<int32_t>(f(x, index, event)) : -1;
}

int32_t jmidifile_delayevents(t_object *x, double ms) noexcept
{
    auto f = method_of<t_atom_long (*)(t_object *, double)>(x, "delayevents");
    return f ? static_cast<int32_t>(f(x, ms)) : -1;
}

void jmidifile_scaleevents(t_object *x, double factor) noexcept
{
    if (auto f = method_of<t_atom_long (*)(t_object *, double)>(x, "scaleevents")) f(x, factor);
}

void jmidifile_clear(t_object *x) noexcept
{
    if (auto f = method_of<t_atom_long (*)(t_object *)>(x, "clear")) f(x);
}

int32_t jmidifile_setinitialdelay(t_object *x, double ms) noexcept
{
    auto f = method_of<t_atom_long (*)(t_object *, double)>(x, "setinitialdelay");
    return f ? static_cast<int32_t>(f(x, ms)) : -1;
}

// A result of 0 can mean an unfinished message, a dropped byte or a null object; the caller cannot
// tell them apart.
int32_t jmidifile_addbyte(t_object *x, const t_jmidifile_byte *byte) noexcept
{
    auto f = method_of<t_atom_long (*)(t_object *, const t_jmidifile_byte *)>(x, "addbyte");
    return f ? static_cast<int32_t>(f(x, byte)) : 0;
}

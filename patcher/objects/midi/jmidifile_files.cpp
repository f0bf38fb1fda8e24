// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading and writing Standard MIDI Files for jmidifile. The file reader of smf_reader.cpp
   reads the tracks, which are merged here into one event list in seconds; the toolkit writes
   the chunks, from lists in seconds turned back into tracks in ticks at 960 per quarter note.
   A file of two or more tracks is kept as its bytes for a multitrack write, which reads it
   again. A file that cannot be read in full leaves the object as it was, and the read says
   why; a write goes through a temporary file beside the target, so a failed write leaves an
   existing file whole. Main thread. */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "patcher/objects/midi/jmidifile_object.h"
#include "patcher/objects/midi/smf_reader.h"
#include "zol_path.h"

namespace {

constexpr int ticks_per_quarter = 960;
constexpr double most_ticks = 1 << 30;  // the writer counts ticks in an int
constexpr int64_t most_bytes = 200 * 1024 * 1024;  // MIDI files are small; this is no file

// The system name of a file given as a name in a folder; path 0 lets the name be a full name.
bool system_name(const char *name, int16_t path, bool must_exist, char *out)
{
    char item[ZOL_PATH_MAX];
    std::snprintf(item, sizeof item, "%s", name);
    if (path == 0) {
        int16_t folder = 0;
        char last[ZOL_PATH_MAX];
        if (path_frompotentialpathname(name, &folder, last) == 0) {
            path = folder;
            std::memcpy(item, last, sizeof item);
        }
    }
    return path_topotentialname(path, item, out, must_exist ? 1 : 0) == 0;
}

using Holder = juce::MidiMessageSequence::MidiEventHolder;

// Links each note-on to the next note-off of its key, as the toolkit's own pairing does (a
// second note-on of the key first gets a note-off at its time), in one pass: the toolkit's
// pairing searches ahead from every note and inserts into the middle of the list, which
// takes quadratic time on a long track of note-ons. for_each hands every message in order.
template <class ForEach>
juce::MidiMessageSequence linked_from(ForEach for_each)
{
    juce::MidiMessageSequence out;
    std::vector<Holder *> open(16 * 256, nullptr);  // a broken file may hold notes past 127
    for_each([&out, &open](const juce::MidiMessage &m) {
        if (m.isNoteOnOrOff()) {
            Holder *&pending = open[static_cast<size_t>((m.getChannel() - 1) * 256 +
                                                         m.getNoteNumber())];
            if (m.isNoteOff()) {
                Holder *off = out.addEvent(m);
                if (pending) pending->noteOffObject = off;
                pending = nullptr;
                return;
            }
            if (pending) {
                pending->noteOffObject = out.addEvent(
                    juce::MidiMessage::noteOff(m.getChannel(), m.getNoteNumber())
                        .withTimeStamp(m.getTimeStamp()));
            }
            pending = out.addEvent(m);
            return;
        }
        out.addEvent(m);
    });
    return out;
}

juce::MidiMessageSequence linked(const juce::MidiMessageSequence &in)
{
    return linked_from([&in](auto add) {
        for (const Holder *e : in) add(e->message);
    });
}

juce::MidiMessage message_of(const SmfFile &file, const SmfEvent &e)
{
    return juce::MidiMessage(file.bytes(e), static_cast<int>(e.size), e.time);
}

// Every track's events in time order (ties keep track order), meta events left out, as
// indexes into the file's events. Each track is in time order already, so neighbouring
// tracks are merged pairwise, rounds until one run is left, rather than sorted again.
std::vector<uint32_t> merged(const SmfFile &file)
{
    std::vector<uint32_t> all;
    all.reserve(file.events.size());
    std::vector<size_t> runs = {0};  // where each track's run starts, then the end
    for (const SmfTrack &track : file.tracks) {
        for (size_t i = track.first; i < track.first + track.count; ++i)
            if (file.bytes(file.events[i])[0] != 0xFF) all.push_back(static_cast<uint32_t>(i));
        runs.push_back(all.size());
    }
    const auto earlier = [&file](uint32_t a, uint32_t b) {
        return file.events[a].time < file.events[b].time;
    };
    const auto at = [&all](size_t index) { return all.begin() + static_cast<std::ptrdiff_t>(index); };
    while (runs.size() > 2) {
        std::vector<size_t> joined = {0};
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            if (r + 2 < runs.size()) {
                std::inplace_merge(at(runs[r]), at(runs[r + 1]), at(runs[r + 2]), earlier);
                joined.push_back(runs[r + 2]);
            } else {
                joined.push_back(runs[r + 1]);
            }
        }
        runs = std::move(joined);
    }
    return all;
}

// The file's tracks as the toolkit's sequences in seconds, meta events included: what a
// multitrack write starts from.
bool tracks_of(const juce::MemoryBlock &bytes, juce::MidiFile &out)
{
    SmfFile file;
    SmfError error;
    if (!smf_read(static_cast<const uint8_t *>(bytes.getData()), bytes.getSize(), file, error) ||
        !smf_toseconds(file, error))
        return false;
    for (const SmfTrack &track : file.tracks) {
        juce::MidiMessageSequence sequence;
        for (size_t i = track.first; i < track.first + track.count; ++i)
            sequence.addEvent(message_of(file, file.events[i]));
        out.addTrack(sequence);
    }
    return true;
}

void explain(char *why, size_t size, const std::string &text)
{
    if (why && size) std::snprintf(why, size, "%s", text.c_str());
}

struct Tempo {
    double time;    // seconds
    double micros;  // per quarter note
};

void add_tempos(const juce::MidiMessageSequence &track, std::vector<Tempo> &tempos)
{
    for (const juce::MidiMessageSequence::MidiEventHolder *e : track) {
        const juce::MidiMessage &m = e->message;
        if (m.getRawDataSize() < 6 || !m.isTempoMetaEvent()) continue;
        const juce::uint8 *d = m.getRawData();
        double micros = (d[3] << 16) | (d[4] << 8) | d[5];
        if (micros > 0) tempos.push_back({m.getTimeStamp(), micros});  // 0 has no meaning
    }
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const Tempo &a, const Tempo &b) { return a.time < b.time; });
}

// Whether the writer can store the message so that it reads back: assembly from a broken
// byte stream can leave empty messages, a lone 0xFF with no meta type, or a status byte among
// a channel message's data, each of which would corrupt the rest of its track.
bool writable(const juce::MidiMessage &m)
{
    const int size = m.getRawDataSize();
    const juce::uint8 *d = m.getRawData();
    if (size < 1 || d[0] < 0x80) return false;
    if (d[0] == 0xFF) return size >= 3;
    if (d[0] < 0xF0)
        for (int i = 1; i < size; ++i)
            if (d[i] & 0x80) return false;
    return true;
}

// The message as the writer must be handed it. The toolkit writes a sysex (0xF0) with its
// length, but an escape (0xF7) as its bare bytes, which a reader then takes the first data byte
// of for the length, or, for an empty escape, the next event's time: the escape gets its
// length here.
juce::MidiMessage stored_form(const juce::MidiMessage &m)
{
    const int size = m.getRawDataSize();
    const juce::uint8 *d = m.getRawData();
    if (d[0] != 0xF7) return m;
    std::vector<juce::uint8> escaped = {0xF7};
    const auto length = static_cast<uint32_t>(size - 1);
    for (int shift = 21; shift > 0; shift -= 7)
        if (length >> shift)
            escaped.push_back(static_cast<juce::uint8>(0x80 | ((length >> shift) & 0x7F)));
    escaped.push_back(static_cast<juce::uint8>(length & 0x7F));
    escaped.insert(escaped.end(), d + 1, d + size);
    return juce::MidiMessage(escaped.data(), static_cast<int>(escaped.size()), m.getTimeStamp());
}

// Seconds to ticks: each interval between events is converted with the tempo in force at its
// later event, that is, with every tempo event strictly before that event applied.
juce::MidiMessageSequence to_ticks(const juce::MidiMessageSequence &track,
                                   const std::vector<Tempo> &tempos)
{
    juce::MidiMessageSequence out;
    for (const juce::MidiMessageSequence::MidiEventHolder *e : track)
        if (writable(e->message)) out.addEvent(stored_form(e->message));
    double ms_per_tick = 500.0 / ticks_per_quarter;
    double previous = 0.0, ticks = 0.0;
    size_t next_tempo = 0;
    for (juce::MidiMessageSequence::MidiEventHolder *e : out) {
        double t = e->message.getTimeStamp();
        while (next_tempo < tempos.size() && tempos[next_tempo].time < t) {
            double bpm = 60000000.0 / tempos[next_tempo].micros;
            ms_per_tick = 60000.0 / bpm / ticks_per_quarter;
            ++next_tempo;
        }
        ticks += (t - previous) * 1000.0 / ms_per_tick;
        previous = t;
        e->message.setTimeStamp(ticks);
    }
    return out;
}

// Whether every time of the track can be written: the writer rounds them to int ticks.
bool fits(const juce::MidiMessageSequence &track)
{
    for (const Holder *e : track) {
        const double t = e->message.getTimeStamp();
        if (!std::isfinite(t) || std::fabs(t) > most_ticks) return false;
    }
    return true;
}

// The writer ends every track itself.
void drop_end_of_track(juce::MidiMessageSequence &track)
{
    int last = track.getNumEvents() - 1;
    if (last >= 0 && track.getEventPointer(last)->message.isEndOfTrackMetaEvent())
        track.deleteEvent(last, false);
}

bool holds_channel(const juce::MidiMessageSequence &track, int channel)
{
    for (const juce::MidiMessageSequence::MidiEventHolder *e : track) {
        const juce::uint8 status = e->message.getRawData()[0];
        if (status >= 0x80 && status < 0xF0 && (status & 0x0F) == channel - 1) return true;
    }
    return false;
}

// The recorded stream split into tracks: its meta events into the first track, each channel's
// messages into the first source track holding that channel, else a new last track.
void add_recorded(juce::OwnedArray<juce::MidiMessageSequence> &tracks, int sources,
                  const juce::MidiMessageSequence &recorded, std::vector<Tempo> tempos)
{
    add_tempos(recorded, tempos);
    juce::MidiMessageSequence copy = to_ticks(recorded, tempos);
    juce::MidiMessageSequence meta;
    for (const juce::MidiMessageSequence::MidiEventHolder *e : copy)
        if (e->message.isMetaEvent()) meta.addEvent(e->message);
    if (meta.getNumEvents() > 0) {
        drop_end_of_track(meta);
        if (tracks.isEmpty()) {
            tracks.add(new juce::MidiMessageSequence(meta));  // only when there is no source
        } else {
            tracks[0]->addSequence(meta, 0.0);
        }
    }
    for (int channel = 1; channel <= 16; ++channel) {
        juce::MidiMessageSequence messages;
        for (const juce::MidiMessageSequence::MidiEventHolder *e : copy) {
            const juce::uint8 status = e->message.getRawData()[0];
            if (status >= 0x80 && status < 0xF0 && (status & 0x0F) == channel - 1)
                messages.addEvent(e->message);
        }
        if (messages.getNumEvents() == 0) continue;
        drop_end_of_track(messages);
        juce::MidiMessageSequence *into = nullptr;
        for (int i = 0; i < sources && !into; ++i)
            if (holds_channel(*tracks[i], channel)) into = tracks[i];
        if (into) {
            into->addSequence(messages, 0.0);
        } else {
            tracks.add(new juce::MidiMessageSequence(messages));
        }
    }
}

}  // namespace

t_atom_long jmidifile_readfile(t_jmidifile *x, const char *name, int16_t path) noexcept
{
    char why[256];
    return jmidifile_readfileexplained(x, name, path, why, sizeof why);
}

t_atom_long jmidifile_readfileexplained(t_jmidifile *x, const char *name, int16_t path,
                                        char *why, t_atom_long size) noexcept
{
    const auto room = static_cast<size_t>(size > 0 ? size : 0);
    explain(why, room, "");
    char full[ZOL_PATH_MAX];
    if (!name || !system_name(name, path, true, full)) {
        explain(why, room, "not found");
        return -1;
    }
    try {
        auto bytes = std::make_unique<juce::MemoryBlock>();
        {
            juce::FileInputStream in{juce::File(juce::String::fromUTF8(full))};
            if (!in.openedOk()) {
                explain(why, room, "unreadable: " + in.getStatus().getErrorMessage().toStdString());
                return -1;
            }
            if (in.getTotalLength() > most_bytes) {
                explain(why, room, "unreadable: larger than " + std::to_string(most_bytes) +
                                       " bytes");
                return -1;
            }
            in.readIntoMemoryBlock(*bytes);
        }
        SmfFile file;
        SmfError error;
        if (!smf_read(static_cast<const uint8_t *>(bytes->getData()), bytes->getSize(), file,
                      error) ||
            !smf_toseconds(file, error)) {
            explain(why, room, "malformed at byte " + std::to_string(error.at) + ": " + error.what);
            return -1;
        }
        const std::vector<uint32_t> order = merged(file);
        auto events = std::make_unique<juce::MidiMessageSequence>(linked_from([&](auto add) {
            for (uint32_t i : order) add(message_of(file, file.events[i]));
        }));
        const bool multitrack = file.tracks.size() >= 2;
        file = SmfFile{};  // its memory back before the list is kept

        delete x->events;
        x->events = events.release();
        delete x->stored;
        x->stored = multitrack ? bytes.release() : nullptr;
        return 0;
    } catch (...) {
        explain(why, room, "unreadable: out of memory");
        return -1;
    }
}

t_atom_long jmidifile_writefile(t_jmidifile *x, const char *name, int16_t path,
                                t_atom_long multitrack) noexcept
{
    char full[ZOL_PATH_MAX];
    if (!x->events || !name || !*name || !system_name(name, path, false, full)) return -1;
    try {
        juce::MidiFile single, stored;
        const juce::MidiFile *source = nullptr;
        if (!multitrack) {
            single.addTrack(*x->events);
            source = &single;
        } else if (x->stored) {
            if (!tracks_of(*x->stored, stored)) return -1;
            source = &stored;
        }
        std::vector<Tempo> tempos;
        juce::OwnedArray<juce::MidiMessageSequence> tracks;
        int sources = source ? source->getNumTracks() : 0;
        for (int i = 0; i < sources; ++i) add_tempos(*source->getTrack(i), tempos);
        for (int i = 0; i < sources; ++i) {
            auto *track = tracks.add(new juce::MidiMessageSequence(
                to_ticks(*source->getTrack(i), tempos)));
            drop_end_of_track(*track);
        }
        if (!multitrack) {
            for (int i = 1; i < tracks.size(); ++i) tracks[0]->addSequence(*tracks[i], 0.0);
            tracks.removeRange(1, tracks.size() - 1);
        } else if (x->recorded) {
            add_recorded(tracks, sources, *x->recorded, tempos);
        }

        juce::MidiFile out;
        out.setTicksPerQuarterNote(ticks_per_quarter);
        for (const juce::MidiMessageSequence *track : tracks) {
            if (!fits(*track)) return -1;
            out.addTrack(linked(*track));
        }
        juce::MemoryOutputStream bytes;
        if (!out.writeTo(bytes, 1)) return -1;
        juce::File target(juce::String::fromUTF8(full));
        if (!target.getParentDirectory().isDirectory()) return -1;
        return target.replaceWithData(bytes.getData(), bytes.getDataSize()) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

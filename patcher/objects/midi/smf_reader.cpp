// SPDX-License-Identifier: GPL-3.0-or-later
/* The Standard MIDI File reader: chunks, then each track's events with their delta times and
   running status, checked against the track's end at every step so a length that claims more
   bytes than there are is an error at its own offset rather than a read past the end. The
   events of a track land in one vector and their bytes in one pool, a few bytes each beyond
   the record, so a file of millions of events takes memory in proportion and one pass. */
#include "patcher/objects/midi/smf_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double default_quarter = 0.5;  // seconds, before any tempo event

uint32_t be32(const uint8_t *p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t le32(const uint8_t *p)
{
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

class Reader {
public:
    Reader(const uint8_t *data, size_t size, SmfFile &file, SmfError &error)
        : data_(data), size_(size), file_(file), error_(error)
    {
    }

    bool read();

private:
    bool fail(size_t at, std::string what)
    {
        error_.at = at;
        error_.what = std::move(what);
        return false;
    }
    bool smf_range(size_t *begin, size_t *end);
    bool track(size_t begin, size_t end);
    bool length(size_t &at, size_t end, uint32_t *value);
    bool add(double time, uint8_t status, const uint8_t *rest, size_t count);

    const uint8_t *data_;
    size_t size_;
    SmfFile &file_;
    SmfError &error_;
};

// The bytes of the Standard MIDI File itself: the whole file, or a RIFF file's "data" chunk.
bool Reader::smf_range(size_t *begin, size_t *end)
{
    *begin = 0;
    *end = size_;
    if (size_ < 4 || std::memcmp(data_, "RIFF", 4) != 0) return true;
    if (size_ < 12 || std::memcmp(data_ + 8, "RMID", 4) != 0)
        return fail(std::min<size_t>(size_, 8), "a RIFF file that is no RMID file");
    // The RIFF size is often wrong in files that are otherwise sound: only the chunks count.
    size_t at = 12;
    while (at + 8 <= size_) {
        const size_t chunk = le32(data_ + at + 4);
        if (std::memcmp(data_ + at, "data", 4) == 0) {
            if (chunk > size_ - at - 8)
                return fail(at + 4, "a RIFF data chunk of " + std::to_string(chunk) +
                                        " bytes, with " + std::to_string(size_ - at - 8) +
                                        " left in the file");
            *begin = at + 8;
            *end = at + 8 + chunk;
            return true;
        }
        if (chunk > size_ - at - 8) break;
        at += 8 + chunk + (chunk & 1);
    }
    return fail(std::min(at, size_), "a RIFF file with no data chunk");
}

bool Reader::read()
{
    size_t at = 0, end = 0;
    if (!smf_range(&at, &end)) return false;
    if (end - at < 14 || std::memcmp(data_ + at, "MThd", 4) != 0)
        return fail(at, "no MIDI file header (\"MThd\")");
    const uint32_t header = be32(data_ + at + 4);
    if (header < 6 || header > end - at - 8)
        return fail(at + 4, "a header of " + std::to_string(header) + " bytes");
    const uint8_t *h = data_ + at + 8;
    const unsigned format = (unsigned{h[0]} << 8) | h[1];
    const unsigned count = (unsigned{h[2]} << 8) | h[3];
    if (format > 2) return fail(at + 8, "format " + std::to_string(format));
    if (format == 0 && count != 1)
        return fail(at + 10, "format 0 with " + std::to_string(count) + " tracks");
    file_.division = static_cast<int16_t>((h[4] << 8) | h[5]);
    file_.division_at = at + 12;
    at += 8 + header;
    for (unsigned t = 0; t < count; ++t) {
        if (end - at < 8)
            return fail(at, "the header names " + std::to_string(count) +
                                " tracks and the file ends after " + std::to_string(t));
        const uint32_t chunk = be32(data_ + at + 4);
        if (chunk > end - at - 8)
            return fail(at + 4, "a chunk of " + std::to_string(chunk) + " bytes, with " +
                                    std::to_string(end - at - 8) + " left");
        const bool is_track = std::memcmp(data_ + at, "MTrk", 4) == 0;
        if (is_track && !track(at + 8, at + 8 + chunk)) return false;
        at += 8 + chunk;
    }
    if (at != end) return fail(at, std::to_string(end - at) + " bytes after the last track");
    return true;
}

// A variable-length number of at most four bytes, all inside the track.
bool Reader::length(size_t &at, size_t end, uint32_t *value)
{
    const size_t start = at;
    uint32_t v = 0;
    for (int n = 0; n < 4; ++n) {
        if (at >= end) return fail(start, "a number cut off by the end of its track");
        const uint8_t b = data_[at++];
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) {
            *value = v;
            return true;
        }
    }
    return fail(start, "a number longer than four bytes");
}

bool Reader::add(double time, uint8_t status, const uint8_t *rest, size_t count)
{
    const size_t offset = file_.pool.size();
    if (offset + count + 1 > UINT32_MAX) return fail(0, "more event bytes than can be held");
    file_.pool.push_back(status);
    file_.pool.insert(file_.pool.end(), rest, rest + count);
    file_.events.push_back({time, static_cast<uint32_t>(offset), static_cast<uint32_t>(count + 1)});
    return true;
}

template <class T>
void grow(std::vector<T> &v, size_t more)
{
    const size_t need = v.size() + more;
    if (need > v.capacity()) v.reserve(std::max(need, 2 * v.capacity()));
}

// Data bytes after a channel status; system common and real-time messages by their status.
int data_bytes(uint8_t status)
{
    switch (status & 0xF0) {
    case 0xC0: case 0xD0: return 1;
    case 0xF0:
        return status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0;
    default: return 2;
    }
}

bool Reader::track(size_t at, size_t end)
{
    file_.tracks.push_back({file_.events.size(), 0});
    // An event takes at least two bytes of its track and most take three or four; the room
    // still grows by doubling, so many short tracks copy nothing twice over.
    grow(file_.events, (end - at) / 4);
    grow(file_.pool, end - at);
    double time = 0.0;
    uint8_t running = 0;
    while (at < end) {
        uint32_t delta = 0;
        if (!length(at, end, &delta)) return false;
        time += delta;
        if (at >= end) return fail(at, "a time with no event after it");
        const size_t event = at;
        uint8_t status = data_[at];
        if (status & 0x80) {
            ++at;
        } else if (!running) {
            return fail(event, "a data byte with no status before it");
        } else {
            status = running;
        }
        if (status == 0xFF) {
            if (at >= end) return fail(event, "a meta event cut off by the end of its track");
            size_t after = at + 1;
            uint32_t size = 0;
            if (!length(after, end, &size)) return false;
            if (size > end - after)
                return fail(event, "a meta event of " + std::to_string(size) + " bytes, with " +
                                       std::to_string(end - after) + " left in its track");
            // Kept whole after its status: type, length and data, as meta events are read.
            if (!add(time, status, data_ + at, after - at + size)) return false;
            at = after + size;
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t size = 0;
            if (!length(at, end, &size)) return false;
            if (size > end - at)
                return fail(event, "a system exclusive message of " + std::to_string(size) +
                                       " bytes, with " + std::to_string(end - at) +
                                       " left in its track");
            if (!add(time, status, data_ + at, size)) return false;
            at += size;
        } else {
            const int n = data_bytes(status);
            if (static_cast<size_t>(n) > end - at)
                return fail(event, "a message cut off by the end of its track");
            for (int i = 0; i < n; ++i)
                if (data_[at + i] & 0x80)
                    return fail(at + i, "a status byte where a data byte belongs");
            if (!add(time, status, data_ + at, static_cast<size_t>(n))) return false;
            at += static_cast<size_t>(n);
            if (status < 0xF0) running = status;
        }
    }
    file_.tracks.back().count = file_.events.size() - file_.tracks.back().first;
    return true;
}

// Note-offs before note-ons of the same time, as a track is laid out for playing; most
// tracks already are.
void order_track(SmfFile &file, const SmfTrack &track)
{
    const auto is_off = [&file](const SmfEvent &e) {
        const uint8_t *d = file.bytes(e);
        return e.size == 3 && ((d[0] & 0xF0) == 0x80 || ((d[0] & 0xF0) == 0x90 && d[2] == 0));
    };
    const auto is_on = [&file](const SmfEvent &e) {
        const uint8_t *d = file.bytes(e);
        return e.size == 3 && (d[0] & 0xF0) == 0x90 && d[2] != 0;
    };
    const auto earlier = [&](const SmfEvent &a, const SmfEvent &b) {
        if (a.time != b.time) return a.time < b.time;
        return is_off(a) && is_on(b);
    };
    auto first = file.events.begin() + static_cast<std::ptrdiff_t>(track.first);
    auto last = first + static_cast<std::ptrdiff_t>(track.count);
    if (!std::is_sorted(first, last, earlier)) std::stable_sort(first, last, earlier);
}

}  // namespace

bool smf_read(const uint8_t *data, size_t size, SmfFile &file, SmfError &error)
{
    file = SmfFile{};
    Reader reader(data, size, file, error);
    if (!reader.read()) return false;
    for (const SmfTrack &track : file.tracks) order_track(file, track);
    return true;
}

bool smf_toseconds(SmfFile &file, SmfError &error)
{
    const int division = file.division;
    if (division < 0) {
        const double per_second = -(division >> 8) * (division & 0xFF);
        if (per_second <= 0) {
            error = {file.division_at, "a timecode division with no ticks"};
            return false;
        }
        for (SmfEvent &e : file.events) e.time /= per_second;
        return true;
    }
    if ((division & 0x7FFF) == 0) {
        error = {file.division_at, "a division of 0 ticks per quarter note"};
        return false;
    }
    struct Change {
        double tick, seconds, per_tick;
    };
    const double tick_length = 1.0 / (division & 0x7FFF);
    std::vector<Change> changes;
    for (const SmfTrack &track : file.tracks) {
        for (size_t i = track.first; i < track.first + track.count; ++i) {
            const SmfEvent &e = file.events[i];
            const uint8_t *d = file.bytes(e);
            if (e.size >= 6 && d[0] == 0xFF && d[1] == 0x51 && d[2] == 3)
                changes.push_back(
                    {e.time, static_cast<double>((d[3] << 16) | (d[4] << 8) | d[5]), 0.0});
        }
    }
    // Ties keep track order: the later track's tempo is the one in force after them.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change &a, const Change &b) { return a.tick < b.tick; });
    double seconds = 0.0, last = 0.0, per_tick = default_quarter * tick_length;
    for (Change &c : changes) {
        const double micros = c.seconds;
        seconds += (c.tick - last) * per_tick;
        last = c.tick;
        per_tick = tick_length * micros / 1e6;
        c.seconds = seconds;
        c.per_tick = per_tick;
    }
    // Each track is in time order: one sweep of the changes per track.
    for (const SmfTrack &track : file.tracks) {
        size_t next = 0;
        for (size_t i = track.first; i < track.first + track.count; ++i) {
            SmfEvent &e = file.events[i];
            const double t = e.time;
            while (next < changes.size() && changes[next].tick < t) ++next;
            if (next == 0) {
                e.time = t * default_quarter * tick_length;
            } else {
                const Change &c = changes[next - 1];  // the last change strictly before t
                e.time = c.seconds + (t - c.tick) * c.per_tick;
            }
        }
    }
    return true;
}

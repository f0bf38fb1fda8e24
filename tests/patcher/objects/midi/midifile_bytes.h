// SPDX-License-Identifier: GPL-3.0-or-later
/* Small Standard MIDI Files for the MIDI file tests, written byte by byte so each test shows
   exactly what it reads, and a reader that gives back each track of a written file in ticks. */
#pragma once

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace midifile_bytes {

using Bytes = std::vector<uint8_t>;

inline void put32(Bytes &b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

/* A file of the given format and division; each track is its events as written (delta times
   included), an end-of-track added. */
inline Bytes smf(int format, int division, const std::vector<Bytes> &tracks)
{
    Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<uint8_t>(format), 0,
               static_cast<uint8_t>(tracks.size()), static_cast<uint8_t>(division >> 8),
               static_cast<uint8_t>(division)};
    for (Bytes track : tracks) {
        track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        put32(b, static_cast<uint32_t>(track.size()));
        b.insert(b.end(), track.begin(), track.end());
    }
    return b;
}

/* A folder of the test home for the MIDI file tests. */
inline std::filesystem::path folder()
{
    std::filesystem::path f = std::filesystem::path(std::getenv("ZOL_HOME")) / "midifiles";
    std::filesystem::create_directories(f);
    return f;
}

inline std::string save(const std::string &name, const Bytes &bytes)
{
    std::filesystem::path p = folder() / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p.string();
}

inline Bytes load(const std::string &fullname)
{
    std::ifstream in(fullname, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/* A written file read back: its format, division and tracks, each event as "tick: hex bytes"
   (a sysex with its length bytes left out). Parsed here rather than by the toolkit, so the
   test checks the bytes on disk. format -1: the file does not parse. */
struct Written {
    int format = -1;
    int division = 0;
    std::vector<std::vector<std::string>> tracks;
};

inline Written read_back(const std::string &fullname)
{
    Written w;
    Bytes b = load(fullname);
    size_t at = 0;
    auto need = [&](size_t n) { return at + n <= b.size(); };
    auto u32 = [&] {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | b[at++];
        return v;
    };
    auto vlq = [&](size_t end, uint32_t &v) {
        v = 0;
        for (int i = 0; i < 4 && at < end; ++i) {
            uint8_t c = b[at++];
            v = v << 7 | (c & 0x7F);
            if (!(c & 0x80)) return true;
        }
        return false;
    };
    if (!need(14) || std::string(b.begin(), b.begin() + 4) != "MThd") return w;
    at = 8;
    int format = b[at] << 8 | b[at + 1];
    int count = b[at + 2] << 8 | b[at + 3];
    w.division = b[at + 4] << 8 | b[at + 5];
    at = 14;
    for (int t = 0; t < count; ++t) {
        if (!need(8) || std::string(b.begin() + at, b.begin() + at + 4) != "MTrk") return {};
        at += 4;
        uint32_t length = u32();
        size_t end = at + length;
        if (end > b.size()) return {};
        std::vector<std::string> events;
        uint32_t tick = 0;
        uint8_t running = 0;
        while (at < end) {
            uint32_t delta = 0;
            if (!vlq(end, delta) || at >= end) return {};
            tick += delta;
            Bytes message;
            uint8_t status = b[at] & 0x80 ? b[at++] : running;
            if (status < 0x80) return {};
            message.push_back(status);
            length = 0;
            if (status == 0xFF) {
                if (at >= end) return {};
                message.push_back(b[at++]);
                if (!vlq(end, length)) return {};
                message.push_back(static_cast<uint8_t>(length));
            } else if (status == 0xF0 || status == 0xF7) {
                if (!vlq(end, length)) return {};
            } else if (status < 0xF0) {
                running = status;
                length = (status & 0xE0) == 0xC0 ? 1 : 2;
            }
            if (at + length > end) return {};
            message.insert(message.end(), b.begin() + at, b.begin() + at + length);
            at += length;
            std::string text = std::to_string(tick) + ":";
            for (uint8_t c : message) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02X", c);
                text += hex;
            }
            events.push_back(text);
        }
        w.tracks.push_back(events);
    }
    w.format = format;
    return w;
}

}  // namespace midifile_bytes

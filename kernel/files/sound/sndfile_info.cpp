// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading sound-file headers: the chunk walk of WAVE and AIFF/AIFF-C files and the fixed NeXT
   header. Every size comes from the file, so none is trusted: a chunk's place is always its
   start + 8 + its size rounded to even (whatever part of it was read), a sample-data size is
   cut to the bytes the file holds, and the kept MARK and INST chunks are read only when they
   lie inside the file, their markers walked only inside the chunk. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/sound/sndfile_internal.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sndfile.h"
#include "zol_sysmem.h"

namespace {

enum { MARKERS_MIN = 272, INSTRUMENT_MIN = 28, INSTRUMENT_FIELDS = 20 };

/* The open file with its size, read at absolute offsets. */
struct Source {
    t_sysfile *file;
    uint64_t size;

    /* Reads n bytes at offset; false unless all of them came. */
    bool read(uint64_t offset, void *out, t_ptr_size n) const
    {
        if (offset > size || n > size - offset) return false;
        if (sysfile_setpos(file, ZOL_SYSFILE_FROMSTART, static_cast<t_atom_long>(offset)) != 0)
            return false;
        t_ptr_size got = n;
        return sysfile_read(file, &got, out) == 0 && got == n;
    }
    /* Bytes from offset to the end. */
    uint64_t left(uint64_t offset) const { return offset < size ? size - offset : 0; }
};

struct Chunk {
    char id[4];
    uint32_t size;
    uint64_t start;  // offset of the identifier
    bool is(const char *four) const { return std::memcmp(id, four, 4) == 0; }
    uint64_t next() const { return start + 8 + size + (size & 1); }
    uint64_t data() const { return start + 8; }
};

bool read_chunk(const Source &s, uint64_t at, bool big, Chunk &c)
{
    unsigned char head[8];
    if (!s.read(at, head, sizeof head)) return false;
    std::memcpy(c.id, head, 4);
    c.size = big ? sndfile_be32(head + 4) : sndfile_le32(head + 4);
    c.start = at;
    return true;
}

/* The sample data: size bytes from offset, no more than the file holds. */
void set_data(const Source &s, t_sndinfo *info, uint64_t offset, uint64_t size)
{
    info->dataoffset = offset;
    info->datasize = std::min(size, s.left(offset));
}

// WAVE -------------------------------------------------------------------------------------

t_fourcc wave_format(uint32_t tag, uint64_t samplesize)
{
    switch (tag) {
    case 1: return samplesize == 1 ? ZOL_SAMPLE_UNSIGNED : ZOL_SAMPLE_PCM;
    case 3: return samplesize == 8 ? ZOL_SAMPLE_FLOAT64 : ZOL_SAMPLE_FLOAT32;
    case 6: return ZOL_SAMPLE_ALAW;
    case 7: return ZOL_SAMPLE_ULAW;
    default: return 0;
    }
}

/* The sub-format of an extensible "fmt " (the GUID at guid), as its fields stand or, for
   writers that stored them big-endian, byte-swapped. */
t_fourcc extensible_format(const unsigned char *guid, uint64_t samplesize)
{
    static const unsigned char data4[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    if (std::memcmp(guid + 8, data4, 8) != 0) return ZOL_SAMPLE_UNKNOWN;
    for (bool swapped : {false, true}) {
        uint32_t data1 = swapped ? sndfile_be32(guid) : sndfile_le32(guid);
        uint16_t data2 = swapped ? sndfile_be16(guid + 4) : sndfile_le16(guid + 4);
        uint16_t data3 = swapped ? sndfile_be16(guid + 6) : sndfile_le16(guid + 6);
        if (data2 != 0 || data3 != 16) continue;
        if (t_fourcc format = wave_format(data1, samplesize)) return format;
    }
    return ZOL_SAMPLE_UNKNOWN;
}

bool wave_fmt(const Source &s, const Chunk &c, t_sndinfo *info)
{
    if (c.size < 16 || c.size > 40) return false;  // under 16 has no bits field to read
    unsigned char fields[40];
    if (!s.read(c.data(), fields, c.size)) return false;
    const uint32_t tag = sndfile_le16(fields);
    info->channels = sndfile_le16(fields + 2);
    info->samplerate = sndfile_le32(fields + 4);
    info->samplesize = sndfile_le16(fields + 14) / 8;
    if (tag == 0xFFFE) {
        info->sampleformat = c.size >= 40 ? extensible_format(fields + 24, info->samplesize)
                                          : ZOL_SAMPLE_UNKNOWN;
    } else if (t_fourcc format = wave_format(tag, info->samplesize)) {
        info->sampleformat = format;
    } else {
        info->sampleformat = ZOL_SAMPLE_UNKNOWN;
        error("wave_parse: unknown WAVE_FORMAT_EXTENSIBLE SubFormat");
    }
    return true;
}

bool read_wave(const Source &s, t_sndinfo *info)
{
    info->bigendian = 0;
    info->sampleformat = ZOL_SAMPLE_PCM;
    uint64_t at = 0;
    Chunk c;
    while (at < s.size && read_chunk(s, at, false, c)) {
        if (c.is("RIFF")) {
            char form[4];
            if (!s.read(c.data(), form, 4) || std::memcmp(form, "WAVE", 4) != 0) return false;
            at = c.data() + 4;
            continue;
        }
        if (c.is("fmt ")) {
            if (!wave_fmt(s, c, info)) return false;
        } else if (c.is("data")) {
            set_data(s, info, c.data(), c.size);
        }
        at = c.next();
    }
    return true;
}

// AIFF -------------------------------------------------------------------------------------

struct SndfileCompression {
    const char *codes;  // the two spellings, upper and lower case
    t_fourcc format;
    uint64_t samplesize;
};

bool aiff_comm(const Source &s, const Chunk &c, t_sndinfo *info)
{
    unsigned char fields[22] = {};
    if (c.size < 18 || !s.read(c.data(), fields, std::min<uint32_t>(c.size, 22))) return false;
    const auto channels = static_cast<int16_t>(sndfile_be16(fields));
    const auto bits = static_cast<int16_t>(sndfile_be16(fields + 6));
    info->channels = channels > 0 ? static_cast<uint32_t>(channels) : 0;
    double rate = sndfile_fromextended(fields + 8);
    info->samplerate = rate >= 4294967295.0 ? 0xFFFFFFFFu
                       : rate > 0           ? static_cast<uint32_t>(rate)
                                            : 0;
    // Plain PCM keeps every width: 24-bit samples are 3 bytes.
    const uint64_t pcm = bits > 0 ? static_cast<uint64_t>(bits + 7) / 8 : 0;
    if (c.size < 22 || std::memcmp(fields + 18, "NONE", 4) == 0) {
        info->sampleformat = ZOL_SAMPLE_PCM;
        info->samplesize = pcm;
        return true;
    }
    static const SndfileCompression table[] = {
        {"sowtsowt", ZOL_SAMPLE_PCM, 2},     {"IN24in24", ZOL_SAMPLE_PCM, 3},
        {"IN32in32", ZOL_SAMPLE_PCM, 4},     {"FL32fl32", ZOL_SAMPLE_FLOAT32, 4},
        {"FL64fl64", ZOL_SAMPLE_FLOAT64, 8}, {"ALAWalaw", ZOL_SAMPLE_ALAW, 1},
        {"ULAWulaw", ZOL_SAMPLE_ULAW, 1},
    };
    for (const SndfileCompression &k : table) {
        if (std::memcmp(fields + 18, k.codes, 4) != 0 && std::memcmp(fields + 18, k.codes + 4, 4))
            continue;
        info->sampleformat = k.format;
        info->samplesize = k.samplesize;
        if (k.codes[0] == 's') info->bigendian = 0;
        return true;
    }
    return false;
}

void swap16(unsigned char *p)
{
    uint16_t v = sndfile_be16(p);
    std::memcpy(p, &v, 2);
}

void swap32(unsigned char *p)
{
    uint32_t v = sndfile_be32(p);
    std::memcpy(p, &v, 4);
}

/* The whole chunk in a new block of at least minimum bytes, or null when it does not lie
   inside the file. */
unsigned char *keep_chunk(const Source &s, const Chunk &c, t_ptr_size minimum)
{
    const uint64_t whole = 8 + static_cast<uint64_t>(c.size);
    if (whole > s.left(c.start)) return nullptr;
    auto *block = reinterpret_cast<unsigned char *>(
        sysmem_newptrclear(std::max<t_ptr_size>(minimum, static_cast<t_ptr_size>(whole))));
    if (!block) return nullptr;  // the allocator said so
    if (!s.read(c.start, block, static_cast<t_ptr_size>(whole))) {
        sysmem_freeptr(block);
        return nullptr;
    }
    swap32(block + 4);
    return block;
}

/* Markers in machine order; the count is cut to the markers that lie inside the chunk. */
void keep_markers(const Source &s, const Chunk &c, t_sndinfo *info)
{
    if (c.size < 2 || info->markers) return;
    unsigned char *block = keep_chunk(s, c, MARKERS_MIN);
    if (!block) return;
    const uint64_t end = 8 + static_cast<uint64_t>(c.size);
    const uint16_t count = sndfile_be16(block + 8);
    uint16_t kept = 0;
    uint64_t at = 10;
    while (kept < count && at + 7 <= end) {
        const uint64_t text = 1 + static_cast<uint64_t>(block[at + 6]);
        const uint64_t next = at + 6 + text + (text & 1);
        if (next > end) break;
        swap16(block + at);
        swap32(block + at + 2);
        kept++;
        at = next;
    }
    std::memcpy(block + 8, &kept, 2);
    info->markers = reinterpret_cast<char *>(block);
}

void keep_instrument(const Source &s, const Chunk &c, t_sndinfo *info)
{
    if (c.size < INSTRUMENT_FIELDS || info->instrument) return;
    unsigned char *block = keep_chunk(s, c, INSTRUMENT_MIN);
    if (!block) return;
    swap16(block + 14);                                        // gain
    for (int loop = 0; loop < 6; ++loop) swap16(block + 16 + 2 * loop);  // two loops
    info->instrument = reinterpret_cast<char *>(block);
}

bool read_aiff(const Source &s, t_sndinfo *info)
{
    info->bigendian = 1;
    info->sampleformat = ZOL_SAMPLE_PCM;
    info->instrument = nullptr;
    info->markers = nullptr;
    uint64_t at = 0;
    Chunk c;
    while (at < s.size && read_chunk(s, at, true, c)) {
        if (c.is("FORM")) {
            char form[4];
            if (!s.read(c.data(), form, 4) ||
                (std::memcmp(form, "AIFF", 4) != 0 && std::memcmp(form, "AIFC", 4) != 0))
                return false;
            at = c.data() + 4;
            continue;
        }
        if (c.is("COMM")) {
            if (!aiff_comm(s, c, info)) return false;
        } else if (c.is("SSND")) {
            set_data(s, info, c.data() + 8, c.size >= 8 ? c.size - 8 : 0);
        } else if (c.is("MARK")) {
            keep_markers(s, c, info);
        } else if (c.is("INST")) {
            keep_instrument(s, c, info);
        }
        at = c.next();
    }
    return true;
}

// NeXT/Sun ---------------------------------------------------------------------------------

bool read_next(const Source &s, t_sndinfo *info)
{
    unsigned char head[24];
    if (!s.read(0, head, sizeof head) || std::memcmp(head, ".snd", 4) != 0) return false;
    info->bigendian = 1;
    const uint32_t offset = sndfile_be32(head + 4);
    const uint32_t size = sndfile_be32(head + 8);
    // All ones: up to the end. An offset past the end leaves no data rather than a wrap.
    set_data(s, info, offset, size == 0xFFFFFFFFu ? s.left(offset) : size);
    info->samplerate = sndfile_be32(head + 16);
    info->channels = sndfile_be32(head + 20);
    static const struct { uint64_t samplesize; t_fourcc format; } encodings[] = {
        {1, ZOL_SAMPLE_ULAW}, {1, ZOL_SAMPLE_PCM}, {2, ZOL_SAMPLE_PCM},    {3, ZOL_SAMPLE_PCM},
        {4, ZOL_SAMPLE_PCM},  {4, ZOL_SAMPLE_FLOAT32}, {8, ZOL_SAMPLE_FLOAT64},
    };
    const uint32_t encoding = sndfile_be32(head + 12);
    if (encoding >= 1 && encoding <= 7) {
        info->samplesize = encodings[encoding - 1].samplesize;
        info->sampleformat = encodings[encoding - 1].format;
    } else {
        info->samplesize = 0;
        info->sampleformat = ZOL_SAMPLE_PCM;
    }
    return true;
}

/* The file's type from its name and contents, or from its collective. 0, 1 when none is
   found, or the collective's error. */
int16_t find_type(const char *name, int16_t path, t_fourcc *type)
{
    if (path > 0) {
        t_extfileinfo found{};
        if (int16_t failed = collective_hooks.xpcoll_locatefile_invol(name, path, nullptr, 0, &found))
            return failed;
        *type = found.type;
        return 0;
    }
    if (!fileformat_gettype(name, path, type, nullptr, 0, 1) || !*type) return 1;
    return 0;
}

bool read_type(t_fourcc type, const Source &s, t_sndinfo *info)
{
    switch (type) {
    case ZOL_FOURCC('W', 'A', 'V', 'E'):
    case ZOL_FOURCC('.', 'W', 'A', 'V'): return read_wave(s, info);
    case ZOL_FOURCC('A', 'I', 'F', 'F'):
    case ZOL_FOURCC('A', 'I', 'F', 'C'): return read_aiff(s, info);
    case ZOL_FOURCC('N', 'x', 'T', 'S'):
    case ZOL_FOURCC('U', 'L', 'A', 'W'): return read_next(s, info);
    default: return false;
    }
}

}  // namespace

bool sndfile_readheader(t_sysfile *f, t_fourcc type, t_sndinfo *info) noexcept
{
    t_ptr_size size = 0;
    sysfile_geteof(f, &size);
    Source source{f, size};
    return read_type(type, source, info);
}

int16_t sndfile_info(const char *name, int16_t path, t_fourcc type, t_sndinfo *info) noexcept
{
    if (!name || !info) return -1;
    if (type == 0) {
        if (int16_t failed = find_type(name, path, &type)) return failed;
    }
    t_sysfile *f = nullptr;
    if (int16_t failed = path_opensysfile(name, path, &f, 1)) return failed;
    info->filetype = type;
    bool read = sndfile_readheader(f, type, info);
    sysfile_close(f);
    if (!read || info->samplesize == 0 || info->channels == 0) {
        if (type == ZOL_FOURCC('A', 'I', 'F', 'F') || type == ZOL_FOURCC('A', 'I', 'F', 'C')) {
            // A failed reader hands back no blocks: the caller cannot tell they are there.
            sysmem_freeptr(info->instrument);
            sysmem_freeptr(info->markers);
            info->instrument = nullptr;
            info->markers = nullptr;
        }
        return -1;
    }
    info->framesize = info->samplesize * info->channels;
    info->frames = static_cast<int64_t>(info->datasize / info->framesize);
    std::strncpy(info->name, name, sizeof info->name - 1);
    info->name[sizeof info->name - 1] = '\0';
    return 0;
}

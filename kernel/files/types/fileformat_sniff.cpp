// SPDX-License-Identifier: GPL-3.0-or-later
/* Content sniffers: tests that tell a file's type from its first bytes, at most one per type,
   tried in the order they were installed. A sniff reads only what the tests it tries ask for,
   into one zero-filled buffer of ZOL_SNIFF_BYTES_MAX bytes that later tests of the same sniff
   share, so no test count can make a read overrun it. Readers on any thread see the list
   through one atomic pointer to an immutable snapshot; installing (main thread) publishes a
   new one and keeps the old, and sniffers with their patterns live until the process ends. */
#include "kernel/files/types/fileformat_internal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "zol_path.h"
#include "zol_post.h"

namespace {

struct Sniffer {
    t_fourcc type;
    uint64_t count;  // leading bytes the test wants
    t_fileformat_sniffer test;
    void *data;
};

using SnifferList = std::vector<const Sniffer *>;

struct SniffStore {
    std::mutex writer;
    std::vector<std::unique_ptr<Sniffer>> sniffers;
    std::vector<std::unique_ptr<int16_t[]>> patterns;  // of "definesniffer"
    std::vector<std::unique_ptr<SnifferList>> lists;   // the current one last
    bool builtins = false;
};

SniffStore &sniff_store()
{
    static SniffStore s;
    return s;
}

std::atomic<const SnifferList *> sniff_current{nullptr};  // release on install, acquire by sniffs

thread_local t_ptr_size last_bytes_read = 0;

int32_t text_test(t_sysfile *, const uint8_t *bytes, t_ptr_size, t_ptr_size available,
                  t_ptr_size, void *)
{
    for (t_ptr_size i = 0; i < available; ++i) {
        uint8_t c = bytes[i];
        if (!((c >= 0x20 && c <= 0x7E) || (c >= 0x09 && c <= 0x0D))) return 0;
    }
    return 1;
}

// The buffer is zero-filled past what was read, so a short file simply fails.
int32_t binary_patcher_test(t_sysfile *, const uint8_t *bytes, t_ptr_size, t_ptr_size,
                            t_ptr_size, void *)
{
    return (bytes[0] == 2 || bytes[0] == 3) && bytes[1] == 0;
}

int32_t pattern_test(t_sysfile *, const uint8_t *bytes, t_ptr_size, t_ptr_size available,
                     t_ptr_size, void *data)
{
    const int16_t *pattern = static_cast<const int16_t *>(data);
    if (!available || !pattern) return 0;
    for (t_ptr_size i = 0; i < available; ++i) {
        if (pattern[i] != -1 && pattern[i] != bytes[i]) return 0;
    }
    return 1;
}

// Start of image, then the first marker of any JPEG flavour (JFIF, Exif, raw quantisation).
int32_t jpeg_test(t_sysfile *, const uint8_t *bytes, t_ptr_size, t_ptr_size available,
                  t_ptr_size, void *)
{
    return available >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF &&
           bytes[3] >= 0xC0 && bytes[3] != 0xFF;
}

constexpr int16_t any = -1;
constexpr int16_t collective_pattern[] = {'z', 'x', '@', 'c'};
constexpr int16_t aiff_pattern[] = {'F', 'O', 'R', 'M', any, any, any, any, 'A', 'I', 'F'};
constexpr int16_t next_pattern[] = {'.', 's', 'n', 'd'};
constexpr int16_t wave_pattern[] = {'R', 'I', 'F', 'F', any, any, any, any, 'W', 'A', 'V', 'E'};
constexpr int16_t midi_pattern[] = {'M', 'T', 'h', 'd'};
constexpr int16_t gif_pattern[] = {'G', 'I', 'F'};
constexpr int16_t movie_pattern[] = {any, any, any, any, 'm', 'o', 'o', 'v'};

void install_pattern(t_fourcc type, const int16_t *pattern, size_t count)
{
    fileformat_installsniffer(type, pattern_test, count,
                              const_cast<void *>(static_cast<const void *>(pattern)));
}

const Sniffer *find(const SnifferList &list, t_fourcc type)
{
    for (const Sniffer *s : list) {
        if (s->type == type) return s;
    }
    return nullptr;
}

// One sniff: the file is opened by the first test that needs bytes and read only as far as
// the tests ask.
struct Sniff {
    const char *name = nullptr;
    int16_t path = 0;
    uint8_t buffer[ZOL_SNIFF_BYTES_MAX] = {};
    t_ptr_size read = 0;
    t_ptr_size size = 0;
    t_sysfile *file = nullptr;
    bool from_file = false;
    bool unreadable = false;  // the file could not be opened: no test can match

    ~Sniff()
    {
        if (file) sysfile_close(file);
    }

    void read_up_to(t_ptr_size wanted)
    {
        // A custom test is handed the file and may have moved it.
        if (read && sysfile_setpos(file, ZOL_SYSFILE_FROMSTART, static_cast<t_atom_long>(read)) !=
                        ZOL_ERR_NONE)
            return;
        while (read < wanted) {
            t_ptr_size n = wanted - read;
            if (sysfile_read(file, &n, buffer + read) != ZOL_ERR_NONE || n == 0) break;
            read += n;
        }
    }

    bool fetch(uint64_t count)
    {
        t_ptr_size wanted = std::min<uint64_t>(count, ZOL_SNIFF_BYTES_MAX);
        if (!from_file) return true;
        if (!file) {
            if (path_opensysfile(name, path, &file, 1) != 0 || !file) {
                file = nullptr;
                unreadable = true;
                return false;
            }
            read_up_to(wanted);
            if (sysfile_geteof(file, &size) != ZOL_ERR_NONE) size = 0;
        } else if (read < wanted && read < size) {
            // Also for a file shorter than count: it is compared on all the bytes it has, not
            // on what a shorter test happened to read.
            read_up_to(wanted);
        }
        return true;
    }

    bool test(const Sniffer &s)
    {
        if (!fetch(s.count)) return false;
        t_ptr_size available = std::min<uint64_t>(read, s.count);
        return s.test(file, buffer, 0, available, size, s.data) != 0;
    }

    // One pass over the list, trying the sniffers of type (every sniffer for 0).
    t_fourcc pass(const SnifferList &list, t_fourcc type, bool all)
    {
        for (const Sniffer *s : list) {
            if (!all && s->type != type) continue;
            if (test(*s)) return s->type;
            if (unreadable) return 0;
        }
        return 0;
    }

    t_fourcc run(const t_fourcc *types, int16_t count)
    {
        const SnifferList *list = sniff_current.load(std::memory_order_acquire);
        if (!list) return 0;
        if (count <= 0 || !types) return pass(*list, 0, true);
        for (int16_t i = 0; i < count && !unreadable; ++i) {
            if (t_fourcc found = pass(*list, types[i], false)) return found;
        }
        return 0;
    }
};

}  // namespace

void fileformat_installsniffer(t_fourcc type, t_fileformat_sniffer test, uint64_t count,
                               void *data) noexcept
{
    if (!test) return;
    try {
        SniffStore &s = sniff_store();
        std::scoped_lock lock(s.writer);
        const SnifferList *list = sniff_current.load(std::memory_order_relaxed);
        if (list && find(*list, type)) return;
        auto sniffer = std::make_unique<Sniffer>(Sniffer{type, count, test, data});
        auto next = list ? std::make_unique<SnifferList>(*list) : std::make_unique<SnifferList>();
        next->push_back(sniffer.get());
        s.sniffers.push_back(std::move(sniffer));
        s.lists.push_back(std::move(next));
        sniff_current.store(s.lists.back().get(), std::memory_order_release);
    } catch (...) {
        // memory short: the sniffer is dropped, as a duplicate would be
    }
}

void fileformat_initsniffers(void) noexcept
{
    {
        SniffStore &s = sniff_store();
        std::scoped_lock lock(s.writer);
        if (s.builtins) return;
        s.builtins = true;
    }
    fileformat_installsniffer(ZOL_FILETYPE_TEXT, text_test, 16, nullptr);
    fileformat_installsniffer(ZOL_FILETYPE_BINARY_PATCHER, binary_patcher_test, 16, nullptr);
    install_pattern(ZOL_FOURCC('z', 'x', '@', 'c'), collective_pattern,
                    std::size(collective_pattern));
    install_pattern(ZOL_FOURCC('A', 'I', 'F', 'F'), aiff_pattern, std::size(aiff_pattern));
    install_pattern(ZOL_FOURCC('N', 'x', 'T', 'S'), next_pattern, std::size(next_pattern));
    install_pattern(ZOL_FOURCC('W', 'A', 'V', 'E'), wave_pattern, std::size(wave_pattern));
    install_pattern(ZOL_FOURCC('M', 'i', 'd', 'i'), midi_pattern, std::size(midi_pattern));
    install_pattern(ZOL_FOURCC('G', 'I', 'F', 'f'), gif_pattern, std::size(gif_pattern));
    fileformat_installsniffer(ZOL_FOURCC('J', 'P', 'E', 'G'), jpeg_test, 10, nullptr);
    install_pattern(ZOL_FOURCC('M', 'o', 'o', 'V'), movie_pattern, std::size(movie_pattern));
}

int32_t fileformat_sniffertypes(t_fourcc *out, int32_t max) noexcept
{
    const SnifferList *list = sniff_current.load(std::memory_order_acquire);
    int32_t n = 0;
    for (size_t i = 0; list && out && i < list->size() && n < max; ++i) out[n++] = (*list)[i]->type;
    return n;
}

t_ptr_size fileformat_lastsniffbytes(void) noexcept
{
    return last_bytes_read;
}

int32_t fileformat_sniff(const char *name, int16_t path, t_fourcc *out, const t_fourcc *types,
                         int16_t count) noexcept
{
    if (!name || !out) return 0;
    Sniff sniff;
    sniff.name = name;
    sniff.path = path;
    sniff.from_file = true;
    t_fourcc found = sniff.run(types, count);
    last_bytes_read = sniff.read;
    if (!found) return 0;
    *out = found;
    return 1;
}

int32_t fileformat_sniffdata(const void *bytes, t_ptr_size length, t_fourcc *out,
                             const t_fourcc *types, int16_t count) noexcept
{
    if ((!bytes && length) || !out) return 0;
    Sniff sniff;
    sniff.read = std::min<t_ptr_size>(length, ZOL_SNIFF_BYTES_MAX);
    if (sniff.read) std::memcpy(sniff.buffer, bytes, sniff.read);
    t_fourcc found = sniff.run(types, count);
    if (!found) return 0;
    *out = found;
    return 1;
}

int32_t fileformat_sniffsuffixtypes(const char *name, int16_t path,
                                    const t_fileformat_entry *entry, t_fourcc *out) noexcept
{
    constexpr int32_t max_types_per_suffix = 16;
    t_fourcc types[max_types_per_suffix];
    int32_t n = fileformat_suffixtypes(entry, types, max_types_per_suffix);
    if (n <= 0) return 0;
    return fileformat_sniff(name, path, out, types, static_cast<int16_t>(n));
}

void fileformat_definesniffer(int16_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || atom_gettype(av) != ZOL_ARG_SYM) return;
    t_fourcc type = fileformat_symboltotype(atom_getsym(av));
    int32_t count = ac - 1;
    if (count > ZOL_SNIFF_BYTES_MAX) {
        error("definesniffer: a pattern of %d bytes is longer than the %d bytes sniffed",
              static_cast<int>(count), static_cast<int>(ZOL_SNIFF_BYTES_MAX));
        return;
    }
    int16_t *pattern = nullptr;
    try {
        auto values = std::make_unique<int16_t[]>(static_cast<size_t>(count) + 1);
        for (int32_t i = 0; i < count; ++i) {
            const t_atom *a = av + 1 + i;
            int16_t value = -1;
            if (atom_gettype(a) == ZOL_ARG_SYM) {
                // The byte itself: a character past 0x7F must still match its byte, never "any".
                const char *text = atom_getsym(a)->s_name;
                value = text[0] == '*' ? int16_t{-1} : static_cast<int16_t>(
                                                           static_cast<uint8_t>(text[0]));
            } else if (atom_gettype(a) == ZOL_ARG_LONG) {
                value = static_cast<int16_t>(static_cast<uint16_t>(atom_getlong(a)));
            }
            values[static_cast<size_t>(i)] = value;
        }
        SniffStore &s = sniff_store();
        std::scoped_lock lock(s.writer);
        const SnifferList *list = sniff_current.load(std::memory_order_relaxed);
        if (list && find(*list, type)) return;  // one sniffer per type: this one is dropped
        pattern = values.get();
        s.patterns.push_back(std::move(values));
    } catch (...) {
        return;
    }
    fileformat_installsniffer(type, pattern_test, static_cast<uint64_t>(count), pattern);
}

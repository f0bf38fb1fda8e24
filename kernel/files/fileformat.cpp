// SPDX-License-Identifier: GPL-3.0-or-later
/* The file-format table: which four-character type a file-name suffix stands for. It holds the
   built-in formats in their fixed order, which decides ties: a suffix registered for two types
   (".pat", ".help") is typed by its first entry. Suffix comparisons fold ASCII letters only, so
   a name's bytes beyond ASCII never change meaning. Start-up builds a sorted look-up of the
   suffixes (each to its first entry) and quit drops it; without it the table is scanned, so a
   look-up works at any time. The look-up lives in static storage and is built once, so a
   reader on another thread never meets freed memory. */
#include "kernel/files/fileformat_internal.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

enum : uint32_t { keep_suffix = 0x1 };  // names of this format keep the suffix when stripped

struct Format {
    const char *suffix;  // with its period, lower case
    t_fourcc type;
    uint32_t flags;
};

constexpr Format formats[] = {
    {".txt", ZOL_FILETYPE_TEXT, 0},
    {".zxt", ZOL_FOURCC('i', 'L', 'a', 'F'), 0},
    {".zxt64", ZOL_FILETYPE_MODULE, 0},
    {".exe", ZOL_FOURCC('A', 'P', 'P', 'L'), 0},
    {".zxb", ZOL_FOURCC('i', 'L', 'a', 'X'), 0},
    {".pat", ZOL_FILETYPE_BINARY_PATCHER, 0},
    {".zxp", ZOL_FILETYPE_BINARY_PATCHER, 0},
    {".pat", ZOL_FILETYPE_TEXT, 0},
    {".zxc", ZOL_FOURCC('z', 'x', '@', 'c'), 0},
    {".help", ZOL_FILETYPE_BINARY_PATCHER, keep_suffix},
    {".help", ZOL_FILETYPE_TEXT, keep_suffix},
    {".zolpat", ZOL_FILETYPE_JSON, 0},
    {".zolhelp", ZOL_FILETYPE_JSON, keep_suffix},
    {".strings", ZOL_FILETYPE_TEXT, 0},
    {".azod", ZOL_FOURCC('a', 'z', 'o', 'd'), 0},
    {".zolsnap", ZOL_FOURCC('z', 'x', '@', 's'), 0},
};

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_case(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b) {
        if (lower(*a) != lower(*b)) return false;
    }
    return *a == *b;
}

// Copies text, folded to lower case, into out (ZOL_SUFFIX_MAX bytes), cut to 63 characters.
void copy_suffix(const char *text, char *out, bool fold)
{
    size_t n = 0;
    for (; text[n] && n < ZOL_SUFFIX_MAX - 1; ++n) out[n] = fold ? lower(text[n]) : text[n];
    out[n] = '\0';
}

constexpr size_t format_count = std::size(formats);

struct IndexEntry {
    char suffix[16];       // folded; every built-in suffix is shorter
    const Format *format;  // the first entry of that suffix
};

IndexEntry lookup[format_count];
size_t index_size = 0;              // written once, before built is first published
std::atomic<bool> built{false};     // release when the index is ready, acquire by readers
bool ever_built = false;            // main thread

int compare_folded(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b) {
        if (lower(*a) != lower(*b)) return lower(*a) < lower(*b) ? -1 : 1;
    }
    return *a == *b ? 0 : (*a ? 1 : -1);
}

const Format *indexed_format(const char *suffix)
{
    const IndexEntry *begin = lookup;
    const IndexEntry *end = lookup + index_size;
    const IndexEntry *it = std::lower_bound(begin, end, suffix,
        [](const IndexEntry &entry, const char *key) {
            return compare_folded(entry.suffix, key) < 0;
        });
    return it != end && compare_folded(it->suffix, suffix) == 0 ? it->format : nullptr;
}

void build_index()
{
    for (const Format &format : formats) {
        bool seen = false;
        for (size_t i = 0; i < index_size; ++i)
            seen = seen || std::strcmp(lookup[i].suffix, format.suffix) == 0;
        if (seen) continue;
        std::snprintf(lookup[index_size].suffix, sizeof lookup[0].suffix, "%s", format.suffix);
        lookup[index_size++].format = &format;
    }
    std::sort(lookup, lookup + index_size, [](const IndexEntry &a, const IndexEntry &b) {
        return compare_folded(a.suffix, b.suffix) < 0;
    });
}

const Format *first_format(const char *suffix)
{
    if (built.load(std::memory_order_acquire)) return indexed_format(suffix);
    for (const Format &format : formats) {
        if (equal_ignoring_case(format.suffix, suffix)) return &format;
    }
    return nullptr;
}

// The compound suffix of a typed-XML name (".ref.xml" of page.ref.xml), or null.
const char *typed_xml_suffix(const char *name)
{
    const char *last = std::strrchr(name, '.');
    if (!last || !equal_ignoring_case(last, ".xml")) return nullptr;
    for (const char *p = last; p > name;) {
        if (*--p == '.') return p;
    }
    return nullptr;
}

bool format_has_type(const char *suffix, t_fourcc type)
{
    for (const Format &format : formats) {
        if (format.type == type && equal_ignoring_case(format.suffix, suffix)) return true;
    }
    return false;
}

}  // namespace

void fileformat_init(void) noexcept
{
    if (!ever_built) {
        build_index();
        ever_built = true;
    }
    built.store(true, std::memory_order_release);
}

void fileformat_free(void) noexcept
{
    built.store(false, std::memory_order_release);
}

int32_t fileformat_isindexed(void) noexcept
{
    return built.load(std::memory_order_acquire) ? 1 : 0;
}

void fileformat_suffix(const char *name, char *out) noexcept
{
    if (!out) return;
    out[0] = '\0';
    const char *period = name ? std::strrchr(name, '.') : nullptr;
    if (period) copy_suffix(period, out, false);
}

int32_t fileformat_lookupsuffix(const char *name, t_fourcc *out_type) noexcept
{
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_suffix(name, suffix);
    if (!suffix[0]) return 0;
    const Format *format = first_format(suffix);
    if (out_type) *out_type = format ? format->type : 0;
    return 1;
}

void fileformat_typesuffix(const char *name, char *out, const t_fourcc *types,
                           int16_t count) noexcept
{
    if (!out) return;
    out[0] = '\0';
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_suffix(name, suffix);
    if (!suffix[0]) return;
    const char *compound = typed_xml_suffix(name);
    copy_suffix(compound ? compound : suffix, suffix, true);
    for (int16_t i = 0; types && i < count; ++i) {
        if (format_has_type(suffix, types[i])) {
            copy_suffix(suffix, out, false);
            return;
        }
    }
    if (compound) copy_suffix(".xml", out, false);
}

void fileformat_stripsuffix_fortypes(char *name, const t_fourcc *types, int16_t count,
                                     int32_t force) noexcept
{
    if (!name) return;
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_typesuffix(name, suffix, types, count);
    if (!suffix[0]) return;
    const Format *format = first_format(suffix);
    if (format && (format->flags & keep_suffix) && !force) return;
    size_t length = std::strlen(name);
    size_t cut = std::strlen(suffix);
    if (cut <= length) name[length - cut] = '\0';
}

void fileformat_stripsuffix(char *name, const t_fourcc *types, int16_t count) noexcept
{
    fileformat_stripsuffix_fortypes(name, types, count, 0);
}

int32_t fileformat_searchsuffixes(t_fourcc type, const char **out, int32_t max) noexcept
{
    int32_t n = 0;
    for (const Format &format : formats) {
        if (n >= max) break;
        if (format.type == type && !(format.flags & keep_suffix)) out[n++] = format.suffix;
    }
    return n;
}

t_symbol *fileformat_modulename(const char *name) noexcept
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s", name ? name : "");
    const t_fourcc module_type = ZOL_FILETYPE_MODULE;
    fileformat_stripsuffix_fortypes(buffer, &module_type, 1, 0);
    return gensym(buffer);
}

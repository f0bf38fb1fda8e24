// SPDX-License-Identifier: GPL-3.0-or-later
/* A small reader of ELF section tables. Module properties live in a section of the module file,
   read here from disk so that a module is never run, or even mapped, to learn them. The file is
   outside data: every offset and size is checked against the file's length before it is used,
   the section count is bounded and names are compared within the string table only. */
#include "app/shell/system/elfsection_internal.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sysfile_os.h"

namespace {

constexpr uint32_t section_count_max = 4096;  // more than any module has
constexpr uint32_t section_type_nobits = 8;   // occupies no bytes in the file

// An open file read at absolute offsets; closed when it goes out of scope.
class ElfFile {
public:
    explicit ElfFile(const char *fullname)
    {
        if (os_sysfile_open(fullname, OS_OPEN_READ, &descriptor) != 0) descriptor = -1;
        if (descriptor >= 0 && os_sysfile_size(descriptor, &length) != 0) length = -1;
    }
    ~ElfFile()
    {
        if (descriptor >= 0) os_sysfile_close(descriptor);
    }
    ElfFile(const ElfFile &) = delete;
    ElfFile &operator=(const ElfFile &) = delete;

    bool ok() const { return descriptor >= 0 && length >= 0; }

    // Exactly size bytes at offset, all of them inside the file.
    bool read(uint64_t offset, void *buffer, uint64_t size) const
    {
        uint64_t total = static_cast<uint64_t>(length);
        if (offset > total || size > total - offset) return false;
        if (os_sysfile_seek(descriptor, static_cast<int64_t>(offset), 0, nullptr) != 0)
            return false;
        size_t got = 0;
        if (os_sysfile_read(descriptor, buffer, static_cast<size_t>(size), &got) != 0)
            return false;
        return got == size;
    }

private:
    int32_t descriptor = -1;
    int64_t length = -1;
};

struct Layout {
    bool wide;    // 64-bit
    bool little;  // byte order
};

uint64_t field(const unsigned char *p, int bytes, const Layout &layout)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        int at = layout.little ? bytes - 1 - i : i;
        value = (value << 8) | p[at];
    }
    return value;
}

struct Section {
    uint32_t name;
    uint32_t type;
    uint64_t offset;
    uint64_t size;
};

Section section_at(const unsigned char *p, const Layout &layout)
{
    Section s;
    s.name = static_cast<uint32_t>(field(p, 4, layout));
    s.type = static_cast<uint32_t>(field(p + 4, 4, layout));
    if (layout.wide) {
        s.offset = field(p + 24, 8, layout);
        s.size = field(p + 32, 8, layout);
    } else {
        s.offset = field(p + 16, 4, layout);
        s.size = field(p + 20, 4, layout);
    }
    return s;
}

}  // namespace

int32_t elf_readsection(const char *fullname, const char *name, char *out, size_t capacity,
                        size_t *size) noexcept
{
    if (!fullname || !name || !*name || !size || (!out && capacity)) return -1;
    ElfFile file(fullname);
    if (!file.ok()) return -1;

    unsigned char header[64];
    if (!file.read(0, header, 52)) return -1;
    if (std::memcmp(header, "\177ELF", 4) != 0) return -1;
    if (header[4] != 1 && header[4] != 2) return -1;
    if (header[5] != 1 && header[5] != 2) return -1;
    const Layout layout = {header[4] == 2, header[5] == 1};
    if (layout.wide && !file.read(0, header, 64)) return -1;

    uint64_t table;
    uint32_t entry_size, count, names_index;
    if (layout.wide) {
        table = field(header + 40, 8, layout);
        entry_size = static_cast<uint32_t>(field(header + 58, 2, layout));
        count = static_cast<uint32_t>(field(header + 60, 2, layout));
        names_index = static_cast<uint32_t>(field(header + 62, 2, layout));
    } else {
        table = field(header + 32, 4, layout);
        entry_size = static_cast<uint32_t>(field(header + 46, 2, layout));
        count = static_cast<uint32_t>(field(header + 48, 2, layout));
        names_index = static_cast<uint32_t>(field(header + 50, 2, layout));
    }
    const uint32_t wanted_entry = layout.wide ? 64 : 40;
    // Extended counts (0 or 0xffff with the real value elsewhere) are not used by modules.
    if (entry_size < wanted_entry || count == 0 || count > section_count_max ||
        names_index >= count)
        return -1;

    std::vector<unsigned char> entries;
    std::vector<char> names;
    try {
        entries.resize(static_cast<size_t>(entry_size) * count);
    } catch (...) {
        return -1;
    }
    if (!file.read(table, entries.data(), entries.size())) return -1;
    Section strings = section_at(&entries[static_cast<size_t>(names_index) * entry_size], layout);
    if (strings.type == section_type_nobits || strings.size == 0 ||
        strings.size > (1u << 24))
        return -1;
    try {
        names.resize(static_cast<size_t>(strings.size));
    } catch (...) {
        return -1;
    }
    if (!file.read(strings.offset, names.data(), names.size())) return -1;

    const size_t name_length = std::strlen(name);
    for (uint32_t i = 1; i < count; ++i) {
        Section s = section_at(&entries[static_cast<size_t>(i) * entry_size], layout);
        if (s.name >= names.size() || names.size() - s.name <= name_length) continue;
        const char *candidate = &names[s.name];
        if (std::memcmp(candidate, name, name_length + 1) != 0) continue;
        if (s.type == section_type_nobits || s.size > capacity) return -1;
        if (!file.read(s.offset, out, s.size)) return -1;
        *size = static_cast<size_t>(s.size);
        return 0;
    }
    return -1;
}

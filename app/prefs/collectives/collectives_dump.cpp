// SPDX-License-Identifier: GPL-3.0-or-later
/* A collective's directory as read, written to the debugger output while the application's
   collective dump switch is on: where the directory starts, each entry's properties, and its
   end. For whoever builds or mends a collective by hand. Main thread. */
#include "app/prefs/collectives/collectives_object_internal.h"

#include <ctime>
#include <string>

#include "zol_post.h"

namespace {

// Seconds from 1904 (the collective's dates) to 1970.
constexpr int64_t seconds_1904_to_1970 = 2082844800;

// Prints a collective's directory as text, one block per entry between an opening and a closing
// line. Four-char codes are spelled out as characters, with a marker for zero, and dates are
// turned into local time. It only reads the entries it is given.
std::string four(t_fourcc code)
{
    if (code == 0) return "<zero>";
    const char text[] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                         static_cast<char>(code >> 8), static_cast<char>(code), '\0'};
    return text;
}

void dump_date(uint32_t date)
{
    // Zero means no date here; converted, it would show up as a day in 1904.
    if (date == 0) {
        cpost("  file mod date is zero\n");
        return;
    }
    // Widened to 64 bits before subtracting, so dates before 1970 turn negative instead of
    // wrapping: 2082844800 gives 0, the start of 1970, and 2082844799 gives -1.
    std::time_t when = static_cast<std::time_t>(static_cast<int64_t>(date) - seconds_1904_to_1970);
    std::tm local{};
    // A time that cannot be broken down leaves the date line out; the rest of the entry is still
    // printed.
    if (!localtime_r(&when, &local)) return;
    // tm_mon counts from 0 and tm_year from 1900, hence the additions.
    cpost("  file mod date: %d/%d/%d, %d:%d:%d\n", local.tm_mon + 1, local.tm_mday,
          local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
}

void dump_entry(const t_xpcentry &e)
{
    cpost("--- chunk type %s:\n", "dire");
    cpost("  creator type: %s\n", four(e.creator).c_str());
    cpost("  author info: %s\n", e.author.c_str());
    cpost("  filename: %s\n", e.name.c_str());
    cpost("  decryptor name: %s\n", e.decryptor.c_str());
    dump_date(e.date);
    cpost("  resource name: %s\n", e.resource_name.c_str());
    cpost("  resource type: %s\n", four(e.resource_type).c_str());
    cpost("  filetype: %s\n", four(e.type).c_str());
    cpost("  size: %ld\n", static_cast<long>(e.size));
    cpost("  offset: %ld\n", static_cast<long>(e.offset));
    // Version and item flags are printed only when set, so a missing line means 0.
    if (e.version) cpost("  version: %ld\n", static_cast<long>(e.version));
    cpost("  resource id: %d\n", static_cast<int>(e.resource_id));
    if (e.flags) cpost("  item flags: %lx\n", static_cast<unsigned long>(e.flags));
    cpost("  checksum: %ld\n", static_cast<long>(e.checksum));
    cpost("  compression data: %lx\n", static_cast<unsigned long>(e.compression));
    cpost("  creator version: %d\n", static_cast<int>(e.creator_version));
    cpost("-------\n");
}

}  // namespace

void xpcoll_dumpdirectory(const void *collective, const char *name, uint64_t offset,
                          const std::vector<t_xpcentry> &entries) noexcept
{
    // The address serves only as a label that ties the opening and closing lines together.
    const auto id = reinterpret_cast<unsigned long>(collective);
    // Printing a null pointer with %s is undefined, so it becomes empty text.
    if (!name) name = "";
    cpost("xpcoll %lx (%s) reading directory: starts at offset %ld\n", id, name,
          static_cast<long>(offset));
    for (const t_xpcentry &entry : entries) dump_entry(entry);
    cpost("---- end of directory for %lx (%s)\n", id, name);
}

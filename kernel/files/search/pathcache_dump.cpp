// SPDX-License-Identifier: GPL-3.0-or-later
/* The report of the process-wide fast path cache on the debugger output: the table sizes, then
   each folder with a digest of its files (name, date and size, so two reports show at a glance
   whether a folder changed) and one line per file. Main thread. */
#include "kernel/files/search/pathcache_entry_internal.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "kernel/files/folders/fileinfo_internal.h"
#include "zol_compression.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

struct LocalTime {
    unsigned year, month, day, hours, minutes, seconds;
};

LocalTime local_time(uint64_t date)
{
    time_t seconds = static_cast<time_t>(fileinfo_datetounix(date));
    struct tm parts {};
    localtime_r(&seconds, &parts);
    return {static_cast<unsigned>(parts.tm_year + 1900), static_cast<unsigned>(parts.tm_mon + 1),
            static_cast<unsigned>(parts.tm_mday), static_cast<unsigned>(parts.tm_hour),
            static_cast<unsigned>(parts.tm_min), static_cast<unsigned>(parts.tm_sec)};
}

// A type byte of 0 would end the line early: it shows as a blank.
char type_char(t_fourcc type, int shift)
{
    char c = static_cast<char>((type >> shift) & 0xFF);
    return c ? c : ' ';
}

std::vector<t_pathcache_file *> folder_files(t_pathcache_folder *folder)
{
    std::vector<t_pathcache_file *> files;
    for (t_pathcache_file *file = folder->files; file; file = file->nextinfolder)
        files.push_back(file);
    return files;
}

// Each file's "name, date, size" text with its terminating zero, one after the other.
std::string digest(const std::vector<t_pathcache_file *> &files)
{
    if (files.empty()) return "(empty)";
    std::string bytes;
    char text[PATHCACHE_NAME_MAX + 48];
    for (const t_pathcache_file *file : files) {
        int length = std::snprintf(text, sizeof text, "%s%llu%llu", file->name->s_name,
                                   static_cast<unsigned long long>(file->date),
                                   static_cast<unsigned long long>(file->size));
        if (length < 0) continue;
        bytes.append(text, std::min(static_cast<size_t>(length), sizeof text - 1));
        bytes.push_back('\0');
    }
    char *hex = nullptr;
    if (memory_md5hex(bytes.data(), static_cast<t_ptr_size>(bytes.size()), &hex) !=
            ZOL_ERR_NONE || !hex)
        return "";
    std::string result = hex;
    sysmem_freeptr(hex);
    return result;
}

void dump_folder(t_pathcache_folder *folder)
{
    std::vector<t_pathcache_file *> files = folder_files(folder);
    char fullname[ZOL_PATH_MAX];
    if (path_topotentialname(folder->path, "", fullname, 0) != 0) fullname[0] = '\0';
    LocalTime newest = local_time(folder->newest);
    cpost("folder: %s    %4lu-%02lu-%02lu %02lu:%02lu:%02lu    %s\n", digest(files).c_str(),
          static_cast<unsigned long>(newest.year), static_cast<unsigned long>(newest.month),
          static_cast<unsigned long>(newest.day), static_cast<unsigned long>(newest.hours),
          static_cast<unsigned long>(newest.minutes),
          static_cast<unsigned long>(newest.seconds), fullname);
    for (const t_pathcache_file *file : files) {
        LocalTime when = local_time(file->date);
        cpost("%10llu    '%c%c%c%c'    %4u-%02u-%02u %02u:%02u:%02u    %s\n",
              static_cast<unsigned long long>(file->size), type_char(file->type, 24),
              type_char(file->type, 16), type_char(file->type, 8), type_char(file->type, 0),
              when.year, when.month, when.day, when.hours, when.minutes, when.seconds,
              file->name->s_name);
    }
    cpost("%s\n", std::string(76, '-').c_str());
}

}  // namespace

void pathcache_fast_dump(void) noexcept
{
    auto *cache = reinterpret_cast<t_pathcache_fast *>(pathcache_global());
    if (!cache) return;
    try {
        cpost("pathcache_fast_dump: %d folders, %d files, and %d basenames\n",
              static_cast<int>(hashtab_getsize(cache->folders)),
              static_cast<int>(pathcache_index_count(cache->names)),
              static_cast<int>(pathcache_index_count(cache->basenames)));
        t_atom_long count = 0;
        t_symbol **keys = nullptr;
        if (hashtab_getkeys(cache->folders, &count, &keys) != ZOL_ERR_NONE || !keys) return;
        std::unique_ptr<t_symbol *, decltype(&sysmem_freeptr)> owned(keys, sysmem_freeptr);
        for (t_atom_long i = 0; i < count; ++i) {
            t_object *found = nullptr;
            if (hashtab_lookup(cache->folders, keys[i], &found) == ZOL_ERR_NONE)
                dump_folder(reinterpret_cast<t_pathcache_folder *>(found));
        }
    } catch (...) {
        // out of memory: the report stops where it is
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up folders. Entries run in byte order of their names, so a user can order files by
   naming them. A message file's lines go to named receivers; while it runs "//" is bound to
   the application receiver and put back afterwards. Errors of single files are the loaders'
   and the next entry still runs; missing folders are skipped in silence. */
#include "app/shell/initfolder_internal.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/prefs/packages_internal.h"
#include "app/shell/loader.h"
#include "app/shell/receiver_internal.h"
#include "kernel/files/fileformat_internal.h"
#include "kernel/files/path_internal.h"
#include "kernel/files/pathlist_internal.h"
#include "kernel/files/specialfolders_internal.h"
#include "platform/file_os.h"
#include "zol_binbuf.h"
#include "zol_fileformat.h"

namespace {

struct Entry {
    std::string name;
    bool folder;
};

std::vector<Entry> sorted_listing(const char *folder)
{
    std::vector<Entry> entries;
    std::error_code error;
    for (const auto &item : std::filesystem::directory_iterator(folder, error)) {
        entries.push_back({item.path().filename().string(), item.is_directory(error)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.name < b.name; });
    return entries;
}

void run_messages(const char *name, int16_t path)
{
    t_symbol *slashes = gensym("//");
    t_object *previous = slashes->s_thing;
    slashes->s_thing = zol_receiver();
    t_binbuf *messages = binbuf_new();
    if (messages && binbuf_read(messages, name, path, 0) == 0)
        binbuf_eval(messages, 0, nullptr, nullptr);
    object_free(messages);
    slashes->s_thing = previous;
}

// What one entry of a start-up folder does; folders are the caller's business.
void run_file(const char *name, int16_t path)
{
    t_fourcc type = 0;
    if (!fileformat_lookupsuffix(name, &type)) return;
    switch (type) {
    case ZOL_FILETYPE_TEXT:
        run_messages(name, path);
        break;
    case ZOL_FILETYPE_JSON:
    case ZOL_FILETYPE_BINARY_PATCHER:
        loader_openfile(name, path);
        break;
    case ZOL_FILETYPE_MODULE:
        loader_loadexternal(name, path, fileformat_modulename(name));
        break;
    default:
        break;
    }
}

void run_folder(int16_t path, bool recursive)
{
    const t_pathrecord *record = path_indexlookup(path);
    if (!record) return;
    std::string folder = record->name;
    for (const Entry &entry : sorted_listing(folder.c_str())) {
        if (!entry.folder) {
            run_file(entry.name.c_str(), path);
        } else if (recursive && entry.name != "disabled") {
            std::string sub = folder + "/" + entry.name;
            if (int16_t id = path_folderid(sub.c_str(), 0)) run_folder(id, true);
        }
    }
}

int16_t subfolder(int16_t base, const char *name)
{
    const t_pathrecord *record = path_indexlookup(base);
    if (!record) return 0;
    std::string folder = std::string(record->name) + "/" + name;
    if (os_file_kind(folder.c_str()) != OS_FILE_FOLDER) return 0;
    return path_folderid(folder.c_str(), 0);
}

}  // namespace

void initfolder_run(int16_t path) noexcept
{
    try {
        run_folder(path, true);
    } catch (...) {
        // Out of memory listing a folder: the rest of start-up goes on.
    }
}

void initfolder_runpackages(const char *name) noexcept
{
    try {
        for (int16_t path : packages_createsubpathlist(name)) run_folder(path, false);
    } catch (...) {
    }
}

int16_t initfolder_find(const char *name) noexcept
{
    if (!name || !*name) return 0;
    if (int16_t found = subfolder(path_getsupportpath(), name)) return found;
    if (int16_t found = subfolder(path_getapppath(), name)) return found;
    int16_t path = 0;
    while (path_getnext(pathlist_searchlist(), &path) == 0) {
        const t_pathrecord *record = path_indexlookup(path);
        const char *slash = record ? std::strrchr(record->name, '/') : nullptr;
        if (slash && std::strcmp(slash + 1, name) == 0) return path;
    }
    return 0;
}

void initfolder_runapplication(const char *name) noexcept
{
    if (int16_t path = initfolder_find(name)) initfolder_run(path);
}

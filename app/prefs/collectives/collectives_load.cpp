// SPDX-License-Identifier: GPL-3.0-or-later
/* Preparing and loading a collective. Preparing writes out what must exist as real files:
   support libraries ('aPcs') into the collectives' temporary folder, entries flagged for
   extraction into the collective's own extraction folder, whose files are then listed in a
   cache that lookups ask before the entries. Loading prepares, then opens the "init*" text
   entries and the documents flagged to open, with the collective's volume as their folder.
   Entry names come from outside: only plain names (no separator) are written to disk, so
   nothing lands outside the folders meant for it. Main thread. */
#include "app/prefs/collectives/collectives_object_internal.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/collectives/collectives_state_internal.h"
#include "app/shell/appoptions_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "app/shell/loading/loader.h"
#include "app/shell/loading/moduleprops_internal.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_filekind.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr t_fourcc library_type = ZOL_FOURCC('a', 'P', 'c', 's');
constexpr t_fourcc folder_type = ZOL_FOURCC('f', 'o', 'l', 'd');

bool plain_name(const std::string &name)
{
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// Writes the entry's bytes to folder/name; false when it cannot be read or written.
bool write_entry(t_xpcoll *x, const t_xpcentry &entry, const std::string &folder)
{
    if (!plain_name(entry.name)) return false;
    t_sysfile *stream = nullptr;
    // Held while the stream is open: its close must not free an unreferenced collective.
    ++x->state->references;
    bool read = xpcentry_open(x, &entry, &stream) == 0;
    t_handle bytes = nullptr;
    if (read) {
        read = entry.size == 0 || sysfile_readtohandle(stream, &bytes) == ZOL_ERR_NONE;
        sysfile_close(stream);
    }
    --x->state->references;
    if (!read) return false;
    std::string target = folder + "/" + entry.name;
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (bytes) out.write(*bytes, static_cast<std::streamsize>(sysmem_handlesize(bytes)));
    out.close();
    sysmem_freehandle(bytes);
    return static_cast<bool>(out);
}

void write_libraries(t_xpcoll *x)
{
    const t_pathrecord *temp = path_indexlookup(xpcoll_gettempfolder());
    for (const t_xpcentry &entry : xpcoll_entries(x)) {
        if (entry.type != library_type) continue;
        if (!temp) {
            error("xpcoll: no temp folder available.");
            return;
        }
        if (!write_entry(x, entry, temp->name))
            error("%s: can't read library %s", xpcoll_name(x)->s_name, entry.name.c_str());
    }
}

}  // namespace

// "<folder>/zipfolder" entries hold a zipped folder: written as "<folder>.zip" into the
// kernel's temporary folder, unzipped into the destination, then deleted.
void xpcoll_unzipfolders(t_xpcoll *x, const std::string &destination) noexcept
{
    if (!x || !x->state || destination.empty()) return;
    CollectiveState &state = *x->state;
    const std::string suffix = "/zipfolder";
    const t_pathrecord *temp = path_indexlookup(path_tempfolder());
    try {
        const std::vector<t_xpcentry> entries = state.entries;  // unzipping may open others
        for (const t_xpcentry &entry : entries) {
            const std::string &name = entry.name;
            if (name.size() <= suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            std::string folder = name.substr(0, name.size() - suffix.size());
            if (!temp || !plain_name(folder)) continue;
            t_xpcentry zipped = entry;
            zipped.name = folder + ".zip";
            if (!write_entry(x, zipped, temp->name)) {
                cpost("error creating file '%s' in temporary folder '%s'\n", zipped.name.c_str(),
                      temp->name);
                continue;
            }
            std::string archive = std::string(temp->name) + "/" + zipped.name;
            if (auto *zlib =
                    static_cast<t_object *>(object_new(gensym("nobox"), gensym("zolzlib")))) {
                object_method(zlib, gensym("unzip"), archive.c_str(), destination.c_str());
                object_free(zlib);
            }
            std::error_code ignored;
            std::filesystem::remove(archive, ignored);
        }
    } catch (...) {
        // out of memory: the folders not reached stay zipped
    }
}

namespace {

// Java code is run from files, so entries of the file kind "java" are always written out.
bool is_java(const t_xpcentry &entry)
{
    t_symbol *kind = nullptr;
    return filekind_forsuffix(entry.name.c_str(), entry.type, &kind) == 0 && kind == gensym("java");
}

// Entries of the file kind "java", then the entries flagged for extraction.
void extract_entries(t_xpcoll *x, bool java)
{
    CollectiveState &state = *x->state;
    for (const t_xpcentry &entry : state.entries) {
        if (entry.type == folder_type) continue;
        if (java ? !is_java(entry) : !(entry.flags & XPCOLL_FLAG_EXTRACT)) continue;
        if (entry.type == ZOL_FILETYPE_MODULE && zol_isstandalone()) continue;
        if (state.extraction_name.empty()) {
            cpost("error getting temporary path for '%s'\n", state.name->s_name);
            return;
        }
        if (!write_entry(x, entry, state.extraction_name))
            cpost("error creating file '%s' in temporary folder '%s'\n", entry.name.c_str(),
                  state.extraction_name.c_str());
    }
}

void rebuild_cache(CollectiveState &state)
{
    state.cache.clear();
    if (state.extraction_name.empty()) return;
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(state.extraction_name, error);
    for (auto end = std::filesystem::recursive_directory_iterator(); !error && walk != end;
         walk.increment(error)) {
        std::string name = walk->path().filename().string();
        if (walk->is_directory(error)) {
            if (name[0] == '.' || name == "node_modules") walk.disable_recursion_pending();
            continue;
        }
        std::string folder = walk->path().parent_path().string();
        CachedFile file;
        file.folder = path_folderid(folder.c_str(), 0);
        fileformat_lookupsuffix(name.c_str(), &file.type);
        state.cache.emplace(xpcoll_lowername(name.c_str()), file);  // the first one wins
    }
}

void open_document(t_xpcoll *x, const t_xpcentry &entry)
{
    CollectiveState &state = *x->state;
    t_object *document = loader_openbypath(entry.name.c_str(), state.volume, entry.type, 0);
    if (document && state.client && state.callback) {
        state.callback(state.client, x, document);
        return;
    }
    // A packaged application may keep its top-level patchers from being closed.
    const t_atom_long locked =
        zol_isstandalone() && appoptions_getcantclosetoplevelpatchers() ? 1 : 0;
    if (document && zgetfn(document, gensym("frontcoll")))
        object_method(document, gensym("frontcoll"), x, locked);
}

bool is_init(const t_xpcentry &entry)
{
    return entry.type == ZOL_FILETYPE_TEXT && std::strncmp(entry.lower->s_name, "init*", 5) == 0;
}

}  // namespace

int32_t xpcoll_cacheknows(t_xpcoll *x, const char *name, int16_t *path, t_fourcc *type) noexcept
{
    if (!x || !x->state || !name || x->state->cache.empty()) return 0;
    auto found = x->state->cache.find(xpcoll_lowername(name));
    if (found == x->state->cache.end()) return 0;
    if (path) *path = found->second.folder;
    if (type) *type = found->second.type;
    return 1;
}

void xpcoll_index(t_xpcoll *x) noexcept
{
    if (!x || !x->state) return;
    xpcoll_reference(x);
    try {
        write_libraries(x);
        extract_entries(x, true);
        xpcoll_unzipfolders(x, x->state->extraction_name);
        extract_entries(x, false);
        rebuild_cache(*x->state);
    } catch (...) {
        x->state->cache.clear();  // out of memory: entries are served from the file
    }
    x->state->references--;  // no free here: the caller holds the collective
}

int32_t xpcoll_load(t_xpcoll *x, int16_t loadpath, void *loadarg) noexcept
{
    if (!x || !x->state) return 0;
    xpcoll_index(x);
    CollectiveState &state = *x->state;
    ++state.references;
    state.loading = true;
    state.loadpath = loadpath;
    state.loadarg = loadarg;
    try {
        std::vector<t_xpcentry> entries = state.entries;  // opening may rename entries
        for (const t_xpcentry &entry : entries) {
            if (is_init(entry)) open_document(x, entry);
        }
        for (const t_xpcentry &entry : entries) {
            bool document = entry.type == ZOL_FILETYPE_JSON || entry.type == ZOL_FILETYPE_TEXT ||
                            entry.type == ZOL_FILETYPE_BINARY_PATCHER;
            if ((entry.flags & XPCOLL_FLAG_OPEN) && document) open_document(x, entry);
        }
    } catch (...) {
        // out of memory: the documents opened so far stay open
    }
    state.loading = false;
    --state.references;  // given back without freeing: the opener still holds the collective
    return 0;
}

int32_t xpcoll_loadexternal(const char *filename, t_symbol *classname, int16_t volume) noexcept
{
    if (!filename || volume <= 0) return -1;
    t_xpcoll *x = collective_findbypath(volume);
    const t_xpcentry *entry = x ? xpcoll_getentry(x, filename) : nullptr;
    if (!entry || entry->type != ZOL_FILETYPE_MODULE) return -1;
    const t_pathrecord *temp = path_indexlookup(xpcoll_gettempfolder());
    if (!temp) {
        error("xpcoll: no temp folder available.");
        return -1;
    }
    try {
        if (!write_entry(x, *entry, temp->name)) return -1;
    } catch (...) {
        return -1;
    }
    const int16_t written = xpcoll_gettempfolder();
    const char *cls = classname ? classname->s_name : nullptr;
    // A maker's module older than the runtime gives way to one of its name in the folders
    // searched, unless that one is older too.
    if (module_checkfactoryversion(entry->name.c_str(), written, cls, 0) < 0) {
        char name[ZOL_PATH_MAX];
        std::snprintf(name, sizeof name, "%s", entry->name.c_str());
        int16_t found = 0;
        t_fourcc type = 0;
        const t_fourcc module = ZOL_FILETYPE_MODULE;
        if (locatefilelist(name, &found, &type, &module, 1) == 0 && found < 0 &&
            found != written && module_checkfactoryversion(name, found, cls, 0) >= 0)
            return loader_loadexternal(name, found, classname) == 0 ? 0 : -1;
    }
    return loader_loadexternal(entry->name.c_str(), written, classname) == 0 ? 0 : -1;
}

void xpcoll_setclientcallback(t_xpcoll *x, t_object *client, t_xpcoll_client callback) noexcept
{
    if (!x || !x->state) return;
    x->state->client = client;
    x->state->callback = callback;
}

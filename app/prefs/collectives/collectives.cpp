// SPDX-License-Identifier: GPL-3.0-or-later
/* The collectives' process state and file lookup in the open collectives. Entries of a collective that must exist as real files
   (modules, libraries) are written into a temporary folder; it lives inside the runtime's own
   private temporary folder rather than a shared system one, so nobody else can plant files
   that would then be loaded as code. It is made afresh at start-up and deleted at quit. */
#include "app/prefs/collectives/collectives_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/prefs/collectives/collectives_object_internal.h"
#include "app/prefs/collectives/collectives_state_internal.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "platform/file_os.h"
#include "platform/module_os.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// Holds the process state of the collectives and answers file lookups from the open ones. Start-up
// runs xpcoll_init, which resets the volume numbering and sets up the temporary folder;
// xpcoll_quit closes the collectives and takes that folder away again. A lookup first picks a
// collective by volume or by name, then asks its cache of copies on disk, and then its directory.
// The lookup in context gets its volume from the patcher being restored, tries the name as given,
// and then tries it with suffixes added.
constexpr int16_t first_volume = 10;

// 0 until xpcoll_init or xpcoll_takevolume raises it to first_volume.
int16_t next_volume = 0;
std::string temp_name;  // empty when there is no temporary folder
// Path id of the temporary folder, or 0 when there is none.
int16_t temp_folder = 0;
// The answer is kept for the life of the process; setting it to a negative value makes
// zol_isstandalone work it out again.
int32_t standalone = -1;  // -1 until asked

// The file name without folder and last extension: "/opt/Tool.v2.bin" gives "Tool.v2". A leading
// dot is no extension, so "/opt/.tool" gives ".tool".
std::string executable_base(const std::string &executable)
{
    std::string base = executable;
    size_t slash = base.rfind('/');
    if (slash != std::string::npos) base.erase(0, slash + 1);
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    return base;
}

// Libraries written into the temporary folder are found by name. Named once however often
// start-up runs, so PATH does not grow.
void append_to_program_path(const std::string &folder)
{
    const char *path = std::getenv("PATH");
    const std::string old = path ? path : "";
    // The colons on both sides make this a match of whole elements: "/t/app64" is not taken as
    // present when PATH holds only "/t/app640".
    if ((":" + old + ":").find(":" + folder + ":") != std::string::npos) return;
    // With an empty PATH the folder stands alone, because an empty element beside a colon would
    // mean the current directory.
    const std::string value = old.empty() ? folder : old + ":" + folder;
    setenv("PATH", value.c_str(), 1);
}

}  // namespace

// Returns the path id of the folder, or 0 when it could not be set up; the volume numbering is
// reset in either case.
int16_t xpcoll_init(void) noexcept
{
    // Numbering starts over here, so this has to run before any collective takes a volume, or
    // numbers in use would be handed out twice.
    next_volume = first_volume;
    temp_folder = 0;
    temp_name.clear();
    const t_pathrecord *runtime_temp = path_indexlookup(path_tempfolder());
    char executable[ZOL_PATH_MAX];
    if (!runtime_temp || os_module_executablepath(executable, sizeof executable) != 0) return 0;
    try {
        // With the runtime's folder at "/tmp/r" and the executable "/opt/Tool", the name is
        // "/tmp/r/Tool64".
        std::string name = std::string(runtime_temp->name) + "/" + executable_base(executable) +
                           "64";
        std::error_code ignored;
        std::filesystem::remove_all(name, ignored);
        temp_folder = path_folderid(name.c_str(), 1);
        if (temp_folder) {
            // Kept only once the folder has an id, since xpcoll_quit deletes whatever temp_name
            // holds.
            temp_name = name;
            append_to_program_path(name);
        }
    } catch (...) {
        temp_folder = 0;
    }
    return temp_folder;
}

int16_t xpcoll_gettempfolder(void) noexcept
{
    return temp_folder;
}

void xpcoll_quit(void) noexcept
{
    // The collectives are closed while the temporary folder still exists; deleting it comes after.
    xpcoll_closeall();
    if (!temp_name.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temp_name, ignored);
    }
    temp_name.clear();
    temp_folder = 0;
}

// Looks at the next number without using it up; xpcoll_takevolume is the call that advances it.
int16_t xpcoll_nextvolume(void) noexcept
{
    return next_volume;
}

// Tells whether a collective of the same base name lies beside the executable: for "/opt/Tool.bin"
// that is "/opt/Tool.zxc", and it must be a file, not a folder.
int32_t xpcoll_isstandalone_for(const char *executable) noexcept
{
    // An absolute path holds at least one slash, which the rfind below relies on.
    if (!executable || executable[0] != '/') return 0;
    try {
        std::string folder = executable;
        folder.erase(folder.rfind('/'));
        std::string collective = folder + "/" + executable_base(executable) + ".zxc";
        return os_file_kind(collective.c_str()) == OS_FILE_FILE ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int32_t zol_isstandalone(void) noexcept
{
    // A failure to get the executable's path is remembered as 0 too, so it is not tried again.
    if (standalone < 0) {
        char executable[ZOL_PATH_MAX];
        standalone = os_module_executablepath(executable, sizeof executable) == 0
                         ? xpcoll_isstandalone_for(executable)
                         : 0;
    }
    return standalone;
}

void zol_setstandalone(int32_t answer) noexcept
{
    standalone = answer;
}

namespace {

// A null list or a count of 0 or less means that every type will do.
bool type_allowed(t_fourcc type, const t_fourcc *types, int16_t count)
{
    if (!types || count <= 0) return true;
    for (int16_t i = 0; i < count; ++i) {
        if (types[i] == type) return true;
    }
    return false;
}

constexpr t_fourcc module_type = ZOL_FOURCC('z', 'x', '6', '4');

// The volume of the patcher being restored from a collective on this thread, else 0.
int16_t context_volume()
{
    constexpr int32_t patcher_building_context = 10;
    // Walks from the innermost context outwards; a patcher without a positive volume is reported
    // and the walk goes on with its parent.
    for (t_eventcontext *context = eventcontext_get(); context; context = context->parent) {
        if (context->kind != patcher_building_context || !context->data) continue;
        // The context may refer to an object that is gone, so this comes before its attributes are
        // read.
        if (!liveobject_check(context->data)) continue;
        auto volume = static_cast<int16_t>(object_attr_getlong(context->data, gensym("vol")));
        if (volume > 0) return volume;
        t_symbol *file = object_attr_getsym(context->data, gensym("filename"));
        cpost("bad trigger of collective load for patcher %s\n", file ? file->s_name : "");
    }
    return 0;
}

bool skipped(t_xpcoll *x)
{
    return x && x->state && x->state->skip_lookups;
}

// The collective that serves volume, or for volume 0 the first that knows the name. One
// being merged is skipped while it asks for its entries' copies on disk.
t_xpcoll *serving(const char *name, int16_t volume)
{
    // A given volume decides alone, and the name is not looked at; the caller finds out whether
    // the entry exists.
    if (volume) {
        t_xpcoll *x = collective_findbypath(volume);
        return skipped(x) ? nullptr : x;
    }
    if (!name) return nullptr;
    for (t_xpcoll *x : xpcoll_openlist()) {
        if (xpcoll_getvol(x) <= 0 || skipped(x)) continue;
        if (xpcoll_getentry(x, name) || xpcoll_cacheknows(x, name, nullptr, nullptr)) return x;
    }
    return nullptr;
}

}  // namespace

void xpcoll_openapplication(void) noexcept
{
    char executable[ZOL_PATH_MAX];
    if (os_module_executablepath(executable, sizeof executable) != 0) return;
    try {
        std::string name = executable_base(executable) + ".zxc";
        xpcoll_open(name.c_str(), path_getapppath(), ZOL_FOURCC('z', 'x', '@', 'c'), 1, 0,
                    nullptr);
    } catch (...) {
        // out of memory: the application opens nothing
    }
}

int16_t xpcoll_takevolume(void) noexcept
{
    // Covers a call before xpcoll_init. The first number given out is 10, the next 11.
    if (next_volume < first_volume) next_volume = first_volume;
    return next_volume++;
}

// Returns 0 when found and 1 when not. The path is the real folder for a copy on disk, and the
// collective's volume for an entry still inside it. Path and type are written only on success,
// yields in every case.
int16_t xpcoll_locatefile(char *name, int16_t volume, int16_t *path, t_fourcc *type,
                          const t_fourcc *types, int16_t count, int32_t *yields) noexcept
{
    if (yields) *yields = 0;
    try {
        t_xpcoll *x = serving(name, volume);
        if (!x || xpcoll_getvol(x) <= 0) return 1;
        int16_t folder = 0;
        t_fourcc cached = 0;
        // The cache comes first, so an entry already written out is used from disk; types is not
        // consulted for it.
        if (name && xpcoll_cacheknows(x, name, &folder, &cached)) {
            if (path) *path = folder;
            if (type) *type = cached;
            return 0;
        }
        const t_xpcentry *entry = xpcoll_getentry(x, name);
        if (!entry || !type_allowed(entry->type, types, count)) return 1;
        // Reached only when the cache has no copy: in a standalone a module is then reported as
        // not found.
        if (entry->type == module_type && zol_isstandalone()) return 1;
        if (path) *path = xpcoll_getvol(x);
        if (type) *type = entry->type;
        if (yields) *yields = (entry->flags & XPCOLL_FLAG_LOWPRIORITY) ? 1 : 0;
        return 0;
    } catch (...) {
        return 1;
    }
}

// Returns 0 only when the collective's file should win. A low-priority entry fills path and type
// but returns 1, so the caller can prefer a file elsewhere. The buffer at name must hold
// ZOL_PATH_MAX bytes, as a completed name may be written back into it.
int16_t xpcoll_locatefile_incontext(char *name, int16_t *path, t_fourcc *type,
                                    const t_fourcc *types, int16_t count) noexcept
{
    if (!name) return 1;
    int16_t volume = context_volume();
    if (volume <= 0) return 1;
    int32_t yields = 0;
    if (xpcoll_locatefile(name, volume, path, type, types, count, &yields) == 0)
        return yields ? 1 : 0;
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_typesuffix(name, suffix, types, count);
    if (suffix[0]) return 1;
    size_t length = std::strlen(name);
    // The order of types, then of each type's suffixes, decides: the first candidate the
    // collective knows is taken. Without types nothing is tried.
    for (int16_t i = 0; types && i < count; ++i) {
        const char *suffixes[16];
        int32_t found = fileformat_searchsuffixes(types[i], suffixes, 16);
        for (int32_t j = 0; j < found; ++j) {
            // Leaves room for the final zero, so a candidate is skipped rather than cut short.
            if (length + std::strlen(suffixes[j]) >= ZOL_PATH_MAX) continue;
            char candidate[ZOL_PATH_MAX];
            std::snprintf(candidate, sizeof candidate, "%s%s", name, suffixes[j]);
            if (xpcoll_locatefile(candidate, volume, path, type, types, count, &yields) != 0)
                continue;
            std::strcpy(name, candidate);  // completed, even when a file elsewhere wins
            return yields ? 1 : 0;
        }
    }
    return 1;
}

// Asks exactly one volume and returns -1, not 1, when nothing is found. Unlike xpcoll_locatefile
// it does not pass over a collective being merged, nor refuse modules in a standalone.
int16_t xpcoll_locatefile_invol(const char *name, int16_t volume, const t_fourcc *types,
                                int16_t count, t_extfileinfo *info) noexcept
{
    t_xpcoll *x = collective_findbypath(volume);
    if (!x) return -1;
    t_fourcc cached = 0;
    if (name && xpcoll_cacheknows(x, name, nullptr, &cached)) {
        if (info) info->type = cached;
        return 0;
    }
    const t_xpcentry *entry = xpcoll_getentry(x, name);
    if (!entry || !type_allowed(entry->type, types, count)) return -1;
    if (info) info->type = entry->type;
    return 0;
}

t_object *xpcoll_findbyname(t_symbol *name) noexcept
{
    return reinterpret_cast<t_object *>(xpcoll_fromnameddata(nullptr, 0, name));
}

int16_t xpcoll_findfile(t_object *collective, const char *name, int16_t *path,
                        t_fourcc *type) noexcept
{
    auto *x = reinterpret_cast<t_xpcoll *>(collective);
    if (!x || !name) return 1;
    // Only the cache is asked, so an entry that is merely in the directory counts as not found.
    return xpcoll_cacheknows(x, name, path, type) ? 0 : 1;
}

// Turns a volume number back into the folder and name of the collective's own file; the buffer at
// name must hold ZOL_PATH_MAX bytes.
int16_t xpcoll_volumepath(int16_t volume, int16_t *path, char *name) noexcept
{
    t_xpcoll *x = collective_findbypath(volume);
    if (!x) return -1;
    if (path) *path = x->state->folder;
    if (name) snprintf(name, ZOL_PATH_MAX, "%s", xpcoll_name(x)->s_name);
    return 0;
}

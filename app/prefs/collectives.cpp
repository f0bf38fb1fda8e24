// SPDX-License-Identifier: GPL-3.0-or-later
/* The collectives' process state. Entries of a collective that must exist as real files
   (modules, libraries) are written into a temporary folder; it lives inside the runtime's own
   private temporary folder rather than a shared system one, so nobody else can plant files
   that would then be loaded as code. It is made afresh at start-up and deleted at quit. */
#include "app/prefs/collectives_internal.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "kernel/files/path_internal.h"
#include "kernel/files/specialfolders_internal.h"
#include "platform/file_os.h"
#include "platform/module_os.h"
#include "zol_path.h"

namespace {

constexpr int16_t first_volume = 10;

int16_t next_volume = 0;
std::string temp_name;  // empty when there is no temporary folder
int16_t temp_folder = 0;
int32_t standalone = -1;  // -1 until asked

std::string executable_base(const std::string &executable)
{
    std::string base = executable;
    size_t slash = base.rfind('/');
    if (slash != std::string::npos) base.erase(0, slash + 1);
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    return base;
}

}  // namespace

int16_t xpcoll_init(void) noexcept
{
    next_volume = first_volume;
    temp_folder = 0;
    temp_name.clear();
    const t_pathrecord *runtime_temp = path_indexlookup(path_tempfolder());
    char executable[ZOL_PATH_MAX];
    if (!runtime_temp || os_module_executablepath(executable, sizeof executable) != 0) return 0;
    try {
        std::string name = std::string(runtime_temp->name) + "/" + executable_base(executable) +
                           "64";
        std::error_code ignored;
        std::filesystem::remove_all(name, ignored);
        temp_folder = path_folderid(name.c_str(), 1);
        if (temp_folder) temp_name = name;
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
    if (!temp_name.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temp_name, ignored);
    }
    temp_name.clear();
    temp_folder = 0;
}

int16_t xpcoll_nextvolume(void) noexcept
{
    return next_volume;
}

int32_t xpcoll_isstandalone_for(const char *executable) noexcept
{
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
    if (standalone < 0) {
        char executable[ZOL_PATH_MAX];
        standalone = os_module_executablepath(executable, sizeof executable) == 0
                         ? xpcoll_isstandalone_for(executable)
                         : 0;
    }
    return standalone;
}

int16_t xpcoll_locatefile_incontext(char *, int16_t *, t_fourcc *, const t_fourcc *,
                                    int16_t) noexcept
{
    return 1;
}

int16_t xpcoll_locatefile(char *, int16_t, int16_t *, t_fourcc *, const t_fourcc *, int16_t,
                          int32_t *yields) noexcept
{
    if (yields) *yields = 0;
    return 1;
}

int16_t xpcoll_locatefile_invol(const char *, int16_t, const t_fourcc *, int16_t,
                                t_extfileinfo *) noexcept
{
    return -1;
}

t_object *xpcoll_findbyname(t_symbol *) noexcept
{
    return nullptr;
}

int16_t xpcoll_findfile(t_object *, const char *, int16_t *, t_fourcc *) noexcept
{
    return 1;
}

int16_t xpcoll_volumepath(int16_t, int16_t *, char *) noexcept
{
    return -1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Plug-in modules on Linux: ELF shared objects through dlopen. A module is opened with RTLD_NOW
   so a missing symbol fails the load at once rather than at its first call, and RTLD_LOCAL so
   two modules never see each other's symbols; they resolve the exported interface from
   libZolAPI.so, which they link against. dlopen sets errno only when the file itself cannot be
   read; a bad format or an unresolved symbol leaves it at 0, and is then reported as ENOEXEC. */
#include "platform/module_os.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

void *os_module_open(const char *path, int32_t *out_code, char *errortext, size_t size) noexcept
{
    int32_t ignored = 0;
    if (!out_code) out_code = &ignored;
    if (errortext && size) errortext[0] = '\0';
    if (!path || !*path) {
        *out_code = ENOENT;
        return nullptr;
    }
    errno = 0;
    void *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module) return module;
    int code = errno;
    *out_code = code ? code : ENOEXEC;
    const char *text = dlerror();  // also clears the pending text for the next call
    if (errortext && size) std::snprintf(errortext, size, "%s", text ? text : "");
    return nullptr;
}

void *os_module_symbol(void *module, const char *name) noexcept
{
    if (!module || !name) return nullptr;
    dlerror();
    void *address = dlsym(module, name);
    if (!address) return nullptr;
    // dlsym also searches the module's dependencies; an entry point must be the module's own.
    struct link_map *own = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &own) != 0 || !own) return nullptr;
    Dl_info info;
    struct link_map *defining = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void **>(&defining), RTLD_DL_LINKMAP))
        return nullptr;
    return defining == own ? address : nullptr;
}

int32_t os_module_close(void *module) noexcept
{
    if (!module) return -1;
    return dlclose(module) == 0 ? 0 : -1;
}

void *os_module_main(void) noexcept
{
    static void *const main_program = dlopen(nullptr, RTLD_NOW);  // lives as long as the process
    return main_program;
}

int32_t os_module_executablepath(char *out, size_t size) noexcept
{
    if (!out || !size) return -1;
    char resolved[PATH_MAX];
    if (!realpath("/proc/self/exe", resolved)) return -1;
    size_t length = std::strlen(resolved);
    if (length >= size) return -1;
    std::memcpy(out, resolved, length + 1);
    return 0;
}

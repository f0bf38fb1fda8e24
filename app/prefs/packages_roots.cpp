// SPDX-License-Identifier: GPL-3.0-or-later
/* Where packages are looked for: "packages" in the support folder, which is the user's own
   package folder that the installer fills, and "packages" in the application folder. A folder
   that is both (tests that make the support folder the application folder) counts once, as
   the user's. Main thread. */
#include "app/prefs/packages_roots_internal.h"

#include <algorithm>

#include "kernel/files/path_internal.h"
#include "kernel/files/specialfolders_internal.h"
#include "platform/file_os.h"

std::string packages_foldername(int16_t path)
{
    const t_pathrecord *folder = path_indexlookup(path);
    std::string name = folder ? std::string(folder->name) : std::string();
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return name;
}

std::string packages_userfolder(void)
{
    std::string support = packages_foldername(path_getsupportpath());
    return support.empty() ? support : support + "/packages";
}

std::vector<PackageRoot> packages_roots(void)
{
    std::vector<PackageRoot> roots;
    std::string user = packages_userfolder();
    if (!user.empty() && os_file_kind(user.c_str()) == OS_FILE_FOLDER)
        roots.push_back(PackageRoot{user, false, true});
    std::string application = packages_foldername(path_getapppath());
    if (!application.empty()) {
        application += "/packages";
        if (application != user && os_file_kind(application.c_str()) == OS_FILE_FOLDER)
            roots.push_back(PackageRoot{application, true, false});
    }
    return roots;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Where packages are looked for: "packages" in the support folder and in the application
   folder (the application's own packages; one folder when both are the same), then "packages"
   in the user's data folder, the user package folder that the installer fills. The user's
   root comes last, so that a user's copy of an application package replaces it unless it is
   older. Main thread. */
#include "app/prefs/packages/packages_roots_internal.h"


#include "kernel/files/paths/path_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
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
    std::string data = path_userdataname();
    return data.empty() ? data : data + "/packages";
}

std::vector<PackageRoot> packages_roots(void)
{
    std::vector<PackageRoot> roots;
    for (int16_t base : {path_getsupportpath(), path_getapppath()}) {
        std::string folder = packages_foldername(base);
        if (folder.empty()) continue;
        folder += "/packages";
        if (os_file_kind(folder.c_str()) != OS_FILE_FOLDER) continue;
        bool known = false;
        for (const PackageRoot &root : roots) known = known || root.folder == folder;
        if (!known) roots.push_back(PackageRoot{folder, true, false});
    }
    std::string user = packages_userfolder();
    bool known = false;
    for (const PackageRoot &root : roots) known = known || root.folder == user;
    if (!user.empty() && !known && os_file_kind(user.c_str()) == OS_FILE_FOLDER)
        roots.push_back(PackageRoot{user, false, true});
    return roots;
}

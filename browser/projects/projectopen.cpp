// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/projects/projectopen_internal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "browser/projects/openprojects_internal.h"
#include "browser/projects/project_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "zol_app.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// Works on its own copy of the text. The unsigned char parameter matters: std::tolower is
// undefined for negative values, which bytes above 127 become where char is signed.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

t_object *project_open(const char *name, int16_t path) noexcept
{
    return project_openwithflags(name, path, 0);
}

t_object *project_openwithflags(const char *name, int16_t path, int32_t flags) noexcept
{
    if (!name || !*name) return nullptr;
    // A project that is already open is shown and returned as it is, so flags has no effect on it.
    if (t_object *open = open_projects_find(name, path)) {
        object_method(open, gensym("vis"));
        return open;
    }
    open_projects_make();
    // The strings below can throw when memory runs out. As the function is noexcept, an exception
    // leaving it would end the program, so it becomes a null result.
    try {
        std::string file(name);
        // "Drum.zolproj" gives "Drum". Without the suffix, find returns npos and substr keeps the
        // whole name.
        std::string project = file.substr(0, file.find(".zolproj"));
        char own[ZOL_PATH_MAX];
        int16_t parent = 0;
        // Ignoring case, one name must begin with the other: "Drum" passes in "drum-old", but not
        // in "Downloads". When the folder's name can't be read, the check is skipped.
        if (path_getname(path, own, &parent) == 0) {
            std::string a = lower(project), b = lower(own);
            if (!a.starts_with(b) && !b.starts_with(a)) {
                error("project '%s' is probably not in its project folder (which should have the "
                      "same name)",
                      name);
                error("to avoid unwanted side effects, project '%s' will not be loaded.", name);
                return nullptr;
            }
        }
        auto *made = static_cast<t_object *>(
            object_new(gensym("nobox"), gensym("project"), gensym(project.c_str()),
                       reinterpret_cast<void *>(static_cast<t_ptr_int>(path)),
                       reinterpret_cast<void *>(static_cast<t_ptr_int>(flags))));
        open_projects_add(made);
        return made;
    } catch (...) {
        return nullptr;
    }
}

t_object *project_openarchive(const char *name, int16_t path) noexcept
{
    t_object *zip = static_cast<t_object *>(object_new(gensym("nobox"), gensym("zolzlib")));
    if (!zip) return nullptr;
    char archive[ZOL_PATH_MAX] = "";
    char destination[ZOL_PATH_MAX] = "";
    int16_t projects = 0;
    projects_userfolders(&projects, nullptr);
    char unpacked[2048] = "";
    int16_t folder = 0;
    // Each step runs only if the one before succeeded. The "unzolzip" method answers 0 on success
    // and has filled unpacked and folder, which the code below relies on.
    bool done = name && projects && path_toabsolutesystempath(path, name, archive) == 0 &&
                path_toabsolutesystempath(projects, "", destination) == 0 &&
                !object_method(zip, gensym("unzolzip"), archive, destination, unpacked, &folder);
    // Freed before the outcome is tested, so no return below has to release it.
    object_free(zip);
    // Without an application object there is no "openzolzip" to ask, and the project opens. When
    // the attribute is 0, the unpacked files stay on disk and null is returned.
    t_object *receiver = gensym("zol")->s_thing;
    if (!done || !*unpacked || (receiver && !object_attr_getlong(receiver, gensym("openzolzip"))))
        return nullptr;
    // What came in an archive opens its patchers only when the user says so.
    const int32_t flags = project_archiveconfirm(unpacked) ? 0 : ZOL_PROJECT_NOAUTOOPEN;
    return project_openwithflags(unpacked, folder, flags);
}

namespace {

int32_t ask_to_open(const char *name) noexcept
{
    // The fixed text takes 24 characters, so 64 extra bytes leave room for a name of full path
    // length.
    char message[ZOL_PATH_MAX + 64];
    std::snprintf(message, sizeof message, "Open the patchers of \"%s\"?", name);
    return advise_explain(message,
                          "The project was unpacked from an archive. Its patchers run as soon "
                          "as they open; open them only if you trust where it came from.",
                          "Open Patchers", "Don't Open", "") == 1
               ? 1
               : 0;
}

}  // namespace

t_project_archiveconfirm project_archiveconfirm = ask_to_open;

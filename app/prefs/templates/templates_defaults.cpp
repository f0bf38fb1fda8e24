// SPDX-License-Identifier: GPL-3.0-or-later
/* Where templates are found, each patcher namespace's default template, new documents made
   from it, and saving a patcher as a template into the user's "Templates" folder. The
   template folders are the application's own "templates", those of the packages in package
   order, then the user's; the first folder that holds a name wins. Template names become file
   names, so one with a separator or ".." is refused. Main thread. */
#include "app/prefs/templates/templates_internal.h"

#include <map>
#include <string>

#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/packages/packages_roots_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "platform/file_os.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_translation.h"

namespace {

std::map<t_symbol *, t_symbol *> &default_table()
{
    static std::map<t_symbol *, t_symbol *> table;
    return table;
}

bool safe_template_name(const std::string &name)
{
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// The user's "Templates" folder, made when missing; 0 without one.
int16_t user_templates(bool create)
{
    std::string user = packages_foldername(path_userzolfolder());
    if (user.empty()) return 0;
    std::string folder = user + "/Templates";
    if (!create && os_file_kind(folder.c_str()) != OS_FILE_FOLDER) return 0;
    return path_folderid(folder.c_str(), create ? 1 : 0);
}

}  // namespace

std::vector<int16_t> templates_folders(void)
{
    std::vector<int16_t> folders = packages_createsubpathlist("templates", 1);
    int16_t user = user_templates(false);
    bool known = false;
    for (int16_t folder : folders) known = known || folder == user;
    if (user && !known) folders.push_back(user);
    return folders;
}

int16_t templates_findfile(const char *file)
{
    if (!file || !safe_template_name(file)) return 0;
    for (int16_t folder : templates_folders()) {
        std::string name = packages_foldername(folder);
        if (!name.empty() && os_file_kind((name + "/" + file).c_str()) == OS_FILE_FILE)
            return folder;
    }
    return 0;
}

t_symbol *templates_getdefault(t_symbol *name_space) noexcept
{
    auto found = default_table().find(name_space);
    return found == default_table().end() ? gensym("") : found->second;
}

void templates_setdefault(t_symbol *name, t_symbol *name_space) noexcept
{
    if (!name_space) return;
    if (!name || name == symbol_tr(gensym("<none>")) || name == gensym("<none>")) name = gensym("");
    try {
        default_table()[name_space] = name;
    } catch (...) {
        // out of memory: the namespace keeps its template
    }
}

t_object *templates_locate(t_symbol *name_space) noexcept
{
    t_symbol *name = templates_getdefault(name_space);
    if (!name || !*name->s_name) return nullptr;
    try {
        std::string file = templates_filename(name->s_name);
        int16_t folder = templates_findfile(file.c_str());
        if (!folder) return nullptr;
        return jpatcher_load_namespace(file.c_str(), folder, 0, nullptr, name_space);
    } catch (...) {
        return nullptr;
    }
}

t_zol_err template_create(t_object *patcher, t_symbol *name, int32_t setdefault) noexcept
{
    if (!patcher || !name) return ZOL_ERR_INVALID_PTR;
    int16_t folder = user_templates(true);
    if (!folder) {
        object_error(patcher, "%s: can't create templates folder", name->s_name);
        return ZOL_ERR_GENERIC;
    }
    if (!*name->s_name) {
        object_error(patcher, "can't create template with a blank name");
        return ZOL_ERR_GENERIC;
    }
    try {
        if (!safe_template_name(name->s_name)) {
            object_error(patcher, "%s: bad template name", name->s_name);
            return ZOL_ERR_GENERIC;
        }
        std::string file = templates_filename(name->s_name);
        t_dictionary *content = dictionary_new();
        if (!content) return ZOL_ERR_OUT_OF_MEMORY;
        object_method(patcher, gensym("appendtodictionary"), content);
        t_zol_err result = dictionary_write(content, file.c_str(), folder);
        object_free(content);
        if (result != ZOL_ERR_NONE) return result;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    if (setdefault)
        templates_setdefault(name, object_attr_getsym(patcher, gensym("classnamespace")));
    return ZOL_ERR_NONE;
}

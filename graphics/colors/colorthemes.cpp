// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour themes on disk and the "colortheme" preference that names the chosen one. The
   list is made at start-up from the "themes" folder of the interfaces folder, then of every
   package's "interfaces" folder, so the application's own themes come first; within a folder
   the names come in the listing's order. Choosing a theme only stores its name: loading is the
   receiver's "loadtheme". Main thread. */
#include <cstring>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_subpaths.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/themecolor.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_string.h"

namespace {

struct Theme {
    t_symbol *name;  /* the file name cut at its last '.' */
    int16_t folder;
    t_symbol *file;
};

std::vector<Theme> &themes()
{
    static std::vector<Theme> list;
    return list;
}

constexpr t_fourcc folder_type = 0x666F6C64;  // 'fold'

t_symbol *chosen = nullptr;  // the preference's value; null until the themes are listed

int16_t themes_folder(int16_t interfaces)
{
    int16_t found = 0;
    if (interfaces == 0 || path_getpath(interfaces, "themes", &found) != 0) return 0;
    return found;
}

// Every file of folder whose name holds ".zoltheme" ("x.zoltheme.bak" too, as "x.zoltheme").
void add_folder(int16_t folder)
{
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        if (type == folder_type || !std::strstr(name, ".zoltheme")) continue;
        std::string theme(name);
        theme.resize(theme.rfind('.'));
        themes().push_back({gensym(theme.c_str()), folder, gensym(name)});
    }
    path_closefolder(listing);
}

t_zol_err colortheme_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setsym(*av, chosen ? chosen : gensym(""));
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err colortheme_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    chosen = gensym("");
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    if (atom_gettype(av) == atomtype_sym) {
        chosen = atom_getsym(av);
    } else if (atom_gettype(av) == atomtype_obj && atom_getobj(av) &&
               object_classname(atom_getobj(av)) == gensym("string")) {
        const char *text = string_getptr(static_cast<t_string *>(atom_getobj(av)));
        chosen = gensym(text ? text : "");
    }
    return ZOL_ERR_NONE;
}

void define_preference()
{
    preferences_define("colortheme", "symbol", "Color Theme", "enum", "Interface", 0,
                       as_method(colortheme_get), as_method(colortheme_set), 0);
    t_object *application = gensym("zol")->s_thing;
    if (!application) return;
    t_class *c = object_class(application);
    t_atom on;
    atom_setlong(&on, 1);
    class_attr_addattr_atoms(c, "colortheme", "basic", gensym("long"), 0, 1, &on);
    try {
        std::vector<t_atom> names(themes().size());
        for (size_t i = 0; i < names.size(); ++i) atom_setsym(&names[i], themes()[i].name);
        class_attr_addattr_atoms(c, "colortheme", "enumvals", gensym("atom"), 0,
                                 static_cast<int32_t>(names.size()), names.data());
    } catch (...) {
        // Out of memory: the menu stays as it was.
    }
}

}  // namespace

void jcolor_themes_init(int16_t interfaces) noexcept
{
    themecolor_setup();
    std::vector<int16_t> folders;
    try {
        themes().clear();
        if (int16_t own = themes_folder(interfaces)) folders.push_back(own);
        for (int16_t package : packages_createsubpathlist("interfaces")) {
            if (int16_t found = themes_folder(package)) folders.push_back(found);
        }
        for (int16_t folder : folders) add_folder(folder);
    } catch (...) {
        // Out of memory: the themes found so far are the list.
    }
    chosen = gensym("default");
    if (!folders.empty()) jcolor_theme_read("default.zoltheme", folders.front());
    define_preference();
}

t_zol_err jcolor_themes_get(int32_t index, t_symbol **theme, int16_t *folder,
                            t_symbol **file) noexcept
{
    if (index < 0 || static_cast<size_t>(index) >= themes().size()) return ZOL_ERR_GENERIC;
    const Theme &t = themes()[static_cast<size_t>(index)];
    if (theme) *theme = t.name;
    if (folder) *folder = t.folder;
    if (file) *file = t.file;
    return ZOL_ERR_NONE;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's colour messages: loading and saving colour themes, one interface colour, the
   built-in default style and the font panel's favourite fonts. Where theme files are looked
   for and written is decided here; reading, writing and applying them is the colour
   registry's. Nothing is posted here; a failed write is reported by the dictionary writer.
   Main thread. */
#include <cstring>
#include <vector>

#include "app/prefs/packages/packages_internal.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/receiver/style_hooks.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_path.h"

namespace {

constexpr const char *default_theme = "default.zoltheme";
constexpr t_fourcc theme_type = 0x7A784354;  // 'zxCT'

int16_t themes_of(int16_t interfaces)
{
    int16_t themes = 0;
    if (interfaces == 0 || path_getpath(interfaces, "themes", &themes) != 0) return 0;
    return themes;
}

bool themes_exists(const char *name, int16_t folder)
{
    char fullname[ZOL_PATH_MAX];
    return folder != 0 && path_topathname(folder, name, fullname) == 0;
}

// The windows show the colours again whatever came of the load.
void refresh_windows(t_object *x)
{
    typedmess(x, gensym("refresh"), 0, nullptr);
}

void receiver_loadtheme(t_object *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    t_symbol *first = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av)
                                                                       : nullptr;
    const char *name = first && *first->s_name ? first->s_name : default_theme;
    if (style_hooks.jcolor_theme_read(name, themes_of(interface_findfolder())) != 0) {
        try {
            for (int16_t interfaces : packages_createsubpathlist("interfaces")) {
                int16_t themes = themes_of(interfaces);
                if (themes_exists(name, themes) && style_hooks.jcolor_theme_read(name, themes) == 0)
                    break;
            }
        } catch (...) {
            // No list to be had: the own folders were all there was.
        }
    }
    refresh_windows(x);
}

// A folder of a full name that exists: the name's folder, or a folder the name is.
bool split_existing(const char *fullname, int16_t *folder, char *file)
{
    return path_splitfullpath(fullname, folder, file) == 0 && *folder != 0 && *file;
}

// The folder and file name that text T names, when it names a folder: as an existing file's
// full name, or as a folder's full name and a file name. False leaves the file name T.
bool theme_destination(const char *text, int16_t *folder, char *file)
{
    if (split_existing(text, folder, file)) return true;
    char folder_text[ZOL_PATH_MAX];
    char name[ZOL_PATH_MAX];
    char rest[ZOL_PATH_MAX];
    if (path_splitnames(text, folder_text, name) != 0 || !*name) return false;
    int16_t found = 0;
    if (path_splitfullpath(folder_text, &found, rest) != 0 || found == 0 || *rest) return false;
    *folder = found;
    std::strcpy(file, name);
    return true;
}

void receiver_savetheme(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    char file[ZOL_PATH_MAX] = "";
    int16_t folder = 0;
    if (ac > 0 && av) {
        const char *text = atom_getsym(av)->s_name;
        if (!*text || std::strlen(text) >= ZOL_PATH_MAX) return;
        if (!theme_destination(text, &folder, file)) std::strcpy(file, text);
    } else {
        std::strcpy(file, default_theme);
        t_fourcc type = theme_type;
        t_fourcc types[] = {theme_type};
        if (saveasdialog_extended(file, &folder, &type, types, 1) != 0) return;
    }
    if (folder == 0) {
        int16_t interfaces = 0;
        if (path_sysnameinpath("interfaces", &interfaces) == 0) folder = themes_of(interfaces);
    }
    t_dictionary *theme = style_hooks.jcolor_theme_todictionary();
    if (!theme) return;
    dictionary_write(theme, file, folder);
    object_free(theme);
}

// name red green blue alpha: exactly these, the name first.
void receiver_setcolor(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac != 5 || !av || atom_gettype(av) != atomtype_sym) return;
    double rgba[4];
    for (int i = 0; i < 4; ++i) rgba[i] = atom_getfloat(av + 1 + i);
    style_hooks.jcolor_setoncolor(atom_getsym(av), rgba);
}

void receiver_setdefaultstylecolor(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return;
    style_hooks.object_style_fillfromatoms(atom_getsym(av), ac - 1, ac > 1 ? av + 1 : nullptr);
}

void receiver_resetdefaultstyle(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    style_hooks.style_makedefaults();
}

void receiver_favoritefont(t_object *, t_symbol *font) noexcept
{
    style_hooks.fontpanel_addrecentfont(font);
}

const receiver_handler themes_handlers[] = {
    {"loadtheme", as_method(receiver_loadtheme)},
    {"savetheme", as_method(receiver_savetheme)},
    {"setcolor", as_method(receiver_setcolor)},
    {"setdefaultstylecolor", as_method(receiver_setdefaultstylecolor)},
    {"resetdefaultstyle", as_method(receiver_resetdefaultstyle)},
    {"favoritefont", as_method(receiver_favoritefont)},
};

}  // namespace

method receiver_themes_handler(const char *name) noexcept
{
    return receiver_handler_find(themes_handlers, name);
}

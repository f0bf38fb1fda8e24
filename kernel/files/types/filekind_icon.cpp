// SPDX-License-Identifier: GPL-3.0-or-later
/* Icons of file kinds: PNG files in the interface's "fileicons" folder, one "filekind_ui"
   object per kind holding one reference on its image surface, cached by kind name until quit.
   A kind whose icon cannot be loaded is not cached, so each request looks for its
   "<kind>_icon.png" again. Main thread. */
#include "kernel/files/types/filekind_internal.h"

#include <cstdio>
#include <cstring>

#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_hashtab.h"
#include "zol_jgraphics.h"
#include "zol_path.h"

namespace {

typedef struct filekind_ui {
    t_object ob;
    t_jsurface *surface; /* one reference, released when freed */
} t_filekind_ui;

t_class *ui_class = nullptr;
t_hashtab *icons = nullptr;  // kind name -> filekind_ui, owns them
int16_t icon_folder = 0;     // the "fileicons" folder, 0 until found

void *ui_new(t_symbol *, int16_t, t_atom *) noexcept
{
    return object_alloc(ui_class);
}

void ui_free(t_filekind_ui *x) noexcept
{
    if (x->surface) jgraphics_surface_destroy(x->surface);
}

void icons_quit(void *) noexcept
{
    filekind_ui_free();
}

// The search-path folder named name that is folder parent or lies directly in it.
int16_t search_folder_in(const char *name, int16_t parent)
{
    char own[ZOL_PATH_MAX];
    for (int16_t path = 0; path_getnext(pathlist_searchlist(), &path) == 0;) {
        int16_t above = 0;
        if (path_getname(path, own, &above) != 0 || std::strcmp(own, name) != 0) continue;
        if (path == parent || above == parent) return path;
    }
    return 0;
}

// "interfaces" in the support folder, the application folder or on the search path.
int16_t interfaces_folder()
{
    int16_t found = 0;
    if (path_getpath(path_getsupportpath(), "interfaces", &found) == 0) return found;
    if (path_getpath(path_getapppath(), "interfaces", &found) == 0) return found;
    char own[ZOL_PATH_MAX];
    for (int16_t path = 0; path_getnext(pathlist_searchlist(), &path) == 0;) {
        int16_t above = 0;
        if (path_getname(path, own, &above) == 0 && std::strcmp(own, "interfaces") == 0)
            return path;
    }
    return 0;
}

}  // namespace

void filekind_ui_initclass(void) noexcept
{
    if (!ui_class) {
        t_class *c = class_new("filekind_ui", as_method(ui_new), as_method(ui_free),
                               sizeof(t_filekind_ui), nullptr, ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
        if (!c) return;
        class_register(gensym("nobox"), c);
        ui_class = c;
    }
    if (!icon_folder) {
        int16_t interfaces = interfaces_folder();
        if (interfaces) icon_folder = search_folder_in("fileicons", interfaces);
    }
}

void filekind_ui_free(void) noexcept
{
    quittask_remove(reinterpret_cast<method>(icons_quit));
    if (icons) object_free(icons);
    icons = nullptr;
    icon_folder = 0;
}

t_jsurface *filekind_nametoicon(t_symbol *kind) noexcept
{
    if (!icons) {
        filekind_ui_initclass();
        icons = hashtab_new(0);
        if (icons) quittask_install(reinterpret_cast<method>(icons_quit), nullptr);
    }
    t_object *cached = nullptr;
    if (icons && kind && hashtab_lookup(icons, kind, &cached) == ZOL_ERR_NONE && cached) {
        t_jsurface *surface = reinterpret_cast<t_filekind_ui *>(cached)->surface;
        if (surface) {
            jgraphics_surface_reference(surface);
            return surface;
        }
    }
    t_symbol *iconfile = kind ? filekind_iconfile(kind) : nullptr;
    if (icons && ui_class && iconfile && icon_folder) {
        t_jsurface *surface =
            jgraphics_image_surface_create_referenced(iconfile->s_name, icon_folder);
        auto *x = surface ? static_cast<t_filekind_ui *>(
                                object_new(gensym("nobox"), gensym("filekind_ui")))
                          : nullptr;
        if (x) {
            x->surface = surface;
            hashtab_store(icons, kind, &x->ob);
            jgraphics_surface_reference(surface);
            return surface;
        }
        if (surface) jgraphics_surface_destroy(surface);
    }
    // The fallback goes by the kind's name even when the kind has another icon file.
    if (!kind || !kind->s_name[0])
        return jgraphics_image_surface_create_referenced("bogus_icon.png", icon_folder);
    char fallback[ZOL_PATH_MAX];
    std::snprintf(fallback, sizeof fallback, "%s_icon.png", kind->s_name);
    return jgraphics_image_surface_create_referenced(fallback, icon_folder);
}

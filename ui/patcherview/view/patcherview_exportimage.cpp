// SPDX-License-Identifier: GPL-3.0-or-later
/* Exporting a picture of a patcher view as a PNG file, and the same picture without a file for
   other callers. The resolution sets the zoom (96 dots per inch is zoom 1); an empty rectangle
   takes the span of the selected boxes (or of the boxes given). The file is named by the caller
   or chosen in the save dialog, which remembers its folder under its own key. A name longer
   than the 511 characters a name may have is refused whole: cutting it would write another
   file than the one asked for. Main thread. */
#include <cstdio>
#include <cstring>
#include <vector>

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_jsurface.h"
#include "zol_path.h"
#include "zol_patcherview.h"
#include "zol_post.h"
#include "zol_prefs.h"

namespace {

constexpr t_atom_long screen_dpi = 96;  // zoom 1, and the preference's own default
constexpr size_t name_limit = 511;
constexpr t_fourcc png_type = ZOL_FOURCC('P', 'N', 'G', ' ');
constexpr t_fourcc dialog_key = ZOL_FOURCC('e', 'x', 'p', 'i');

t_atom_long resolution_of(t_atom_long dpi)
{
    if (dpi < 1) dpi = preferences_getlong("export_dpi");
    return dpi < 1 ? screen_dpi : dpi;
}

// The span of the boxes given, else of the selected ones; the rectangle as it is without any.
t_rect area_of(PatcherView *x, t_rect rect, t_atom_long count, t_atom *boxes)
{
    if (rect.width > 0 && rect.height > 0) return rect;
    std::vector<t_atom> selected;
    if (count <= 0 || !boxes) {
        if (x->canvas) selected = x->canvas->getSelectedBoxes().objectAtoms();
        count = t_atom_long(selected.size());
        boxes = selected.data();
    }
    if (count <= 0 || !x->patcher) return rect;
    t_rect span = {0, 0, 0, 0};
    object_method(x->patcher, gensym("boxspan"), &x->ob, reinterpret_cast<void *>(count), boxes,
                  &span);
    return span;
}

t_jsurface *picture_of(PatcherView *x, t_atom_long dpi, t_atom_long count, t_atom *boxes,
                       t_rect rect, bool onlySelection, bool noAnimation)
{
    dpi = resolution_of(dpi);
    const t_rect area = area_of(x, rect, count, boxes);
    return patcherview_picture(x, area, double(dpi) / double(screen_dpi), onlySelection,
                               noAnimation);
}

// A folder name as a path id, registering the folder when it has none; 0 when it is none.
int16_t folder_path(const char *folder)
{
    int16_t path = 0;
    return *folder && path_frompathname(folder, &path, nullptr) == 0 ? path : 0;
}

// Where a named export goes: the file's folder, else its folder part, else the default path.
bool target_of_name(PatcherView *x, const char *file, char *name, int16_t *path)
{
    if (std::strlen(file) > name_limit) {
        object_error(&x->ob, "export image: file name longer than %d characters",
                     int(name_limit));
        return false;
    }
    if (path_splitfullpath(file, path, name) == 0 && *name) return true;
    char folder[ZOL_PATH_MAX], leaf[ZOL_PATH_MAX];
    if (path_splitnames(file, folder, leaf) != 0) return false;
    // A name without a folder part comes back whole as the folder.
    if (!*leaf) {
        std::snprintf(leaf, sizeof leaf, "%s", folder);
        folder[0] = '\0';
    }
    *path = folder_path(folder);
    std::snprintf(name, ZOL_PATH_MAX, "%s", leaf);
    return true;
}

// The save dialog, offering "<patcher name>.png" in the patcher's folder; false when cancelled.
bool target_of_dialog(PatcherView *x, char *name, int16_t *path)
{
    t_symbol *patcherName = object_attr_getsym(x->patcher, gensym("name"));
    std::snprintf(name, ZOL_PATH_MAX, "%s.png", patcherName ? patcherName->s_name : "");
    *path = int16_t(object_attr_getlong(x->patcher, gensym("vol")));
    dialog_setkey(dialog_key);
    t_fourcc type = png_type;
    t_fourcc types[] = {png_type};
    return saveasdialog_extended(name, path, &type, types, 1) == 0;
}

}  // namespace

void patcherview_exportimage(t_object *view, t_symbol *file, t_atom_long dpi, t_rect rect) noexcept
{
    PatcherView *x = patcherview_cast(view);
    if (!x || !x->patcher) return;
    dpi = resolution_of(dpi);
    if (object_attr_getlong(x->patcher, gensym("count")) == 0) {
        post("export image: nothing to do since patcher is empty");
        return;
    }
    t_jsurface *picture = picture_of(x, dpi, 0, nullptr, rect, false, false);
    if (!picture) return;
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    const bool named = file && *file->s_name;
    if (named ? target_of_name(x, file->s_name, name, &path) : target_of_dialog(x, name, &path))
        jgraphics_image_surface_writepng(picture, name, path, int32_t(dpi));
    jgraphics_surface_destroy(picture);
}

t_jsurface *patcherview_getexportsurface(t_object *view, t_atom_long dpi, t_atom_long count,
                                         t_atom *boxes, t_rect rect, int32_t onlyselection,
                                         int32_t noanimation) noexcept
{
    PatcherView *x = patcherview_cast(view);
    if (!x) return nullptr;
    const bool listed = count > 0 && boxes;
    return picture_of(x, dpi, count, boxes, rect, onlyselection && !listed, noanimation != 0);
}

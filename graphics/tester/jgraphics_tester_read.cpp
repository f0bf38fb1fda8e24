// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's "read": at low priority, a file named or chosen in the open-file
   dialog becomes the box's SVG drawing (a name ending in ".svg") or its image, with the routine
   that draws it. A file that cannot be found or loaded changes nothing. The image routine is
   here too. Main thread. */
#include "graphics/tester/jgraphics_tester_internal.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_jsurface.h"
#include "zol_path.h"
#include "zol_sched.h"

namespace {

bool names_svg(const char *name)
{
    const size_t n = std::strlen(name);
    return n >= 5 && strcasecmp(name + n - 4, ".svg") == 0;
}

void load(t_jgraphics_tester *x, const char *name, int16_t path)
{
    if (names_svg(name)) {
        if (jgraphics_tester_loadsvg(x, name, path)) x->routine = jgraphics_tester_svgroutine;
    } else if (t_jsurface *image = jgraphics_image_surface_create_from_file(name, path)) {
        jgraphics_surface_destroy(x->image);
        x->image = image;
        x->routine = jgraphics_tester_imageroutine;
    } else {
        return;
    }
    jbox_redraw(&x->box);
}

void read_now(t_jgraphics_tester *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_symbol *given = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    if (given && *given->s_name) {
        std::snprintf(name, sizeof name, "%s", given->s_name);
        if (jgraphics_tester_locate(name, &path) != 0) return;
    } else {
        t_fourcc type = 0;
        if (open_dialog(name, &path, &type, nullptr, 0) != 0) return;
    }
    load(x, name, path);
}

}  // namespace

int16_t jgraphics_tester_locate(char *name, int16_t *path) noexcept
{
    t_fourcc type = 0;
    return locatefile_extended(name, path, &type, nullptr, 0) == 0 ? 0 : -1;
}

void jgraphics_tester_read(t_jgraphics_tester *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    defer_low(x, as_method(read_now), s, static_cast<int16_t>(ac), av);
}

void jgraphics_tester_imageroutine(t_jgraphics *g, double w, double h) noexcept
{
    t_jgraphics_tester *x = jgraphics_tester_current();
    t_jsurface *image = x ? x->image : nullptr;
    if (!image) return;
    jgraphics_tester_unitspace(g, w, h);
    jgraphics_scale(g, 1.0 / jgraphics_image_surface_get_width(image),
                    1.0 / jgraphics_image_surface_get_height(image));
    jgraphics_set_source_surface(g, image, 0, 0);
    jgraphics_paint(g);
}

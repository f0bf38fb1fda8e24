// SPDX-License-Identifier: GPL-3.0-or-later
/* Steps of walks over a patcher's cords and objects: the cord under a point, cords in order
   of their left end, a patcher by file name; and a rectangle from an attribute's default.
   Main thread. */
#include "patcher/document/jpatcher_services.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "zol_attr.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// The cord's answer as a part number; a text that reads as no number is posted and is -1.
t_atom_long part_of(t_object *cord, const t_atom &answer)
{
    switch (atom_gettype(&answer)) {
    case atomtype_long:
    case atomtype_float: return atom_getlong(&answer);
    case atomtype_sym: {
        const char *text = atom_getsym(&answer)->s_name;
        long long n = 0;
        if (std::sscanf(text, "%lld", &n) == 1) return static_cast<t_atom_long>(n);
        object_error(cord, "%s: bad number", text);
        return -1;
    }
    default: return -1;
    }
}

double left_end(t_object *cord)
{
    double sx = 0, sy = 0, ex = 0, ey = 0;
    jpatchline_get_startpoint(cord, &sx, &sy);
    jpatchline_get_endpoint(cord, &ex, &ey);
    return std::min(sx, ex);
}

}  // namespace

int32_t jpatcher_cord_hittest(t_jpatcher_cordsearch *search, t_object *cord) noexcept
{
    if (!search || !cord) return 0;
    t_atom square[4], answer;
    atom_setfloat(&square[0], search->x - 2.0);
    atom_setfloat(&square[1], search->y - 2.0);
    atom_setfloat(&square[2], 5.0);
    atom_setfloat(&square[3], 5.0);
    atom_setlong(&answer, -1);
    if (object_method_typed(cord, gensym("hittest"), 4, square, &answer) != ZOL_ERR_NONE)
        return 0;
    const t_atom_long part = part_of(cord, answer);
    if (part < 0) return 0;
    search->part = part;
    search->cord = cord;
    return 1;
}

void jpatcher_sort_cords_by_x(t_atom_long count, t_atom *cords) noexcept
{
    if (!cords || count < 2) return;
    try {
        std::vector<std::pair<double, t_object *>> keyed;
        keyed.reserve(static_cast<size_t>(count));
        for (t_atom_long i = 0; i < count; ++i) {
            auto *cord = static_cast<t_object *>(atom_getobj(&cords[i]));
            keyed.emplace_back(cord ? left_end(cord) : 0.0, cord);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (t_atom_long i = 0; i < count; ++i) atom_setobj(&cords[i], keyed[i].second);
    } catch (...) {
        // out of memory: left in the order given
    }
}

int32_t jpatcher_match_filename(t_jpatcher_filenamesearch *search, t_object *object) noexcept
{
    if (!search || !object || object_classname(object) != gensym("jpatcher")) return 0;
    if (object_attr_getsym(object, gensym("filename")) != search->filename) return 0;
    search->found = object;
    return 1;
}

void jpatcher_getdefaultrect(t_object *object, t_symbol *attribute, t_rect *rect) noexcept
{
    if (!object || !attribute || !rect) return;
    static t_symbol *const default_value = gensym("default");
    int32_t ac = 0;
    t_atom *av = nullptr;
    // The object's own default first, else its class's.
    if (object_attr_attr_getvalueof(object, attribute, default_value, &ac, &av) != ZOL_ERR_NONE ||
        ac < 4) {
        if (av) sysmem_freeptr(av);
        ac = 0;
        av = nullptr;
        if (class_attr_attr_getvalueof(object_class(object), attribute, default_value, &ac,
                                       &av) != ZOL_ERR_NONE ||
            ac < 4) {
            if (av) sysmem_freeptr(av);
            return;
        }
    }
    rect->x = atom_getfloat(&av[0]);
    rect->y = atom_getfloat(&av[1]);
    rect->width = atom_getfloat(&av[2]);
    rect->height = atom_getfloat(&av[3]);
    sysmem_freeptr(av);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* What the cord path and paint tests share: a source class "zpcordsrc" of "box" whose outlets
   take the types named by its arguments ("-" for an untyped one), a drawing target that
   answers "getjgraphics" with a context over an image surface of its own, cords made between
   boxes, the path's elements and the surface's pixels. */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/cords/jpatchline_record.h"
#include "patcher/document/patcher_fixture.h"
#include "support/cord_animation_clock.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jgraphics.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace cord_paint_fixture {

using namespace patcher_fixture;

struct Source {
    t_object ob;
    t_outlet *out[4];
};

inline void *source_new(t_symbol *, int32_t ac, t_atom *av) noexcept;

// Takes whatever a typed outlet sends, so any cord can end at one.
inline void *source_anything(Source *, t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

inline t_class *source_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpcordsrc", as_method(source_new), nullptr, sizeof(Source),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(source_anything), "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

inline void *source_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Source *>(object_alloc(source_class()));
    if (!x) return nullptr;
    intin(x, 1);
    // Outlets are made right to left.
    for (int32_t i = std::min(ac, int32_t(4)) - 1; i >= 0; --i) {
        t_symbol *type = atom_getsym(av + i);
        x->out[i] = outlet_new(x, type == gensym("-") ? nullptr : type->s_name);
    }
    return x;
}

struct Target {
    t_object ob;
    t_jsurface *surface;
    t_jgraphics *g;
};

inline void *target_getjgraphics(Target *x) noexcept
{
    return x->g;
}

inline t_class *target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpcordtarget", nullptr, nullptr, sizeof(Target), nullptr, 0);
        class_addcodemethod(made, as_method(target_getjgraphics), "getjgraphics");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

struct Element {
    int type;  // 0 start, 1 line, 2 quadratic, 3 cubic, 4 close
    float p[6];
};

class CordPaintTest : public PatcherTest {
public:
    void SetUp() override
    {
        PatcherTest::SetUp();
        cord_animation_clock::hold();
        source_class();
        p = patcher();
        target = static_cast<Target *>(object_alloc(target_class()));
        target->surface = jgraphics_image_surface_create(0, 400, 300);
        target->g = jgraphics_create(target->surface);
        // The signal colours, as the defaults store gives them in the application.
        const struct {
            const char *name;
            double rgba[4];
        } kinds[] = {{"default_sigplcolor", {0.854, 1.0, 0.514, 1.0}},
                     {"default_multichannelplcolor", {0.43, 0.85, 1.0, 1.0}},
                     {"default_matrixplcolor", {0.5, 0.9, 0.5, 1.0}}};
        for (const auto &k : kinds) object_attr_setdouble_array(p, gensym(k.name), 4, k.rgba);
        was_curved = preferences_getlong("patchline_curved");
        set_curved(1);
    }
    void TearDown() override
    {
        set_curved(was_curved);
        jgraphics_destroy(target->g);
        jgraphics_surface_destroy(target->surface);
        object_free(target);
        PatcherTest::TearDown();
    }
    // Switching the preference in a test starts the curved-cords animation; it is finished at
    // once so that paths are built in the mode set.
    void set_curved(t_atom_long on)
    {
        preferences_setlong("patchline_curved", static_cast<int32_t>(on));
        cord_animation_clock::finish();
    }
    t_jpatcher *record() { return reinterpret_cast<t_jpatcher *>(p); }
    t_object *box(const std::string &text, double x, double y)
    {
        return make_box(p, text, x, y);
    }
    t_object *connect(t_object *from, long outlet, t_object *to, long inlet = 0)
    {
        t_atom atoms[5] = {obj_atom(p), obj_atom(from), long_atom(outlet), obj_atom(to),
                           long_atom(inlet)};
        return static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, atoms));
    }
    // A vertical cord from the source box's outlet 0 to a box straight below it; "column" is
    // then the middle pixel column of the cord and "top" a row just below its start.
    t_object *vertical(const std::string &source)
    {
        t_object *a = box(source, 100, 40);
        t_object *b = box("zpcordsrc -", 100, 240);
        t_object *cord = connect(a, 0, b);
        if (!cord) return nullptr;
        double start[2] = {}, end[2] = {}, rect[4] = {};
        object_attr_getdouble_array(cord, gensym("startpoint"), 2, start);
        object_attr_getdouble_array(cord, gensym("endpoint"), 2, end);
        object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
        rect[0] += start[0] - end[0];
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, rect);
        column = int(std::trunc(start[0]));
        top = int(start[1]) + 8;
        return cord;
    }
    // A cord with its source only, its free end at the midpoints given.
    t_object *pending(t_object *from, const std::vector<double> &mids, long outlet = 0)
    {
        t_atom atoms[3] = {obj_atom(p), obj_atom(from), long_atom(outlet)};
        auto *cord = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatchline"), 3, atoms));
        if (cord) set_mids(cord, mids);
        return cord;
    }
    void set_mids(t_object *cord, const std::vector<double> &mids)
    {
        std::vector<t_atom> atoms(mids.size());
        for (size_t i = 0; i < mids.size(); ++i) atom_setfloat(&atoms[i], mids[i]);
        object_attr_setvalueof(cord, gensym("midpoints"), int32_t(atoms.size()), atoms.data());
    }
    std::vector<double> midpointsOf(t_object *cord)
    {
        double xy[64] = {};
        long n = object_attr_getdouble_array(cord, gensym("midpoints"), 64, xy);
        return std::vector<double>(xy, xy + std::max(n, 0L));
    }
    std::vector<Element> elements(t_object *cord)
    {
        std::vector<Element> out;
        t_jpath *path = jpatchline_path(jpatchline_record(cord));
        void *raw = nullptr;
        t_atom_long n = jgraphics_path_getpathelems(path, &raw);
        for (t_atom_long i = 0; i < n; ++i) {
            const char *at = static_cast<const char *>(raw) + 28 * i;
            Element e{};
            std::memcpy(e.p, at, 24);
            std::memcpy(&e.type, at + 24, 4);
            out.push_back(e);
        }
        if (raw) sysmem_freeptr(raw);
        return out;
    }
    std::vector<double> bounds(t_object *cord)
    {
        double r[4] = {-1, -1, -1, -1};
        object_method(cord, gensym("getbounds"), r);
        return {r[0], r[1], r[2], r[3]};
    }
    void paint(t_object *cord, long highlight = 0)
    {
        object_method(cord, gensym("paint"), target, reinterpret_cast<void *>(highlight),
                      nullptr);
    }
    void clear()
    {
        jgraphics_set_source_rgba(target->g, 1, 1, 1, 1);
        jgraphics_rectangle(target->g, 0, 0, 400, 300);
        jgraphics_fill(target->g);
    }
    t_jrgba pixel(int x, int y)
    {
        double c[4] = {};
        jgraphics_image_surface_get_pixel(target->surface, x, y, c);
        return {c[0], c[1], c[2], c[3]};
    }
    t_object *p = nullptr;
    Target *target = nullptr;
    t_atom_long was_curved = 1;
    int column = 0, top = 0;  // set by vertical()
};

inline bool near(const t_jrgba &a, const t_jrgba &b, double tolerance = 0.02)
{
    return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance &&
           std::fabs(a.blue - b.blue) <= tolerance && std::fabs(a.alpha - b.alpha) <= tolerance;
}

}  // namespace cord_paint_fixture

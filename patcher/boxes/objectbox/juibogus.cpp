// SPDX-License-Identifier: GPL-3.0-or-later
/* The methods of "juibogus", the box that stands for a missing user-interface class: it takes
   every ordinary message and click silently, names itself by the missing class, and paints a grey
   frame, diagonal hatching in the theme colour "object_bogus_color" (grey like the frame when
   the theme has no such colour) and the missing class's name in parentheses, at the largest
   size from 24 down to 10 that fits; a name too long for even size 10 is not drawn, so a small
   box stays legible as a hatched frame. Main thread. */
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"

namespace {

constexpr double frame_grey = 0.8;
constexpr double text_grey = 0.4;
constexpr double hatch_alpha = 0.6;
constexpr double hatch_spacing = 5.0;
constexpr int largest_size = 24;
constexpr int smallest_size = 10;
constexpr double fill_share = 0.9;     // of the box the text may take
constexpr int32_t left_top = 9;
constexpr int32_t one_line_ellipsis = 3;
constexpr size_t label_max = 512;
constexpr size_t juibogus_helpname_size = 256;  // the caller's buffer, terminator included

t_symbol *realclass_of(t_jbox *x)
{
    t_symbol *realclass = object_attr_getsym(x, gensym("realclass"));
    return realclass && *realclass->s_name ? realclass : nullptr;
}

t_jfont *label_font(double size)
{
    return jfont_create(fontname_default()->s_name, 0, 1, size);
}

void *juibogus_paint(t_jbox *x, t_object *view) noexcept
{
    double rect[4];
    t_jgraphics *g = jbox_paint_context(x, view, rect);
    if (!g) return nullptr;
    const double w = rect[2], h = rect[3];
    jgraphics_set_source_rgba(g, frame_grey, frame_grey, frame_grey, 1.0);
    jgraphics_rectangle(g, 0.0, 0.0, w, h);
    jgraphics_stroke(g);
    if (t_jcolor *bogus = jcolor_lookup(gensym("object_bogus_color")))
        jgraphics_set_source_rgba(g, bogus->oncolor[0], bogus->oncolor[1], bogus->oncolor[2],
                                  hatch_alpha);
    else
        jgraphics_set_source_rgba(g, frame_grey, frame_grey, frame_grey, hatch_alpha);
    jgraphics_diagonal_line_fill(g, hatch_spacing, 0.0, 0.0, w, h);

    t_symbol *realclass = realclass_of(x);
    char label[label_max];
    std::snprintf(label, sizeof label, "(%s)", realclass ? realclass->s_name : "juibogus");
    double size = juibogus_labelsize(label, w, h);
    if (size <= 0.0) return nullptr;
    t_jfont *font = label_font(size);
    t_jtextlayout *layout = font ? jtextlayout_create() : nullptr;
    if (layout) {
        const double grey[4] = {text_grey, text_grey, text_grey, 1.0};
        jtextlayout_set(layout, label, font, 0.1 * w, 0.1 * h, fill_share * w, fill_share * h,
                        left_top, one_line_ellipsis);
        jtextlayout_settextcolor(layout, grey);
        jtextlayout_draw(layout, g);
        jtextlayout_destroy(layout);
    }
    jfont_destroy(font);
    return nullptr;
}

void *juibogus_mousedown(t_jbox *) noexcept
{
    return nullptr;
}

void *juibogus_postname(t_jbox *x, t_symbol **name) noexcept
{
    if (name) *name = realclass_of(x) ? realclass_of(x) : gensym("");
    return nullptr;
}

void *juibogus_helpname(t_jbox *x, char *name) noexcept
{
    t_symbol *realclass = realclass_of(x);
    if (name) std::snprintf(name, juibogus_helpname_size, "%s", realclass ? realclass->s_name : "");
    return nullptr;
}

}  // namespace

double juibogus_labelsize(const char *text, double width, double height) noexcept
{
    if (!text) return 0.0;
    for (int size = largest_size; size >= smallest_size; --size) {
        t_jfont *font = label_font(size);
        double measured_width = 0.0, measured_height = 0.0;
        bool measured = jfont_text_measure(font, text, &measured_width, &measured_height) ==
                        ZOL_ERR_NONE;
        jfont_destroy(font);
        if (measured && measured_width < fill_share * width &&
            measured_height < fill_share * height)
            return size;
    }
    return 0.0;
}

void juibogus_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(juibogus_paint), "paint");
    jbogus_addignoremethods(c);
    class_addcodemethod(c, as_method(juibogus_mousedown), "mousedown");
    class_addcodemethod(c, as_method(juibogus_postname), "postname");
    class_addcodemethod(c, as_method(juibogus_helpname), "helpname");
}

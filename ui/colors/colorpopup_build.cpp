// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour popup's boxes, made from box text in its patcher, and the hidden cords between
   the swatch boxes. G and C shift every row down by the gradient row and the caption lines.
   Main thread. */
#include <string>

#include "ui/colors/colorpopup_record.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_jcolor.h"
#include "zol_patcher.h"
#include "zol_translation.h"

namespace {
namespace colorpopup_build_local {

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// The offsets g and c are worked out once in colorpopup_build and added to the row positions. With
// both rows present they come to 26 + 39 = 65, so the palette grid moves from 164 to 229. The font
// name is quoted already, so it goes straight after @fontname even when it holds spaces.
struct Layout {
    double g, c;          // the gradient row's and the caption lines' heights, or 0
    std::string font;     // quoted
    std::string mark;     // the menu mark
};

const char *class_of(PopupRole role)
{
    using R = PopupRole;
    switch (role) {
    case R::brightness: return "sw2";
    case R::field: return "sw3";
    case R::shades: return "sw4";
    case R::palette: return "sw5";
    case R::slider: return "slider";
    case R::transformcatcher: case R::textcatcher: case R::nextcatcher:
    case R::previouscatcher: case R::palettecatcher: case R::filltypecatcher: return "clickscreen";
    case R::panelbutton: case R::first: case R::second: case R::geometry: return "svgcolor";
    case R::gradient: return "filldemo";
    default: return "comment";
    }
}

// A box whose class is missing comes out as a stand-in of another class: it is not kept,
// and the popup goes on without it.
void keep(t_colorpopup *x, PopupRole role, t_object *box)
{
    // Class names are symbols, so comparing pointers is enough.
    if (box && object_classname(box) != sym(class_of(role))) {
        jpatcher_deleteobj(x->patcher, box);
        box = nullptr;
    }
    // A failed or deleted box is stored as null; code that looks up a role has to test for that.
    x->boxes[int32_t(role)] = box;
}

// Makes an invisible click area that reports to the popup through its listener attribute. The
// attribute is set before keep, because keep may delete the box.
void catcher(t_colorpopup *x, PopupRole role, double l, double t, double w, double h)
{
    t_object *box = newobject_strformat(
        x->patcher, "@zolclass clickscreen @patching_rect %.2f %.2f %.2f %.2f", l, t, w, h);
    if (box) object_attr_setobj(box, sym("listener"), &x->ob);
    keep(x, role, box);
}

// A label of the interface colour, following the theme.
void label(t_colorpopup *x, PopupRole role, t_object *box)
{
    // The colour is linked while the box surely exists; keep may delete it on the next step.
    if (box) jcolor_linkcolor(box, sym("toolbar_enabled_off"), sym("textcolor"));
    keep(x, role, box);
}

// Lays out the rows from the brightness strip down to the palette grid. The literal tops are those
// of a popup with neither extra row, and y moves them all together, so a new row means raising the
// tops below it as well as the popup's height.
void swatch_rows(t_colorpopup *x, const Layout &k)
{
    t_object *p = x->patcher;
    const double y = k.g + k.c;
    const bool caption = x->captionflag != 0;
    // Without captions the strip starts at 30 to leave room for the panel button, which spans 7 to
    // 23. With captions the button sits beside the caption lines and the strip takes the full
    // width. The right edge is 201 either way: 3 + 198 or 30 + 171.
    keep(x, PopupRole::brightness,
         newobject_strformat(p, "@zolclass sw2 @patching_rect %.2f %.2f %.2f %.2f @brightness %.2f",
                             caption ? 3.0 : 30.0, 4.0 + y, caption ? 198.0 : 171.0, 32.0, 0.9));
    keep(x, PopupRole::field,
         newobject_strformat(p, "@zolclass sw3 @patching_rect %.2f %.2f %.2f %.2f @linewidth 1",
                             3.0, 38.0 + y, 198.0, 54.0));
    label(x, PopupRole::transformlabel,
          newobject_strformat(p,
                              "@zolclass comment @patching_rect %.2f %.2f %.2f %.2f @text "
                              "\"mix with black %s\" @fontname %s @fontsize 12",
                              3.0, 94.0 + y, 122.0, 14.0, k.mark.c_str(), k.font.c_str()));
    // Repeats the label's rectangle; move or resize the two together, or clicks on the text miss.
    catcher(x, PopupRole::transformcatcher, 3.0, 94.0 + y, 122.0, 14.0);
    keep(x, PopupRole::shades,
         newobject_strformat(p,
                             "@zolclass sw4 @patching_rect %.2f %.2f %.2f %.2f @count 5 @max 0.6 "
                             "@min 0.0",
                             3.0, 114.0 + y, 198.0, 30.0));
    label(x, PopupRole::opacitycaption,
          newobject_strformat(p,
                              "@zolclass comment @patching_rect %.2f %.2f %.2f %.2f @text opacity "
                              "@fontname %s @fontsize 12",
                              3.0, 143.0 + y, 38.0, 14.0, k.font.c_str()));
    // The lone "@" is in the text on purpose: the box text reader must take it in its stride.
    keep(x, PopupRole::slider,
         newobject_strformat(p,
                             "@zolclass slider @patching_rect %.2f %.2f %.2f %.2f @thickness 25 "
                             "@size 101 @knobshape 3 @bgcolor 0 0 0 0 @ @knobcolor 0.6 0.6 0.6 1.",
                             50.0, 148.0 + y, 105.0, 12.0));
    label(x, PopupRole::opacityvalue,
          newobject_strformat(p,
                              "@zolclass comment @patching_rect %.2f %.2f %.2f %.2f @text 1 "
                              "@fontname %s @fontsize 12",
                              159.0, 143.0 + y, 41.0, 14.0, k.font.c_str()));
    label(x, PopupRole::textlabel,
          newobject_strformat(p,
                              "@zolclass comment @patching_rect %.2f %.2f %.2f %.2f @text "
                              "\"#%s\" @fontname %s @fontsize 12",
                              172.0, 92.0 + y, 26.0, 14.0, k.mark.c_str(), k.font.c_str()));
    catcher(x, PopupRole::textcatcher, 172.0, 92.0 + y, 26.0, 14.0);
    // The grid ends at 164 + 58 = 222 before the shift, two units above the palette row that
    // palette_row places at 224.
    keep(x, PopupRole::palette,
         newobject_strformat(p,
                             "@zolclass sw5 @patching_rect %.2f %.2f %.2f %.2f @rows 3 @columns 10",
                             3.0, 164.0 + y, 198.0, 58.0));
}

// A comment of text at the rectangle, with a click catcher over it.
void caught_label(t_colorpopup *x, PopupRole role, PopupRole catcher_role, const char *text,
                  const double (&r)[4], const Layout &k, double fontsize)
{
    // The text goes into the box text without quotes, so callers must pass a single word. The %g
    // format writes 12.0 as 12 and keeps 12.5 as it is.
    label(x, role,
          newobject_strformat(x->patcher,
                              "@zolclass comment @text %s @patching_rect %.2f %.2f %.2f %.2f "
                              "@fontname %s @fontsize %g",
                              text, r[0], r[1], r[2], r[3], k.font.c_str(), fontsize));
    catcher(x, catcher_role, r[0], r[1], r[2], r[3]);
}

void palette_row(t_colorpopup *x, const Layout &k)
{
    const double y = 224.0 + k.g + k.c;
    caught_label(x, PopupRole::next, PopupRole::nextcatcher, "\xE2\x96\xBC", {20.0, y, 16.0, 14.0},
                 k, 12.0);
    caught_label(x, PopupRole::previous, PopupRole::previouscatcher, "\xE2\x96\xB2",
                 {3.0, y, 16.0, 14.0}, k, 12.5);
    // The word here is a placeholder: colorpopup_refreshpalette replaces it with the current
    // palette's name and the menu mark.
    caught_label(x, PopupRole::palettelabel, PopupRole::palettecatcher, "menu",
                 {45.0, y, 118.0, 14.0}, k, 12.0);
}

// Joins two boxes by role through the patcher's connect message, whose arguments are source box,
// outlet, destination box and inlet, in that order. If either box is absent the cord is left out,
// so a missing class costs its own cords and nothing else.
void connect(t_colorpopup *x, PopupRole from, int32_t outlet, PopupRole to, int32_t inlet)
{
    t_object *a = colorpopup_role(x, from), *b = colorpopup_role(x, to);
    if (!a || !b) return;
    t_atom av[5];
    atom_setobj(&av[0], a);
    atom_setlong(&av[1], outlet);
    atom_setobj(&av[2], b);
    atom_setlong(&av[3], inlet);
    atom_setlong(&av[4], -1);  // a hidden cord
    t_atom result;
    object_method_typed(x->patcher, sym("connect"), 5, av, &result);
}

// Must run after swatch_rows, since connect finds the boxes by role and skips absent ones
// silently. A choice travels down from brightness to field to shades and on to the palette, and
// the palette feeds all three back. Palette with shades and palette with slider thus form loops,
// so a new cord or a box that repeats its input to an outlet can make a value circulate.
void hidden_cords(t_colorpopup *x)
{
    using R = PopupRole;
    connect(x, R::palette, 0, R::brightness, 0);
    connect(x, R::palette, 0, R::field, 0);
    connect(x, R::palette, 0, R::shades, 0);
    connect(x, R::palette, 1, R::slider, 0);
    connect(x, R::brightness, 0, R::field, 0);
    connect(x, R::field, 0, R::shades, 0);
    connect(x, R::shades, 1, R::palette, 0);
    connect(x, R::slider, 0, R::palette, 0);
}

// Sends one colour replacement to a picture box as eight floats, the source colour in atoms 0 to 3
// and its replacement in 4 to 7. For i = 1, source[1] goes to av[1] and target[1] to av[5]. A null
// box is accepted because panel_button calls this before checking that the box was made.
void remap_on(t_object *box, const double *source, const double *target)
{
    if (!box) return;
    t_atom av[8];
    for (int i = 0; i < 4; ++i) {
        atom_setfloat(&av[i], source[i]);
        atom_setfloat(&av[4 + i], target[i]);
    }
    object_method_typed(box, sym("remap_on"), 8, av, nullptr);
}

void panel_button(t_colorpopup *x)
{
    // With captions the button stands beside them at 16, whether or not there is a gradient row.
    // Without captions it belongs to the brightness strip and moves down with it: 14 + 26 = 40
    // under a gradient row.
    const double y = x->captionflag ? 16.0 : (x->gradientflag ? 40.0 : 14.0);
    t_object *box = newobject_strformat(x->patcher,
                                        "@zolclass svgcolor @patching_rect %.2f %.2f %.2f %.2f "
                                        "@filename rainbow.svg @draggable 0 @togglemode 1",
                                        7.0, y, 16.0, 16.0);
    static const double black[4] = {0.0, 0.0, 0.0, 1.0}, grey[4] = {0.5, 0.5, 0.5, 1.0};
    remap_on(box, black, grey);
    keep(x, PopupRole::panelbutton, box);
}

void caption_lines(t_colorpopup *x, const Layout &k)
{
    if (!x->captionflag) return;
    // The format carries no @text. The captions are set afterwards with colorpopup_setlabel, so
    // spaces, quotes or an @ in them are not read as box text.
    const char *format =
        "@zolclass comment @patching_rect %.2f %.2f %.2f %.2f @fontname %s @fontface 1 "
        "@fontsize 11 @textjustification 1";
    t_object *line = newobject_strformat(x->patcher, format, 35.0, 2.0, 165.0, 18.0,
                                         k.font.c_str());
    label(x, PopupRole::caption1, line);
    t_symbol *text = object_attr_getsym(x->target, sym("captiontext"));
    colorpopup_setlabel(x, PopupRole::caption1, text ? text->s_name : "");
    t_symbol *style = object_attr_getsym(x->target, sym("stylemapname"));
    // With no style name there is no second line, and the caption2 role stays null.
    if (!style || !style->s_name[0]) return;
    label(x, PopupRole::caption2,
          newobject_strformat(x->patcher, format, 35.0, 20.0, 165.0, 18.0, k.font.c_str()));
    t_symbol *attr = object_attr_getsym(x->target, sym("colorattrname"));
    std::string second = style->s_name;
    // An attribute bgcolor mapped to a style surface reads "bgcolor (surface)". When both are the
    // same symbol the name is shown once.
    if (attr && attr != style) second = std::string(attr->s_name) + " (" + style->s_name + ")";
    colorpopup_setlabel(x, PopupRole::caption2, second.c_str());
}

void gradient_row(t_colorpopup *x, const Layout &k)
{
    if (!x->gradientflag) return;
    t_object *p = x->patcher;
    // The row sits at 7, or below the caption lines at 7 + 39 = 46.
    const double y = x->captionflag ? 46.0 : 7.0;
    catcher(x, PopupRole::filltypecatcher, 3.0, y, 93.0, 20.0);
    label(x, PopupRole::filltypelabel,
          newobject_strformat(p,
                              "@zolclass comment @patching_rect %.2f %.2f %.2f %.2f @fontname %s "
                              "@fontface 1 @fontsize 11",
                              3.0, y, 93.0, 20.0, k.font.c_str()));
    const char *button =
        "@zolclass svgcolor @patching_rect %.2f %.2f %.2f %.2f @filename cp_rect_fill_frame.svg "
        "@draggable 0";
    // The two colour buttons use the same picture and are told apart by role and position.
    keep(x, PopupRole::first, newobject_strformat(p, button, 120.0, y, 16.0, 16.0));
    keep(x, PopupRole::second, newobject_strformat(p, button, 154.0, y, 16.0, 16.0));
    keep(x, PopupRole::geometry,
         newobject_strformat(p,
                             "@zolclass svgcolor @patching_rect %.2f %.2f %.2f %.2f @filename "
                             "pencil.svg @draggable 0",
                             178.0, y, 17.0, 17.0));
    const double top = x->captionflag ? 42.0 : 3.0;
    // Made hidden because it shares its space with the swatch rows: without captions it covers 29
    // to 227, while the swatches run from 30 to 248. The two angle and blend labels start at 229,
    // over the palette grid, and are hidden for the same reason.
    keep(x, PopupRole::gradient,
         newobject_strformat(p,
                             "@zolclass filldemo @patching_rect %.2f %.2f %.2f %.2f @hidden 1 "
                             "@editmode 1",
                             3.0, 26.0 + top, 198.0, 198.0));
    const char *small =
        "@zolclass comment @patching_rect %.2f %.2f %.2f %.2f @fontname %s @fontsize 11 @hidden 1";
    label(x, PopupRole::angle,
          newobject_strformat(p, small, 3.0, 226.0 + top, 98.0, 14.0, k.font.c_str()));
    label(x, PopupRole::blend,
          newobject_strformat(p, small, 98.0, 226.0 + top, 100.0, 14.0, k.font.c_str()));
}

}  // namespace colorpopup_build_local
}  // namespace

using namespace colorpopup_build_local;

// Fills the patcher once the popup's flags and target are set. The swatch and palette rows come
// first, then the cords that need them, then the optional rows. Without a patcher nothing is made.
void colorpopup_build(t_colorpopup *x) noexcept
{
    if (!x || !x->patcher) return;
    // String building can throw and this function is noexcept, so an escaping exception would end
    // the program. If one is caught, the boxes made so far stay and the rest remain null.
    try {
        Layout k;
        k.g = x->gradientflag ? 26.0 : 0.0;
        k.c = x->captionflag ? 39.0 : 0.0;
        t_symbol *font = fontname_default();
        // The fallback name contains a space, which is why the name must pass through mayquote
        // before it enters the box text.
        k.font = mayquote(font ? font->s_name : "Lato Regular");
        k.mark = colorpopup_menumark;
        swatch_rows(x, k);
        palette_row(x, k);
        hidden_cords(x);
        panel_button(x);
        caption_lines(x, k);
        gradient_row(x, k);
    } catch (...) {
    }
    using R = PopupRole;
    // Attaches the popup to the boxes whose changes it has to hear about. This stands outside the
    // try block so that boxes made before an exception are attached too. Click catchers are not in
    // the list, as they report through their listener attribute.
    for (R r : {R::brightness, R::field, R::shades, R::slider, R::palette, R::panelbutton,
                R::first, R::second, R::geometry, R::gradient})
        if (t_object *box = colorpopup_role(x, r)) object_attach_byptr_register(x, box, gensym("nobox"));
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The two buttons. "button" sends a bang when it is clicked or gets any message, and shows a
   circle lit while a click holds it. "textbutton" shows its "text" on a ground of "bgcolor" and
   sends a bang when it is clicked, lit in "selectioncolor" while held. Neither keeps a value;
   their attributes are saved with the box. Main thread. */
#include <algorithm>
#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "outside/boxes/uibox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_inout.h"

namespace {

// Two clickable boxes share one pattern here: an init call builds both classes, a constructor
// fills an instance, and mouse, message and paint handlers then work on it. The class pointers set
// by button_box_initclasses are what the constructors allocate from, so it has to run before
// either box is made. Mouse handlers don't draw: they change the lit flag and ask for a redraw,
// and the paint method later picks its colours from that flag. The two boxes differ in timing, as
// one sends its bang on the press and the other on the release.
constexpr int32_t button_new_flags = ZOL_JBOX_DRAWFIRSTIN | ZOL_JBOX_NODRAWBOX | ZOL_JBOX_HILITE;
constexpr int32_t button_class_flags = ZOL_JBOX_COLOR;
// The font attributes are added for this class because its paint method draws text through
// uibox_text; the plain button draws none.
constexpr int32_t textbutton_class_flags = ZOL_JBOX_COLOR | ZOL_JBOX_FONTATTR;

// The t_jbox has to stay the first member, since the same pointer is handed to the kernel as an
// object and to the box functions as a box. The attributes find the colours by offsetof, so the
// fields after it can move freely.
typedef struct button_box {
    t_jbox box;
    t_outlet *out;
    double bgcolor[4];     /* red, green, blue, alpha */
    double blinkcolor[4];  /* the lit circle */
    char lit;              /* 1 while a click holds it */
} t_button_box;

typedef struct textbutton_box {
    t_jbox box;
    t_outlet *out;
    t_symbol *text;            /* shown; the empty symbol when none */
    double bgcolor[4];
    double selectioncolor[4];  /* the ground while held */
    double textcolor[4];
    char lit;
} t_textbutton_box;

t_class *button_class = nullptr;
t_class *textbutton_class = nullptr;

const double ground[4] = {0.3, 0.3, 0.3, 1.0};
const double ring[4] = {0.8, 0.8, 0.8, 1.0};
const double blink[4] = {0.96, 0.82, 0.15, 1.0};
const double light_text[4] = {235.0 / 255.0, 234.0 / 255.0, 238.0 / 255.0, 1.0};

void *button_new(t_dictionary *d) noexcept
{
    auto *x = static_cast<t_button_box *>(object_alloc(button_class));
    if (!x) return nullptr;
    // A failed start gives the half-made object back and returns null, before an outlet or any
    // colour exists.
    if (uibox_start(&x->box, button_new_flags, d) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->out = outlet_new(x, nullptr);
    // Defaults go in before uibox_finish, which is handed the dictionary: written after it, they
    // would overwrite any colour it had set from there.
    std::copy(ground, ground + 4, x->bgcolor);
    std::copy(blink, blink + 4, x->blinkcolor);
    uibox_finish(&x->box, d);
    return x;
}

void button_free(t_button_box *x) noexcept
{
    jbox_free(&x->box);
}

// Whatever comes in, a bang goes out.
void button_bang(t_button_box *x) noexcept
{
    outlet_bang(x->out);
}

// The selector and atoms are dropped, so a list of ten items gives one bang, not ten.
void button_anything(t_button_box *x, t_symbol *, int32_t, t_atom *) noexcept
{
    outlet_bang(x->out);
}

void *button_mousedown(t_button_box *x, t_object *, t_pt, long) noexcept
{
    x->lit = 1;
    jbox_redraw(&x->box);
    // The bang comes last because whatever is connected runs inside this call; by then the flag is
    // set and the redraw asked for.
    outlet_bang(x->out);
    return nullptr;
}

void *button_mouseup(t_button_box *x, t_object *, t_pt, long) noexcept
{
    x->lit = 0;
    jbox_redraw(&x->box);
    return nullptr;
}

void *button_paint(t_button_box *x, t_object *view) noexcept
{
    double rect[4];
    t_jgraphics *g = jbox_paint_context(&x->box, view, rect);
    if (!g) return nullptr;
    const double w = rect[2], h = rect[3];
    uibox_fill(g, x->bgcolor, w, h);
    // The margin is 15% of the shorter side but at least 2, and the circle is centred in what is
    // left. A 40 by 20 box gives inset 3, size 14, left 13 and top 3. At 4 by 4 the size would
    // come to 0, so it is held at 1.
    const double inset = std::max(2.0, std::min(w, h) * 0.15);
    const double size = std::max(1.0, std::min(w, h) - 2.0 * inset);
    const double left = (w - size) / 2.0, top = (h - size) / 2.0;
    jgraphics_ellipse(g, left, top, size, size);
    if (x->lit) {
        jgraphics_set_source_rgba(g, x->blinkcolor[0], x->blinkcolor[1], x->blinkcolor[2],
                                  x->blinkcolor[3]);
        jgraphics_fill(g);
        // Filling uses up the path, so the ellipse is laid down again for the stroke below. The
        // ring is drawn after the fill so that its inner half isn't covered.
        jgraphics_ellipse(g, left, top, size, size);
    }
    jgraphics_set_source_rgba(g, ring[0], ring[1], ring[2], ring[3]);
    jgraphics_set_line_width(g, 1.5);
    jgraphics_stroke(g);
    return nullptr;
}

void *textbutton_new(t_dictionary *d) noexcept
{
    auto *x = static_cast<t_textbutton_box *>(object_alloc(textbutton_class));
    if (!x) return nullptr;
    if (uibox_start(&x->box, button_new_flags, d) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->out = outlet_new(x, nullptr);
    // This label stands until the "text" attribute is given another symbol.
    x->text = gensym("Button");
    std::copy(ground, ground + 4, x->bgcolor);
    std::copy(blink, blink + 4, x->selectioncolor);
    std::copy(light_text, light_text + 4, x->textcolor);
    uibox_finish(&x->box, d);
    return x;
}

void textbutton_free(t_textbutton_box *x) noexcept
{
    // The text needs no release here: symbols belong to the symbol table, not to the box.
    jbox_free(&x->box);
}

void textbutton_bang(t_textbutton_box *x) noexcept
{
    outlet_bang(x->out);
}

void *textbutton_mousedown(t_textbutton_box *x, t_object *, t_pt, long) noexcept
{
    x->lit = 1;
    jbox_redraw(&x->box);
    return nullptr;
}

// Sent on the release, as a button of a dialog is.
void *textbutton_mouseup(t_textbutton_box *x, t_object *, t_pt, long) noexcept
{
    // The flag is cleared before the bang goes out, so a repaint caused by a receiver already
    // shows the box unlit.
    x->lit = 0;
    jbox_redraw(&x->box);
    outlet_bang(x->out);
    return nullptr;
}

void *textbutton_paint(t_textbutton_box *x, t_object *view) noexcept
{
    double rect[4];
    t_jgraphics *g = jbox_paint_context(&x->box, view, rect);
    if (!g) return nullptr;
    const double w = rect[2], h = rect[3];
    uibox_fill(g, x->lit ? x->selectioncolor : x->bgcolor, w, h);
    uibox_frame(g, x->box.b_color, w, h);
    // A null symbol is drawn as empty text instead of being followed.
    const char *text = x->text ? x->text->s_name : "";
    // The text keeps 2 units clear on each side, so a box 100 wide leaves 96; below a width of 4
    // the result is held at 0 rather than going negative.
    uibox_text(&x->box, g, text, x->textcolor, 2.0, 0.0, std::max(0.0, w - 4.0), h, 1);
    return nullptr;
}

}  // namespace

void button_box_initclasses(void) noexcept
{
    if (button_class) return;
    t_class *c = uibox_class_new("button", as_method(button_new), as_method(button_free),
                                 sizeof(t_button_box), button_class_flags, 24.0, 24.0);
    if (!c) return;
    class_addmethod(c, as_method(button_bang), "bang", 0);
    class_addmethod(c, as_method(button_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(button_anything), "list", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(button_mousedown), "mousedown");
    class_addcodemethod(c, as_method(button_mouseup), "mouseup");
    class_addcodemethod(c, as_method(button_paint), "paint");
    uibox_addcolor(c, "bgcolor", "\"Background Color\"", offsetof(t_button_box, bgcolor));
    uibox_addcolor(c, "blinkcolor", "\"Blink Color\"", offsetof(t_button_box, blinkcolor));
    class_register(gensym("box"), c);
    // Stored after registration, this pointer also marks the work as done for the check at the
    // top.
    button_class = c;

    c = uibox_class_new("textbutton", as_method(textbutton_new), as_method(textbutton_free),
                        sizeof(t_textbutton_box), textbutton_class_flags, 100.0, 20.0);
    if (!c) return;
    class_addmethod(c, as_method(textbutton_bang), "bang", 0);
    class_addcodemethod(c, as_method(textbutton_mousedown), "mousedown");
    class_addcodemethod(c, as_method(textbutton_mouseup), "mouseup");
    class_addcodemethod(c, as_method(textbutton_paint), "paint");
    // With no accessor methods given, the attribute works straight on the field at this offset.
    class_addattr(c, attr_offset_new("text", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_textbutton_box, text)));
    class_attr_addattr_parse(c, "text", "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "text", "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "text", "label", gensym("symbol"), 0, "Text");
    uibox_addcolor(c, "bgcolor", "\"Background Color\"", offsetof(t_textbutton_box, bgcolor));
    uibox_addcolor(c, "selectioncolor", "\"Selection Color\"",
                   offsetof(t_textbutton_box, selectioncolor));
    // Its own, in place of the font attributes' one, which lives in a text field it lacks.
    uibox_addcolor(c, "textcolor", "\"Text Color\"", offsetof(t_textbutton_box, textcolor));
    class_register(gensym("box"), c);
    textbutton_class = c;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* How the signal number box looks and is edited: the background, the mode icon in a layer of
   its own (drawn again only when the mode or the focus changes), the number laid out in the
   hidden text field's margins, and the channel dots of the multichannel box. A click on the
   icon switches the mode, a click on a dot shows its channel, a drag in output mode moves the
   clicked digit, and digits typed in output mode open the box's text, whose number is taken
   when the edit ends. The rules themselves are in sigvalue_editing.h and sigvalue_text.h.
   Main thread. */
#include <algorithm>
#include <cstring>

#include "common/module_method.h"
#include "sigvalue/sigvalue_box.h"
#include "sigvalue/sigvalue_text.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"
#include "zol_jsvg.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"

/* The three icons, drawn scaled into 11 x 11: a wave for monitor mode, an arrow for output
   mode and a brighter arrow while the box has the keyboard focus. */
namespace {

const unsigned char monitor_svg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"11\" height=\"11\" viewBox=\"0 0 11 11\">"
    "<path d=\"M1 5.5 C2.5 0.5 4 0.5 5.5 5.5 C7 10.5 8.5 10.5 10 5.5\" fill=\"none\" "
    "stroke=\"#8be5eb\" stroke-width=\"2\" stroke-linecap=\"round\"/></svg>";

#define SIGVALUE_ARROW(colour)                                                                 \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"11\" height=\"11\" viewBox=\"0 0 11 11\">" \
    "<rect x=\"3.5\" y=\"0.5\" width=\"4\" height=\"4.5\" fill=\"" colour "\"/>"                 \
    "<path d=\"M0.5 5 L10.5 5 L5.5 10.5 Z\" fill=\"" colour "\"/></svg>"

const unsigned char output_svg[] = SIGVALUE_ARROW("#8be5eb");
const unsigned char focused_svg[] = SIGVALUE_ARROW("#c8eb40");
#undef SIGVALUE_ARROW

}  // namespace

// Read by jsvg_create_from_resource through the module's handle; lengths leave out the zero.
extern "C" ZOL_API const t_zol_resource zol_resource_table[] = {
    {"sigvalue_monitor.svg", monitor_svg, sizeof monitor_svg - 1},
    {"sigvalue_output.svg", output_svg, sizeof output_svg - 1},
    {"sigvalue_output_focused.svg", focused_svg, sizeof focused_svg - 1},
    {nullptr, nullptr, 0},
};

namespace {

enum { icon_monitor, icon_output, icon_focused, icon_count };
t_jsvg *icons[icon_count] = {};
void *icon_module = nullptr;  // the handle the icons are read through
bool icons_read = false;

constexpr double icon_size = 11;

t_symbol *layer_name()
{
    static t_symbol *const name = gensym("contentslayer");
    return name;
}

void icons_free(void *) noexcept
{
    for (t_jsvg *&icon : icons) {
        jsvg_destroy(icon);
        icon = nullptr;
    }
}

/* Read at the first paint rather than at module entry: a drawing is a toolkit component, which
   needs the toolkit running, and a module may load where it does not run (headless). */
void icons_read_once()
{
    static const char *const names[icon_count] = {
        "sigvalue_monitor.svg", "sigvalue_output.svg", "sigvalue_output_focused.svg"};
    if (icons_read) return;
    icons_read = true;
    for (int32_t i = 0; i < icon_count; ++i)
        icons[i] = jsvg_create_from_resource(icon_module, names[i]);
    quittask_install(module_method(icons_free), nullptr);
}

bool box_rect(t_sigvalue *x, t_object *view, t_rect *r)
{
    return view && jbox_get_rect_for_view(sigvalue_self(x), view, r) == ZOL_ERR_NONE;
}

void set_colour(t_jgraphics *g, const double *c, double alpha)
{
    jgraphics_set_source_rgba(g, c[0], c[1], c[2], alpha);
}

/* The shown value laid out in the text field's margins, shortened to what fits; null for a
   box of no size or a field without a font. The caller destroys it. */
t_jtextlayout *sigvalue_textlayout(t_sigvalue *x, t_object *view)
{
    t_rect r{};
    if (!box_rect(x, view, &r) || r.width == 0 || r.height == 0) return nullptr;
    t_object *field = jbox_get_textfield(sigvalue_self(x));
    auto *font = field ? static_cast<t_jfont *>(object_method(field, gensym("createfont")))
                       : nullptr;
    if (!font) return nullptr;
    t_jtextlayout *layout = jtextlayout_create();
    if (!layout) {
        jfont_destroy(font);
        return nullptr;
    }
    double m[4] = {};
    object_attr_getdouble_array(field, gensym("textmargins"), 4, m);
    const double w = r.width - m[0] - m[2], h = r.height - m[1] - m[3];
    const double value = sigvalue_shown_value(x);
    char text[sigvalue_text_size], shorter[sigvalue_text_size];
    sigvalue_tostring(value, x->decimals, text);
    jtextlayout_set(layout, text, font, m[0], m[1], w, h, 1, 1);
    if (sigvalue_shorten(text, value, jtextlayout_getnumchars(layout), x->decimals, shorter))
        jtextlayout_set(layout, shorter, font, m[0], m[1], w, h, 1, 3);
    jfont_destroy(font);
    return layout;
}

void draw_icon(t_sigvalue *x, t_object *view)
{
    t_jgraphics *layer = jbox_start_layer(sigvalue_self(x), view, layer_name(), 0, 0);
    if (!layer) return;
    icons_read_once();
    const bool monitor = x->modes.mode == sigvalue_mode_monitor;
    t_jsvg *icon = monitor ? icons[icon_monitor] : icons[x->focus ? icon_focused : icon_output];
    const t_rect square{monitor ? 4.0 : 3.0, 6.0, icon_size, icon_size};
    if (icon) jgraphics_draw_jsvg(layer, icon, square, 0, 1.0);
    jbox_end_layer(sigvalue_self(x), view, layer_name());
}

bool editing_in(t_sigvalue *x, t_object *view)
{
    t_object *field = jbox_get_textfield(sigvalue_self(x));
    return field && object_attr_getobj(field, gensym("editview")) == view;
}

void draw_dots(t_sigvalue *x, t_jgraphics *g, double w, double h)
{
    const sigvalue_dots dots = sigvalue_dots_fit(w, x->channels->count());
    for (int32_t i = 0; i < dots.count; ++i) {
        const double centre = sigvalue_dot_centre(w, dots, i);
        set_colour(g, x->color, i + 1 == x->displaychan ? x->color[3] : 0.3);
        jgraphics_ellipse(g, centre - 3, h - sigvalue_dot_strip, 6, 6);
        jgraphics_fill(g);
    }
}

// Styled colours come from the box's style until set on the box: asked, not read.
void styled_colours(t_sigvalue *x)
{
    t_object *o = sigvalue_self(x);
    object_attr_getdouble_array(o, gensym("bgcolor"), 4, x->bgcolor);
    object_attr_getdouble_array(o, gensym("textcolor"), 4, x->textcolor);
    if (x->multichannel) object_attr_getdouble_array(o, gensym("color"), 4, x->color);
}

void *sigvalue_paint(t_sigvalue *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r{};
    if (!g || !box_rect(x, view, &r)) return nullptr;
    styled_colours(x);
    set_colour(g, x->bgcolor, x->bgcolor[3]);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_fill(g);
    draw_icon(x, view);
    jbox_paint_layer(sigvalue_self(x), view, layer_name(), 0, 0);
    if (!editing_in(x, view)) {
        if (t_jtextlayout *layout = sigvalue_textlayout(x, view)) {
            jtextlayout_settextcolor(layout, x->textcolor);
            jtextlayout_draw(layout, g);
            jtextlayout_destroy(layout);
        }
    }
    if (x->multichannel) draw_dots(x, g, r.width, r.height);
    for (int32_t i = 0; i < x->channels->count(); ++i) {
        sigvalue_channel &c = x->channels->records()[i];
        sigvalue_store(c.painted_input, sigvalue_load(c.input));
    }
    return nullptr;
}

void field_colour(t_sigvalue *x, const double *c)
{
    if (t_object *field = jbox_get_textfield(sigvalue_self(x))) {
        t_jrgba colour{c[0], c[1], c[2], c[3]};
        textfield_set_textcolor(field, &colour);
    }
}

// The digit under the click: the laid-out characters and their right edges.
sigvalue_drag_start clicked_digit(t_sigvalue *x, t_object *view, double at)
{
    char text[sigvalue_text_size] = {};
    double rights[sigvalue_text_size] = {};
    int32_t count = 0;
    if (t_jtextlayout *layout = sigvalue_textlayout(x, view)) {
        const int32_t n = std::min<int32_t>(jtextlayout_getnumchars(layout),
                                            sigvalue_text_size - 1);
        for (; count < n; ++count) {
            int32_t ch = 0;
            t_rect box{};
            jtextlayout_getchar(layout, count, &ch);
            jtextlayout_getcharbox(layout, count, &box);
            text[count] = ch > 0 && ch < 128 ? static_cast<char>(ch) : '?';
            rights[count] = box.x + box.width;
        }
        jtextlayout_destroy(layout);
    }
    return sigvalue_drag_digit(text, rights, count, at);
}

void *sigvalue_mousedown(t_sigvalue *x, t_object *view, t_pt pt, long) noexcept
{
    t_object *box = sigvalue_self(x);
    // Kept for every press: the release restores it whether or not a drag began.
    x->saved_decimals = x->decimals;
    jbox_set_mousedragdelta(box, 0);
    if (x->flags & sigvalue_flag_locked) return nullptr;
    t_rect r{};
    const bool sized = box_rect(x, view, &r);
    if (x->multichannel && sized && pt.y > r.height - sigvalue_dot_strip) {
        if (int32_t hit = sigvalue_dot_hit(r.width, r.height, x->channels->count(), pt.x, pt.y)) {
            x->displaychan = hit;
            jbox_redraw(&x->ob.z_box);
        }
        return nullptr;
    }
    if (sigvalue_click_switches_mode(&x->modes, pt.x)) {
        sigvalue_icon_changed(x);
        return nullptr;
    }
    if (x->modes.mode != sigvalue_mode_output) return nullptr;
    jbox_set_mousedragdelta(box, 1);
    x->decimals = 9;  // the layout shows as many decimals as fit
    const sigvalue_drag_start start = clicked_digit(x, view, pt.x);
    x->drag_step = start.step;
    x->decimals = start.decimals;
    return nullptr;
}

void *sigvalue_mousedragdelta(t_sigvalue *x, t_object *, t_pt delta, long modifiers) noexcept
{
    if (x->flags & sigvalue_flag_locked || x->modes.mode != sigvalue_mode_output) return nullptr;
    if (!(x->flags & sigvalue_flag_dragging)) {
        field_colour(x, x->textcolor);
        x->flags |= sigvalue_flag_dragging;
    }
    sigvalue_channel *c = sigvalue_display_record(x);
    if (!c) return nullptr;
    const double v = sigvalue_drag_value(c->target, x->drag_step, delta.y, (modifiers & 2) != 0);
    sigvalue_setvalue(x, v, false);
    jbox_redraw(&x->ob.z_box);
    return nullptr;
}

void *sigvalue_mouseup(t_sigvalue *x, t_object *, t_pt, long) noexcept
{
    field_colour(x, x->bgcolor);
    x->flags &= ~sigvalue_flag_dragging;
    x->decimals = x->saved_decimals;
    jbox_redraw(&x->ob.z_box);
    return nullptr;
}

void *sigvalue_mousewheel(t_sigvalue *, t_object *, t_pt, long, double, double) noexcept
{
    return nullptr;
}

void focus(t_sigvalue *x, char on)
{
    x->focus = on;
    sigvalue_icon_changed(x);
}

void *sigvalue_focusgained(t_sigvalue *x, t_object *) noexcept
{
    focus(x, 1);
    return nullptr;
}

void *sigvalue_focuslost(t_sigvalue *x, t_object *) noexcept
{
    focus(x, 0);
    return nullptr;
}

void *sigvalue_keyfilter_method(t_sigvalue *x, t_object *view, t_atom_long *key, t_atom_long *,
                                t_atom_long *character) noexcept
{
    const t_atom_long k = key ? *key : 0;
    const auto ch = static_cast<int32_t>(character ? *character : 0);
    switch (sigvalue_keyfilter(k, ch)) {
    case sigvalue_key_action::let_through:
        return reinterpret_cast<void *>(1);
    case sigvalue_key_action::end_edit:
        object_method(view, gensym("endeditbox"));
        return nullptr;
    case sigvalue_key_action::restore: {
        char text[sigvalue_text_size];
        sigvalue_tostring(sigvalue_shown_value(x), x->decimals, text);
        if (t_object *field = jbox_get_textfield(sigvalue_self(x)))
            object_method(field, gensym("settext"), text);
        object_method(view, gensym("endeditbox"));
        jbox_redraw(&x->ob.z_box);
        return nullptr;
    }
    case sigvalue_key_action::swallow:
        break;
    }
    return nullptr;
}

void *sigvalue_key(t_sigvalue *x, t_object *view, t_atom_long key, t_atom_long modifiers,
                   t_atom_long character) noexcept
{
    const auto ch = static_cast<int32_t>(character);
    if (!sigvalue_key_starts_edit(x->flags, x->modes.mode, ch)) return nullptr;
    if (!sigvalue_keyfilter_method(x, view, &key, &modifiers, &character)) return nullptr;
    // The edit begins with the key alone, not after the hidden text the field holds.
    if (t_object *field = jbox_get_textfield(sigvalue_self(x)))
        object_method(field, gensym("settext"), "");
    const char text[2] = {static_cast<char>(ch), '\0'};
    object_method(view, gensym("insertboxtext"), sigvalue_self(x), text);
    jbox_redraw(&x->ob.z_box);
    return reinterpret_cast<void *>(1);
}

}  // namespace

void sigvalue_icons_load(void *module)
{
    icon_module = module;
}

// The field holds no text of its own: it is hidden and only opens while a number is typed.
void sigvalue_textfield_setup(t_sigvalue *x)
{
    t_object *field = jbox_get_textfield(sigvalue_self(x));
    if (!field) return;
    textfield_set_noactivate(field, 1);
    textfield_set_editonclick(field, 0);
    textfield_set_textmargins(field, 18.8, 4, 4, x->multichannel ? 16 : 4);
    field_colour(x, x->bgcolor);
    textfield_set_wordwrap(field, 0);
    textfield_set_useellipsis(field, 0);
    textfield_set_wantsreturn(field, 0);
    textfield_set_wantstab(field, 0);
    textfield_set_autoscroll(field, 1);
    object_attr_setchar(field, gensym("dontsave"), 1);
    object_method(field, gensym("settext"), "0");
    object_attr_setchar(field, gensym("visible"), 0);
}

void sigvalue_display_initclass(t_class *c)
{
    class_addmethod(c, module_method(sigvalue_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(sigvalue_mousedown), "mousedown", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(sigvalue_mousedragdelta), "mousedragdelta", ZOL_ARG_CANT,
                    0);
    class_addmethod(c, module_method(sigvalue_mouseup), "mouseup", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(sigvalue_mousewheel), "mousewheel", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(sigvalue_focusgained), "focusgained", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(sigvalue_focuslost), "focuslost", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(sigvalue_key), "key", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(sigvalue_keyfilter_method), "keyfilter", ZOL_ARG_CANT, 0);
}

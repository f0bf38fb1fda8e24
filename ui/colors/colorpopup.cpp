// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour popup object: its life, its window, and what it does on its boxes' and target's
   notifications. The updating guard stands around every write the popup makes to the target
   or to the swatch boxes, so a notification its own write causes is not taken as the user's.
   A popup whose window goes frees itself on the next queue pass, never inside the view's own
   notification. Main thread. */
#include "ui/colors/colorpopup.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/context/jfill.h"
#include "graphics/popups/jpopupholder.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/colors/colorpalettes.h"
#include "ui/colors/colorpopup_geometry.h"
#include "ui/colors/colorpopup_record.h"
#include "ui/styles/swatchboxes.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jcolor.h"
#include "zol_jgraphics.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {
namespace colorpopup_local {

// Null until colorpopup_initclass has run, and until then as_popup turns every object down.
t_class *popup_class = nullptr;
// The popup now on screen, at most one. popup_show frees the one before it, and popup_free clears
// this if it still names the popup being freed.
t_colorpopup *open_popup = nullptr;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Guards the public calls that take a plain object: anything that is not a popup becomes null, and
// the caller then answers null or 0.
t_colorpopup *as_popup(t_object *x)
{
    return x && popup_class && object_class(x) == popup_class ? reinterpret_cast<t_colorpopup *>(x)
                                                              : nullptr;
}

void theme(const char *name, double *rgba)
{
    // Opaque mid grey is in place first, so rgba holds a usable colour even if the lookup writes
    // nothing.
    rgba[0] = rgba[1] = rgba[2] = 0.5;
    rgba[3] = 1.0;
    jcolor_getcolor(sym(name), rgba, nullptr);
}

void read_rgba(t_object *target, const char *name, double *rgba)
{
    // Opaque black stands when there is no target to ask.
    rgba[0] = rgba[1] = rgba[2] = 0.0;
    rgba[3] = 1.0;
    if (target) object_attr_getdouble_array(target, sym(name), 4, rgba);
}

void read_target(t_colorpopup *x)
{
    // Kept as 0 or 1 whatever nonzero value the target reports. A target without the attribute
    // counts as a plain fill.
    x->filltype = 0;
    if (x->target && object_attr_get(x->target, sym("filltype")))
        x->filltype = object_attr_getlong(x->target, sym("filltype")) ? 1 : 0;
    read_rgba(x->target, "color", x->colour);
    // The two gradient ends are read only for a popup made with the gradient flag, so that flag
    // must be set before this is called.
    if (x->gradientflag) {
        read_rgba(x->target, "color1", x->first);
        read_rgba(x->target, "color2", x->second);
    }
}

// The value label and the slider from an opacity in percent.
void show_opacity(t_colorpopup *x, t_atom_long percent)
{
    if (t_object *slider = colorpopup_role(x, PopupRole::slider)) {
        t_atom a;
        atom_setlong(&a, percent);
        object_method_typed(slider, sym("set"), 1, &a, nullptr);
    }
    char text[64];
    safe_format(text, sizeof text, "%ld%%", static_cast<long>(percent));
    colorpopup_setlabel(x, PopupRole::opacityvalue, text);
}

// Alpha to whole percent, cut and not rounded: 0.5 shows 50%, and 0.999 gives 99.9 and shows 99%.
void opacity_from_colour(t_colorpopup *x, const double *rgba)
{
    const double percent = rgba[3] * 100.0;
    // Turning infinity or a NaN into an integer is undefined, so such an alpha shows as 0%.
    show_opacity(x, std::isfinite(percent) ? t_atom_long(percent) : 0);
}

// Follows the slider with the label only. The slider is not set again, which it would be through
// show_opacity.
void opacity_from_slider(t_colorpopup *x)
{
    t_object *slider = colorpopup_role(x, PopupRole::slider);
    if (!slider) return;
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_method(slider, sym("getvalueof"), &ac, &av);
    const t_atom_long value = ac > 0 && av ? atom_getlong(av) : 0;
    // The slider's answer comes in an array that is the caller's to free.
    if (av) sysmem_freeptr(av);
    char text[64];
    safe_format(text, sizeof text, "%ld%%", static_cast<long>(value));
    colorpopup_setlabel(x, PopupRole::opacityvalue, text);
}

// A colorinfo message has eleven atoms, the size of the array colorinfo_make fills in to_swatches
// and the count colorinfo_result is given when one comes back.
void send_info(t_object *box, const t_atom *info)
{
    if (box) object_method_typed(box, sym("colorinfo"), 11, const_cast<t_atom *>(info), nullptr);
}

// The colour to the swatch boxes, unless the gradient's geometry is edited.
void to_swatches(t_colorpopup *x, const double *rgba)
{
    if (x->edittarget == 2) return;
    // The old value is put back at the end instead of 0, so a call made inside another guarded
    // write does not end the outer guard early.
    const char was = x->updating;
    x->updating = 1;
    t_object *shades = colorpopup_role(x, PopupRole::shades);
    // The shade row decides which transform goes with the colour, and all the swatches get the
    // same one. With no shade row it is "mix with black".
    t_symbol *transform = shades ? object_attr_getsym(shades, sym("transform")) : nullptr;
    t_atom info[11];
    colorinfo_make(info, rgba, transform ? transform : sym("mix with black"), 0, 0.0);
    send_info(colorpopup_role(x, PopupRole::brightness), info);
    send_info(colorpopup_role(x, PopupRole::field), info);
    send_info(shades, info);
    opacity_from_colour(x, rgba);
    if (t_object *grid = colorpopup_role(x, PopupRole::palette)) {
        t_atom a;
        // The palette grid takes the opacity as a percentage, so an alpha of 0.25 is sent as 25.
        // It gets this before the colour itself.
        atom_setfloat(&a, rgba[3] * 100.0);
        object_method_typed(grid, sym("float"), 1, &a, nullptr);
        send_info(grid, info);
    }
    x->updating = was;
}

// Writes one colour attribute and then tells the target its colour changed. A "colorchanged" the
// target sends back meanwhile finds the guard up in from_target and causes no reload.
void write_target(t_colorpopup *x, const char *name, const double *rgba)
{
    if (!x->target) return;
    const char was = x->updating;
    x->updating = 1;
    object_attr_setdouble_array(x->target, sym(name), 4, const_cast<double *>(rgba));
    object_method(x->target, sym("updatecolor"), const_cast<double *>(rgba));
    x->updating = was;
}

// Tints a button by replacing two colours in its picture: black becomes black_to and white becomes
// white_to.
void recolour(t_object *button, const double *black_to, const double *white_to)
{
    if (!button) return;
    // The earlier replacements go first, so each call starts from the plain picture and does not
    // add to the last one.
    object_method_typed(button, sym("clear"), 0, nullptr, nullptr);
    static const double black[4] = {0.0, 0.0, 0.0, 1.0}, white[4] = {1.0, 1.0, 1.0, 1.0};
    for (int pair = 0; pair < 2; ++pair) {
        const double *from = pair ? white : black;
        const double *to = pair ? white_to : black_to;
        // Four atoms for the colour to look for, then four for the one to put in its place. The
        // first pass handles black, the second white.
        t_atom av[8];
        for (int i = 0; i < 4; ++i) {
            atom_setfloat(&av[i], from[i]);
            atom_setfloat(&av[4 + i], to[i]);
        }
        object_method_typed(button, sym("remap_off"), 8, av, nullptr);
    }
}

void set_hidden(t_object *box, bool hidden)
{
    if (box) object_attr_setlong(box, sym("hidden"), hidden ? 1 : 0);
}

// Redraws the fill type label and the three buttons of the gradient. edittarget says which button
// is lit: 0 the first colour, 1 the second, 2 the geometry.
void fill_type_row(t_colorpopup *x)
{
    char text[256];
    safe_format(text, sizeof text, "%s %s", str_tr(x->filltype ? "Gradient" : "Color Fill"),
                colorpopup_menumark + 1);
    colorpopup_setlabel(x, PopupRole::filltypelabel, text);
    const bool gradient = x->filltype != 0;
    for (PopupRole r : {PopupRole::first, PopupRole::second, PopupRole::geometry})
        set_hidden(colorpopup_role(x, r), !gradient);
    if (!gradient) return;
    double selected[4], plain[4], ground[4];
    theme("toolbar_active_unique", selected);
    theme("toolbar_enabled_off", plain);
    theme("formatpalette_background", ground);
    // On the two colour buttons black shows the colour itself and white shows whether the button
    // is lit. The geometry button has no colour to show, so there black shows the lit state and
    // white takes the background.
    recolour(colorpopup_role(x, PopupRole::first), x->first, x->edittarget == 0 ? selected : plain);
    recolour(colorpopup_role(x, PopupRole::second), x->second,
             x->edittarget == 1 ? selected : plain);
    recolour(colorpopup_role(x, PopupRole::geometry), x->edittarget == 2 ? selected : plain,
             ground);
}

// The numbers are read back from the editor, so it must hold the current gradient first. The
// proportion is a fraction: 0.5 shows as 50.0%.
void gradient_labels(t_colorpopup *x)
{
    t_object *editor = colorpopup_role(x, PopupRole::gradient);
    if (!editor) return;
    char text[256];
    strnformat_tr(text, sizeof text, "Angle: %.1f%s",
                  object_attr_getfloat(editor, sym("angle")), "\xC2\xB0");
    colorpopup_setlabel(x, PopupRole::angle, text);
    strnformat_tr(text, sizeof text, "Blend Point: %.1f%%",
                  object_attr_getfloat(editor, sym("proportion")) * 100.0);
    colorpopup_setlabel(x, PopupRole::blend, text);
}

// Shows the gradient editor and its two labels only while a gradient's geometry is edited, and
// then loads the target's fill into the editor.
void gradient_editor(t_colorpopup *x)
{
    const bool shown = x->filltype != 0 && x->edittarget == 2;
    for (PopupRole r : {PopupRole::gradient, PopupRole::angle, PopupRole::blend})
        set_hidden(colorpopup_role(x, r), !shown);
    t_object *editor = colorpopup_role(x, PopupRole::gradient);
    if (!shown || !editor || !x->target) return;
    // The fill travels from the target's "get" into a struct, from there into a dictionary, and
    // the dictionary goes to the editor as the single atom of its bgcolor attribute.
    t_jfill fill{};
    object_method(x->target, sym("get"), &fill);
    t_dictionary *d = dictionary_new();
    if (!d) return;
    object_fill_todictionary(&fill, d);
    t_atom a;
    atom_setobj(&a, d);
    object_attr_setvalueof(editor, sym("bgcolor"), 1, &a);
    // The dictionary was made here and is freed here once the attribute has been set.
    object_free(d);
    gradient_labels(x);
}

// A label shown again is drawn over what was made after it: its catcher goes back on top.
void catchers_to_front(t_colorpopup *x)
{
    using R = PopupRole;
    for (R r : {R::transformcatcher, R::textcatcher, R::nextcatcher, R::previouscatcher,
                R::palettecatcher, R::filltypecatcher})
        if (t_object *catcher = colorpopup_role(x, r)) object_method(catcher, sym("bringtofront"));
}

// Hides or shows all rows that deal with a single colour. While a gradient's geometry is edited
// they make way for the editor.
void rows(t_colorpopup *x)
{
    const bool hidden = x->gradientflag && x->filltype != 0 && x->edittarget == 2;
    using R = PopupRole;
    for (R r : {R::brightness, R::field, R::transformlabel, R::transformcatcher, R::shades,
                R::textlabel, R::textcatcher, R::slider, R::opacityvalue, R::opacitycaption,
                R::palette, R::palettelabel, R::next, R::previous})
        set_hidden(colorpopup_role(x, r), hidden);
    catchers_to_front(x);
    double rgba[4];
    // The rows may have been hidden until now, so the swatches are brought up to the colour being
    // edited. With the geometry as edit target to_swatches returns without doing anything.
    colorpopup_current_of(x, rgba);
    to_swatches(x, rgba);
}

// Takes the target's state afresh after a change the popup did not make. The target is read first
// because the fill row and the editor are both drawn from what read_target stores.
void reload(t_colorpopup *x)
{
    read_target(x);
    if (x->gradientflag) {
        fill_type_row(x);
        gradient_editor(x);
    }
    double rgba[4];
    read_rgba(x->target, "color", rgba);
    to_swatches(x, rgba);
}

// The way back from the editor: its fill is set on the target, which is then told the current
// colour, and the labels follow.
void gradient_changed(t_colorpopup *x)
{
    t_object *editor = colorpopup_role(x, PopupRole::gradient);
    if (!editor || !x->target) return;
    // Setting the fill can make the target announce "colorchanged". Without this flag from_target
    // would reload and write the fill back into the editor the user is still working in.
    x->fillguard = 1;
    t_jfill fill{};
    object_attr_getjfill(editor, sym("bgcolor"), &fill);
    object_method(x->target, sym("set"), &fill, reinterpret_cast<void *>(1),
                  reinterpret_cast<void *>(0));
    double rgba[4];
    colorpopup_current_of(x, rgba);
    object_method(x->target, sym("updatecolor"), rgba);
    gradient_labels(x);
    x->fillguard = 0;
}

void choose_edit_target(t_colorpopup *x, uint8_t which)
{
    // Set before the redraw, which reads it to light the right button and to choose which rows
    // show.
    x->edittarget = which;
    colorpopup_edittargetchanged(x);
    // The geometry is not a colour, so the target's picker has nothing to be given.
    if (which == 2) return;
    object_method(x->target, sym("picker"), reinterpret_cast<void *>(0),
                  which == 0 ? x->first : x->second);
}

// Copies what the grid now holds in one slot to the stored palettes. Whether anything was stored
// is remembered until popup_free, which passes it to colorpalettes_saveuser.
void store_slot(t_colorpopup *x, t_atom_long slot)
{
    t_object *grid = colorpopup_role(x, PopupRole::palette);
    if (!grid) return;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    object_method(grid, sym("getcolorinfo"), reinterpret_cast<void *>(slot), &count, &atoms);
    if (colorpalettes_storecolorinfo(int32_t(slot), count, atoms)) x->palettechanged = 1;
    if (atoms) sysmem_freeptr(atoms);
}

void from_grid(t_colorpopup *x, void *data)
{
    // With the guard up, the message is the grid's answer to a colour sent by to_swatches and not
    // a choice by the user.
    if (x->updating || !data) return;
    double rgba[4];
    // The last argument is 0, so the choice reaches the target and the opacity display while the
    // swatches stay as they are.
    if (colorinfo_result(11, static_cast<t_atom *>(data), rgba)) colorpopup_apply(x, rgba, 0);
}

// An "attr_modified" message carries the attribute object, which is asked for its name. Null gives
// null, which matches none of the names compared.
t_symbol *attribute_name(void *attribute)
{
    return attribute ? static_cast<t_symbol *>(object_method(attribute, sym("getname")))
                     : nullptr;
}

void free_later(t_colorpopup *x, t_symbol *, int16_t, t_atom *) noexcept
{
    object_free(x);
}

void from_target(t_colorpopup *x, t_symbol *msg, void *data)
{
    if (msg == sym("colorchanged")) {
        // Either guard means the target is only reporting a write made by the popup itself, so
        // there is nothing new to read.
        if (!x->updating && !x->fillguard) reload(x);
        return;
    }
    if (msg != sym("attr_modified")) return;
    t_symbol *name = attribute_name(data);
    // A colour arriving through the target's pickercolor is applied like a choice in the popup.
    // The 1 makes the swatches follow, as the colour did not come from them.
    if (name == sym("pickercolor")) {
        double rgba[4];
        read_rgba(x->target, "pickercolor", rgba);
        colorpopup_apply(x, rgba, 1);
    } else if (name == sym("color")) {
        double rgba[4];
        // Only the opacity display is refreshed here, from the colour being edited, which for a
        // gradient's end is the popup's own copy and not "color".
        colorpopup_current_of(x, rgba);
        opacity_from_colour(x, rgba);
    }
}

void *popup_notify(t_colorpopup *x, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    // Once the popup is on its way out, whether queued or already being freed, nothing it hears
    // has any effect.
    if (x->leaving) return nullptr;
    using R = PopupRole;
    if (sender && sender == x->view) {
        if (msg == sym("attr_modified") && attribute_name(data) == sym("visible") &&
            !object_attr_getlong(x->view, sym("visible"))) {
            // Set before queueing. popup_clickinscreen tests the same flag, so a click and a
            // vanishing window together still queue only one free.
            x->leaving = 1;
            defer_low(x, as_method(free_later), nullptr, 0, nullptr);
        }
        return nullptr;
    }
    if (sender && sender == x->target) {
        from_target(x, msg, data);
        return nullptr;
    }
    // The start and end of a drag are passed on to the target as a transaction, so the many small
    // changes between them can count as one.
    if (msg == sym("drag_start") || msg == sym("slider_mousedown")) {
        object_method(x->target, sym("colornotify"), sym("colorwell_begintransaction"));
    } else if (msg == sym("drag_end") || msg == sym("slider_mouseup")) {
        object_method(x->target, sym("colornotify"), sym("colorwell_endtransaction"));
    } else if (msg == sym("fill_dictionary_changed") && sender == colorpopup_role(x, R::gradient)) {
        gradient_changed(x);
    } else if (msg == sym("modified") && sender == colorpopup_role(x, R::slider)) {
        opacity_from_slider(x);
    } else if (msg == sym("mouseup")) {
        // The panel button sends the picker message with 1, where the other calls in this file
        // send 0 and only hand over the colour.
        if (sender == colorpopup_role(x, R::panelbutton)) {
            double rgba[4];
            colorpopup_current_of(x, rgba);
            object_method(x->target, sym("picker"), reinterpret_cast<void *>(1), rgba);
        } else if (sender == colorpopup_role(x, R::first)) {
            choose_edit_target(x, 0);
        } else if (sender == colorpopup_role(x, R::second)) {
            choose_edit_target(x, 1);
        } else if (sender == colorpopup_role(x, R::geometry)) {
            choose_edit_target(x, 2);
        }
    } else if (sender == colorpopup_role(x, R::palette)) {
        if (msg == sym("colorchosen") || msg == sym("coloredited")) from_grid(x, data);
        // For this message data is the slot number itself and not a pointer to atoms as in the two
        // above, so it must not be read as one.
        if (msg == sym("colorstored")) store_slot(x, reinterpret_cast<t_atom_long>(data));
    } else if (sender == colorpopup_role(x, R::shades) && msg == sym("coloredited")) {
        double rgba[4];
        // to_swatches sends the colour to the shade row too. Without the guard, an answer from the
        // row would start the same round again.
        if (!x->updating && data && colorinfo_result(11, static_cast<t_atom *>(data), rgba))
            to_swatches(x, rgba);
    }
    return nullptr;
}

void *popup_clickdown(t_colorpopup *x, t_object *catcher, t_object *, double, double,
                      long) noexcept
{
    using R = PopupRole;
    const char *menu = nullptr;
    R role = R::count;
    // Finds the menu belonging to the catcher that was pressed. A null catcher is ruled out first,
    // since it would equal the role of a box that was not made.
    for (auto [r, name] : {std::pair{R::transformcatcher, "transform"},
                           std::pair{R::filltypecatcher, "filltype"},
                           std::pair{R::palettecatcher, "palette"},
                           std::pair{R::textcatcher, "text"}})
        if (catcher && catcher == colorpopup_role(x, r)) {
            menu = name;
            role = r;
        }
    if (!menu) return nullptr;
    const int32_t id = colorpopup_showmenu(x, menu, role);
    // An id of 0 means nothing was chosen, and no choice is carried out.
    if (id) colorpopup_choose(&x->ob, menu, id);
    return nullptr;
}

void *popup_clickup(t_colorpopup *x, t_object *catcher, t_object *, double, double, long) noexcept
{
    // A missing box also has a null role, so a null catcher would otherwise match it and step the
    // palette.
    if (!catcher) return nullptr;
    if (catcher == colorpopup_role(x, PopupRole::nextcatcher)) colorpopup_step(&x->ob, 1);
    if (catcher == colorpopup_role(x, PopupRole::previouscatcher)) colorpopup_step(&x->ob, -1);
    return nullptr;
}

t_object *make_patcher(const t_rect &r)
{
    double ground[4];
    theme("formatpalette_background", ground);
    t_symbol *title = symbol_tr(sym("Palette"));
    // The translated title may have several words. Quoted, it stays one value of @title in the
    // attribute text below.
    const std::string quoted = mayquote(title ? title->s_name : "Palette");
    t_dictionary *d = dictionary_strformat(
        "@defrect %.6f %.6f %.6f %.6f @title %s @bgcolor %.6f %.6f %.6f %.6f @presentation 0 "
        "@toolbarvisible 0 @noedit 1",
        r.x, r.y, r.width, r.height, quoted.c_str(), ground[0], ground[1], ground[2], ground[3]);
    if (!d) return nullptr;
    t_atom a;
    atom_setobj(&a, d);
    auto *patcher =
        static_cast<t_object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &a));
    // The dictionary belongs to this function and goes whether or not a patcher came of it.
    object_free(d);
    if (!patcher) return nullptr;
    // Locked and without scroll bars, so the boxes act as controls and the contents stay in place.
    object_attr_setlong(patcher, sym("locked"), 1);
    object_attr_setlong(patcher, sym("enablehscroll"), 0);
    object_attr_setlong(patcher, sym("enablevscroll"), 0);
    return patcher;
}

t_object *make_view(t_colorpopup *x)
{
    t_dictionary *options = dictionary_strformat(
        "@autodismiss 0 @followownerview 1 @borderthickness 0. @bordercolor 0.85 0.85 0.85 0.0 "
        "@animationtime 0 @animationgrowpos 1 @bordercornersize 0. @candragbackground 0 ");
    if (!options) return nullptr;
    if (x->ownerview) dictionary_appendobject(options, sym("ownerview"), x->ownerview);
    // The view is made from three atoms: the patcher it shows, the name of the window class to
    // use, and the options.
    t_atom av[3];
    atom_setobj(&av[0], x->patcher);
    atom_setsym(&av[1], sym("jpopupholder"));
    atom_setobj(&av[2], options);
    auto *view =
        static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), 3, av));
    // Freeing the options would otherwise free the owner view along with them. The entry is taken
    // out first, and this must stay ahead of the object_free.
    if (x->ownerview) dictionary_chuckentry(options, sym("ownerview"));  // not the options'
    object_free(options);
    if (view) object_attr_setobj(view, sym("owner"), x);
    return view;
}

void *popup_show(t_colorpopup *x, t_object *, t_object *ownerview, t_rect *source) noexcept
{
    // A popup shows once. With a patcher already there a further call does nothing, and
    // popup_updateviewrect is the way to move it.
    if (!source || x->patcher) return nullptr;
    // The other popup is freed at once, and its popup_free resets open_popup before this one takes
    // the place.
    if (open_popup && open_popup != x) object_free(open_popup);
    x->ownerview = ownerview;
    const int32_t flags = (x->captionflag ? colorpopup_flag_caption : 0) |
                          (x->gradientflag ? colorpopup_flag_gradient : 0);
    const t_rect r = colorpopup_windowrect(*source, x->offset, flags, colorpopup_userarea(*source));
    x->patcher = make_patcher(r);
    if (!x->patcher) return nullptr;
    x->view = make_view(x);
    if (x->view) object_attr_set_rect(x->view, gensym("rect"), const_cast<t_rect *>(&r));
    // The boxes are made, the palette is filled and the rows are set while the view is not yet
    // visible, so it first appears complete.
    colorpopup_build(x);
    colorpopup_refreshpalette(x);
    colorpopup_edittargetchanged(x);
    if (x->view) {
        // Attached before the view is shown. The change to visible that follows is heard by
        // popup_notify but ignored there, since only a view turned invisible ends the popup.
        object_attach_byptr_register(x, x->view, sym("nobox"));
        object_attr_setlong(x->view, sym("visible"), 1);
    }
    double rgba[4];
    colorpopup_current_of(x, rgba);
    object_method(x->target, sym("picker"), reinterpret_cast<void *>(0), rgba);
    open_popup = x;
    return nullptr;
}

// Works out the rectangle for a new source with the same offset and flags as popup_show and moves
// the view. The patcher and its boxes are left alone.
void *popup_updateviewrect(t_colorpopup *x, t_rect *source) noexcept
{
    if (!source || !x->view) return nullptr;
    const int32_t flags = (x->captionflag ? colorpopup_flag_caption : 0) |
                          (x->gradientflag ? colorpopup_flag_gradient : 0);
    t_rect r = colorpopup_windowrect(*source, x->offset, flags, colorpopup_userarea(*source));
    object_attr_set_rect(x->view, sym("rect"), &r);
    return nullptr;
}

void *popup_clickinscreen(t_colorpopup *x) noexcept
{
    if (!x->leaving) {
        // The same one-time flag and queued free as for a view that goes invisible, so this
        // handler returns before the popup is freed.
        x->leaving = 1;
        defer_low(x, as_method(free_later), nullptr, 0, nullptr);
    }
    return nullptr;
}

void *popup_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The arguments are the target object, the offset from the source and the flags, in that
    // order. Fewer than three, or a first one that is no object, makes no popup.
    if (ac < 3 || !av || atom_gettype(&av[0]) != atomtype_obj) return nullptr;
    auto *target = static_cast<t_object *>(atom_getobj(&av[0]));
    if (!target) return nullptr;
    auto *x = static_cast<t_colorpopup *>(object_alloc(popup_class));
    if (!x) return nullptr;
    const t_atom_long flags = atom_getlong(&av[2]);
    x->target = target;
    x->offset = int32_t(atom_getlong(&av[1]));
    x->captionflag = (flags & colorpopup_flag_caption) ? 1 : 0;
    x->gradientflag = (flags & colorpopup_flag_gradient) ? 1 : 0;
    // Needs the target and the gradient flag set above. Without the flag the two gradient ends
    // would not be read.
    read_target(x);
    // The two attach each other: the target hears the popup's "popuphiding", and the popup hears
    // the target's changes of colour and attributes.
    object_attach_byptr_register(target, x, sym("nobox"));
    object_attach_byptr_register(x, target, sym("nobox"));
    t_symbol *label = colorpalettes_currentlabel();
    // With no named palette current, palette 0 becomes the current one, so the popup has one to
    // show.
    if (!label || !label->s_name[0]) colorpalettes_setcurrent(0);
    return x;
}

void popup_free(t_colorpopup *x) noexcept
{
    // Raised first, so that anything the steps below send back to popup_notify is ignored.
    x->leaving = 1;
    colorpalettes_saveuser(x->palettechanged);
    if (x->target) {
        // The target is told while the popup is still whole, before any pointer is cleared.
        object_notify(x, sym("popuphiding"), nullptr);
        object_detach_byptr(x, x->target);
    }
    if (x->view) object_detach_byptr(x, x->view);
    // Kept in a local while the popup's own pointers are cleared, and freed only then. Code
    // reached during the free finds null for the patcher, the view and every box instead of
    // objects on their way out.
    t_object *patcher = x->patcher;
    x->patcher = nullptr;
    x->view = nullptr;
    for (t_object *&box : x->boxes) box = nullptr;
    if (patcher) object_free(patcher);
    x->ownerview = nullptr;
    if (open_popup == x) open_popup = nullptr;
}

}  // namespace colorpopup_local
}  // namespace

using namespace colorpopup_local;

t_object *colorpopup_role(t_colorpopup *x, PopupRole role) noexcept
{
    // PopupRole::count is the number of roles and not one of them, so it would index one past the
    // end of the boxes.
    if (!x || role == PopupRole::count) return nullptr;
    return x->boxes[int32_t(role)];
}

void colorpopup_setlabel(t_colorpopup *x, PopupRole role, const char *text) noexcept
{
    t_object *box = colorpopup_role(x, role);
    if (!box) {
        object_warn(&x->ob, "method %s called on invalid object", "set");
        return;
    }
    // The text as the atoms a person would type, so the comment shows it without quotes.
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (atom_setparse(&ac, &av, text ? text : "") != ZOL_ERR_NONE) return;
    object_method_typed(box, gensym("set"), ac, av, nullptr);
    // atom_setparse made the array, so it is freed here after the box has had its message.
    sysmem_freeptr(av);
}

void colorpopup_updatetransformlabel(t_colorpopup *x) noexcept
{
    t_object *shades = colorpopup_role(x, PopupRole::shades);
    t_symbol *name = shades ? object_attr_getsym(shades, gensym("transform")) : nullptr;
    char text[512];
    safe_format(text, sizeof text, "%s %s", name ? name->s_name : "", colorpopup_menumark + 1);
    colorpopup_setlabel(x, PopupRole::transformlabel, text);
}

// Brings the whole popup in line with x->edittarget, which the caller has set already. A popup
// without the gradient flag has no fill type row and no editor, so it gets the rows alone.
void colorpopup_edittargetchanged(t_colorpopup *x) noexcept
{
    if (x->gradientflag) fill_type_row(x);
    rows(x);
    if (x->gradientflag) gradient_editor(x);
}

// The colour being edited. For a gradient's two ends it is the popup's own copy. For a plain fill,
// and also while the geometry is edited, it is read from the target's "color".
void colorpopup_current_of(t_colorpopup *x, double *rgba) noexcept
{
    if (x->filltype && x->edittarget == 0) {
        std::memcpy(rgba, x->first, sizeof x->first);
    } else if (x->filltype && x->edittarget == 1) {
        std::memcpy(rgba, x->second, sizeof x->second);
    } else {
        read_rgba(x->target, "color", rgba);
    }
}

// Every colour chosen ends up here: it is stored in the popup, written to the matching attribute
// of the target and shown as an opacity.
void colorpopup_apply(t_colorpopup *x, const double *rgba, int32_t all_steps) noexcept
{
    colorpopup_updatetransformlabel(x);
    double selected[4];
    theme("toolbar_active_unique", selected);
    if (x->filltype) {
        // With a gradient, edit target 0 writes color1 and 1 writes color2. With the geometry as
        // target neither branch runs, so no colour attribute changes.
        if (x->edittarget == 0) {
            std::memcpy(x->first, rgba, sizeof x->first);
            // The end being edited is by definition the lit one, so its button is drawn with the
            // active colour without asking.
            recolour(colorpopup_role(x, PopupRole::first), x->first, selected);
            write_target(x, "color1", x->first);
        } else if (x->edittarget == 1) {
            std::memcpy(x->second, rgba, sizeof x->second);
            recolour(colorpopup_role(x, PopupRole::second), x->second, selected);
            write_target(x, "color2", x->second);
        }
    } else {
        std::memcpy(x->colour, rgba, sizeof x->colour);
        write_target(x, "color", x->colour);
    }
    opacity_from_colour(x, rgba);
    // Inside a guarded write the swatches are already being dealt with further up, so they are not
    // sent the colour again.
    if (all_steps && !x->updating) to_swatches(x, rgba);
}

t_object *colorpopup_current(void) noexcept
{
    return open_popup ? &open_popup->ob : nullptr;
}

t_object *colorpopup_patcher(t_object *popup) noexcept
{
    t_colorpopup *x = as_popup(popup);
    return x ? x->patcher : nullptr;
}

t_object *colorpopup_view(t_object *popup) noexcept
{
    t_colorpopup *x = as_popup(popup);
    return x ? x->view : nullptr;
}

t_object *colorpopup_box(t_object *popup, const char *role) noexcept
{
    // In the order of PopupRole, since the index of a name is used as the index of its box:
    // "field" is at 1 and gives boxes[1]. A role added to the enum needs its name at the same
    // place here.
    static const char *const names[] = {
        "brightness", "field", "transformlabel", "transformcatcher", "shades", "opacitycaption",
        "slider", "opacityvalue", "textlabel", "textcatcher", "palette", "next", "nextcatcher",
        "previous", "previouscatcher", "palettelabel", "palettecatcher", "panelbutton",
        "caption1", "caption2", "filltypelabel", "filltypecatcher", "first", "second",
        "geometry", "gradient", "angle", "blend"};
    t_colorpopup *x = as_popup(popup);
    if (!x || !role) return nullptr;
    for (int32_t i = 0; i < int32_t(PopupRole::count); ++i)
        if (std::strcmp(names[i], role) == 0) return x->boxes[i];
    return nullptr;
}

// An object that is no popup also gives 0, the same value as a popup editing its first colour.
int32_t colorpopup_edittarget(t_object *popup) noexcept
{
    t_colorpopup *x = as_popup(popup);
    return x ? x->edittarget : 0;
}

int32_t colorpopup_filltype(t_object *popup) noexcept
{
    t_colorpopup *x = as_popup(popup);
    return x ? x->filltype : 0;
}

void colorpopup_currentcolor(t_object *popup, double *rgba) noexcept
{
    t_colorpopup *x = as_popup(popup);
    // For anything but a popup rgba is left untouched, so the caller's own values stand.
    if (x && rgba) colorpopup_current_of(x, rgba);
}

void colorpopup_initclass(void) noexcept
{
    if (popup_class) return;
    // Comes first so that the holder class exists before any popup asks for a view of it.
    jpopupholder_initclass();  // the window class the popup's view is made with
    t_class *c = class_new("colorpopup", as_method(popup_new), as_method(popup_free),
                           sizeof(t_colorpopup), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(popup_show), "show");
    class_addcodemethod(c, as_method(popup_updateviewrect), "updateviewrect");
    class_addmethod(c, as_method(popup_clickinscreen), "clickinscreen", ZOL_ARG_NOTHING, 0);
    class_addcodemethod(c, as_method(popup_clickdown), "clickscreen_mousedown");
    class_addcodemethod(c, as_method(popup_clickup), "clickscreen_mouseup");
    class_addcodemethod(c, as_method(popup_notify), "notify");
    class_register(gensym("nobox"), c);
    // From here on as_popup accepts popups, and popup_new has the class it allocates from.
    popup_class = c;
}

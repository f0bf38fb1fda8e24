// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour well box. The view owns the component from "setcontainedcomponent" on; the box
   keeps a safe pointer only. The popup and the panel's proxy are the box's: it frees them.
   Popup close times come from one monotonic millisecond clock, so a wrap of the system
   counter cannot make a click reopen a popup that just closed. Main thread. */
#include "ui/colors/colorwell.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>

#include "graphics/context/jfill.h"
#include "kernel/files/dialogs/dialogsuppress.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/colors/ColorWellComponent.h"
#include "ui/colors/colorpanel.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"

namespace {
namespace colorwell_local {

// Runs a colour well: a box holding a fill, with a component that shows it, a popup for editing it
// and a proxy that links it to the colour panel. Showing the popup creates it; the picker creates
// the proxy on first need, and the closing of the popup ends that link. Colours from the panel
// come back as numbered phases, which become transaction notices and writes to `pickercolor`.
// Popup, view and the well itself all report to one notify method, which keeps the pointers and
// the popup's position current.
constexpr int32_t colorwell_box_flags = 67;
// 11 is 3 with the bit 8 added, so the two openings differ in that one bit.
constexpr t_atom_long popup_flags_plain = 3, popup_flags_fill = 11;

// The well frees `proxy`, `popup`, `caption` and the safe pointer object. `view` and `captionview`
// are borrowed; `view` is the one the well is attached to for notices.
typedef struct colorwell {
    t_jbox box;
    juce::Component::SafePointer<ColorWellComponent> *component;  // the view owns it
    t_object *view;
    t_symbol *colorattrname;
    t_object *proxy;
    t_atom_long popupoffset;
    t_symbol *preview;
    double bgcolor[4];
    // The latest colour the panel sent through the proxy, kept apart from `fill`.
    double pickercolor[4];
    // The "color", "color1", "color2", "filltype", "proportion" and "angle" attributes lie
    // directly inside this record.
    t_jfill fill;
    t_symbol *dragrole;
    char draggable;
    char isfillattr;
    t_symbol *captiontext;
    t_object *caption;
    t_object *captionview;
    t_object *popup;
    t_symbol *stylemapname;
    // Taken from colorwell_now_ms when the popup goes, and readable as an attribute.
    double popupclosetime;
    // x, y, width and height as rect_in gave them, before conversion to the screen, so that
    // follow_view compares like with like.
    double lastrect[4];
    char enable;
} t_colorwell;

t_class *colorwell_class = nullptr;

t_symbol *attribute_name(void *attribute);

t_symbol *sym(const char *name)
{
    return gensym(name);
}

ColorWellComponent *component_of(t_colorwell *x)
{
    return x->component ? x->component->getComponent() : nullptr;
}

void set_active(t_colorwell *x, bool on)
{
    if (ColorWellComponent *c = component_of(x)) c->setActive(on);
}

// `userdata` is the well given to colorproxy_new in colorwell_picker. It must outlive the proxy,
// which is why colorwell_free stops the link first.
void proxy_callback(void *userdata, int32_t phase, double *rgba)
{
    colorwell_proxyevent(static_cast<t_object *>(userdata), phase, rgba);
}

void stop_link(t_colorwell *x)
{
    t_object *proxy = x->proxy;
    if (!proxy) return;
    // Cleared before the free, so that a callback during it finds no proxy and cannot free it a
    // second time.
    x->proxy = nullptr;
    object_free(proxy);  // which detaches it from the panel when it was the client
}

// The well's rectangle in the view: its presentation rectangle in presentation mode.
t_rect rect_in(t_colorwell *x, t_object *view)
{
    t_rect r = {0.0, 0.0, 0.0, 0.0};
    if (view && patcherview_get_presentation(view)) {
        jbox_get_presentation_rect(&x->box.b_ob, &r);
    } else {
        jbox_get_patching_rect(&x->box.b_ob, &r);
    }
    return r;
}

// Converts only the position; width and height stay in canvas units. Without a view the rectangle
// comes back unchanged.
t_rect on_screen(t_object *view, t_rect r)
{
    if (!view) return r;
    int32_t sx = INT32_MIN, sy = INT32_MIN;  // left so by a view without a canvas
    patcherview_canvas_to_screen(view, r.x, r.y, &sx, &sy);
    // Both values must have been written. Otherwise the canvas position is kept, and INT32_MIN
    // never reaches the popup.
    if (sx != INT32_MIN && sy != INT32_MIN) {
        r.x = sx;
        r.y = sy;
    }
    return r;
}

t_object *first_view(t_colorwell *x)
{
    t_object *patcher = x->box.b_patcher;
    return patcher ? jpatcher_get_firstview(patcher) : nullptr;
}

// The one place that forgets a popup. `popup` is null afterwards, so a "free" notice that follows
// "popuphiding" no longer matches and the time is not written twice.
void popup_closed(t_colorwell *x)
{
    x->popup = nullptr;
    x->popupclosetime = colorwell_now_ms();
    stop_link(x);
}

// Works as a switch: with a popup open it closes it, otherwise it creates and shows a new one.
void *colorwell_showpopup(t_colorwell *x) noexcept
{
    if (x->popup) {
        t_object *open = x->popup;
        object_free(open);  // it says "popuphiding" on its way, which forgets it
        // Covers a popup that went without its notice reaching the well. `open` is only compared
        // here, as the object behind it is already freed.
        if (x->popup == open) popup_closed(x);
        return nullptr;
    }
    // The popup receives the well, the offset and the flags: by default the well, 4 and 3.
    t_atom args[3];
    atom_setobj(&args[0], x);
    atom_setlong(&args[1], x->popupoffset);
    atom_setlong(&args[2], x->isfillattr ? popup_flags_fill : popup_flags_plain);
    auto *popup = static_cast<t_object *>(
        object_new_typed(sym("nobox"), sym("colorpopup"), 3, args));
    if (!popup) return nullptr;
    t_object *view = first_view(x);
    t_rect r = rect_in(x, view);
    x->lastrect[0] = r.x;
    x->lastrect[1] = r.y;
    x->lastrect[2] = r.width;
    x->lastrect[3] = r.height;
    r = on_screen(view, r);
    // Stored before "show", because a popup that closes while opening is recognised through this
    // field and cleared by notify.
    x->popup = popup;
    object_method(popup, sym("show"), view, x->captionview, &r);
    if (x->popup != popup) return nullptr;  // it went while opening
    object_notify(x, sym("popupshowing"), nullptr);
    set_active(x, true);
    return nullptr;
}

// Links the well to the panel with a colour: the caller's, or the fill's solid colour when `rgba`
// is null. The proxy is made once and kept until stop_link. The well is marked active even when
// dialogs are suppressed.
void *colorwell_picker(t_colorwell *x, t_atom_long open, double *rgba) noexcept
{
    if (!x->proxy) x->proxy = colorproxy_new(proxy_callback, x);
    double colour[4];
    // Copies four doubles starting at `red`, so the colour record must hold red, green, blue and
    // alpha in a row with nothing between.
    std::memcpy(colour, rgba ? rgba : &x->fill.color.red, sizeof colour);
    if (x->proxy && !dialog_getsuppressed())
        object_method(x->proxy, sym("enable"), colour, reinterpret_cast<void *>(open));
    set_active(x, true);
    return nullptr;
}

// Announces a fill that is already stored; it does not change `fill`. Clients get the fill itself
// with "colorchange", a different message from the "colorchanged" sent elsewhere. The panel is
// then updated with `open` 0.
void *colorwell_updatecolor(t_colorwell *x, double *rgba) noexcept
{
    if (ColorWellComponent *c = component_of(x)) c->setFill(x->fill);
    object_notify(x, sym("colorchange"), &x->fill);
    colorwell_picker(x, 0, rgba);
    return nullptr;
}

// `store` and `notify` are independent. With `store` 0 the component shows the new fill while
// colorwell_get still answers the old one.
void *colorwell_set(t_colorwell *x, t_jfill *fill, t_atom_long store, t_atom_long notify) noexcept
{
    if (!fill) return nullptr;
    if (ColorWellComponent *c = component_of(x)) c->setFill(*fill);
    if (store) x->fill = *fill;
    // Sent after storing, so that a client asking for the fill in its handler gets the new one.
    if (notify) object_notify(x, sym("colorchanged"), nullptr);
    return nullptr;
}

void *colorwell_get(t_colorwell *x, t_jfill *fill) noexcept
{
    if (fill) *fill = x->fill;
    return nullptr;
}

void *colorwell_colornotify(t_colorwell *x, t_symbol *message) noexcept
{
    if (message) object_notify(x, message, nullptr);
    return nullptr;
}

void *colorwell_showcaption(t_colorwell *x) noexcept
{
    if (!x->caption || !x->captiontext || !x->captiontext->s_name[0]) return nullptr;
    t_rect view_rect = {0.0, 0.0, 0.0, 0.0};
    if (x->captionview) {
        double v[4] = {0.0, 0.0, 0.0, 0.0};
        object_attr_getdouble_array(x->captionview, sym("rect"), 4, v);
        view_rect = {v[0], v[1], v[2], v[3]};
    }
    t_rect own = {0.0, 0.0, 0.0, 0.0};
    jbox_get_patching_rect(&x->box.b_ob, &own);
    // The area starts at the well and reaches down to the view's lower edge. With the view at 100,
    // 50 sized 400 by 300 and the well at 20, 30 sized 40 by 40, it is 120, 80, 40, 270, and 80 +
    // 270 = 50 + 300.
    t_rect area = {own.x + view_rect.x, own.y + view_rect.y, own.width,
                   view_rect.height - own.y};
    // Opaque white is the starting value for the colour lookup.
    double background[4] = {1.0, 1.0, 1.0, 1.0};
    jcolor_getcolor(sym("formatpalette_background"), background, nullptr);
    object_method(x->caption, sym("show"), x->captionview, &area, x->captiontext, nullptr,
                  background, reinterpret_cast<void *>(1), reinterpret_cast<void *>(1));
    return nullptr;
}

void *colorwell_hidecaption(t_colorwell *x) noexcept
{
    if (x->caption) object_method(x->caption, sym("hide"));
    return nullptr;
}

void *colorwell_patcherview_vis(t_colorwell *x, t_object *view) noexcept
{
    if (!view || x->view == view) return nullptr;
    // The well listens to one view at a time, so the old one is let go before the new one is
    // attached.
    if (x->view) object_detach_byptr(x, x->view);
    object_attach_byptr_register(x, view, sym("nobox"));
    x->view = view;
    return nullptr;
}

void *colorwell_patcherview_invis(t_colorwell *x, t_object *) noexcept
{
    // Detaches the remembered view, whichever one the message names.
    if (x->view) object_detach_byptr(x, x->view);
    x->view = nullptr;
    return nullptr;
}

void *colorwell_newpatcherview(t_colorwell *x, t_object *view) noexcept
{
    // While a component exists, another view gets none.
    if (!view || !x->component || component_of(x)) return nullptr;
    if (!zgetfn(view, sym("setcontainedcomponent"))) return nullptr;
    try {
        auto made = std::make_unique<ColorWellComponent>(&x->box.b_ob);
        made->setVisible(true);
        *x->component = made.get();
        // The safe pointer is already set at this point. Should the view delete the component, the
        // pointer empties itself and the well sees no component.
        object_method(view, sym("setcontainedcomponent"), x, made.release());
    } catch (...) {
    }
    return nullptr;
}

void *colorwell_freepatcherview(t_colorwell *x, t_object *) noexcept
{
    // Only forgets the component: deleting it is the view's task.
    if (x->component) *x->component = nullptr;
    return nullptr;
}

t_symbol *attribute_name(void *attribute)
{
    return attribute ? static_cast<t_symbol *>(object_method(attribute, sym("getname")))
                     : nullptr;
}

// The view moved or scrolled: the popup follows only when the well's x changed.
void follow_view(t_colorwell *x, t_object *view)
{
    const t_rect r = rect_in(x, view);
    // Only x is compared. A move from 10, 20 to 10, 60 sends nothing and leaves the remembered
    // rectangle alone; a further move to 15, 60 stores all four values and tells the popup.
    if (r.x == x->lastrect[0]) return;
    x->lastrect[0] = r.x;
    x->lastrect[1] = r.y;
    x->lastrect[2] = r.width;
    x->lastrect[3] = r.height;
    t_rect screen = on_screen(view, r);
    // Needs an open popup; colorwell_notify tests that before calling.
    object_method(x->popup, sym("updateviewrect"), &screen);
}

void *colorwell_notify(t_colorwell *x, t_symbol *s, t_symbol *msg, void *sender,
                       void *data) noexcept
{
    if (msg == sym("free")) {
        if (ColorWellComponent *c = component_of(x)) c->setActive(false);
        // The null test matters: without a popup, a notice without a sender would otherwise match.
        // The "free" of any other object goes on to jbox_notify.
        if (sender && sender == x->popup) {
            popup_closed(x);
            return nullptr;
        }
    } else if (msg == sym("popuphiding")) {
        // Also ends the panel link, so the panel no longer reports to a well whose popup is
        // closed.
        popup_closed(x);
        set_active(x, false);
        jbox_redraw(&x->box);
    } else if (msg == sym("attr_modified")) {
        t_symbol *name = attribute_name(data);
        // A view reports its moves and scrolls as changes of these two attributes. The first view
        // stands in when none is remembered.
        if (x->popup && (name == sym("rect") || name == sym("visiblecanvasrect")))
            follow_view(x, x->view ? x->view : first_view(x));
        // Passes on the well's own `color` changes, and only while the popup is open. It depends
        // on hear_own_changes, which makes the well its own listener.
        if (x->popup && name == sym("color") && sender == x)
            object_notify(x, sym("colorchanged"), nullptr);
    }
    jbox_notify(&x->box, s, msg, sender, data);
    return nullptr;
}

void hear_own_changes(t_colorwell *x)
{
    t_symbol *name_space = nullptr, *name = nullptr;
    // An existing registration is kept; a new unique name is made only when there is none.
    if (object_findregisteredbyptr(&name_space, &name, x) != ZOL_ERR_NONE)
        object_register(sym("box"), symbol_unique(), x);
    object_attach_byptr(x, x);
}

void *colorwell_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Exactly one argument, the dictionary, is accepted; anything else makes no well.
    t_dictionary *d = ac == 1 ? object_dictionaryarg(ac, av) : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_colorwell *>(object_alloc(colorwell_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, colorwell_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    try {
        x->component = new juce::Component::SafePointer<ColorWellComponent>();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    // The defaults come before attr_dictionary_process, so that saved attributes replace them.
    x->colorattrname = sym("color");
    x->popupoffset = 4;
    x->preview = sym("");
    x->dragrole = sym("");
    x->captiontext = sym("");
    x->stylemapname = sym("");
    x->enable = 1;
    x->fill.proportion = 0.5;
    x->fill.angle = 270.0;
    x->fill.color = {0.0, 0.0, 0.0, 1.0};
    x->fill.color1 = {0.0, 0.0, 0.0, 1.0};
    x->fill.color2 = {1.0, 1.0, 1.0, 1.0};
    // The gradient's end points follow from the angle, here the default of 270.
    jfill_pointsfromangle(x->fill.angle, &x->fill.pt1, &x->fill.pt2);
    // The caption is optional. When its class is missing the pointer stays null, and showing or
    // hiding the caption does nothing.
    if (class_findbyname(sym("nobox"), sym("caption")))
        x->caption = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("caption"), 0,
                                                              nullptr));
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    // Attached to itself last, so attributes set from the dictionary do not come back through
    // notify while the well is being built.
    hear_own_changes(x);
    return x;
}

// Order matters: the proxy and the popup can call back into the well while they go, so both are
// freed while the box and its component pointer are still in place.
void colorwell_free(t_colorwell *x) noexcept
{
    stop_link(x);
    if (x->view) object_detach_byptr(x, x->view);
    x->view = nullptr;
    if (t_object *open = x->popup) {
        // Cleared first, so the popup's "free" notice is not taken for the open popup and nothing
        // frees it again.
        x->popup = nullptr;
        object_free(open);
    }
    if (x->caption) object_free(x->caption);
    x->caption = nullptr;
    object_detach_byptr(x, x);
    jbox_free(&x->box);
    if (x->component) *x->component = nullptr;  // the view deletes the component itself
    delete x->component;
    x->component = nullptr;
}

// Colours come from saved boxes and messages: anything but numbers from 0 to 1 is refused
// whole, with a message, and the colour stays.
t_zol_err rgba_set(t_colorwell *x, t_object *attr, int32_t ac, t_atom *av) noexcept
{
    for (int32_t i = 0; i < ac && i < 4 && av; ++i) {
        const bool number = atom_gettype(&av[i]) == atomtype_float ||
                            atom_gettype(&av[i]) == atomtype_long;
        // Anything that is not a number becomes -1 and so fails the range test below, as 1.5 does.
        // The integer 1 passes.
        const double v = number ? atom_getfloat(&av[i]) : -1.0;
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(v >= 0.0 && v <= 1.0)) {
            object_error(&x->box.b_ob, "%s: colour values must be numbers from 0 to 1",
                         attribute_name(attr) ? attribute_name(attr)->s_name : "colour");
            return ZOL_ERR_GENERIC;
        }
    }
    return jgraphics_attr_setrgba(x, attr, ac, av);
}

// Adds a four-part colour attribute whose writes go through the range check in rgba_set.
void add_rgba(t_class *c, const char *name, size_t offset)
{
    class_addattr(c, attr_offset_array_new(name, sym("float64"), 4, 0, nullptr,
                                           as_method(rgba_set), 0, offset));
    class_attr_addattr_parse(c, name, "paint", sym("long"), 0, "1");
}

// Adds an attribute without a setter of its own: values are stored at the offset with no check by
// the well.
void add_plain(t_class *c, const char *name, const char *type, size_t offset)
{
    class_addattr(c, attr_offset_new(name, sym(type), 0, nullptr, nullptr, offset));
}

void add_attributes(t_class *c)
{
    // Added to a member's own offset, this places an attribute inside the nested fill, so no copy
    // has to be kept in step.
    constexpr size_t fill = offsetof(t_colorwell, fill);
    add_plain(c, "colorattrname", "symbol", offsetof(t_colorwell, colorattrname));
    add_plain(c, "popupoffset", "long", offsetof(t_colorwell, popupoffset));
    add_plain(c, "popupclosetime", "float64", offsetof(t_colorwell, popupclosetime));
    add_plain(c, "preview", "symbol", offsetof(t_colorwell, preview));
    add_rgba(c, "bgcolor", offsetof(t_colorwell, bgcolor));
    add_plain(c, "draggable", "char", offsetof(t_colorwell, draggable));
    add_plain(c, "dragrole", "symbol", offsetof(t_colorwell, dragrole));
    add_plain(c, "filltype", "char", fill + offsetof(t_jfill, gradient));
    add_plain(c, "isfillattr", "char", offsetof(t_colorwell, isfillattr));
    add_rgba(c, "pickercolor", offsetof(t_colorwell, pickercolor));
    add_rgba(c, "color", fill + offsetof(t_jfill, color));
    add_rgba(c, "color1", fill + offsetof(t_jfill, color1));
    add_rgba(c, "color2", fill + offsetof(t_jfill, color2));
    add_plain(c, "proportion", "float64", fill + offsetof(t_jfill, proportion));
    add_plain(c, "angle", "float64", fill + offsetof(t_jfill, angle));
    add_plain(c, "captiontext", "symbol", offsetof(t_colorwell, captiontext));
    add_plain(c, "captionview", "object", offsetof(t_colorwell, captionview));
    // A second name for the field behind "colorattrname": a write to either changes both.
    add_plain(c, "label", "symbol", offsetof(t_colorwell, colorattrname));
    add_plain(c, "popup", "object", offsetof(t_colorwell, popup));
    add_plain(c, "stylemapname", "symbol", offsetof(t_colorwell, stylemapname));
    add_plain(c, "enable", "char", offsetof(t_colorwell, enable));
    class_attr_addattr_parse(c, "enable", "paint", sym("long"), 0, "1");
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0. 0. 200. 200.");
}

}  // namespace colorwell_local
}  // namespace

using namespace colorwell_local;

ColorWellComponent *colorwell_component(t_object *box) noexcept
{
    // The class is tested before the cast, which is valid for a colour well only.
    if (!box || object_classname(box) != gensym("colorwell")) return nullptr;
    return component_of(reinterpret_cast<t_colorwell *>(box));
}

// Turns the proxy's phases into notices. A drag with two colours runs as 1 with a colour (begin,
// write), 2 with a colour (write) and 3 without one (end); 4 follows when the panel leaves. An
// object of another class is ignored.
void colorwell_proxyevent(t_object *box, int32_t phase, double *rgba) noexcept
{
    if (!box || object_classname(box) != gensym("colorwell")) return;
    auto *x = reinterpret_cast<t_colorwell *>(box);
    // Sent before the write below, so that the first colour already falls inside the transaction.
    if (phase == 1) object_notify(x, gensym("colorwell_begintransaction"), nullptr);
    if (phase == 3) object_notify(x, gensym("colorwell_endtransaction"), nullptr);
    if (phase == 4) {
        object_notify(x, gensym("colorwell_stop"), nullptr);
        set_active(x, false);
        return;  // the proxy stays the well's until the link stops
    }
    // The proxy sends phase 3 with a null colour, so the end of a gesture leaves `pickercolor` at
    // its last value.
    if (rgba && phase >= 1 && phase <= 3)
        object_attr_setdouble_array(x, gensym("pickercolor"), 4, rgba);
}

void colorwell_initclass(void) noexcept
{
    // Later calls do nothing, so the class is registered once.
    if (colorwell_class) return;
    t_class *c = class_new("colorwell", as_method(colorwell_new), as_method(colorwell_free),
                           sizeof(t_colorwell), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, colorwell_box_flags);
    class_addcodemethod(c, as_method(colorwell_notify), "notify");
    class_addcodemethod(c, as_method(colorwell_patcherview_vis), "patcherview_vis");
    class_addcodemethod(c, as_method(colorwell_patcherview_invis), "patcherview_invis");
    class_addcodemethod(c, as_method(colorwell_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(colorwell_freepatcherview), "freepatcherview");
    class_addmethod(c, as_method(colorwell_showpopup), "showpopup", ZOL_ARG_NOTHING, 0);
    // This method and the ones for updating, setting and getting take C pointers, not atoms, so
    // they are added as code methods and called through object_method.
    class_addcodemethod(c, as_method(colorwell_picker), "picker");
    class_addcodemethod(c, as_method(colorwell_updatecolor), "updatecolor");
    class_addcodemethod(c, as_method(colorwell_set), "set");
    class_addcodemethod(c, as_method(colorwell_get), "get");
    class_addcodemethod(c, as_method(colorwell_colornotify), "colornotify");
    class_addmethod(c, as_method(colorwell_showcaption), "showcaption", ZOL_ARG_NOTHING, 0);
    class_addmethod(c, as_method(colorwell_hidecaption), "hidecaption", ZOL_ARG_NOTHING, 0);
    add_attributes(c);
    class_register(gensym("box"), c);
    colorwell_class = c;
}

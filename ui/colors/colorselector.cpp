// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour selector box: each patcher view that shows it gets a selector component, which
   the view owns from "setcontainedcomponent" on (the box only keeps a safe pointer, so a view
   that deletes it leaves nothing dangling here, and the box never deletes it). A colour picked
   in the component becomes the box's `color`; its change notification reaches the panel the
   box reports to. */
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>

#include "kernel/object/classes/method_cast.h"
#include "ui/colors/JColourSelector.h"
#include "ui/colors/colorpanel.h"
#include "ui/colors/colors_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"

namespace {

// Keeps one RGBA colour in step between a box attribute, an on-screen selector component and a
// panel object. A pick in the component reaches the listener, which sets `color`; the setter
// stores the four doubles and writes to the component only when its colour differs, which ends the
// loop. The box is attached to itself, so the attribute change comes back through its notify,
// which hands the colour to the panel. The component can vanish with its view, so code looks it up
// through the safe pointer at each use.
constexpr int32_t colorselector_box_flags = 67;

class ColorSelectorListener;

// The box owns the safe pointer object and the listener, but not the component, which can go while
// the box lives on. `panel` is borrowed: setpanel stores it and free does not release it.
struct t_colorselector {
    t_jbox box;
    juce::Component::SafePointer<ColourSelectorWithSwatches> *component;  // the view owns it
    ColorSelectorListener *listener;  // owned
    double color[4];
    t_object *panel;
};

t_class *selector_class = nullptr;

// The component's colour changes become the box's colour.
class ColorSelectorListener : public juce::ChangeListener {
public:
    explicit ColorSelectorListener(t_colorselector *box) : box(box) {}
    void changeListenerCallback(juce::ChangeBroadcaster *source) override
    {
        auto *selector = dynamic_cast<ColourSelectorWithSwatches *>(source);
        if (!selector) return;
        const juce::Colour c = selector->getCurrentColour();
        t_atom rgba[4];
        // Channels arrive as 8-bit values and are stored as fractions: a red of 51 becomes 51 /
        // 255 = 0.2.
        atom_setfloat(&rgba[0], c.getRed() / 255.0);
        atom_setfloat(&rgba[1], c.getGreen() / 255.0);
        atom_setfloat(&rgba[2], c.getBlue() / 255.0);
        atom_setfloat(&rgba[3], c.getAlpha() / 255.0);
        // Set through the attribute, not through colorselector_setrgba directly, so that the
        // change is announced and notify can pass it to the panel.
        object_attr_setvalueof(box, gensym("color"), 4, rgba);
    }

private:
    t_colorselector *box;
};

// Null in two cases: the safe pointer was never made, or the view has already deleted the
// component.
ColourSelectorWithSwatches *component_of(t_colorselector *x)
{
    return x->component ? x->component->getComponent() : nullptr;
}

void forget_component(t_colorselector *x)
{
    // The component may outlive the box, so the listener has to come off it before
    // colorselector_free deletes the listener.
    if (ColourSelectorWithSwatches *c = component_of(x); c && x->listener)
        c->removeChangeListener(x->listener);
    if (x->component) *x->component = nullptr;
}

// Hears its own attribute changes, which its notify passes to the panel.
void hear_own_changes(t_colorselector *x)
{
    t_symbol *name_space = nullptr, *name = nullptr;
    // A box that already has a registration keeps it; only an unregistered one gets a fresh unique
    // name.
    if (object_findregisteredbyptr(&name_space, &name, x) != ZOL_ERR_NONE)
        object_register(gensym("box"), symbol_unique(), x);
    object_attach_byptr(x, x);
}

void *colorselector_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The dictionary is expected as the second argument. Without one, no box is made.
    t_dictionary *d = ac > 1 && atom_gettype(&av[1]) == atomtype_obj
                          ? object_dictionaryarg(1, &av[1])
                          : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_colorselector *>(object_alloc(selector_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, colorselector_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Opaque white is the default; it is set before the dictionary is processed, so a saved
    // `color` replaces it.
    for (double &part : x->color) part = 1.0;
    try {
        x->component = new juce::Component::SafePointer<ColourSelectorWithSwatches>();
        x->listener = new ColorSelectorListener(x);
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    // No view has a component yet, so a `color` set from here is only stored.
    // colorselector_newpatcherview shows it later.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    hear_own_changes(x);
    return x;
}

void colorselector_free(t_colorselector *x) noexcept
{
    object_detach_byptr(x, x);
    jbox_free(&x->box);
    // Must run before the two deletes below: it needs both the safe pointer and the listener to
    // unhook a component that still exists.
    forget_component(x);  // the view deletes the component itself
    delete x->component;
    x->component = nullptr;
    delete x->listener;
    x->listener = nullptr;
}

void *colorselector_newpatcherview(t_colorselector *x, t_object *view) noexcept
{
    // One component at a time: while the first exists, a further view gets none.
    if (!view || !x->component || component_of(x)) return nullptr;
    if (!zgetfn(view, gensym("setcontainedcomponent"))) return nullptr;
    try {
        auto made = std::make_unique<ColourSelectorWithSwatches>();
        made->setFixed();
        made->setVisible(true);
        // The plain pointer is kept because `made` gives up ownership in the call below. It may be
        // used again only after the component_of test shows that the component survived.
        ColourSelectorWithSwatches *shown = made.get();
        *x->component = shown;
        object_method(view, gensym("setcontainedcomponent"), x, made.release());
        if (!component_of(x)) return nullptr;  // the view refused it and deleted it
        // The stored colour goes in before the listener is added, so the box does not start by
        // listening to its own initial colour.
        shown->setCurrentColour(juce::Colour(jrgba_to_pixel(x->color[0], x->color[1],
                                                            x->color[2], x->color[3])),
                                true);
        shown->addChangeListener(x->listener);
    } catch (...) {
    }
    return nullptr;
}

// Unhooks the component whichever view is named, as the box tracks just one.
void *colorselector_freepatcherview(t_colorselector *x, t_object *) noexcept
{
    forget_component(x);
    return nullptr;
}

void *colorselector_ignore(t_colorselector *, t_object *) noexcept
{
    return nullptr;
}

t_zol_err color_set(t_colorselector *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Fewer than four numbers are refused: the colour stays and nobody hears of a change.
    if (ac < 4 || !av) return ZOL_ERR_GENERIC;
    colorselector_setrgba(&x->box.b_ob, atom_getfloat(&av[0]), atom_getfloat(&av[1]),
                          atom_getfloat(&av[2]), atom_getfloat(&av[3]));
    return ZOL_ERR_NONE;
}

// Stores the four numbers without going through the attribute, unlike a pick in the component. A
// shorter list is ignored.
void colorselector_list(t_colorselector *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 4 || !av) return;
    colorselector_setrgba(&x->box.b_ob, atom_getfloat(&av[0]), atom_getfloat(&av[1]),
                          atom_getfloat(&av[2]), atom_getfloat(&av[3]));
}

void *colorselector_setpanel(t_colorselector *x, t_object *panel) noexcept
{
    x->panel = panel;
    return nullptr;
}

t_symbol *attribute_name(void *attribute)
{
    return attribute ? static_cast<t_symbol *>(object_method(attribute, gensym("getname")))
                     : nullptr;
}

void *colorselector_notify(t_colorselector *x, t_symbol *s, t_symbol *msg, void *sender,
                           void *data) noexcept
{
    // `sender == x` relies on hear_own_changes. The box's own colour change stops here and does
    // not go on to jbox_notify; everything else does.
    if (msg == gensym("attr_modified") && sender == x && attribute_name(data) == gensym("color")) {
        if (x->panel) colorpanel_colorchanged(x->panel, x->color);
        return nullptr;
    }
    jbox_notify(&x->box, s, msg, sender, data);
    return nullptr;
}

}  // namespace

// The common end of the attribute setter and the "list" message. The class test comes first
// because the cast is valid for this class alone. Values are stored as given, without limiting.
void colorselector_setrgba(t_object *box, double r, double g, double b, double a) noexcept
{
    if (!box || object_classname(box) != gensym("colorselector")) return;
    auto *x = reinterpret_cast<t_colorselector *>(box);
    x->color[0] = r;
    x->color[1] = g;
    x->color[2] = b;
    x->color[3] = a;
    ColourSelectorWithSwatches *c = component_of(x);
    if (!c) return;
    juce::Colour wanted(jrgba_to_pixel(r, g, b, a));
    // A selector that shows no alpha is given an opaque colour. With alpha 0.5 the box still
    // stores 0.5, while the comparison below uses 255.
    if (!c->showsAlpha()) wanted = wanted.withAlpha(static_cast<juce::uint8>(0xFF));
    // Equal colours stop here. This is what keeps a pick, which arrives from the component by way
    // of the attribute, from being sent back to it.
    if (wanted != c->getCurrentColour()) c->setCurrentColour(wanted, true);
}

ColourSelectorWithSwatches *colorselector_component(t_object *box) noexcept
{
    if (!box || object_classname(box) != gensym("colorselector")) return nullptr;
    return component_of(reinterpret_cast<t_colorselector *>(box));
}

void colorselector_initclass(void) noexcept
{
    // selector_class is set only after a successful registration, so a failed attempt can be
    // repeated by a later call.
    if (selector_class) return;
    t_class *c = class_new("colorselector", as_method(colorselector_new),
                           as_method(colorselector_free), sizeof(t_colorselector), nullptr,
                           ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, colorselector_box_flags);
    class_addcodemethod(c, as_method(colorselector_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(colorselector_freepatcherview), "freepatcherview");
    class_addcodemethod(c, as_method(colorselector_ignore), "patcherview_vis");
    class_addcodemethod(c, as_method(colorselector_ignore), "patcherview_invis");
    class_addcodemethod(c, as_method(colorselector_notify), "notify");
    class_addcodemethod(c, as_method(colorselector_setpanel), "setpanel");
    class_addmethod(c, as_method(colorselector_list), "list", ZOL_ARG_GIMME, 0);
    // Reads take the four doubles straight from the record, while writes pass through color_set,
    // which also updates the component.
    class_addattr(c, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr,
                                           as_method(color_set), 0,
                                           offsetof(t_colorselector, color)));
    class_attr_addattr_parse(c, "color", "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 300. 420.");
    if (class_register(gensym("box"), c) == ZOL_ERR_NONE) selector_class = c;
}

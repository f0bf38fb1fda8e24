// SPDX-License-Identifier: GPL-3.0-or-later
/* The round close button and its box, "closebutton". The box hands each new view a button of
   its own, which the view owns and deletes; the box keeps only a safe pointer to the latest,
   so a view that went first leaves it null rather than dangling. A click reaches the box's
   clients as "mousedown". Main thread. */
#include "browser/widgets/CloseButton.h"

#include <cstddef>

#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"

namespace {
namespace closebutton_local {

// Defines a box class and the button that draws it. closebutton_initclass must succeed before
// check accepts any box. A new box takes its colours from the theme and then from its dictionary;
// for each view it makes a CloseButton whose listener carries the box back to it. When painting,
// the button follows that link and check to read the box's current colours. The t_jbox stays first
// in the struct, because the same pointer is used as object, box and t_closebutton_box.
typedef struct closebutton_box {
    t_jbox box;
    t_jrgba bgcolor; /* the circle */
    t_jrgba color;   /* the cross */
    juce::Component::SafePointer<CloseButton> *button; /* made in new, deleted in free */
} t_closebutton_box;

t_class *closebutton_class = nullptr;

t_closebutton_box *check(t_object *x)
{
    // Only an exact class match passes, so the cast is reached by no other kind of object; null,
    // and any object before registration, give null.
    return x && closebutton_class && object_class(x) == closebutton_class
               ? reinterpret_cast<t_closebutton_box *>(x)
               : nullptr;
}

t_jrgba unpacked(juce::Colour c)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
}

juce::Colour packed(const t_jrgba &c)
{
    return juce::Colour(jrgba_to_pixel(c.red, c.green, c.blue, c.alpha));
}

void *closebutton_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // A box is made only from a dictionary; other arguments give null before anything is
    // allocated.
    t_dictionary *d = ac >= 1 ? object_dictionaryarg(ac, av) : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_closebutton_box *>(object_alloc(closebutton_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, 0, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    // Theme colours go in first as defaults. attr_dictionary_process runs later, so colours stored
    // in the dictionary replace them; the other order would lose the stored ones.
    x->bgcolor = unpacked(jcolor_themecolour("toolbar_enabled_off", juce::Colour()));
    x->color = unpacked(jcolor_themecolour("toolbar_background_active", juce::Colour()));
    try {
        // The struct's memory comes from object_alloc, which runs no C++ constructors, so the safe
        // pointer is built separately and the struct holds only its address.
        x->button = new juce::Component::SafePointer<CloseButton>();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void closebutton_free(t_closebutton_box *x) noexcept
{
    jbox_free(&x->box);
    // This deletes the safe pointer, not the button it refers to, which belongs to the view.
    delete x->button;
    x->button = nullptr;
}

void *closebutton_newpatcherview(t_closebutton_box *x, t_object *view) noexcept
{
    if (!view || !x->button) return nullptr;
    // The function is noexcept, so an exception leaving it would end the program; a failed
    // allocation just leaves the view without a button.
    try {
        juce::Component *viewComponent = nullptr;
        object_method(view, gensym("getcomponent"), &viewComponent);
        auto made = std::make_unique<CloseButton>(
            "close", std::make_unique<CloseButtonBoxListener>(&x->box.b_ob));
        made->setVisible(true);
        // A non-null answer counts as a refusal: the unique_ptr still owns the button and deletes
        // it on return. Ownership is released only after the view has accepted, so exactly one
        // side deletes it.
        if (object_method(view, gensym("setcontainedcomponent"), &x->box.b_ob, made.get()) !=
            nullptr)
            return nullptr;
        *x->button = made.release();  // the view owns it now
    } catch (...) {
    }
    return nullptr;
}

void *closebutton_click(t_closebutton_box *x) noexcept
{
    object_notify(x, gensym("mousedown"), nullptr);
    return nullptr;
}

void *closebutton_notify(t_closebutton_box *x, t_symbol *s, t_symbol *msg, void *sender,
                         void *data) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(jbox_notify(&x->box, s, msg, sender, data)));
}

void *closebutton_nothing(t_closebutton_box *, t_object *) noexcept
{
    // Shared by the view messages that need no work here: the view owns the button, so the box has
    // nothing to free, show or hide.
    return nullptr;
}

void add_colour(t_class *c, const char *name, size_t offset)
{
    // The attribute covers four float64 values in place at the offset, so the field there must be
    // a t_jrgba.
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0, long(offset)));
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "rgba");
}

}  // namespace closebutton_local
}  // namespace

CloseButton::CloseButton(const juce::String &name) : juce::Button(name)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

CloseButton::CloseButton(const juce::String &name,
                         std::unique_ptr<CloseButtonBoxListener> listener)
    : CloseButton(name)
{
    boxListener = std::move(listener);
    if (boxListener) addListener(boxListener.get());
}

CloseButton::~CloseButton()
{
    // The base class outlives boxListener, so without this its listener list would hold a pointer
    // to a deleted object during the rest of the destruction.
    if (boxListener) removeListener(boxListener.get());
}

void CloseButton::paintButton(juce::Graphics &g, bool, bool)
{
    using namespace closebutton_local;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    // At the default 13 by 13 the inset is 3.9, so the cross runs from 3.9 to 9.1.
    const float inset = 0.3f * w;
    juce::Colour fill = jcolor_themecolour("toolbar_enabled_off", juce::Colour());
    juce::Colour cross = jcolor_themecolour("toolbar_background_active", juce::Colour());
    // The theme colours stand when there is no box. The box's own are read at each paint, so a
    // changed attribute shows at the next one.
    if (t_closebutton_box *x = check(getBox())) {
        fill = packed(x->bgcolor);
        cross = packed(x->color);
    }
    g.setColour(fill);
    g.fillEllipse(0.0f, 0.0f, w, h);
    g.setColour(cross);
    g.drawLine(inset, inset, w - inset, h - inset, 1.0f);
    g.drawLine(w - inset, inset, inset, h - inset, 1.0f);
}

void closebutton_initclass(void) noexcept
{
    using namespace closebutton_local;
    if (closebutton_class) return;
    t_class *c = class_new("closebutton", as_method(closebutton_new), as_method(closebutton_free),
                           sizeof(t_closebutton_box), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, 0);
    class_addcodemethod(c, as_method(closebutton_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(closebutton_nothing), "freepatcherview");
    class_addcodemethod(c, as_method(closebutton_nothing), "patcherview_vis");
    class_addcodemethod(c, as_method(closebutton_nothing), "patcherview_invis");
    class_addcodemethod(c, as_method(closebutton_notify), "notify");
    class_addmethod(c, as_method(closebutton_click), "click", 0);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0 0 13 13");
    add_colour(c, "bgcolor", offsetof(t_closebutton_box, bgcolor));
    add_colour(c, "color", offsetof(t_closebutton_box, color));
    // The class pointer is set only after registration succeeded. After a failure it stays null,
    // check goes on rejecting every object, and a later call tries again.
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return;
    closebutton_class = c;
}

CloseButton *closebutton_getbutton(t_object *box) noexcept
{
    closebutton_local::t_closebutton_box *x = closebutton_local::check(box);
    // Null as well once the view has deleted the button, since the safe pointer clears itself.
    return x && x->button ? x->button->getComponent() : nullptr;
}

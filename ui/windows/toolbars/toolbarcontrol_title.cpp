// SPDX-License-Identifier: GPL-3.0-or-later
/* The title control: the current view's title, its first word bold and the rest light. It
   watches the patcher of the view current when it was made, so a title change there repaints;
   other views' titles show at the next repaint for any reason. */
#include <cmath>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolbars/toolbarcontrol_kinds.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"

namespace {

// Draws a view's title in two font weights and repaints when the watched patcher reports a new
// one. The object side holds the attachment: it is made after the component, cleared when the
// patcher goes away, and otherwise undone when the object is freed. The component side keeps no
// copy of title, colour or fonts but looks them up at each paint, so a notice has only to ask for
// a repaint.
t_class *title_class = nullptr;

// The default font's name with its weight word replaced ("Lato Regular" -> "Lato Light"), as
// the toolkit knows it here: a family and a style.
juce::Font fontOfWeight(const char *weight)
{
    t_symbol *family = fontname_default();
    // A default font whose name lacks "Regular" is left unchanged, so both parts of the title then
    // use the same font.
    juce::String wanted = juce::String::fromUTF8(family ? family->s_name : "").replace("Regular", weight);
    t_symbol *name = nullptr, *style = nullptr;
    jfont_resolvefamily(gensym(wanted.toRawUTF8()), &name, &style);
    // When the name cannot be resolved, the whole wanted name serves as the family.
    if (!name || !*name->s_name) return juce::Font(wanted, "Regular", 16.0f);
    return juce::Font(juce::String::fromUTF8(name->s_name),
                      style && *style->s_name ? juce::String::fromUTF8(style->s_name) : "Regular",
                      16.0f);
}

void *title_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept
{
    auto *x = toolbarcontrol_alloc<toolbartitle>(title_class, item, control);
    if (!x) return nullptr;
    // title_free may run without a component ever having been made, and null tells it there is
    // nothing to detach.
    x->watched = nullptr;
    return x;
}

void title_free(toolbartitle *x) noexcept
{
    if (x->watched) object_detach_byptr(x, x->watched);
}

void *title_createcomponent(toolbartitle *x, juce::Component **out) noexcept
{
    try {
        auto *made = new ToolbarTitleComponent(x->base.item, &x->base.ob, x->base.control);
        toolbarcontrol_setcomponent(&x->base, made, out);
    } catch (...) {
        // No component means nothing to repaint, so the patcher is not attached either.
        return nullptr;
    }
    t_object *view = toolbarcontrol_currentview(x->base.item);
    t_object *patcher = view ? static_cast<t_object *>(object_attr_getobj(view, gensym("patcher")))
                             : nullptr;
    // Recorded only when the attachment succeeded, so title_free and title_notify deal with a
    // patcher that is really attached.
    if (patcher && object_attach_byptr_register(x, patcher, gensym("nobox")) == ZOL_ERR_NONE)
        x->watched = patcher;
    return nullptr;
}

void *title_notify(toolbartitle *x, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    if (!x->watched || sender != x->watched) return nullptr;
    if (msg == gensym("free")) {
        x->watched = nullptr;  // gone: nothing left to detach from
        return nullptr;
    }
    if (msg != gensym("attr_modified") || !data) return nullptr;
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    // Other attributes of the patcher change often enough without touching the title, and the
    // component may be absent.
    if (name == gensym("title") && x->base.component) x->base.component->repaint();
    return nullptr;
}

}  // namespace

juce::Font ToolbarTitleComponent::boldFont()
{
    return fontOfWeight("Bold");
}

juce::Font ToolbarTitleComponent::lightFont()
{
    return fontOfWeight("Light");
}

uint32_t ToolbarTitleComponent::getTitleColour() const
{
    if (!hasEnabledLook()) return toolbarcontrol_colour("toolbar_disabled_inactive");
    t_object *view = toolbarcontrol_currentview(item);
    // The view is asked only if it has a "hasfocus" method, and a result other than null counts as
    // focused.
    const bool focused = view && zgetfn(view, gensym("hasfocus")) &&
                         object_method(view, gensym("hasfocus")) != nullptr;
    return toolbarcontrol_colour(focused ? "toolbar_enabled_on" : "toolbar_enabled_off");
}

void ToolbarTitleComponent::paint(juce::Graphics &g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(juce::Colour(getTitleColour()));
    t_object *view = toolbarcontrol_currentview(item);
    t_symbol *name = view ? object_attr_getsym(view, gensym("title")) : nullptr;
    const juce::String title = juce::String::fromUTF8(name ? name->s_name : "");
    const int space = title.indexOfChar(' ');
    // The first word keeps its trailing space, so the gap is part of the measured width. "My Patch
    // 2" splits into "My " and "Patch 2"; a title without a space is drawn wholly in bold.
    const juce::String first = space < 0 ? title : title.substring(0, space + 1);
    const juce::Font bold = boldFont();
    g.setFont(bold);
    g.drawText(first, 4, 0, w - 4, h, juce::Justification::centredLeft, true);
    // Rounded up so that the light text cannot overlap the bold: a width of 25.3 puts it at 26 + 4
    // = 30.
    const int x = static_cast<int>(std::ceil(bold.getStringWidthFloat(first))) + 4;
    // The rest is left out when 5 pixels or fewer remain. The space test is needed too: with space
    // at -1, substring(0) would draw the whole title a second time.
    if (x < w - 5 && space >= 0) {
        g.setFont(lightFont());
        g.drawText(title.substring(space + 1), x, 0, w - x, h, juce::Justification::centredLeft,
                   true);
    }
}

void toolbartitle_initclass(void) noexcept
{
    if (title_class) return;
    t_class *c = class_new("toolbartitle", as_method(title_new), as_method(title_free),
                           sizeof(toolbartitle), nullptr, ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(title_createcomponent), "createcomponent");
    class_addcodemethod(c, as_method(title_notify), "notify");
    // title_new allocates from title_class, so it is set only once the class is registered; after
    // a failure a later call tries again.
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) title_class = c;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The caption ("caption" of "nobox"). Its one caption window lives from "show" to the next
   "show" or "hide", the object's end, or the pointer leaving the rectangle it describes. The
   rectangle comes in screen pixels; the window goes beside it on the side the option names
   (0: above), kept inside the view's window, so it never covers the rectangle it explains,
   and it takes no clicks, so the pointer keeps working on what lies under it. Main thread. */
#include "browser/widgets/caption.h"

#include <memory>

#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolbars/ToolbarCaptionComponent.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"

namespace {

// Owns the one caption window of a caption object.
class CaptionHolder final : public ToolbarCaptionContainer {
public:
    CaptionHolder() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CaptionHolder)
};

typedef struct caption {
    t_object ob;
    CaptionHolder *holder; /* made in caption_new, deleted in caption_free */
} t_caption;

t_class *caption_class = nullptr;

void *caption_new() noexcept
{
    auto *x = static_cast<t_caption *>(object_alloc(caption_class));
    if (!x) return nullptr;
    try {
        x->holder = new CaptionHolder();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void caption_free(t_caption *x) noexcept
{
    delete x->holder;
}

// A theme without the colour still shows the caption: light text on a dark ground.
uint32_t caption_colour(const t_jrgba *given, const char *themeName, juce::Colour otherwise)
{
    if (given)
        return juce::Colour::fromFloatRGBA(float(given->red), float(given->green),
                                           float(given->blue), float(given->alpha))
            .getARGB();
    return jcolor_themecolour(themeName, otherwise).getARGB();
}

juce::Rectangle<int> caption_rect(const double *r)
{
    return juce::Rectangle<double>(r[0], r[1], r[2], r[3]).toNearestInt();
}

// (view, rectangle x y width height on screen, text, text colour or null, background colour
// or null, side, border flag)
void *caption_show(t_caption *x, t_object *view, double *rect, char *text, t_jrgba *textColour,
                   t_jrgba *background, t_ptr_int side, t_ptr_int border) noexcept
{
    if (!rect || !text) return nullptr;
    double window[4] = {0, 0, 0, 0};
    if (view) object_attr_getdouble_array(view, gensym("windowrect"), 4, window);
    const juce::Rectangle<int> owner = caption_rect(rect);
    juce::Rectangle<int> frame = caption_rect(window);
    // Without a window to stay in, the caption stays on the rectangle's display.
    if (frame.isEmpty())
        if (const juce::Displays::Display *d =
                juce::Desktop::getInstance().getDisplays().getDisplayForRect(owner))
            frame = d->userArea;
    try {
        auto shown = std::make_unique<ToolbarCaptionComponent>(
            x->holder, juce::String::fromUTF8(text), owner, int(side), frame,
            caption_colour(textColour, "toolbar_enabled_off", juce::Colour(0xff999999u)),
            caption_colour(background, "toolbar_background_active", juce::Colour(0xff4c4c4cu)),
            border != 0);
        ToolbarCaptionComponent *made = shown.get();
        x->holder->setCaption(std::move(shown));  // the earlier one goes
        made->startShowing(false);
    } catch (...) {
        x->holder->clearCaption();
    }
    return nullptr;
}

void *caption_hide(t_caption *x) noexcept
{
    x->holder->clearCaption();
    return nullptr;
}

}  // namespace

void caption_initclass(void) noexcept
{
    if (caption_class) return;
    t_class *c = class_new("caption", as_method(caption_new), as_method(caption_free),
                           sizeof(t_caption), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(caption_show), "show", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(caption_hide), "hide", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    caption_class = c;
}

ToolbarCaptionComponent *caption_getcomponent(t_object *x) noexcept
{
    if (!x || !caption_class || object_class(x) != caption_class) return nullptr;
    return reinterpret_cast<t_caption *>(x)->holder->getCaption();
}

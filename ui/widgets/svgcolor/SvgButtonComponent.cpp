// SPDX-License-Identifier: GPL-3.0-or-later
/* The SVG button component. Its picture belongs to the SVG cache, which keeps every drawing
   it handed out until the interface quits, so a reload may drop the name while the old
   picture is still held. The remap record is refilled at every paint from the box's global
   list and one state list, and draws a fresh recoloured copy, so the cached picture keeps its
   colours. Which state list applies is asked in a fixed order (down, over, on, off), each
   asked only while the ones before gave nothing or did not apply. Main thread. */
#include "ui/widgets/svgcolor/SvgButtonComponent.h"

#include <algorithm>

#include "graphics/svg/jsvg_toolkit.h"
#include "patcher/document/drag/jdrag.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/widgets/svgcolor/svgcolor.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_jsvg.h"
#include "zol_sysmem.h"

namespace {

constexpr int list_global = 0, list_mousedown = 2, list_mouseover = 1, list_on = 3,
              list_off = 4;

// One list's pairs as the box answers "getremap": four doubles a colour.
struct Pairs {
    int32_t count = 0;
    double sources[svgcolor_pairs_most * 4] = {};
    double targets[svgcolor_pairs_most * 4] = {};
};

void ask(t_object *owner, int index, Pairs &out)
{
    out.count = 0;
    if (!owner) return;
    object_method(owner, gensym("getremap"), reinterpret_cast<void *>(t_ptr_int(index)),
                  &out.count, out.sources, out.targets);
    out.count = std::clamp<int32_t>(out.count, 0, svgcolor_pairs_most);
}

uint32_t packed(const double *c)
{
    return jrgba_to_pixel(c[0], c[1], c[2], c[3]);
}

void enter(t_jsvg_remap *holder, const Pairs &pairs)
{
    for (int32_t i = 0; i < pairs.count; ++i)
        colorremap_add(holder, packed(&pairs.sources[4 * i]), packed(&pairs.targets[4 * i]));
}

juce::Drawable *cached(t_symbol *name)
{
    t_jsvg *svg = nullptr;
    if (name && name->s_name[0]) jsvg_load_cached(name, &svg);
    return jsvg_drawable(svg);
}

}  // namespace

void SvgButtonComponent::HolderFree::operator()(t_jsvg_remap *x) const
{
    colorremap_free(x);
    sysmem_freeptr(x);
}

SvgButtonComponent::SvgButtonComponent(t_object *o, t_object *v, t_symbol *name)
    : owner(o), view(v), fileName(name ? name : gensym(""))
{
    setOpaque(false);
    picture = cached(fileName);
    if (picture) remakeHolder();
}

SvgButtonComponent::~SvgButtonComponent()
{
    stopTimer();
}

void SvgButtonComponent::remakeHolder()
{
    shown.reset();
    std::unique_ptr<t_jsvg_remap, HolderFree> made(
        reinterpret_cast<t_jsvg_remap *>(sysmem_newptrclear(sizeof(t_jsvg_remap))));
    if (made && colorremap_init(made.get(), picture) != ZOL_ERR_NONE) made.reset();
    holder = std::move(made);
}

void SvgButtonComponent::setFile(t_symbol *name)
{
    fileName = name ? name : gensym("");
    if (juce::Drawable *loaded = cached(fileName)) {
        picture = loaded;
        shown.reset();
        if (holder)
            colorremap_setdrawable(holder.get(), picture);
        else
            remakeHolder();
    }
    repaint();
}

void SvgButtonComponent::reload()
{
    if (!picture) return;
    jsvg_cache_purgename(fileName);
    picture = cached(fileName);
    holder.reset();
    shown.reset();
    if (picture) remakeHolder();
    repaint();
}

void SvgButtonComponent::startPulse(int periodMs, float step)
{
    opacity = 1.0f;
    pulseStep = step;
    startTimer(periodMs);
}

void SvgButtonComponent::pulseTick()
{
    opacity -= pulseStep;
    if (opacity <= 0.5f || opacity >= 1.0f) pulseStep = -pulseStep;
    repaint();
}

void SvgButtonComponent::notifyOwner(const char *message)
{
    if (owner) object_notify(owner, gensym(message), nullptr);
}

// The global list first; then the one state list that applies, its pairs over the global.
void SvgButtonComponent::remap()
{
    colorremap_clear(holder.get());
    Pairs pairs;
    ask(owner, list_global, pairs);
    enter(holder.get(), pairs);
    pairs.count = 0;
    if (buttonDown) ask(owner, list_mousedown, pairs);
    if ((pairs.count == 0 || !buttonDown) && over) ask(owner, list_mouseover, pairs);
    if ((pairs.count == 0 || !over) && toggleState) ask(owner, list_on, pairs);
    if (pairs.count == 0) ask(owner, list_off, pairs);
    enter(holder.get(), pairs);
}

void SvgButtonComponent::paint(juce::Graphics &g)
{
    if (!picture || !holder) return;
    juce::Graphics::ScopedSaveState saved(g);
    auto *composite = useContentArea ? dynamic_cast<juce::DrawableComposite *>(picture) : nullptr;
    const juce::Rectangle<float> bounds =
        composite ? composite->getContentArea() : picture->getDrawableBounds();
    remap();
    const float border = owner ? float(object_attr_getlong(owner, gensym("bordersize"))) : 0.0f;
    juce::Rectangle<float> target(border, border, float(getWidth()) - 2.0f * border,
                                  float(getHeight()) - 2.0f * border);
    if (keepSquare) {
        const float side = std::min(target.getWidth(), target.getHeight());
        target.setSize(side, side);
    }
    if (target.isEmpty() || bounds.isEmpty()) return;
    // One copy a picture, recoloured again at each paint: copying is most of a paint's cost.
    if (shown)
        svg_drawable_recolourfrom(holder.get(), picture, shown.get());
    else
        shown = colorremap_perform(holder.get());
    juce::Drawable *copy = shown.get();
    if (!copy) return;
    const juce::RectanglePlacement centred(juce::RectanglePlacement::centred);
    if (composite) {
        g.addTransform(centred.getTransformToFit(bounds, target));
        g.reduceClipRegion(bounds.getSmallestIntegerContainer());
        copy->draw(g, opacity);
    } else {
        copy->drawWithin(g, target, centred, opacity);
    }
}

juce::Component *SvgButtonComponent::enclosingBox()
{
    return findParentComponentOfClass<BoxComponent>();
}

void SvgButtonComponent::mouseEnter(const juce::MouseEvent &e)
{
    over = true;
    notifyOwner("mouseenter");
    repaint();
    if (juce::Component *box = enclosingBox()) box->mouseEnter(e.getEventRelativeTo(box));
}

void SvgButtonComponent::mouseExit(const juce::MouseEvent &e)
{
    over = false;
    repaint();
    notifyOwner("mouseleave");
    if (juce::Component *box = enclosingBox()) box->mouseExit(e.getEventRelativeTo(box));
}

void SvgButtonComponent::mouseDown(const juce::MouseEvent &)
{
    buttonDown = true;
    repaint();
    notifyOwner("mousedown");
}

// A release that ends a drag still toggles, but is no click the box hears as one.
void SvgButtonComponent::mouseUp(const juce::MouseEvent &e)
{
    buttonDown = false;
    if (toggleMode) toggleState = toggleState ? 0 : 1;
    repaint();
    if (!e.mouseWasDraggedSinceMouseDown()) notifyOwner("mouseup");
}

juce::String SvgButtonComponent::createDragDescription()
{
    if (!owner || object_attr_getlong(owner, gensym("draggable")) == 0) return {};
    t_object *drag = jdrag_get();
    if (!drag) return {};
    jdrag_reset(drag);
    jdrag_additem(drag, owner, JDRAG_ITEM_KEPT);
    return juce::String::fromUTF8(jdrag_pointerstring(drag));
}

void SvgButtonComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (!e.mouseWasDraggedSinceMouseDown()) return;
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (!container || container->isDragAndDropActive()) return;
    const juce::String description = createDragDescription();
    if (description.isEmpty() || getWidth() <= 0 || getHeight() <= 0) return;
    juce::Image image(juce::Image::ARGB, getWidth(), getHeight(), true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xff53585fu));
        paint(g);
    }
    image.multiplyAllAlphas(0.9f);
    const juce::Point<int> offset(-e.x, -e.y);
    container->startDragging(description, this, juce::ScaledImage(image), false, &offset);
}

juce::String SvgButtonComponent::getTooltip()
{
    auto *box = dynamic_cast<juce::TooltipClient *>(enclosingBox());
    return box ? box->getTooltip() : juce::String();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas/PatcherContentComponent.h"

#include <cmath>

#include "graphics/colors/themecolour.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

namespace PatcherContentComponent_local {
// Paints the canvas background and overlays, and passes input, tooltip and focus requests to the
// canvas. paint fills with the locked or editing colour and, when editing, adds the initial
// window's frame and the grid; paintOverChildren later lays the lasso and drop highlight above the
// boxes. paintWithLayers runs the same two steps by hand around the layers. Whether the fill is
// opaque depends on the window, and markOpaqueLater brings the component's opaque flag into step
// after the paint. Colours come from patcher attributes through this helper, which returns the
// fallback for a null object, fewer than four values or a negative red.
juce::Colour colour_of(t_object *o, const char *name, juce::Colour otherwise)
{
    double c[4] = {-1, -1, -1, -1};
    if (!o || object_attr_getdouble_array(o, gensym(name), 4, c) < 4 || c[0] < 0)
        return otherwise;
    return juce::Colour::fromFloatRGBA(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
}
}  // namespace PatcherContentComponent_local

}  // namespace

juce::Colour patcher_contrasted(juce::Colour c, float alpha)
{
    // Perceived brightness, weighted towards green: pure green gives about 0.83 and gets black
    // laid over it, pure blue gives about 0.26 and gets white.
    const double r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    const double brightness = std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b);
    const juce::Colour over = brightness >= 0.5 ? juce::Colours::black : juce::Colours::white;
    return c.overlaidWith(over.withAlpha(alpha));
}

PatcherContentComponent::PatcherContentComponent(PatcherComponent *c) : canvas(c)
{
    setWantsKeyboardFocus(true);
    // As a focus container, the content is where JUCE's search up from a focused box stops, so the
    // traverser made by createKeyboardFocusTraverser serves the boxes inside.
    setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
}

// A view shown inside a box is never the canvas its window shows: its colours keep alpha.
bool PatcherContentComponent::paintsOpaque() const
{
    return inOwnWindow() && getTopLevelComponent() && getTopLevelComponent()->isOpaque();
}

bool PatcherContentComponent::inOwnWindow() const
{
    // Looked up once and kept, as each paint asks this question.
    static t_symbol *const viewownswindow = gensym("viewownswindow");
    return object_attr_getlong(canvas->getView(), viewownswindow) != 0;
}

// What paintEntireComponent draws, without the toolkit's walk of every box and cord (three
// times) for opaque ones under which the content and the layer host would not paint: neither
// paints anything under its layers. Anything else in the content takes the toolkit's way.
void PatcherContentComponent::paintWithLayers(juce::Graphics &g)
{
    juce::Component *host = canvas->getLayerHost();
    // The short way holds only for an untransformed, fully opaque host that is the sole child;
    // with a second child, such as an extra overlay, that child would be left out.
    bool plain = getNumChildComponents() == 1 && getChildComponent(0) == host &&
                 !host->isTransformed() && host->getAlpha() == 1.0f && !isTransformed() &&
                 !getComponentEffect();
    for (juce::Component *layer : host->getChildren()) plain = plain && !layer->isTransformed();
    if (!plain) {
        paintEntireComponent(g, true);
        return;
    }
    {
        // Keeps paint's changes to colour and clip from reaching the layers.
        juce::Graphics::ScopedSaveState kept(g);
        paint(g);
    }
    if (host->isVisible()) {
        juce::Graphics::ScopedSaveState kept(g);
        if (g.reduceClipRegion(host->getBounds())) {
            g.setOrigin(host->getPosition());
            for (juce::Component *layer : host->getChildren()) {
                if (!layer->isVisible()) continue;
                // setOrigin adds to the current origin, so each layer needs its own saved state.
                // With the host at 10, 20 and a layer at 5, 5, drawing starts at 15, 25; without
                // the restore the next layer would be offset from there.
                juce::Graphics::ScopedSaveState one(g);
                if (!g.reduceClipRegion(layer->getBounds())) continue;
                g.setOrigin(layer->getPosition());
                paintLayer(g, layer);
            }
        }
    }
    juce::Graphics::ScopedSaveState kept(g);
    paintOverChildren(g);
}

void PatcherContentComponent::paintLayer(juce::Graphics &g, juce::Component *layer)
{
    // paintEntireComponent does not consult the layer's own cached image, so it is asked for here.
    // The image applies the layer's alpha itself; the other branch passes false so that JUCE
    // applies it.
    if (juce::CachedComponentImage *picture = layer->getCachedComponentImage())
        picture->paint(g);
    else
        layer->paintEntireComponent(g, false);
}

// Marked opaque where it paints so, the window above it neither paints under it nor walks
// every box and cord in it at each paint. The mark follows what a paint found, after the paint
// (marking repaints), and reads nothing of the view at a time it may be half gone.
void PatcherContentComponent::markOpaqueLater(bool opaque)
{
    // One call at a time is queued. Its value is the one found by the paint that queued it; a
    // later paint compares again and queues another if that has changed.
    if (opaqueMarkPending) return;
    opaqueMarkPending = true;
    juce::MessageManager::callAsync(
        [shown = juce::Component::SafePointer<PatcherContentComponent>(this), opaque] {
            if (!shown) return;
            // Cleared before setOpaque, whose repaint may need to queue a new call.
            shown->opaqueMarkPending = false;
            shown->setOpaque(opaque);
        });
}

void PatcherContentComponent::paint(juce::Graphics &g)
{
    t_object *p = canvas->getPatcher();
    const bool windowed = inOwnWindow();
    const bool painted = windowed && getTopLevelComponent() && getTopLevelComponent()->isOpaque();
    if (painted != isOpaque()) markOpaqueLater(painted);
    // While the flag still says opaque, JUCE paints nothing behind this component, so the fill
    // must cover fully even if the window has just stopped being opaque. The flag is corrected
    // after this paint.
    const bool opaque = painted || isOpaque();
    auto fill = [opaque](juce::Colour c) { return opaque ? c.withAlpha(1.0f) : c; };
    if (canvas->mode().locked) {
        juce::Colour colour =
            PatcherContentComponent_local::colour_of(p, "locked_bgcolor", juce::Colours::white);
        t_jrgba inBox;
        // A view held in a box takes the box's background colour if there is one; on an error the
        // patcher's locked colour stands.
        if (!windowed && p && jpatcher_get_bpatcher_bgcolor(p, &inBox) == ZOL_ERR_NONE)
            colour = juce::Colour::fromFloatRGBA(float(inBox.red), float(inBox.green),
                                                 float(inBox.blue), float(inBox.alpha));
        g.fillAll(fill(colour));
        return;
    }
    const juce::Colour base =
        PatcherContentComponent_local::colour_of(p, "editing_bgcolor", juce::Colours::white);
    const juce::Colour background = fill(base);
    g.fillAll(background);

    // The frame belongs to the mode the patcher opens in: one that opens in presentation shows it
    // only in presentation, another only outside it.
    const bool framed = canvas->mode().presentation ==
                        (p && object_attr_getlong(p, gensym("openinpresentation")) != 0);
    juce::Rectangle<int> frame;
    if (framed) {
        double openrect[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(p, gensym("openrect"), 4, openrect);
        const double dw = object_attr_getfloat(p, gensym("devicewidth"));
        const double dh = object_attr_getfloat(p, gensym("deviceheight"));
        // A device size overrides the window size on each axis separately: with openrect 100, 100,
        // 640, 480, a devicewidth of 320 and a deviceheight of 0, the frame is 320 by 480.
        const double w = dw != 0 ? dw : openrect[2];
        const double h = dh != 0 ? dh : openrect[3];
        const juce::Component *host = canvas->getLayerHost();
        // mapFromPatcher answers in the layer host's pixels, while painting here is in the
        // content's own.
        juce::Point<int> origin = getLocalPoint(host, canvas->mapFromPatcher({0, 0}));
        juce::Point<int> corner = getLocalPoint(host, canvas->mapFromPatcher({w, h}));
        if (dw == 0 && openrect[2] <= 0 && dh == 0 && openrect[3] <= 0) corner = {getWidth(), getHeight()};
        // An axis with no size runs to the content's edge, so nothing is tinted beyond the frame
        // on that side.
        if (w == 0) corner.x = getWidth();
        if (h == 0) corner.y = getHeight();
        frame = juce::Rectangle<int>(origin, corner);
        juce::RectangleList<int> outside(getLocalBounds());
        outside.subtract(frame);
        g.setColour(patcher_contrasted(background, 0.05f));
        g.fillRectList(outside);
    }
    const t_atom_long lines = object_attr_getlong(canvas->getView(), gensym("grid"));
    double grid[2] = {0, 0};
    if (p) object_attr_getdouble_array(p, gensym("gridsize"), 2, grid);
    const double zoom = canvas->transform()->getZoom();
    // The grid is stored in patcher units: a gridsize of 15 at zoom 2 gives a step of 30 pixels.
    paintGrid(g, fill(base), grid[0] * zoom, grid[1] * zoom, lines != 0);
    if (framed) {
        g.setColour(patcher_contrasted(background, 0.7f));
        // Drawn after the grid so that no grid line crosses it, and expanded by one pixel so that
        // the line lies just outside the framed area.
        g.drawRect(frame.expanded(1), 1);
    }
}

// A step of 0 or less draws nothing on its axis.
void PatcherContentComponent::paintGrid(juce::Graphics &g, juce::Colour base, double stepX,
                                        double stepY, bool lines)
{
    const int w = getWidth(), h = getHeight();
    if (lines) {
        g.setColour(patcher_contrasted(base, 0.1f));
        // Each position is multiplied out from k, so rounding errors do not add up across a wide
        // canvas.
        if (stepX > 0)
            for (int k = 0; k * stepX < w; ++k) g.fillRect(float(k * stepX), 0.0f, 1.0f, float(h));
        if (stepY > 0)
            for (int k = 0; k * stepY < h; ++k) g.fillRect(0.0f, float(k * stepY), float(w), 1.0f);
        return;
    }
    // A dot needs a place on both axes, so one missing step drops them all, whereas lines are
    // still drawn on the other axis.
    if (stepX <= 0 || stepY <= 0) return;
    const juce::Rectangle<int> clip = g.getClipBounds().getIntersection(getLocalBounds());
    // Whole-pixel dots take the renderer's quickest fill, one after another in one colour.
    g.setColour(patcher_contrasted(base, 0.2f));
    // Starts at the first row inside the clip, so the work follows the area repainted and not the
    // canvas size. With the clip's top at 100 and a step of 15, j starts at 7 and the first row is
    // at 105.
    for (int j = int(std::ceil(clip.getY() / stepY)); j * stepY < clip.getBottom(); ++j) {
        const int y = int(std::floor(j * stepY));
        for (int i = int(std::ceil(clip.getX() / stepX)); i * stepX < clip.getRight(); ++i)
            g.fillRect(int(std::floor(i * stepX)), y, 1, 1);
    }
}

void PatcherContentComponent::paintOverChildren(juce::Graphics &g)
{
    const juce::Rectangle<int> lasso = canvas->getLasso();
    if (!lasso.isEmpty()) {
        // The lasso is held in the layer host's coordinates.
        const juce::Rectangle<int> area = getLocalArea(canvas->getLayerHost(), lasso);
        g.setColour(jcolor_themecolour("patcher_lasso_frame", juce::Colours::white));
        g.drawRect(area, 1);
        g.setColour(canvas->selectionBackground());
        g.fillRect(area);
    }
    if (canvas->showsDropHighlight()) {
        // The area narrows in turn: the whole content, then what the viewport shows, then the
        // rectangle the view reports. A view that reports none, or one without width or height,
        // leaves the earlier area in place.
        t_rect visible = {0, 0, 0, 0};
        juce::Rectangle<int> area = getLocalBounds();
        if (canvas->getViewport()) area = canvas->getViewport()->getViewArea();
        if (t_object *view = canvas->getView())
            if (object_method(view, gensym("getvisiblecanvasrect"), &visible) &&
                visible.width > 0 && visible.height > 0) {
                const juce::Component *host = canvas->getLayerHost();
                area = juce::Rectangle<int>(
                    getLocalPoint(host, canvas->mapFromPatcher({visible.x, visible.y})),
                    getLocalPoint(host, canvas->mapFromPatcher({visible.x + visible.width,
                                                                visible.y + visible.height})));
            }
        g.setColour(jcolor_themecolour("patcher_drop_highlight", juce::Colour(0xFF0000CDu))
                        .withAlpha(juce::uint8(63)));
        g.drawRect(area, 6);
    }
}

void PatcherContentComponent::mouseMove(const juce::MouseEvent &e)
{
    // Only a locked view in locked edit offers the cord deleter, and it is updated before the
    // ordinary move is handled.
    if (canvas->mode().locked && canvas->isLockedEdit())
        canvas->showCordDeleter(e.getEventRelativeTo(canvas));
    canvas->mouseMove(e.getEventRelativeTo(canvas));
}

void PatcherContentComponent::mouseDown(const juce::MouseEvent &e)
{
    canvas->mouseDown(e);
}

void PatcherContentComponent::mouseDrag(const juce::MouseEvent &e)
{
    canvas->mouseDrag(e);
}

void PatcherContentComponent::mouseUp(const juce::MouseEvent &e)
{
    canvas->mouseUp(e);
}

void PatcherContentComponent::mouseEnter(const juce::MouseEvent &e)
{
    canvas->mouseEnter(e.getEventRelativeTo(canvas));
}

void PatcherContentComponent::mouseExit(const juce::MouseEvent &e)
{
    canvas->mouseExit(e.getEventRelativeTo(canvas));
}

juce::String PatcherContentComponent::getTooltip()
{
    // The box is looked up anew for each tooltip question and never kept, so the answers follow
    // the pointer and no pointer to a deleted box is left behind. With no box the text is empty,
    // and JUCE then shows no tip.
    BoxComponent *box = canvas->tooltipBoxUnderMouse(getMouseXYRelative());
    return box ? box->getTooltip() : juce::String();
}

int PatcherContentComponent::getTooltipDelay()
{
    BoxComponent *box = canvas->tooltipBoxUnderMouse(getMouseXYRelative());
    return box ? box->getTooltipDelay() : 0;
}

juce::Rectangle<int> PatcherContentComponent::placeTooltip(juce::Rectangle<int> tip,
                                                           juce::Rectangle<int> area)
{
    BoxComponent *box = canvas->tooltipBoxUnderMouse(getMouseXYRelative());
    return box ? box->placeTooltip(tip, area) : tip;
}

std::unique_ptr<juce::ComponentTraverser> PatcherContentComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<PatcherKeyboardFocusTraverser>(canvas);
}

juce::Component *PatcherKeyboardFocusTraverser::follow(juce::Component *current,
                                                       const char *attribute,
                                                       juce::Component *otherwise)
{
    // In an unlocked view the focus stays on the content, whatever component had it.
    if (!canvas->mode().locked) return canvas->getContent();
    auto *boxc = dynamic_cast<BoxComponent *>(current);
    if (!boxc) return otherwise;
    t_symbol *name = object_attr_getsym(boxc->getObject(), gensym(attribute));
    if (!name || !*name->s_name) return otherwise;
    // The attribute may hold a name or an id; the name is tried first, so it wins where both would
    // match.
    t_object *target = jpatcher_resolvebox(canvas->getPatcher(), name, nullptr);
    if (!target) target = jpatcher_getboxfromid(canvas->getPatcher(), name);
    BoxComponent *found = target ? canvas->findBoxComponent(target) : nullptr;
    // A target with no component on this canvas, or one that is disabled or does not want the
    // focus, counts as not found. The search does not go on to that target's own next box.
    if (found && found->getWantsKeyboardFocus() && found->isEnabled()) return found;
    return otherwise;
}

juce::Component *PatcherKeyboardFocusTraverser::getNextComponent(juce::Component *current)
{
    // A box that names no usable successor sends the focus to the content; going backwards, it
    // goes to the canvas.
    return follow(current, "nextfocus", canvas->getContent());
}

juce::Component *PatcherKeyboardFocusTraverser::getPreviousComponent(juce::Component *current)
{
    return follow(current, "prevfocus", canvas);
}

bool PatcherContentComponent::keyPressed(const juce::KeyPress &key)
{
    return canvas->keyPressed(PatcherComponent::keyEventOf(key));
}

bool PatcherContentComponent::keyStateChanged(bool isKeyDown)
{
    // The canvas's answer is returned as it is: true stops JUCE from offering the change to the
    // parent components.
    return canvas->keyStateChanged(isKeyDown);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The tour holder component. What is highlighted, with which colour and to which side it slides
   are read from the guide at each use, so a tour that moves to its next stop only repaints. */
#include "ui/windows/toolwindows/TourHolderComponent.h"

#include <algorithm>
#include <cmath>

#include "ui/windows/frames/DrawerComponent.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/viewcanvas.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

// Far ends instead of the full 32-bit range: a rectangle's width from end to end would not fit
// in an int, and no component reaches that far anyway.
constexpr int tourholder_far = 1 << 29;

int tourholder_clamped(double v)
{
    // The tests come before the cast because converting a double that does not fit an int is
    // undefined. With both ends at 2 to the power 29, the widest rectangle is 2 to the power 30,
    // which an int still holds.
    if (!(v > -double(tourholder_far))) return -tourholder_far;  // NaN too
    if (v >= double(tourholder_far)) return tourholder_far;
    return static_cast<int>(v);
}

// Targets take the press with the guide's view, the point and 0.
using ToolbarMouseDown = void *(*)(t_object *target, t_object *view, double x, double y,
                                   t_atom_long flags);

}  // namespace

TourHolderComponent::TourHolderComponent(t_object *v) : view(v)
{
    juce::Component *c = view_canvas_component(view);
    auto *patcher =
        view ? static_cast<t_object *>(object_attr_getobj(view, gensym("patcher"))) : nullptr;
    if (patcher) object_obex_lookup(patcher, gensym("__tourguide__"), &guide);
    holdComponent(c);
    // The end of a slide-out is learnt from the animator's change messages.
    juce::Desktop::getInstance().getAnimator().addChangeListener(this);
}

TourHolderComponent::~TourHolderComponent()
{
    juce::Desktop::getInstance().getAnimator().removeChangeListener(this);
    // Detaches the held component without deleting it.
    holdComponent(nullptr);
}

void TourHolderComponent::changeListenerCallback(juce::ChangeBroadcaster *)
{
    // The animator is shared by the whole desktop and reports starts as well as ends, for any
    // component. Only a slide-out of this holder that is no longer running may go on.
    if (!slidOut || juce::Desktop::getInstance().getAnimator().isAnimating(this)) return;
    slidOut = false;
    setVisible(false);
    // The animation leaves the bounds at the edge. They are put back because slideIn() takes the
    // current bounds as the place to slide to.
    setBounds(beforeSlideOut);
}

void TourHolderComponent::holdComponent(juce::Component *c)
{
    if (juce::Component *old = held.getComponent()) removeChildComponent(old);
    if (c) {
        // addChildComponent() does not make a child visible by itself.
        c->setVisible(true);
        addChildComponent(c);
    }
    held = c;
}

juce::Component *TourHolderComponent::ownerFrame(int *drawerWidth) const
{
    *drawerWidth = 0;
    juce::Component *frame = nullptr;
    // The method is looked up first, so an owner without it simply yields a null frame.
    if (owner && zgetfn(owner, gensym("getframecomponent")))
        object_method(owner, gensym("getframecomponent"), &frame);
    // Only an open drawer of a patcher frame takes space; in other cases the width stays 0. With a
    // frame 1000 wide and a drawer of 250, callers make the holder 750 wide.
    if (auto *f = dynamic_cast<PatcherFrameComponent *>(frame))
        if (f->isDrawerOpen() && f->getDrawer()) *drawerWidth = f->getDrawer()->getWidth();
    return frame;
}

void TourHolderComponent::attachToOwner(t_object *v)
{
    if (!v) return;
    // Must be set before ownerFrame(), which reads it. It stays set even when no frame is found,
    // so a later updateBounds() can try again.
    owner = v;
    int drawer = 0;
    juce::Component *frame = ownerFrame(&drawer);
    if (!frame) return;
    frame->addAndMakeVisible(this);
    toFront(false);
    setBounds(0, 0, frame->getWidth() - drawer, frame->getHeight());
    // setBounds() calls resized() only when the size changes; this centres the held component in
    // the other case too.
    resized();
    // Comes after the bounds are set, since the slide ends at the bounds it finds.
    show();
}

void TourHolderComponent::updateBounds()
{
    int drawer = 0;
    juce::Component *frame = ownerFrame(&drawer);
    if (!frame) return;
    setBounds(0, 0, frame->getWidth() - drawer, frame->getHeight());
    repaint();
}

void TourHolderComponent::show()
{
    if (view) object_attr_setlong(view, gensym("visible"), 1);
    if (juce::Component *c = held.getComponent()) shownBounds = c->getBounds();
    slideIn();
}

t_atom_long TourHolderComponent::direction() const
{
    return guide ? object_attr_getlong(guide, gensym("slidedirection")) : 0;
}

void TourHolderComponent::slideIn()
{
    // Cancels a pending slide-out, so that its end message does not hide the holder again.
    slidOut = false;
    // Taken before the holder is moved to the edge, or the slide would end where it starts.
    const juce::Rectangle<int> target = getBounds();
    const t_atom_long side = direction();
    if (!guide || side == 0) {
        setVisible(true);
        return;
    }
    // slideOut() tests the opposite sign, so for a direction other than 0 the two pass opposite
    // flags: for 1, false here and true there.
    setBounds(tourholder_edge(target, side < 0));
    setVisible(true);
    // The holder itself moves, without a proxy, starting fast and slowing to a stop.
    juce::Desktop::getInstance().getAnimator().animateComponent(this, target, 1.0f, slideMs,
                                                                false, 3.0, 0.0);
}

void TourHolderComponent::slideOut()
{
    slidOut = true;
    // Saved before the animation starts, for changeListenerCallback() to restore.
    beforeSlideOut = getBounds();
    const juce::Rectangle<int> end = tourholder_edge(getBounds(), direction() > 0);
    // The proxy slides; the holder itself is hidden at once and stays so.
    juce::Desktop::getInstance().getAnimator().animateComponent(this, end, 1.0f, slideMs, true,
                                                                3.0, 0.0);
    // Comes after animateComponent(), which takes the proxy's picture from the holder.
    setVisible(false);
}

void TourHolderComponent::resized()
{
    if (juce::Component *c = held.getComponent())
        c->setCentrePosition(getLocalBounds().getCentre());
}

std::vector<TourHolderComponent::Highlight> TourHolderComponent::highlights() const
{
    std::vector<Highlight> out;
    if (!guide) return out;
    int32_t rc = 0, tc = 0;
    t_atom *rv = nullptr, *tv = nullptr;
    object_attr_getvalueof(guide, gensym("highlightrects"), &rc, &rv);
    object_attr_getvalueof(guide, gensym("targets"), &tc, &tv);
    // Four values make a rectangle and an incomplete last group is dropped: 10 values give two
    // highlights.
    for (int32_t i = 0; rv && i + 3 < rc; i += 4) {
        const int32_t n = i / 4;
        // Targets pair with rectangles by index. A missing entry, or one that is not an object,
        // gives a null target: the rectangle is still left clear in the overlay, but a press on it
        // does nothing.
        t_object *target = tv && n < tc && atom_gettype(tv + n) == atomtype_obj
                               ? static_cast<t_object *>(atom_getobj(tv + n))
                               : nullptr;
        out.push_back({atom_getfloat(rv + i), atom_getfloat(rv + i + 1), atom_getfloat(rv + i + 2),
                       atom_getfloat(rv + i + 3), target});
    }
    // The values have been copied into out by now; the target objects themselves are only
    // borrowed.
    sysmem_freeptr(rv);
    sysmem_freeptr(tv);
    return out;
}

juce::Colour TourHolderComponent::overlayColour() const
{
    double rgba[4] = {0, 0, 0, 0};
    if (guide) object_attr_getdouble_array(guide, gensym("overlaycolor"), 4, rgba);
    auto byte = [](double v) {
        // Clamping keeps an out-of-range component from wrapping in the byte: 1.2 gives 255, and
        // 0.5 gives 128. Without a guide all four stay 0, a fully transparent overlay.
        return static_cast<juce::uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    return juce::Colour(byte(rgba[0]), byte(rgba[1]), byte(rgba[2]), byte(rgba[3]));
}

void TourHolderComponent::paint(juce::Graphics &g)
{
    for (const Highlight &h : highlights()) {
        // Edges round outwards so that pixels only partly covered stay clear too: x 10.4 with
        // width 20.2 spans 10 to 31.
        const int left = tourholder_clamped(std::floor(h.x));
        const int top = tourholder_clamped(std::floor(h.y));
        const int right = tourholder_clamped(std::ceil(h.x + h.width));
        const int bottom = tourholder_clamped(std::ceil(h.y + h.height));
        g.excludeClipRegion(juce::Rectangle<int>::leftTopRightBottom(left, top, right, bottom));
    }
    // The exclusions add up over the loop, so one fill covers everything except the highlights.
    g.fillAll(overlayColour());
}

void TourHolderComponent::mouseDown(const juce::MouseEvent &e)
{
    if (!guide) return;
    const juce::Point<int> p = e.getPosition();
    const double px = p.x, py = p.y;
    auto *guideView = static_cast<t_object *>(object_attr_getobj(guide, gensym("guideview")));
    for (const Highlight &h : highlights()) {
        // The right and bottom edges are exclusive, so rectangles that touch do not both take a
        // press. Where highlights overlap, the loop goes on and each one with a target gets it.
        if (!(h.x <= px && px < h.x + h.width && h.y <= py && py < h.y + h.height)) continue;
        if (!h.target) continue;
        t_symbol *command = object_attr_getsym(h.target, gensym("command"));
        if (command && command->s_name[0]) {
            if (juce::Component *c = findDesktopComponentAt(localPointToGlobal(p))) {
                // JUCE sends the drag and the release to the holder, which took the press, so the
                // component is kept for mouseDrag() and mouseUp() to forward them. If none is
                // found under the point, the target's own method is tried below.
                mouseTarget = c;
                c->mouseDown(e.getEventRelativeTo(c));
                continue;
            }
        }
        if (method m = zgetfn(h.target, gensym("toolbarmousedown")))
            reinterpret_cast<ToolbarMouseDown>(m)(h.target, guideView, px, py, 0);
    }
}

void TourHolderComponent::mouseDrag(const juce::MouseEvent &e)
{
    // Does nothing when the press was not forwarded or the component has been deleted since.
    if (juce::Component *c = mouseTarget.getComponent()) c->mouseDrag(e.getEventRelativeTo(c));
}

void TourHolderComponent::mouseUp(const juce::MouseEvent &e)
{
    juce::Component *c = mouseTarget.getComponent();
    // Cleared before forwarding, so the next press starts without an old target whatever the
    // handler does.
    mouseTarget = nullptr;
    if (c) c->mouseUp(e.getEventRelativeTo(c));
}

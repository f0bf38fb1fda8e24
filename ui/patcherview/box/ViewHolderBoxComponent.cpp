// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/box/ViewHolderBoxComponent.h"

#include <cmath>

#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "patcher/boxes/views/jbox_views.h"
#include "zol_jbox.h"
#include "zol_jdisplay.h"

// The base constructor runs first and the relay member is built before this body, so both the
// component and the listener exist by the time they are joined below.
ViewHolderBoxComponent::ViewHolderBoxComponent(PatcherComponent *c, t_object *b)
    : BoxComponent(c, b, true)
{
    jboxview_setgrowboth(b);
    setInterceptsMouseClicks(false, true);
    if (TextfieldComponent *field = getTextfieldComponent()) field->setVisible(false);
    // Called for its effect: it fills the kept record at once, so later callers have the box's
    // settings even if the box stops offering a view record.
    getViewRecord();
    // The true asks JUCE for the events of nested children too; without it the relay would miss
    // double clicks that land inside the held canvas.
    addMouseListener(&relay, true);
}

ViewHolderBoxComponent::~ViewHolderBoxComponent()
{
    // The relay is a member and dies before the Component base that keeps its address, so it has
    // to be unregistered here.
    removeMouseListener(&relay);
    releaseContainedComponent();
}

// The event is converted to the holder's coordinates because both the look into the held patcher
// and the point sent to the box start from them.
void ViewHolderBoxComponent::DoubleClickRelay::mouseDoubleClick(const juce::MouseEvent &e)
{
    // The holder takes no clicks itself: what reaches it comes from the held view.
    if (e.eventComponent != &holder) holder.doubleClickInHeldView(e.getEventRelativeTo(&holder));
}

void ViewHolderBoxComponent::doubleClickInHeldView(const juce::MouseEvent &e)
{
    // The box's own method, not its held object's: a held patcher would open itself wherever
    // the click fell. A box of the held patcher under the click takes it alone.
    static t_symbol *const selector = gensym("mousedoubleclick");
    t_object *b = getObject();
    method m = b ? zgetfn(b, selector) : nullptr;
    // The tests run left to right: the canvas is asked only when the box has the method and no
    // held box took the click, and its refusal ends the matter. A held view that cannot be looked
    // into counts as hit, so its double clicks are not passed on.
    if (!m || heldBoxAt(e.getPosition()) || !getCanvas()->boxMouseDoubleClick(e, this)) return;
    using DoubleClick = void *(*)(t_object *, t_object *, t_pt, long);
    as_function<DoubleClick>(m)(b, getCanvas()->getView(), convertMouseEvent(e),
                                jkeyboard_convert_modifiers(e.mods.getRawFlags(), 0));
}

// Const, yet it rewrites the mutable record. The reference returned is to that one member, so a
// later call can change what an earlier caller still holds.
const ViewHolderBoxComponent::ViewRecord &ViewHolderBoxComponent::getViewRecord() const
{
    t_object *b = getObject();
    t_object *kept = nullptr;
    if (!b || object_obex_lookup(b, gensym("jboxview"), &kept) != ZOL_ERR_NONE || !kept)
        return record;
    auto flag = [b](const char *name) { return char(object_attr_getlong(b, gensym(name)) != 0); };
    record = {flag("clickthrough"), flag("lockeddragscroll"), flag("viewvisibility"),
              flag("border")};
    return record;
}

bool ViewHolderBoxComponent::takesDragScroll() const
{
    // A hit test gets only a point and no event, so the keys are read live.
    const juce::ModifierKeys keys = juce::ModifierKeys::getCurrentModifiers();
    return getCanvas()->mode().locked && getViewRecord().lockeddragscroll &&
           keys.isCtrlDown() && keys.isShiftDown();
}

// Answers true whenever the held view cannot be searched: no view, no canvas or no patcher.
// Callers then treat the point as occupied, so the press is not let through and the double click
// is not forwarded.
bool ViewHolderBoxComponent::heldBoxAt(juce::Point<int> point) const
{
    t_object *held = jboxview_getview(getObject(), getCanvas()->getView());
    static t_symbol *const component = gensym("patchercomponent");
    if (!held || !zgetfn(held, component)) return true;
    auto *inner = static_cast<PatcherComponent *>(object_method(held, component));
    auto *patcher = static_cast<t_object *>(object_attr_getobj(held, gensym("patcher")));
    if (!inner || !patcher || !inner->getLayerHost()) return true;
    // Two conversions are needed: from the holder's pixels to those of the inner layer host, then
    // through the inner canvas's mapping to patcher units, which the hit test works in.
    const juce::Point<int> pixel = inner->getLayerHost()->getLocalPoint(this, point);
    const juce::Point<double> at = inner->mapToPatcher(pixel);
    t_pt where{at.x, at.y};
    int32_t part = 0, extra = 0;
    t_object *found = nullptr;
    object_method(patcher, gensym("hittest"), held, &where, &part, &found, &extra);
    return found != nullptr;
}

bool ViewHolderBoxComponent::hitTest(int x, int y)
{
    if (!getCanvas()->mode().locked) return BoxComponent::hitTest(x, y);
    // This must come before the clickthrough test, which could otherwise give the press away over
    // an empty part of the held patcher.
    if (takesDragScroll()) return true;
    if (getViewRecord().clickthrough && getNumChildComponents() > 0 && !heldBoxAt({x, y}))
        return false;
    return BoxComponent::hitTest(x, y);
}

void ViewHolderBoxComponent::paintDecorations(juce::Graphics &g, const juce::AffineTransform &m)
{
    if (getObject() && getCanvas()->getView()) {
        // The frame's inset follows the zoom, rounded to whole pixels: 7 at zoom 1, 4 at 0.5 and
        // 11 at 1.5.
        const int d = int(std::floor(7 * viewTransform()->getZoom() + 0.5));
        const ViewRecord &r = getViewRecord();
        // The border needs both settings and shows in locked and unlocked views alike; the
        // fallback frame appears only while unlocked. The base decorations are painted last and so
        // lie over either.
        if (r.viewvisibility && r.border) {
            g.setColour(jcolor_themecolour("viewholder_border", juce::Colours::black));
            g.drawRect(getLocalBounds().reduced(d), 1);
        } else if (!getCanvas()->mode().locked) {
            g.setColour(jcolor_themecolour("viewholder_frame", juce::Colour(0xffadd8e6u)));
            g.drawRect(getLocalBounds().reduced(d), 1);
        }
    }
    BoxComponent::paintDecorations(g, m);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/overlays/ParameterMappingOverlay.h"

#include <algorithm>
#include <cmath>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"

namespace {

// The event context a Ctrl-click's enabling runs in, so what hears the change knows its origin.
constexpr int32_t overlay_enable_kind = 16;
constexpr int32_t overlay_enable_variant = 4096;

// The table itself must exist, as the pointer is dereferenced untested. Its entries can be null,
// so callers test each hook before calling it.
const t_jpatcher_paramhooks &overlay_hooks()
{
    return *jpatcher_getparamhooks();
}

// Gives the object inside the box, or the box itself when it has none; a null box gives null.
t_object *overlay_object_of(t_object *box)
{
    t_object *o = box ? jbox_get_object(box) : nullptr;
    return o ? o : box;
}

// Scales brightness and caps it at 1: with factor 1.5, 0.5 becomes 0.75 and 0.8 becomes 1.0.
juce::Colour overlay_brighter(juce::Colour c, float factor)
{
    return c.withBrightness(std::min(1.0f, c.getBrightness() * factor));
}

// One mouse press: the overlay and top view it started in, then the box found under it.
struct OverlayClick {
    // mappingoverlay_hittest replaces this when the search passes into a patcher shown inside a
    // box; topview stays as it was.
    ParameterMappingOverlay *overlay;
    t_object *topview;
    // Borrowed from mouseDown, so the struct must not outlive that call.
    const juce::MouseEvent *event;
    // Set together with view, and only on a hit. mouseDown tells a click on a box that could not
    // be mapped from a click on empty canvas by whether this is null.
    BoxComponent *box = nullptr;
    t_object *view = nullptr;
};

// Asks a view for one of its components: the view writes the pointer into c. A null view, or one
// without such a method, gives null.
juce::Component *overlay_answer(t_object *view, const char *message)
{
    juce::Component *c = nullptr;
    if (view && zgetfn(view, gensym(message))) object_method(view, gensym(message), &c);
    return c;
}

// Finds the box under the pointer in the view of patcher that carries click.overlay, calling
// itself for patchers shown inside boxes. A hit fills in click.box and click.view. A miss leaves
// both null, though click.overlay may by then name a nested overlay.
bool mappingoverlay_hittest(t_object *patcher, OverlayClick &click)
{
    t_object *view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    // A patcher can have several views, each with its own overlay, so the right one must match
    // both the top view and the overlay.
    for (; view; view = patcherview_get_nextview(view))
        if (patcherview_get_topview(view) == click.topview &&
            overlay_answer(view, "mappingoverlaycomponent") == click.overlay)
            break;
    if (!view) return false;
    juce::Component *overlay = overlay_answer(view, "mappingoverlaycomponent");
    juce::Component *content = overlay_answer(view, "patchercontentcomponent");
    if (!overlay || !content) return false;
    // The overlay lies over the boxes and would itself be the component found, so it lets clicks
    // through for the lookup. It must take them again before any of the returns below, or it would
    // get no more presses.
    overlay->setInterceptsMouseClicks(false, false);
    // A null source makes JUCE read the point as screen coordinates.
    const juce::Point<int> at = content->getLocalPoint(nullptr, click.event->getScreenPosition());
    juce::Component *hit = content->getComponentAt(at);
    overlay->setInterceptsMouseClicks(true, true);
    // The hit is the deepest component, often a part of a box, so the walk goes up through the
    // parents until it meets a box or an overlay, and stops at the content component.
    for (juce::Component *c = hit; c && c != content; c = c->getParentComponent()) {
        if (auto *box = dynamic_cast<BoxComponent *>(c)) {
            click.box = box;
            click.view = view;
            return true;
        }
        if (auto *nested = dynamic_cast<ParameterMappingOverlay *>(c)) {
            // Going on with the same overlay would repeat this search without end.
            if (nested == click.overlay) return false;
            // A patcher shown inside a box: its own overlay answers for its boxes.
            click.overlay = nested;
            // The nearest PatcherComponent above the nested overlay supplies the patcher to search
            // next. The inner result is final: if no box lies there, the search does not fall back
            // to the enclosing box.
            juce::Component *parent = nested->getParentComponent();
            while (parent && !dynamic_cast<PatcherComponent *>(parent))
                parent = parent->getParentComponent();
            auto *inner = dynamic_cast<PatcherComponent *>(parent);
            return inner && mappingoverlay_hittest(inner->getPatcher(), click);
        }
    }
    return false;
}

// The patcher of the view where the box was found, which for a nested box is not the clicked
// canvas's own. Null without a hit.
t_object *overlay_patcher_of(const OverlayClick &click)
{
    return click.view ? static_cast<t_object *>(object_attr_getobj(click.view, gensym("patcher")))
                      : nullptr;
}

// Makes the box the learn target by its long name, set on the top patcher. False means that the
// box has no name. True does not promise that a target was set: without a map store or the hook
// nothing happens.
bool mappingoverlay_selecttarget(t_object *patcher, t_symbol *kind, t_object *box)
{
    const auto &hooks = overlay_hooks();
    t_symbol *name = hooks.box_longname && patcher ? hooks.box_longname(patcher, box) : nullptr;
    if (!name) return false;
    t_object *top = jpatcher_get_toppatcher(patcher);
    t_object *store = nullptr;
    // The lookup only checks that the top patcher has a store; the hook gets the patcher, not the
    // store.
    if (top && object_obex_lookup(top, gensym("##parameter_maps##"), &store) == ZOL_ERR_NONE &&
        store && hooks.map_setlearntarget)
        hooks.map_setlearntarget(top, kind, name);
    return true;
}

// A plain click selects the box as target. With Ctrl held, a mappable box first gets its parameter
// mode turned on. Shift or Alt without Ctrl does nothing and gives false. After false, mouseDown
// opens the menu if click.box is set and clears the target if it is not.
bool mappingoverlay_clicktomap(t_object *patcher, OverlayClick &click, t_symbol *kind)
{
    if (!mappingoverlay_hittest(patcher, click)) return false;
    t_object *boxPatcher = overlay_patcher_of(click);
    t_object *box = click.box->getObject();
    const juce::ModifierKeys mods = click.event->mods;
    if (!mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
        return mappingoverlay_selecttarget(boxPatcher, kind, box);
    if (!mods.isCtrlDown()) return false;
    const auto &hooks = overlay_hooks();
    static t_symbol *const enable = gensym("parameter_enable");
    t_object *object = overlay_object_of(box);
    if (!boxPatcher || !hooks.box_ismappable || !hooks.box_ismappable(boxPatcher, box, 1))
        return false;
    // A box already in parameter mode is only made the target: no empty undo step.
    t_object *controller = jpatcher_get_controller(boxPatcher);
    if (controller && object_attr_getlong(object, enable) != 1) {
        t_atom target, value;
        atom_setobj(&target, box);
        atom_setlong(&value, 1);
        // Opened just before the attribute change and closed right after it, so that it covers
        // only this change. It is ended only if one was begun.
        t_eventcontext *context =
            eventcontext_begin(overlay_enable_kind, overlay_enable_variant, 0, boxPatcher);
        jpatchercontroller_setattr(controller, 1, &target, enable, -1, 1, &value);
        if (context) eventcontext_end();
    }
    // Comes after the attribute change because the target is set by name, and the name is asked
    // for afresh in there.
    return mappingoverlay_selecttarget(boxPatcher, kind, box);
}

// Opens the mapping menu at the pointer for a box with an object inside; without a box, an inner
// object or the menu, it does nothing.
void mappingoverlay_contextmenu(const OverlayClick &click)
{
    t_object *box = click.box ? click.box->getObject() : nullptr;
    if (!box || !jbox_get_object(box) || !click.view) return;
    t_jmenu *menu = jmenu_lookup(gensym("boxmappingcontextmenu"));
    if (!menu) return;
    auto *view = reinterpret_cast<PatcherView *>(click.view);
    // Names the clicked object for the length of the popupmenu call only, and is cleared
    // afterwards so that no later menu finds a stale object.
    view->mapping_ctx_box = jbox_get_object(box);
    const juce::Point<int> at = click.event->getScreenPosition();
    // object_method is untyped and takes pointer-sized arguments, hence the integers widened and
    // cast to pointers.
    object_method(click.view, gensym("popupmenu"), menu, reinterpret_cast<void *>(t_ptr_int(at.x)),
                  reinterpret_cast<void *>(t_ptr_int(at.y)));
    view->mapping_ctx_box = nullptr;
}

}  // namespace

ParameterMappingOverlay::ParameterMappingOverlay(PatcherComponent *c)
    : canvas(c), kind(gensym(""))
{
    t_object *patcher = c ? c->getPatcher() : nullptr;
    // Inactive only when the patcher has this method and it answers nonzero; paint then draws
    // nothing. A missing patcher or method leaves the overlay active.
    active = !(patcher && zgetfn(patcher, gensym("isinzoltilde")) &&
               object_method(patcher, gensym("isinzoltilde")));
    setOpaque(false);
}

void ParameterMappingOverlay::setmappingmode(bool flag, t_symbol *k, float red, float green,
                                             float blue)
{
    colour = juce::Colour::fromFloatRGBA(red, green, blue, 1.0f);
    // Switching off, or a null k, puts back the constructor's symbol, so kind is never null.
    // Colour and kind are set before show, whose repaint needs them.
    kind = flag && k ? k : gensym("");
    show(flag);
}

void ParameterMappingOverlay::show(bool flag)
{
    auto &animator = juce::Desktop::getInstance().getAnimator();
    if (flag && !isVisible()) {
        // Alpha goes to zero before the overlay becomes visible, so it does not flash at full
        // strength ahead of the fade.
        setAlpha(0.0f);
        setVisible(true);
        animator.fadeIn(this, fadeMilliseconds);
    } else if (!flag && isVisible()) {
        // Stops a fade-in still running, without jumping to its end. Alpha then goes back to 1,
        // since the fade may have been cut short.
        animator.cancelAnimation(this, false);
        setVisible(false);
        setAlpha(1.0f);
    } else {
        // Already in the wanted state, but setmappingmode may have changed the colour or kind, so
        // the overlay is redrawn without a new fade.
        repaint();
    }
}

juce::Rectangle<int> ParameterMappingOverlay::boxRectangle(const BoxComponent &c) const
{
    const double zoom = canvas && canvas->transform() ? canvas->transform()->getZoom() : 1.0;
    // Scales with the zoom and is cut to whole pixels: at zoom 1.5, 10.5 becomes 10, so a
    // component 100 pixels wide gives a rectangle 80 wide. At zoom 1 a component 12 wide would
    // give -2, which the max below turns into 0.
    const int inset = static_cast<int>(std::trunc(7.0 * zoom));
    const juce::Rectangle<int> bounds = getLocalArea(&c, c.getLocalBounds());
    return {bounds.getX() + inset, bounds.getY() + inset,
            std::max(0, bounds.getWidth() - 2 * inset), std::max(0, bounds.getHeight() - 2 * inset)};
}

// Puts each shown box into at most one of mapped, possible and containers, the first that fits in
// that order; the highlight and markers come only from mapped boxes. Worked out afresh at each
// call.
ParameterMappingOverlay::Layout ParameterMappingOverlay::layout() const
{
    Layout out;
    if (!canvas) return out;
    const auto &hooks = overlay_hooks();
    t_object *patcher = canvas->getPatcher();
    const double zoom = canvas->transform() ? canvas->transform()->getZoom() : 1.0;
    BoxComponent *highlighted = canvas->getMappingBox();
    static t_symbol *const mappable = gensym("parameter_mappable");
    for (BoxComponent *c : canvas->getBoxComponents()) {
        t_object *box = c ? c->getObject() : nullptr;
        if (!box || !canvas->showsBox(box)) continue;
        const juce::Rectangle<int> r = boxRectangle(*c);
        t_object *owner = overlay_object_of(box);
        t_object *refused = nullptr;
        // Bars the box only when the entry exists and holds null; with no entry the box is not
        // barred. A barred box cannot count as mapped but still goes through the tests for
        // possible and containers.
        const bool barred = object_obex_lookup(owner, mappable, &refused) == ZOL_ERR_NONE && !refused;
        t_object *record = !barred && hooks.box_paramobject && patcher
                               ? hooks.box_paramobject(patcher, box)
                               : nullptr;
        if (record) {
            out.mapped.push_back(r);
            // Grows the rectangle on every side, by 7 pixels at zoom 2.
            if (c == highlighted)
                out.highlight = r.expanded(static_cast<int>(std::trunc(3.5 * zoom)));
            t_symbol *name = hooks.box_longname ? hooks.box_longname(patcher, box) : nullptr;
            // A square of 5 pixels at any zoom, ending one pixel short of the right edge and
            // starting one below the top.
            if (name && hooks.map_hasmapping && hooks.map_hasmapping(patcher, kind, name))
                out.markers.emplace_back(r.getRight() - 6, r.getY() + 1, 5, 5);
        } else if (patcher && hooks.box_ismappable && hooks.box_ismappable(patcher, box, 1)) {
            out.possible.push_back(r);
        } else if (c->holdsView()) {
            t_symbol *cls = object_classname(owner);
            // Boxes of these two classes stay under the veil although they hold a view.
            if (cls != gensym("zol~") && cls != gensym("azod~")) out.containers.push_back(r);
        }
    }
    return out;
}

// The order of drawing matters: the tints, outlines, highlight and markers come first, the veil is
// then laid over everything outside its openings, and the top view's border comes last so that the
// veil does not dim it.
void ParameterMappingOverlay::paint(juce::Graphics &g)
{
    if (!active || !canvas) return;
    const Layout l = layout();
    const float zoom =
        static_cast<float>(canvas->transform() ? canvas->transform()->getZoom() : 1.0);
    const juce::Colour tint = overlay_brighter(colour, 1.5f);
    g.setColour(tint.withAlpha(juce::uint8(0x33)));
    for (const auto &r : l.mapped) g.fillRect(r);
    if (!l.possible.empty()) {
        // Merging the rectangles gives overlapping boxes one common outline instead of lines
        // running through each other.
        juce::RectangleList<int> union_;
        for (const auto &r : l.possible) union_.add(r);
        juce::Path outline = union_.toPath();
        juce::PathStrokeType stroke(4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        g.setColour(tint.withAlpha(juce::uint8(0x73)));
        g.strokePath(outline, stroke);
        juce::Path dashed;
        const float dash[2] = {5.0f * zoom, 5.0f * zoom};
        // The dashes follow the outline just drawn, stronger over the faint solid line. At zoom 2
        // they are 10 pixels long with gaps of 10.
        stroke.createDashedStroke(dashed, outline, dash, 2);
        g.setColour(tint.withAlpha(juce::uint8(0xB3)));
        g.fillPath(dashed);
    }
    if (!l.highlight.isEmpty()) {
        // drawRect draws its line inwards from the rectangle, so the frame is first widened by
        // about half the line's width. At zoom 2 it grows by 3 pixels and the line is 7 thick,
        // leaving 3 outside the highlight and 4 inside.
        const auto frame = l.highlight.expanded(static_cast<int>(std::trunc(1.75 * zoom)));
        g.setColour(colour.withBrightness(colour.getBrightness() * 0.6f));
        g.drawRect(frame.toFloat(), 3.5f * zoom);
    }
    g.setColour(juce::Colour::fromFloatRGBA(colour.getFloatRed() * 0.71428573f,
                                            colour.getFloatGreen() * 0.71428573f,
                                            colour.getFloatBlue() * 0.71428573f, 0xCC / 255.0f));
    for (const auto &r : l.markers) g.fillRect(r);
    {
        // The veil covers all but the mapped boxes and the containers (a possible box's
        // surroundings stay veiled under its outline).
        const juce::Rectangle<int> inner = getLocalBounds().reduced(3);
        juce::RectangleList<int> open;
        // Clipped to the inner area, so a mapped box at the edge does not open the veil's
        // outermost 3 pixels; containers are not clipped.
        for (const auto &r : l.mapped)
            if (auto clipped = r.getIntersection(inner); !clipped.isEmpty()) open.add(clipped);
        for (const auto &r : l.containers) open.add(r);
        // Comes after both additions, so a possible box lying over a mapped one or a container
        // stays veiled, with a rim of 2 pixels. Subtracted earlier, it would be opened again by
        // the next add.
        for (const auto &r : l.possible) open.subtract(r.expanded(2));
        juce::RectangleList<int> veil(getLocalBounds());
        veil.subtract(open);
        g.setColour(juce::Colour(juce::uint8(245), juce::uint8(245), juce::uint8(245),
                                 juce::uint8(0x7F)));
        g.fillRectList(veil);
    }
    t_object *view = canvas->getView();
    // Only a view that is its own top view gets the border; a patcher shown inside a box does not.
    if (view && object_attr_getobj(view, gensym("topview")) == view) {
        g.setColour(colour.withBrightness(colour.getBrightness() * 0.5f));
        g.drawRect(getLocalBounds(), 6);
    }
}

void ParameterMappingOverlay::mouseDown(const juce::MouseEvent &e)
{
    if (!canvas) return;
    t_object *view = canvas->getView();
    OverlayClick click{this, view ? patcherview_get_topview(view) : nullptr, &e};
    t_object *patcher = canvas->getPatcher();
    // A right click only opens the menu, and only over a box; elsewhere it leaves the learn target
    // as it is.
    if (e.mods.isRightButtonDown()) {
        if (mappingoverlay_hittest(patcher, click)) mappingoverlay_contextmenu(click);
    } else if (!mappingoverlay_clicktomap(patcher, click, kind)) {
        if (click.box) {
            mappingoverlay_contextmenu(click);
        } else if (overlay_hooks().map_setlearntarget && patcher) {
            // Neither a box nor a mapping was hit, so a null name is passed for this kind in place
            // of a target.
            if (t_object *top = jpatcher_get_toppatcher(patcher))
                overlay_hooks().map_setlearntarget(top, kind, nullptr);
        }
    }
    // The click may have changed which boxes are mapped or marked, and paint works the layout out
    // anew.
    repaint();
}

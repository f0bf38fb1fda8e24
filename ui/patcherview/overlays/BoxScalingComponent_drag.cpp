// SPDX-License-Identifier: GPL-3.0-or-later
/* The scaling frame under the mouse: the cursor by handle, a drag inside the frame that moves
   the boxes, a handle drag that scales positions, sizes and cord bends from the frame at the
   press, and the drag values in a bubble or the clue window. Main thread. */
#include <cmath>

#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/canvas_mouse_rules.h"
#include "ui/patcherview/overlays/BoxScalingComponent.h"
#include "ui/patcherview/overlays/BoxSizingComponent.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

namespace BoxScalingComponent_drag_local {
// A press stores the handle and the frame, the first real drag step opens the canvas's move
// through beginBoxDrag, and mouseUp closes it. Each step works from the state at the press
// (startRect, the start_ properties on the box components, the copied cord bends) and not from the
// step before, so rounding does not build up and dragging back to the press point restores the
// layout. Moving and scaling both finish in moveToTargetBounds, which lets the frame follow the
// boxes.
const juce::Identifier startX("start_x"), startY("start_y"), startWidth("start_width"),
    startHeight("start_height"), startFontsize("start_fontsize");
}  // namespace BoxScalingComponent_drag_local

bool flagOf(t_object *box, const char *name)
{
    return object_attr_getlong(box, gensym(name)) != 0;
}

// The bubble beside the frame: text on a rounded body, over everything, never taking clicks.
class ValuesBubble : public juce::Component {
public:
    ValuesBubble()
    {
        setInterceptsMouseClicks(false, false);
        setWantsKeyboardFocus(false);
    }
    void setText(const juce::String &t)
    {
        text = t;
        repaint();
    }
    void paint(juce::Graphics &g) override
    {
        // The half pixel inset keeps the one pixel outline, which is centred on the path, inside
        // the component.
        const auto r = getLocalBounds().toFloat().reduced(0.5f);
        g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
        g.fillRoundedRectangle(r, 6.0f);
        g.setColour(findColour(juce::TooltipWindow::outlineColourId));
        g.drawRoundedRectangle(r, 6.0f, 1.0f);
        g.setColour(findColour(juce::TooltipWindow::textColourId));
        g.setFont(13.0f);
        g.drawText(text, getLocalBounds().reduced(6, 2), juce::Justification::centred, false);
    }
    juce::String text;
};

}  // namespace

void BoxScalingComponent::mouseMove(const juce::MouseEvent &e)
{
    const int code = handleAt(e.getPosition());
    // Off the handles the cursor stays as it was; mouseExit puts the normal one back.
    if (code != scaling_rules::nowhere) setMouseCursor(sizing_rules::scalingCursor(code));
}

void BoxScalingComponent::mouseExit(const juce::MouseEvent &)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void BoxScalingComponent::mouseDown(const juce::MouseEvent &e)
{
    // The handle is chosen once per press and holds for the whole drag, even when the pointer
    // passes over another one. Nothing is opened on the canvas yet, so a plain click never reaches
    // beginMoveBoxes.
    activeHandle = handleAt(e.getPosition());
    startRect = rect;
}

void BoxScalingComponent::beginBoxDrag()
{
    std::vector<t_atom> objects;
    // Entries that are not objects are left out here, and scaleStep skips them by the same test.
    for (const t_atom &a : boxes)
        if (atom_gettype(&a) == atomtype_obj) objects.push_back(a);
    canvas->beginMoveBoxes(long(objects.size()), objects.data(), str_tr("Scale"), 0);
    // The move hides the overlay's children that no pointer presses; this frame is the one
    // the drag comes from, whichever source drives it.
    setVisible(true);
    // From here on mouseUp owes the canvas an endMoveBoxes, and later steps do not open the move
    // again.
    dragging = true;
    repaint();
}

void BoxScalingComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (activeHandle == scaling_rules::nowhere || !e.mouseWasDraggedSinceMouseDown()) return;
    // A zero offset does not start a drag, but once one runs it must still be applied: otherwise
    // boxes dragged back to the press point would stay where the previous step left them.
    if (e.getOffsetFromDragStart().isOrigin() && !dragging) return;
    if (activeHandle == scaling_rules::moveZone)
        moveStep(e);
    else
        scaleStep(e);
}

void BoxScalingComponent::moveStep(const juce::MouseEvent &e)
{
    if (!dragging) beginBoxDrag();
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    const auto offset = e.getOffsetFromDragStart();
    // The offset is the whole way since the press, turned from pixels into canvas units: 15 pixels
    // at zoom 2 move the boxes by 7.5.
    canvas->moveBoxesBy(std::round(offset.x) / zoom, std::round(offset.y) / zoom);
    moveToTargetBounds();
}

void BoxScalingComponent::loadMidpoints()
{
    // Set before anything can fail, so that a failed allocation is not tried again, and reported
    // again, on every step of the same drag.
    midpointsLoaded = true;
    long largest = 0;
    for (const t_atom &a : cords) {
        auto *cord = static_cast<t_object *>(atom_getobj(&a));
        int32_t ac = 0;
        t_atom *av = nullptr;
        std::vector<t_atom> values;
        if (liveobject_check(cord) &&
            object_attr_getvalueof(cord, gensym("midpoints"), &ac, &av) == ZOL_ERR_NONE && av) {
            // The attribute call allocates the array because av goes in as null; the values are
            // copied and the array is freed here.
            values.assign(av, av + ac);
            sysmem_freeptr(av);
        }
        largest = std::max(largest, long(values.size()));
        // A cord that is gone or has no bends still gets an empty entry, since scaleStep pairs
        // midpoints[i] with cords[i] by index.
        midpoints.push_back(std::move(values));
    }
    // Without a single bend scratch stays null, and scaleStep takes that as the sign to skip the
    // cords.
    if (largest <= 0) return;
    // One array serves all cords in turn, so it is sized for the longest list: cords with 4, 0 and
    // 6 atoms need room for 6.
    const t_ptr_size bytes = t_ptr_size(largest) * sizeof(t_atom);
    void *block = seams().allocator(bytes);
    if (!block) {
        error("sysmem_newptr: unable to allocate block of size %d!", int(bytes));
        // With scratch null the drag goes on: boxes still scale, only the bends keep their places.
        midpoints.clear();
        return;
    }
    scratch = static_cast<t_atom *>(block);
    scratchSize = largest;
}

// Clearing midpointsLoaded makes the next drag read the bends afresh. The scratch array comes from
// seams().allocator, so whatever is put there must return memory that sysmem_freeptr can release.
void BoxScalingComponent::freeMidpoints()
{
    midpoints.clear();
    if (scratch) sysmem_freeptr(scratch);
    scratch = nullptr;
    scratchSize = 0;
    midpointsLoaded = false;
}

void BoxScalingComponent::scaleStep(const juce::MouseEvent &e)
{
    t_object *patcher = canvas->getPatcher();
    const bool presentation = canvas->mode().presentation;
    t_symbol *which = gensym(presentation ? "presentation_rect" : "patching_rect");
    auto *content = reinterpret_cast<juce::Component *>(canvas->getContent());
    const auto downPixel = content->getLocalPoint(this, e.getMouseDownPosition().toFloat());
    const auto nowPixel = content->getLocalPoint(this, e.position);
    // Takes a point of the content component to the layer host, removes the origin offset and
    // applies the inverse view transform. Press and current point take the same path, so a
    // constant shift cancels out in dx and dy.
    auto toCanvas = [this, content](juce::Point<float> p) {
        const auto host = canvas->getLayerHost()->getLocalPoint(content, p);
        const auto &m = viewTransform()->inverse();
        const double x = host.x - PatcherViewTransform::originOffset;
        const double y = host.y - PatcherViewTransform::originOffset;
        return juce::Point<double>(m.mat00 * x + m.mat01 * y + m.mat02,
                                   m.mat10 * x + m.mat11 * y + m.mat12);
    };
    const auto from = toCanvas(downPixel), to = toCanvas(nowPixel);
    const double dx = to.x - from.x, dy = to.y - from.y;
    const auto s = startRect;
    auto edges = scaling_rules::dragEdges(activeHandle, s, dx, dy);
    // Modifiers are read live on each step, so pressing or releasing Shift or Ctrl during the drag
    // takes effect with the next mouse event.
    const auto mods = juce::ModifierKeys::getCurrentModifiers();
    if (mods.isShiftDown()) {
        const auto c = canvas_mouse_rules::constrainProportions(
            activeHandle, {edges.left, edges.top, edges.right, edges.bottom}, s);
        edges = {c.left, c.top, c.right, c.bottom};
    }
    if (!dragging) beginBoxDrag();
    t_object *controller = jpatcher_get_controller(patcher);
    // Every begin needs its end below: leave the loop with continue, never with a return, or the
    // batch stays open.
    jpatcher_beginmovebatch(patcher);
    // In mode 0 sizes scale unless Ctrl is held; in any other mode only the spacing scales unless
    // Ctrl is held.
    const bool sizes = scaling_rules::sizesScale(mods.isCtrlDown(), mode);
    const double newW = edges.right - edges.left, newH = edges.bottom - edges.top;
    for (const t_atom &a : boxes) {
        if (atom_gettype(&a) != atomtype_obj) continue;
        auto *box = static_cast<t_object *>(atom_getobj(&a));
        // The list holds plain object pointers, so each box is checked again on every step; one
        // that is no longer live or has no component in this canvas is passed over.
        BoxComponent *bc = liveobject_check(box) ? canvas->findBoxComponent(box) : nullptr;
        if (!bc) continue;
        auto &props = bc->getProperties();
        // Without its start rectangle a box has no base to map from, so it is left alone.
        if (!props.contains(BoxScalingComponent_drag_local::startX)) continue;
        const juce::Rectangle<double> start(props[BoxScalingComponent_drag_local::startX],
                                            props[BoxScalingComponent_drag_local::startY],
                                            props[BoxScalingComponent_drag_local::startWidth],
                                            props[BoxScalingComponent_drag_local::startHeight]);
        // Zero stands for a font size not recorded yet; the branch below records it once, before
        // the first scaled rectangle is written, and later steps keep that value.
        const double startFont = props.contains(BoxScalingComponent_drag_local::startFontsize)
                                     ? double(props[BoxScalingComponent_drag_local::startFontsize])
                                     : 0.0;
        const bool growy = flagOf(box, "growy"), growboth = flagOf(box, "growboth");
        const bool boxSizes = sizes && !flagOf(box, "nogrow");
        if (boxSizes && !growy && !growboth) {
            // The end of the drag records this start size with the rectangle, so that undo
            // puts the font back before the rectangle whose height it would change again.
            if (startFont == 0)
                props.set(BoxScalingComponent_drag_local::startFontsize,
                          object_attr_getfloat(box, gensym("fontsize")));
        } else if (startFont > 0) {
            // Reached when sizes stop scaling during the drag, for instance when Ctrl goes down in
            // mode 0: the recorded font size is put back before the start size is written again.
            object_attr_setfloat(box, gensym("fontsize"), startFont);
        }
        // Positions keep their share of the frame. With a frame from 100 to 300 whose right edge
        // is dragged to 500, a box at x 150 lies a quarter of the way in and goes to 200.
        const double x = scaling_rules::mapAxis(start.getX(), s.getX(), s.getWidth(), edges.left, newW);
        const double y = scaling_rules::mapAxis(start.getY(), s.getY(), s.getHeight(), edges.top, newH);
        // The start size is the default, so switching to spacing during a drag also takes back the
        // scaling of earlier steps.
        double r[4] = {x, y, start.getWidth(), start.getHeight()};
        if (boxSizes) {
            const auto size = scaling_rules::scaledSize(start, s, edges, growboth, growy, {x, y});
            r[2] = size.x;
            r[3] = size.y;
        }
        // The last argument is 3 when the size was mapped too and 1 when only the position was.
        if (controller)
            jpatchercontroller_setboxrect_values(controller, box, which, r, boxSizes ? 3 : 1);
        else
            object_attr_setdouble_array(box, which, 4, r);
    }
    jpatcher_endmovebatch(patcher);
    // The bends are read once per drag, before the pass below writes any of them; reading them
    // later would scale values already scaled.
    if (!midpointsLoaded && !cords.empty()) loadMidpoints();
    if (scratch)
        for (size_t i = 0; i < cords.size() && i < midpoints.size(); ++i) {
            const auto &points = midpoints[i];
            if (points.size() < 2) continue;
            // Bends are x, y pairs, so an odd last value is dropped: 5 atoms give n = 4.
            const size_t n = points.size() & ~size_t(1);
            for (size_t k = 0; k < n; k += 2) {
                atom_setfloat(scratch + k, scaling_rules::mapAxis(atom_getfloat(&points[k]), s.getX(),
                                                                  s.getWidth(), edges.left, newW));
                atom_setfloat(scratch + k + 1,
                              scaling_rules::mapAxis(atom_getfloat(&points[k + 1]), s.getY(),
                                                     s.getHeight(), edges.top, newH));
            }
            t_atom cord = cords[i];
            if (controller)
                jpatchercontroller_setattr(controller, 1, &cord, gensym("midpoints"), 0, int32_t(n),
                                           scratch);
        }
    moveToTargetBounds();
}

void BoxScalingComponent::mouseUp(const juce::MouseEvent &)
{
    // A press that never became a drag opened no move, so there is none to end.
    if (dragging) canvas->endMoveBoxes();
    dragging = false;
    dismissBubble();
    freeMidpoints();
    repaint();
}

void BoxScalingComponent::showValues()
{
    const bool ctrl = juce::ModifierKeys::getCurrentModifiers().isCtrlDown();
    const bool bubbles = preferences_getchar("layoutbubbles") != 0;
    // The ratios compare the frame as it is now with the one at the press, so rect must be up to
    // date before this runs.
    const std::string values = scaling_rules::valuesText(activeHandle, rect, startRect);
    const char *label;
    if (bubbles)
        label = activeHandle == scaling_rules::moveZone ? "move"
                : !scaling_rules::sizesScale(ctrl, mode) ? "scale spacing"
                                                         : "scale";
    else
        label = activeHandle == scaling_rules::moveZone ? "Move Objects"
                : !scaling_rules::sizesScale(ctrl, mode) ? "Scale Object Spacing"
                                                         : "Scale Objects";
    label = str_tr(label);
    // Without layout bubbles the values go to the clue window and no bubble is made; bubbleText is
    // kept in both cases.
    if (!bubbles) {
        bubbleText = juce::String(label) + ": " + juce::String::fromUTF8(values.c_str());
        jclue_settext(0, label, values.c_str());
        return;
    }
    bubbleText = juce::String::fromUTF8(label) + ": " + juce::String::fromUTF8(values.c_str());
    // Made on first use and kept until dismissBubble. As a desktop window it can reach past the
    // view, and its flags leave mouse and keys to the windows below.
    if (!bubble) {
        bubble = std::make_unique<ValuesBubble>();
        bubble->addToDesktop(juce::ComponentPeer::windowIsTemporary |
                             juce::ComponentPeer::windowIgnoresMouseClicks |
                             juce::ComponentPeer::windowIgnoresKeyPresses);
    }
    // The cast relies on bubble never holding anything but a ValuesBubble.
    auto *b = static_cast<ValuesBubble *>(bubble.get());
    b->setText(bubbleText);
    const auto topLeft = canvas->canvasToScreenPoint(rect.getX(), rect.getY());
    const auto bottomRight = canvas->canvasToScreenPoint(rect.getRight(), rect.getBottom());
    // The bubble hangs 10 pixels below the frame and starts 10 pixels left of it: a frame from
    // (200, 100) to (400, 300) on screen puts it at (190, 310).
    const auto around = juce::Rectangle<int>(topLeft, bottomRight).expanded(10);
    // Measured in the size that paint uses; change both together. The 16 extra pixels cover the 6
    // that paint leaves free on each side, with 4 to spare.
    const int width = juce::Font(13.0f).getStringWidth(bubbleText) + 16;
    b->setBounds(around.getX(), std::max(0, around.getBottom()), std::max(0, width), 22);
    b->setVisible(true);
}

void BoxScalingComponent::dismissBubble()
{
    bubble.reset();
}

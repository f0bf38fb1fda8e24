// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/box/SizingPatcherComponentListener.h"

#include <cmath>
#include <vector>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "ui/patcherview/overlays/AlignmentGuideComponent.h"
#include "ui/patcherview/box/boxsnap.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/layoutreport.h"
#include "ui/patcherview/overlays/BoxSizingComponent.h"
#include "ui/widgets/MyBubbleMessageComponent.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

namespace SizingPatcherComponentListener_local {
// The strings match those PatcherComponent::beginMoveBoxes stores on each box's component, so the
// start values can be read back here. The font size has a second use: its mere presence decides
// how apply() writes a rectangle.
const juce::Identifier startX("start_x"), startY("start_y"), startWidth("start_width"),
    startHeight("start_height"), startFontsize("start_fontsize");
}  // namespace SizingPatcherComponentListener_local

// Read afresh at each call, so the preference can change in the middle of a drag; report() and
// end() therefore look at both it and the bubble.
bool bubblesOn()
{
    return preferences_getchar("layoutbubbles") != 0;
}

std::vector<t_atom> atomsOf(const std::vector<BoxComponent *> &boxes)
{
    std::vector<t_atom> atoms(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]->getObject());
    return atoms;
}

// A rectangle that cannot be read comes back as zeros, not as an error.
juce::Rectangle<double> rectOf(t_object *box, t_symbol *which)
{
    double r[4] = {};
    object_attr_getdouble_array(box, which, 4, r);
    return {r[0], r[1], r[2], r[3]};
}

// The rectangle the boxes and the cords among them take up.
t_rect spanOf(t_object *patcher, t_object *view, std::vector<t_atom> &atoms)
{
    t_rect span = {0, 0, 0, 0};
    // The count travels as a pointer-sized argument, as the message passes its arguments untyped.
    object_method(patcher, gensym("boxspan"), view,
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(atoms.size())), atoms.data(),
                  &span);
    return span;
}

BoxComponent *componentOf(PatcherComponent *canvas, t_object *box)
{
    return box ? canvas->findBoxComponent(box) : nullptr;
}

// Compares pointers only, so c may be null.
bool isDragged(PatcherComponent *canvas, BoxComponent *c)
{
    for (BoxComponent *d : canvas->getMouseEdit().draggedBoxes)
        if (d == c) return true;
    return false;
}

// Writes a snap result to every dragged box in one move batch. The first pair of offsets moves the
// top left corner, and the difference between the pairs is growth: dx1 = 3 and dx2 = 3 shifts a
// box by 3 at its old width, while dx1 = 0 and dx2 = 5 keeps the corner and asks for 5 more width.
void apply(PatcherComponent *canvas, const boxsnap::Result &r, t_symbol *which)
{
    t_object *patcher = canvas->getPatcher();
    t_object *controller = jpatcher_get_controller(patcher);
    jpatcher_beginmovebatch(patcher);
    for (BoxComponent *c : canvas->getMouseEdit().draggedBoxes) {
        t_object *box = c->getObject();
        const auto now = rectOf(box, which);
        double rect[4] = {now.getX() + r.dx1, now.getY() + r.dy1, now.getWidth(), now.getHeight()};
        // The order settles boxes with several of these attributes set: nogrow wins over growboth,
        // and growboth over growy. With none of them, the width rule applies.
        const auto rule = object_attr_getlong(box, gensym("nogrow"))     ? boxsnap::Grow::none
                          : object_attr_getlong(box, gensym("growboth")) ? boxsnap::Grow::both
                          : object_attr_getlong(box, gensym("growy"))    ? boxsnap::Grow::aspect
                                                                         : boxsnap::Grow::width;
        boxsnap::grow(rule, r.dx2 - r.dx1, r.dy2 - r.dy1, rect[2], rect[3]);
        // A box whose starting font size was recorded is set through the controller; the others,
        // or all of them if there is no controller, have the attribute written directly.
        if (c->getProperties().contains(SizingPatcherComponentListener_local::startFontsize) &&
            controller)
            jpatchercontroller_setboxrect_values(controller, box, which, rect, 2);
        else
            object_attr_setdouble_array(box, which, 4, rect);
    }
    jpatcher_endmovebatch(patcher);
}

}  // namespace

SizingPatcherComponentListener::~SizingPatcherComponentListener()
{
    stopTimer();
    closeBubble();
    deleteGuides();
}

MyBubbleMessageComponent *SizingPatcherComponentListener::getBubble() const
{
    return bubble.get();
}

// Removes the guides at once, for when new ones are about to replace them; fadeGuides is for the
// end of a gesture.
void SizingPatcherComponentListener::deleteGuides()
{
    guides[0].reset();
    guides[1].reset();
}

void SizingPatcherComponentListener::fadeGuides()
{
    stopTimer();
    for (auto &g : guides) {
        if (!g) continue;
        if (g->isShowing()) juce::Desktop::getInstance().getAnimator().fadeOut(g.get(), guideFadeTime);
        g.reset();
    }
}

// Closes an earlier bubble first, so that at most one is open.
void SizingPatcherComponentListener::openBubble()
{
    closeBubble();
    bubble = std::make_unique<MyBubbleMessageComponent>();
    bubble->setFadeTimes(0, 0);
    bubble->setArrow(true);
    // The bubble lies near the pointer during a drag, so its window lets clicks and keys pass.
    bubble->addToDesktop(juce::ComponentPeer::windowIsTemporary |
                         juce::ComponentPeer::windowIgnoresMouseClicks |
                         juce::ComponentPeer::windowIgnoresKeyPresses);
}

void SizingPatcherComponentListener::closeBubble()
{
    bubble.reset();
}

// Common start of moves and resizes. The timer is stopped first, as one left running by the last
// nudge could otherwise fire during this gesture, and that nudge's guides are removed.
void SizingPatcherComponentListener::begin(PatcherComponent *c, int mouse)
{
    canvas = c;
    stopTimer();
    deleteGuides();
    // Decides later whether snapping may change the boxes and whether a move is reported.
    byMouse = mouse != 0;
    if (bubblesOn()) openBubble();
}

// Takes down whichever report was in use: the bubble if one is open, else the clue text, unless
// bubbles have been switched on meanwhile. After a mouse gesture the guides fade at once; after a
// nudge they stay for guideLingerTime, so that they can be seen between key presses.
void SizingPatcherComponentListener::end(PatcherComponent *)
{
    if (getBubble()) closeBubble();
    else if (!bubblesOn()) jclue_settext(-1, "", "");
    if (byMouse) fadeGuides();
    else startTimer(guideLingerTime);
}

void SizingPatcherComponentListener::boxMoveBegun(PatcherComponent *c, int mouse)
{
    begin(c, mouse);
    moving = true;
}

// Resizing counts as done by mouse whatever the second argument says, so its snaps are applied.
void SizingPatcherComponentListener::boxSizingBegun(PatcherComponent *c, int)
{
    begin(c, 1);
    resizing = true;
}

void SizingPatcherComponentListener::boxMoveEnded(PatcherComponent *c)
{
    end(c);
    moving = false;
}

void SizingPatcherComponentListener::boxSizingEnded(PatcherComponent *c)
{
    end(c);
    resizing = false;
}

// Shows the text in the bubble when bubbles are on and one is open, otherwise as a clue. The
// headline appears only in the clue. target is in canvas coordinates and is converted to the
// screen for the bubble.
void SizingPatcherComponentListener::report(PatcherComponent *c, const char *headline,
                                            const std::string &text,
                                            juce::Rectangle<double> target)
{
    MyBubbleMessageComponent *b = getBubble();
    if (bubblesOn() && b) {
        const auto area = layoutreport::bubbleArea(
            c->canvasToScreenPoint(target.getX(), target.getY()),
            c->canvasToScreenPoint(target.getRight(), target.getBottom()));
        b->setText(juce::String::fromUTF8(text.c_str()));
        b->showForRect(area);
        b->appear();
        return;
    }
    jclue_settext(0, str_tr(headline), text.c_str());
}

// Snaps the dragged boxes once and shows guides for what they line up with. The return value says
// whether a snap mode was on, not whether anything moved.
bool SizingPatcherComponentListener::step(PatcherComponent *c, int flags, t_object *anchor)
{
    const auto snap = c->snapModes();
    if (!snap.grid && !snap.object) {
        deleteGuides();
        return false;
    }
    // The step holds a bare pointer into this vector, so the vector must live until snap() has
    // returned.
    auto atoms = atomsOf(c->getMouseEdit().draggedBoxes);
    boxsnap::Step s;
    s.patcher = c->getPatcher();
    s.view = c->getView();
    s.count = t_atom_long(atoms.size());
    s.selected = atoms.data();
    s.anchor = anchor;
    s.flags = flags;
    s.byMouse = byMouse;
    s.grid = snap.grid;
    s.object = snap.object;
    s.margin = boxsnap::snapMargin();
    // Guides belong to a single step; the old ones go before the new result decides which of the
    // two are needed.
    deleteGuides();
    const auto r = boxsnap::snap(s);
    if (r.vertical.shown)
        alignmentGuideReplace(guides[0], c, r.vertical.x1, r.vertical.y1, r.vertical.x2,
                              r.vertical.y2);
    if (r.horizontal.shown)
        alignmentGuideReplace(guides[1], c, r.horizontal.x1, r.horizontal.y1, r.horizontal.x2,
                              r.horizontal.y2);
    // A nudge shows guides but is not pulled to them. For the mouse, the four offsets must add up
    // to more than 0.5, so 0.25 in each of two is ignored.
    if (byMouse && std::fabs(r.dx1) + std::fabs(r.dy1) + std::fabs(r.dx2) + std::fabs(r.dy2) > 0.5)
        apply(c, r, boxsnap::rectAttribute(s.view));
    return true;
}

// Runs inside PatcherComponent::moveBoxesBy, after the boxes have been placed from their starts.
// It picks an anchor box, snaps the group by it and reports the anchor's total movement.
void SizingPatcherComponentListener::boxesMoved(PatcherComponent *c)
{
    auto &dragged = c->getMouseEdit().draggedBoxes;
    if (dragged.empty()) return;
    t_object *patcher = c->getPatcher();
    t_object *view = c->getView();
    auto atoms = atomsOf(dragged);
    t_object *anchor = nullptr;
    if (!byMouse) {
        // The canvas lists the boxes last selected first.
        anchor = dragged.back()->getObject();
    } else {
        BoxComponent *under = c->getHoverBox();
        // With no box under the pointer there is no anchor, so this step neither snaps nor
        // reports.
        if (!under) return;
        if (isDragged(c, under)) {
            anchor = under->getObject();
        } else {
            // The pointer is over a box that is not being dragged, so the anchor is looked up near
            // the top left of the dragged group instead.
            const t_rect span = spanOf(patcher, view, atoms);
            anchor = jpatcher_findboxnearpoint(patcher, view, span.x, span.y,
                                               t_atom_long(atoms.size()), atoms.data());
        }
    }
    if (!anchor) return;
    // Measured before the snap, so the bubble is placed by the group as the drag left it.
    const t_rect before = spanOf(patcher, view, atoms);
    step(c, boxsnap::moveFlags, anchor);
    // A nudge ends here: it has had its guides and gets no report.
    if (!byMouse) return;
    BoxComponent *ac = componentOf(c, anchor);
    if (!ac) return;
    t_symbol *which = boxsnap::rectAttribute(view);
    const auto now = rectOf(anchor, which);
    const auto &props = ac->getProperties();
    // Counted from the start of the move and after the snap, then cut towards zero: from 100 to
    // 112.7 reads as 12.
    const int dx = int(now.getX() - double(props[SizingPatcherComponentListener_local::startX]));
    const int dy = int(now.getY() - double(props[SizingPatcherComponentListener_local::startY]));
    const long count = long(dragged.size());
    // A box without a description gives an empty text, as the symbol may be null.
    const char *description = object_attr_getsym(anchor, gensym("description"))
                                  ? object_attr_getsym(anchor, gensym("description"))->s_name
                                  : "";
    report(c, count == 1 ? "Move Object" : "Move Objects",
           layoutreport::moveText(count, description, dx, dy, int(now.getX()), int(now.getY())),
           {before.x, before.y, before.width, before.height});
}

// The resize counterpart of boxesMoved. The anchor is the box whose handle is under the pointer if
// that box is being dragged, and otherwise the last one in the list, so a pointer that has run
// ahead of the handle still gets a snap and a report.
void SizingPatcherComponentListener::boxesSized(PatcherComponent *c)
{
    auto &dragged = c->getMouseEdit().draggedBoxes;
    if (dragged.empty()) return;
    BoxComponent *ac = nullptr;
    auto *under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    if (auto *handle = dynamic_cast<BoxSizingComponent *>(under))
        if (isDragged(c, handle->getBoxComponent())) ac = handle->getBoxComponent();
    if (!ac) ac = dragged.back();
    t_object *anchor = ac->getObject();
    t_object *patcher = c->getPatcher();
    t_object *view = c->getView();
    auto atoms = atomsOf(dragged);
    const t_rect before = spanOf(patcher, view, atoms);
    // The handle being dragged determines which edges may snap.
    step(c, boxsnap::edgeFlags(c->getSizingHandle()), anchor);
    const auto now = rectOf(anchor, boxsnap::rectAttribute(view));
    const auto &props = ac->getProperties();
    // Read after the snap, so the reported change is the one the box really has since the press.
    const int dw =
        int(now.getWidth() - double(props[SizingPatcherComponentListener_local::startWidth]));
    const int dh =
        int(now.getHeight() - double(props[SizingPatcherComponentListener_local::startHeight]));
    const long count = long(dragged.size());
    t_symbol *d = object_attr_getsym(anchor, gensym("description"));
    const bool growboth = object_attr_getlong(anchor, gensym("growboth")) != 0;
    report(c, count == 1 ? "Size Object" : "Size Objects",
           layoutreport::sizeText(count, growboth, d ? d->s_name : "", dw, dh,
                                  int(now.getWidth()), int(now.getHeight())),
           {before.x, before.y, before.width, before.height});
}

// Opens only the bubble. Guides, timer and byMouse are left alone because this drag changes the
// window size and moves no boxes.
void SizingPatcherComponentListener::openRectDragBegun(PatcherComponent *c)
{
    canvas = c;
    if (bubblesOn()) openBubble();
}

// Reports the size as it now stands in the patcher. In device mode the width comes from
// devicewidth, while the height comes from openrect in both modes.
void SizingPatcherComponentListener::openRectDragged(PatcherComponent *c)
{
    const auto &e = c->getMouseEdit();
    double w = 0, h = 0;
    double r[4] = {};
    object_attr_getdouble_array(c->getPatcher(), gensym("openrect"), 4, r);
    h = r[3];
    w = e.openRectDevice ? object_attr_getfloat(c->getPatcher(), gensym("devicewidth")) : r[2];
    // Changes are measured from the size at the press: a width of 600 then and 640 now is passed
    // as 40 and 640.
    const std::string text = layoutreport::windowText(
        e.openRectRight, e.openRectBottom, e.openRectDevice, int(w - e.openRectAtPress[2]),
        int(h - e.openRectAtPress[3]), int(w), int(h));
    report(c, "Initial Window Size", text, layoutreport::windowCorner(w, h));
}

// Clears the report by the same rule as end(), without touching the guides.
void SizingPatcherComponentListener::openRectDragEnded(PatcherComponent *)
{
    if (getBubble()) closeBubble();
    else if (!bubblesOn()) jclue_settext(-1, "", "");
}

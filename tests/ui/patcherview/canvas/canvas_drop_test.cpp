// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas as a drop target: positions snap to boxes under a guide unless a colour is
   dragged or the view is locked; the patcher hears the drag at patcher points with the view,
   the drag told its screen point and the controller's view set for the time of the drop; a
   drag without a drag object is ignored; files from the desktop become file items of one
   drag, and a drop the patcher does not take fails. */
#include "canvas_fixture.h"
#include "support/patchercomponent_access.h"

#include <string>
#include <vector>

#include "patcher/document/editing/undo_internal.h"
#include "support/drag_items.h"
#include "support/temp_folder.h"
#include "ui/patcherview/overlays/AlignmentGuideComponent.h"
#include "ui/widgets/dragrecipient.h"
#include "zol_attr.h"
#include "zol_jdisplay.h"
#include "zol_patcheraccess.h"

namespace {
namespace canvas_drop_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

// Gives the canvas drags in the forms it receives them, a text holding a drag object's address, a
// list of files or plain text, and checks where they land and what the patcher hears. Messages go
// through a replaced send hook that notes them in a shared list and passes them on, so the canvas
// still acts on real replies. Set-up places one box 50 by 20 at 100, 100 with object snapping on,
// and the expected positions are reckoned from it. Positions go in as canvas pixels while the
// patcher gets patcher points, so helpers convert both ways.
struct Heard {
    std::string message;
    t_object *recipient = nullptr, *drag = nullptr, *view = nullptr;
    void *source = nullptr;  // the third word: source component, or a drop's modifiers
    int x = 0, y = 0;
    t_object *controllerView = nullptr;
};

std::vector<Heard> &heardMessages()
{
    static std::vector<Heard> h;
    return h;
}

// Returned by reference so that set-up can store the real function here and tear-down can put it
// back; null until the first set-up.
DragRecipient::Send &realSend()
{
    static DragRecipient::Send s = nullptr;
    return s;
}

// Notes every message, then lets the recipient have it.
t_ptr_int record(t_object *recipient, t_symbol *message, t_object *drag, t_object *view,
                 void *word, int x, int y, int32_t *flag)
{
    // The controller's view is read before the message is passed on, because it is set only for
    // the time of the drop and is cleared by the time a test looks.
    heardMessages().push_back({message->s_name, recipient, drag, view, word, x, y,
                               jpatchercontroller_getpatcherview(jpatcher_get_controller(recipient))});
    // The real answer is returned and the flag pointer handed through, so recording does not
    // change what the canvas decides.
    return realSend()(recipient, message, drag, view, word, x, y, flag);
}

std::vector<std::string> messages()
{
    std::vector<std::string> out;
    for (const Heard &h : heardMessages()) out.push_back(h.message);
    return out;
}

class CanvasDrop : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        heardMessages().clear();
        // The real function is stored before the hook is replaced; in the other order record would
        // call itself without end.
        realSend() = DragRecipient::seams().send;
        DragRecipient::seams().send = record;
        view->snaptoobjects = 1;
        box = make_box(p, "zptest a", 100, 100);
        // Left, top, width and height: the box covers 100 to 150 across and 100 to 120 down, which
        // puts its left and top edges at 100.
        const double r[4] = {100, 100, 50, 20};
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
        canvas->addBoxComponent(box);
        drag = drag_items::start_named("object", {"zptest"});
        // The canvas learns of a drag from the text of its address, so this has to be made anew
        // each time the drag changes.
        description = juce::var(juce::String(jdrag_pointerstring(drag)));
    }
    void TearDown() override
    {
        drag_items::finish();
        DragRecipient::seams().send = realSend();
        CanvasTest::TearDown();
    }
    // Starts another drag under the given role and renews the description with it, or the tests
    // would go on naming the earlier drag.
    void role(const char *name)
    {
        drag = drag_items::start_named(name, {"zptest"});
        description = juce::var(juce::String(jdrag_pointerstring(drag)));
    }
    // A patcher point as a pixel of the canvas, and back.
    juce::Point<int> pixelOf(double x, double y)
    {
        // Two steps: the patcher point becomes a point of the layer host, which is then expressed
        // in the canvas's own pixels, so scrolling is accounted for.
        return canvas->getLocalPoint(canvas->getLayerHost(), canvas->mapFromPatcher({x, y}));
    }
    juce::Point<double> pointOf(juce::Point<int> pixel)
    {
        return canvas->mapToPatcher(canvas->getLayerHost()->getLocalPoint(canvas.get(), pixel));
    }
    juce::Point<int> adjusted(double x, double y, const juce::var &what)
    {
        juce::Point<int> at = pixelOf(x, y);
        // The position goes in twice, as part of the drag's details and as the argument the canvas
        // may change; the second is the answer.
        canvas->adjustDropPosition({what, nullptr, at}, at);
        return at;
    }
    juce::var description;
    t_object *box = nullptr;
    t_object *drag = nullptr;
};

TEST_F(CanvasDrop, ItemNearALeftEdgeLinesUpUnderAVerticalGuideUntilItLeaves)
{
    // The point is 2 to the right of the box's left edge, so x becomes 100, while y at 200 has no
    // edge near and stays.
    const auto at = adjusted(102, 200, description);
    EXPECT_EQ(pixelOf(100, 200), at);
    EXPECT_EQ(juce::Point<double>(100, 200), pointOf(at));
    // Slot 1 holds the vertical guide and slot 0 the horizontal one; only x lined up here, so slot
    // 0 must be empty.
    auto *guide = dynamic_cast<AlignmentGuideComponent *>(
        PatcherComponentTestAccess::alignmentGuides(*canvas)[1].get());
    ASSERT_NE(nullptr, guide);
    // The guide stands at x 100 with width 1 and runs from the box's top at 100 down to the item
    // at 200, hence a height of 100.
    EXPECT_EQ(juce::Rectangle<double>(100, 100, 1, 100), guide->canvasBounds());
    EXPECT_EQ(canvas->decorationLayer(), guide->getParentComponent());
    EXPECT_EQ(nullptr, PatcherComponentTestAccess::alignmentGuides(*canvas)[0]);
    canvas->itemDragExit({description, nullptr, at});
    EXPECT_EQ(nullptr, PatcherComponentTestAccess::alignmentGuides(*canvas)[1]);
}

TEST_F(CanvasDrop, PositionsLeftAlone)
{
    struct Case {
        const char *name;
        const char *role;
        bool locked, object, grid;
    };
    // Each case has its own reason not to snap: the role, the lock, or both kinds of snapping
    // turned off. The first two leave object snapping on, so that alone cannot explain the result.
    const Case cases[] = {
        {"colour", "color", false, true, false},
        {"locked view", "object", true, true, false},
        {"no snapping", "object", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        role(c.role);
        view->locked = c.locked;
        canvas->refreshMode();
        view->snaptoobjects = c.object;
        view->gridsnap = c.grid;
        // The point lies 2 and 1 from the box's edges, near enough to snap both ways if snapping
        // applied.
        EXPECT_EQ(pixelOf(102, 101), adjusted(102, 101, description));
        EXPECT_EQ(nullptr, PatcherComponentTestAccess::alignmentGuides(*canvas)[0]);
        EXPECT_EQ(nullptr, PatcherComponentTestAccess::alignmentGuides(*canvas)[1]);
    }
}

TEST_F(CanvasDrop, BothDirectionsAndTheGrid)
{
    const auto at = adjusted(102, 101.5, description);
    EXPECT_EQ(juce::Point<double>(100, 100), pointOf(at));
    ASSERT_NE(nullptr, PatcherComponentTestAccess::alignmentGuides(*canvas)[0]);
    ASSERT_NE(nullptr, PatcherComponentTestAccess::alignmentGuides(*canvas)[1]);
    const double grid[2] = {20, 20};
    object_attr_setdouble_array(p, gensym("gridsize"), 2, grid);
    view->gridsnap = 1;
    // With a grid of 20, 306 is nearest to 300 and so is 293, so one coordinate moves down and the
    // other up.
    EXPECT_EQ(juce::Point<double>(300, 300), pointOf(adjusted(306, 293, description)))
        << "no box lines up: the grid";
    view->snaptoobjects = 0;
    // The grid gives 100, 100 as well, the same as the box's corner, so the missing guide below is
    // what shows that the box played no part.
    EXPECT_EQ(juce::Point<double>(100, 100), pointOf(adjusted(102, 101.5, description)))
        << "grid alone";
    EXPECT_EQ(nullptr, PatcherComponentTestAccess::alignmentGuides(*canvas)[1]);
}

TEST_F(CanvasDrop, DropArrivesAtThePatcherPointWithTheViewCurrent)
{
    t_object *controller = jpatcher_get_controller(p);
    ASSERT_NE(nullptr, controller);
    juce::Component source;
    // Asking comes first because that is when the patcher offers its actions; a drop with nothing
    // offered fails, as a later test shows.
    ASSERT_TRUE(canvas->isInterestedInDragSource({description, &source, pixelOf(102, 200)}));
    EXPECT_EQ(std::vector<std::string>{"drag_object_new"}, drag_items::actions(drag));
    // Drops the messages of the question above, so the list holds the drop's alone.
    heardMessages().clear();
    canvas->itemDropped({description, &source, pixelOf(102, 200)});
    ASSERT_EQ(std::vector<std::string>{"dragdrop"}, messages());
    const Heard &d = heardMessages()[0];
    EXPECT_EQ(p, d.recipient);
    EXPECT_EQ(drag, d.drag);
    EXPECT_EQ(&view->ob, d.view);
    EXPECT_EQ(t_ptr_int(jkeyboard_getcurrentmodifiers()), reinterpret_cast<t_ptr_int>(d.source))
        << "a drop passes the modifiers held, not the source component";
    EXPECT_EQ(100, d.x) << "snapped to the box's left edge";
    EXPECT_EQ(200, d.y);
    EXPECT_EQ(&view->ob, d.controllerView) << "the controller's view during the drop";
    EXPECT_EQ(nullptr, jpatchercontroller_getpatcherview(controller)) << "cleared afterwards";
    int32_t gx = 0, gy = 0;
    jdrag_getglobalcoords(drag, &gx, &gy);
    // The drag is told the screen point of the pointer itself, at 102, while the patcher hears the
    // snapped 100: snapping does not reach the global coordinates.
    const auto screen = canvas->localPointToGlobal(pixelOf(102, 200));
    EXPECT_EQ(screen.x, gx);
    EXPECT_EQ(screen.y, gy);
    EXPECT_EQ(nullptr, PatcherComponentTestAccess::alignmentGuides(*canvas)[1])
        << "guides go with the drop";
}

// Only the address of a live drag object names one: other text is never taken as a pointer.
TEST_F(CanvasDrop, ADescriptionThatNamesNoDragIsIgnored)
{
    char freed[64];
    t_object *gone = patcher_new_empty();
    // The address is written down while the object lives and the object is freed after, which
    // gives a well-formed pointer text that leads to nothing.
    std::snprintf(freed, sizeof freed, "%p", static_cast<void *>(gone));
    object_free(gone);
    char other[64];
    // A live object this time, but a patcher and not a drag, so being alive is not enough to be
    // accepted.
    std::snprintf(other, sizeof other, "%p", static_cast<void *>(p));
    for (const juce::var &text : {juce::var("zol drag 2"), juce::var(freed), juce::var(other),
                                  juce::var()}) {
        SCOPED_TRACE(text.toString());
        EXPECT_FALSE(canvas->isInterestedInDragSource({text, nullptr, pixelOf(300, 300)}));
        canvas->itemDropped({text, nullptr, pixelOf(300, 300)});
    }
    // No message at all may go out, not even a failure, since there is no drag to send with it.
    EXPECT_TRUE(heardMessages().empty());
}

TEST_F(CanvasDrop, ADropWithNothingOfferedFails)
{
    role("zzunknown");
    EXPECT_FALSE(canvas->isInterestedInDragSource({description, nullptr, pixelOf(300, 300)}));
    canvas->itemDropped({description, nullptr, pixelOf(300, 300)});
    // The list covers both calls: the patcher is asked in two ways, and the drop then ends in a
    // failure message with no dragdrop sent.
    EXPECT_EQ((std::vector<std::string>{"acceptsdrag", "couldacceptdrag", "dragfail"}),
              messages());
}

TEST_F(CanvasDrop, FilesBecomeOneDragOfFileItemsAtPatcherPoints)
{
    // A distant box makes the canvas large enough to scroll; the assertion after the scroll
    // confirms that pixel 0, 0 now shows patcher point 100, 50.
    canvas->addBoxComponent(make_box(p, "zptest far", 1200, 900));
    canvas->updateCanvasSize();
    canvas->scrollToPoint({100, 50}, false);
    ASSERT_EQ(juce::Point<double>(100, 50), pointOf({0, 0}));
    // Turned off so the drop point is plain arithmetic and the box at 100, 100 cannot pull it.
    view->snaptoobjects = 0;
    TempFolder folder;
    folder.addFile("notes.txt", "x");
    // Made and destroyed by inline code alone, so the toolkit's leak count stays in one place.
    juce::Array<juce::String> names;
    names.add(juce::String(folder.at("notes.txt")));
    const juce::StringArray files(names);
    ASSERT_TRUE(canvas->isInterestedInFileDrag(files));
    t_object *fileDrag = heardMessages().back().drag;
    ASSERT_EQ(1, jdrag_itemcount(fileDrag));
    // Interest may be asked many times during one drag, so a repeat with the same files must reuse
    // the drag object and not add its items again.
    ASSERT_TRUE(canvas->isInterestedInFileDrag(files));
    EXPECT_EQ(fileDrag, heardMessages().back().drag) << "the same files: the same drag";
    EXPECT_EQ(1, jdrag_itemcount(fileDrag)) << "its items made once";
    EXPECT_FALSE(jdrag_actioncount(fileDrag) == 0);
    heardMessages().clear();
    canvas->filesDropped(files, 10, 10);
    ASSERT_EQ((std::vector<std::string>{"dragdrop", "dragexit"}), messages());
    // Pixel 10, 10 on a canvas scrolled to 100, 50 is patcher point 110, 60.
    EXPECT_EQ(110, heardMessages()[0].x);
    EXPECT_EQ(60, heardMessages()[0].y);
    EXPECT_EQ(t_ptr_int(jkeyboard_getcurrentmodifiers()),
              reinterpret_cast<t_ptr_int>(heardMessages()[0].source));
}

TEST_F(CanvasDrop, TextFromOtherProgramsIsAColourOrAnAddress)
{
    // The eight digits are four bytes: 80 is alpha, 128 of 255 or about 0.502, and ff is red,
    // which gives 1.0.
    const juce::String colour("color: 80ff0000");
    EXPECT_TRUE(canvas->isInterestedInTextDrag(colour));
    t_object *dropped = heardMessages().back().drag;
    ASSERT_TRUE(jdrag_matchdragrole(dropped, gensym("color"), 0));
    double rgba[4] = {};
    object_attr_getdouble_array(jdrag_getobject(dropped, 0), gensym("color"), 4, rgba);
    EXPECT_DOUBLE_EQ(1.0, rgba[0]);
    EXPECT_NEAR(128.0 / 255.0, rgba[3], 1e-9) << "alpha is the first byte";
    // The word before the colon becomes the drag's role and the rest its item string.
    canvas->isInterestedInTextDrag("object:zptest");
    dropped = heardMessages().back().drag;
    EXPECT_TRUE(jdrag_matchdragrole(dropped, gensym("object"), 0));
    EXPECT_STREQ("zptest", jdrag_getitemstring(dropped, 0, 0, 0));
    // This text has a colon too, yet it must become the role "url" and not a role named after its
    // first word.
    canvas->isInterestedInTextDrag("http://example.org");
    EXPECT_TRUE(jdrag_matchdragrole(heardMessages().back().drag, gensym("url"), 0));
}

TEST_F(CanvasDrop, EnteringWithNothingOfferedPollsUntilTheDragLeaves)
{
    role("zzunknown");
    // No action has been offered for this role, so the canvas keeps polling while the drag is over
    // it and stops when it leaves.
    canvas->itemDragEnter({description, nullptr, pixelOf(300, 300)});
    EXPECT_TRUE(canvas->isPolling());
    canvas->itemDragExit({description, nullptr, pixelOf(300, 300)});
    EXPECT_FALSE(canvas->isPolling());
    role("object");
    // Asking before entering lets the patcher offer an action for this role, and with one on offer
    // there is nothing to poll for.
    canvas->isInterestedInDragSource({description, nullptr, pixelOf(300, 300)});
    canvas->itemDragEnter({description, nullptr, pixelOf(300, 300)});
    EXPECT_FALSE(canvas->isPolling()) << "something was offered";
}

}  // namespace canvas_drop_test
}  // namespace

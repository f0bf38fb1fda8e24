// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas as a drop target: positions snap to boxes under a guide unless a colour is
   dragged or the view is locked; drops arrive in patcher coordinates with the drag told its
   screen point and the controller's view set for the time of the drop; a drag without a
   drag object fails. */
#include "canvas_fixture.h"

#include <string>
#include <vector>

#include "patcher/document/editing/undo_internal.h"
#include "ui/patcherview/alignmentguide.h"
#include "ui/widgets/dragrecipient.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace {
namespace canvas_drop_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

// Drives the canvas's drag and drop calls directly and looks at where positions land and what is
// delivered. A small drag object answers for its role and notes the screen point it is told, while
// two recording functions take the place of DragRecipient's static hooks and store each delivery
// in one shared record. The fixture makes the drag current under a fixed description, and the
// canvas finds the object again through that text. Hooks and current drag are global state, so
// SetUp installs them and TearDown puts them back.
struct TestDrag {
    t_object ob;
    t_symbol *role;
    long globalx, globaly, told;
};

// Symbols are unique for their text, so comparing pointers compares names. Changing role in a test
// changes which kind of drag this object claims to be.
void *drag_matchrole(TestDrag *x, t_symbol *role) noexcept
{
    return role == x->role ? x : nullptr;
}

void *drag_setglobalcoords(TestDrag *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // A message with fewer than two values leaves the point and the count untouched, so told
    // counts complete messages.
    if (ac >= 2) {
        x->globalx = long(atom_getlong(av));
        x->globaly = long(atom_getlong(av + 1));
        ++x->told;
    }
    return nullptr;
}

t_class *drag_class()
{
    static t_class *c = [] {
        // There is no constructor: the fixture allocates the object straight from the class and
        // fills in the role itself.
        t_class *made = class_new("zoltestdrag", nullptr, nullptr, sizeof(TestDrag), nullptr, 0, 0);
        class_addmethod(made, as_method(drag_matchrole), "matchdragrole", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(drag_setglobalcoords), "setglobalcoords", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Holds the latest delivery; count and files build up over several until the record is replaced by
// a new one.
struct Delivered {
    std::string message;
    t_object *recipient = nullptr, *drag = nullptr, *context = nullptr;
    juce::Component *source = nullptr;
    double x = 0, y = 0;
    t_object *controllerView = nullptr;
    std::vector<std::string> files;  // plain strings: this outlives the toolkit
    int count = 0;
};

Delivered &delivered()
{
    static Delivered d;
    return d;
}

void record(t_object *recipient, t_symbol *message, t_object *drag, t_object *context,
            juce::Component *source, double x, double y)
{
    Delivered &d = delivered();
    d.message = message->s_name;
    d.recipient = recipient;
    d.drag = drag;
    d.context = context;
    d.source = source;
    d.x = x;
    d.y = y;
    // Read during the delivery because the canvas clears the controller's view after the drop,
    // when a test could no longer see it. The recipient has to be a patcher for this lookup.
    d.controllerView = jpatchercontroller_getpatcherview(jpatcher_get_controller(recipient));
    ++d.count;
}

void recordFiles(t_object *recipient, t_object *context, const juce::StringArray &files, double x,
                 double y)
{
    // Files come with neither a drag object nor a source component, so both are recorded as null.
    record(recipient, gensym("files"), nullptr, context, nullptr, x, y);
    for (const auto &f : files) delivered().files.push_back(f.toStdString());
}

class CanvasDrop : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // The record is static and would carry the previous test's count and files into this one.
        delivered() = Delivered();
        // The hooks are shared by the whole program, so the old ones are saved before they are
        // replaced.
        savedDeliver = DragRecipient::deliver;
        savedFiles = DragRecipient::deliverFiles;
        DragRecipient::deliver = record;
        DragRecipient::deliverFiles = recordFiles;
        view->snaptoobjects = 1;
        box = make_box(p, "zptest a", 100, 100);
        // The box has its left edge at x 100 and its top at y 100, the two lines the snapping
        // tests aim near.
        const double r[4] = {100, 100, 50, 20};
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
        canvas->addBoxComponent(box);
        drag = static_cast<TestDrag *>(object_alloc(drag_class()));
        drag->role = gensym("object");
        // Ties the description to the drag object; a drop carrying the same text leads back to it.
        jdrag_setcurrent(&drag->ob, description);
    }
    void TearDown() override
    {
        // The current drag is cleared before the object is freed, so no lookup can return a
        // dangling pointer.
        jdrag_setcurrent(nullptr, {});
        object_free(drag);
        DragRecipient::deliver = savedDeliver;
        DragRecipient::deliverFiles = savedFiles;
        CanvasTest::TearDown();
    }
    // A patcher point as a pixel of the canvas, and back.
    juce::Point<int> pixelOf(double x, double y)
    {
        // mapFromPatcher gives a point in the layer host, which is then converted to the canvas's
        // own pixels. Drop positions are passed in those.
        return canvas->getLocalPoint(canvas->getLayerHost(), canvas->mapFromPatcher({x, y}));
    }
    juce::Point<double> pointOf(juce::Point<int> pixel)
    {
        return canvas->mapToPatcher(canvas->getLayerHost()->getLocalPoint(canvas.get(), pixel));
    }
    juce::Point<int> adjusted(double x, double y, const juce::var &what)
    {
        juce::Point<int> at = pixelOf(x, y);
        // The position goes in twice, once as part of the drag details and once by reference,
        // where the canvas writes the adjusted point.
        canvas->adjustDropPosition({what, nullptr, at}, at);
        return at;
    }
    const juce::var description{"zol drag 1"};
    DragRecipient::Deliver savedDeliver = nullptr;
    DragRecipient::DeliverFiles savedFiles = nullptr;
    t_object *box = nullptr;
    TestDrag *drag = nullptr;
};

TEST_F(CanvasDrop, ItemNearALeftEdgeLinesUpUnderAVerticalGuideUntilItLeaves)
{
    // x 102 is two units from the left edge at 100 and moves there; y 200 is far from the box,
    // which ends at 120, and stays.
    const auto at = adjusted(102, 200, description);
    EXPECT_EQ(pixelOf(100, 200), at);
    EXPECT_EQ(juce::Point<double>(100, 200), pointOf(at));
    auto *guide = dynamic_cast<AlignmentGuideComponent *>(canvas->alignmentGuides[1].get());
    ASSERT_NE(nullptr, guide);
    // One unit wide at x 100, running from the top of the box at 100 down to the dragged point at
    // 200.
    EXPECT_EQ(juce::Rectangle<double>(100, 100, 1, 100), guide->canvasBounds());
    EXPECT_EQ(canvas->decorationLayer, guide->getParentComponent());
    // Slot 0 is for the horizontal guide and stays empty, as y did not snap.
    EXPECT_EQ(nullptr, canvas->alignmentGuides[0]);
    canvas->itemDragExit({description, nullptr, at});
    EXPECT_EQ(nullptr, canvas->alignmentGuides[1]);
}

TEST_F(CanvasDrop, PositionsLeftAlone)
{
    struct Case {
        const char *name;
        const char *role;
        bool locked, object, grid;
    };
    // The point used, (102, 101), lies close to both edges of the box, so it stays put just
    // because each case turns snapping off in its own way.
    const Case cases[] = {
        {"colour", "color", false, true, false},
        {"locked view", "object", true, true, false},
        {"no snapping", "object", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        drag->role = gensym(c.role);
        view->locked = c.locked;
        view->snaptoobjects = c.object;
        view->gridsnap = c.grid;
        EXPECT_EQ(pixelOf(102, 101), adjusted(102, 101, description));
        EXPECT_EQ(nullptr, canvas->alignmentGuides[0]);
        EXPECT_EQ(nullptr, canvas->alignmentGuides[1]);
    }
}

TEST_F(CanvasDrop, BothDirectionsAndTheGrid)
{
    // Two units off in x and one and a half in y, so both directions snap and both guides appear.
    const auto at = adjusted(102, 101.5, description);
    EXPECT_EQ(juce::Point<double>(100, 100), pointOf(at));
    ASSERT_NE(nullptr, canvas->alignmentGuides[0]);
    ASSERT_NE(nullptr, canvas->alignmentGuides[1]);
    const double grid[2] = {20, 20};
    object_attr_setdouble_array(p, gensym("gridsize"), 2, grid);
    view->gridsnap = 1;
    // With a grid of 20, x 306 is nearer to 300 than to 320, and y 293 nearer to 300 than to 280.
    EXPECT_EQ(juce::Point<double>(300, 300), pointOf(adjusted(306, 293, description)))
        << "no box lines up: the grid";
    // The grid gives (100, 100) just as the box did, so the missing guide below is what shows that
    // the box played no part.
    view->snaptoobjects = 0;
    EXPECT_EQ(juce::Point<double>(100, 100), pointOf(adjusted(102, 101.5, description)))
        << "grid alone";
    EXPECT_EQ(nullptr, canvas->alignmentGuides[1]);
}

TEST_F(CanvasDrop, DropArrivesAtThePatcherPointWithTheViewCurrent)
{
    t_object *controller = jpatcher_get_controller(p);
    ASSERT_NE(nullptr, controller);
    juce::Component source;
    // Dropped two units beside the box's edge, so that the delivered x of 100 shows the drop is
    // snapped like a drag.
    canvas->itemDropped({description, &source, pixelOf(102, 200)});
    const Delivered &d = delivered();
    EXPECT_EQ(1, d.count);
    EXPECT_EQ("dragdrop", d.message);
    EXPECT_EQ(p, d.recipient);
    EXPECT_EQ(&drag->ob, d.drag);
    EXPECT_EQ(&view->ob, d.context);
    EXPECT_EQ(&source, d.source);
    EXPECT_DOUBLE_EQ(100, d.x);
    EXPECT_DOUBLE_EQ(200, d.y);
    EXPECT_EQ(&view->ob, d.controllerView) << "the controller's view during the drop";
    EXPECT_EQ(nullptr, jpatchercontroller_getpatcherview(controller)) << "cleared afterwards";
    EXPECT_EQ(1, drag->told);
    // The drag is told the screen place of the snapped point, x 100, not of the pixel where the
    // drop was made.
    const auto screen = canvas->localPointToGlobal(pixelOf(100, 200));
    EXPECT_EQ(screen.x, drag->globalx);
    EXPECT_EQ(screen.y, drag->globaly);
    EXPECT_EQ(nullptr, canvas->alignmentGuides[1]) << "guides go with the drop";
}

// Only the very description of the live drag names it: other text never becomes a pointer.
TEST_F(CanvasDrop, WithoutADragObjectTheDropFails)
{
    // The text of the live drag's own address, used below as a description that must not be taken
    // for the object.
    char pointer[64];
    std::snprintf(pointer, sizeof pointer, "%p", static_cast<void *>(drag));
    for (const juce::var &other : {juce::var("zol drag 2"), juce::var(pointer), juce::var()}) {
        SCOPED_TRACE(other.toString());
        // Cleared for each description, so a "dragfail" left from the round before cannot satisfy
        // the check.
        delivered() = Delivered();
        canvas->itemDropped({other, nullptr, pixelOf(300, 300)});
        EXPECT_EQ("dragfail", delivered().message);
        EXPECT_EQ(nullptr, delivered().drag);
        EXPECT_EQ(0, drag->told);
    }
    // Even the right description finds nothing once no drag is current.
    jdrag_setcurrent(nullptr, {});
    EXPECT_EQ(nullptr, jdrag_fromdescription(description)) << "no drag in progress";
}

TEST_F(CanvasDrop, FilesArriveInPatcherCoordinates)
{
    // A box far out makes the canvas large enough to scroll; its size has to be updated before the
    // scroll below.
    canvas->addBoxComponent(make_box(p, "zptest far", 1200, 900));
    canvas->updateCanvasSize();
    canvas->scrollToPoint({100, 50}, false);
    // The rest depends on the scroll having taken effect, so the test stops here if the corner
    // pixel is not at (100, 50).
    ASSERT_EQ(juce::Point<double>(100, 50), pointOf({0, 0}));
    // Made and destroyed by inline code alone, so the toolkit's leak count stays in one place.
    juce::Array<juce::String> names;
    names.add("/tmp/a.wav");
    const juce::StringArray files(names);
    canvas->filesDropped(files, 10, 10);
    const Delivered &d = delivered();
    EXPECT_EQ("files", d.message);
    EXPECT_EQ(p, d.recipient);
    EXPECT_EQ(&view->ob, d.context);
    // Pixel 10 plus the scroll of 100 gives 110, and for y 10 plus 50 gives 60.
    EXPECT_DOUBLE_EQ(110, d.x);
    EXPECT_DOUBLE_EQ(60, d.y);
    EXPECT_EQ(std::vector<std::string>{"/tmp/a.wav"}, d.files);
}

}  // namespace canvas_drop_test
}  // namespace

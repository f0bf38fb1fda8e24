// SPDX-License-Identifier: GPL-3.0-or-later
// The screen-rect watcher of a box: made only for objects that ask, told of moves and visibility.
#include "tests/ui/patcherview/canvas/canvas_fixture.h"

#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/box/MyComponentMovementWatcher.h"

namespace {
namespace movementwatcher_test {

using canvas_fixture::CanvasTest;

// Builds boxes around objects of small test classes and checks which messages each object gets
// when its box or a parent moves or hides. The class methods append a line to one shared list, and
// the tests compare that list with what they expect. The fixture nests box, holder and outer on
// the desktop, and boxFor empties the list last, so a test sees just what its own steps cause.
struct Watched {
    t_object ob;
};

std::vector<std::string> &calls()
{
    static std::vector<std::string> list;
    return list;
}

void *watched_rect(Watched *, t_object *box, t_object *view) noexcept
{
    // The text shows which pointers arrived non-null, so "rect box view" means both the box and
    // its view were passed.
    calls().push_back(std::string("rect") + (box ? " box" : "") + (view ? " view" : ""));
    return nullptr;
}

void *watched_visibility(Watched *, t_object *, t_object *, long showing) noexcept
{
    calls().push_back("visible " + std::to_string(showing));
    return nullptr;
}

// Which: 1 screen rect only, 2 visibility only, 3 both, 0 neither.
template <int Which>
t_class *watched_class()
{
    // Each value of Which instantiates its own static, so a class is registered once per value and
    // reused by later tests.
    static t_class *c = [] {
        const std::string name = "zolwatchedtest" + std::to_string(Which);
        t_class *made = class_new(name.c_str(), nullptr, nullptr, sizeof(Watched), nullptr, 0, 0);
        // Which is read as bits: 3 passes both tests and gets both methods, 1 and 2 get one each,
        // 0 gets none.
        if (Which & 1) class_addmethod(made, as_method(watched_rect), "boxscreenrectchanged", ZOL_ARG_CANT, 0);
        if (Which & 2) class_addmethod(made, as_method(watched_visibility), "boxvisibilitychanged", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class WatcherTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        calls().clear();
        outer.setBounds(0, 0, 300, 200);
        outer.addAndMakeVisible(holder);
        holder.setBounds(10, 10, 200, 100);
        // On screen, so that the boxes are showing.
        outer.addToDesktop(0);
        outer.setVisible(true);
    }
    void TearDown() override
    {
        outer.removeFromDesktop();
        // The tests hold their boxes in locals, which are gone by now, so no box outlives its
        // object.
        for (t_object *o : made) object_free(o);
        CanvasTest::TearDown();
    }
    template <int Which>
    std::unique_ptr<BoxComponent> boxFor()
    {
        auto *o = static_cast<t_object *>(object_alloc(watched_class<Which>()));
        made.push_back(o);
        auto box = std::make_unique<BoxComponent>(canvas.get(), o);
        box->setBounds(5, 5, 40, 20);
        holder.addAndMakeVisible(*box);
        // Placing and adding the box may already have called the object; those calls are dropped
        // here.
        calls().clear();
        return box;
    }
    juce::Component outer, holder;
    std::vector<t_object *> made;
};

TEST_F(WatcherTest, OnlyObjectsWithEitherMethodGetAWatcher)
{
    // Each box is a temporary that dies at the end of its statement and leaves the holder then.
    EXPECT_EQ(nullptr, boxFor<0>()->getMovementWatcher());
    EXPECT_NE(nullptr, boxFor<1>()->getMovementWatcher());
    EXPECT_NE(nullptr, boxFor<2>()->getMovementWatcher());
    EXPECT_NE(nullptr, boxFor<3>()->getMovementWatcher());
}

TEST_F(WatcherTest, MovingAParentTellsTheScreenRectAndHidingTellsTheVisibility)
{
    auto box = boxFor<3>();
    // The box keeps its place (5, 5) in the holder; just its place on screen changes, and exactly
    // one call must follow.
    holder.setTopLeftPosition(30, 20);
    EXPECT_EQ(std::vector<std::string>{"rect box view"}, calls());
    calls().clear();
    box->setVisible(false);
    EXPECT_EQ(std::vector<std::string>{"visible 0"}, calls());
    calls().clear();
    box->setVisible(true);
    EXPECT_EQ(std::vector<std::string>{"visible 1"}, calls());
    calls().clear();
    // Hiding a parent hides the box too.
    holder.setVisible(false);
    EXPECT_EQ(std::vector<std::string>{"visible 0"}, calls());
}

TEST_F(WatcherTest, AMissingMethodIsSkipped)
{
    auto rectOnly = boxFor<1>();
    auto visibleOnly = boxFor<2>();
    calls().clear();
    rectOnly->setVisible(false);
    visibleOnly->setTopLeftPosition(9, 9);
    EXPECT_TRUE(calls().empty());
}

TEST_F(WatcherTest, ADamagedObjectIsReportedAndNothingIsCalled)
{
    // Never made by the object allocator: the lookup refuses it.
    t_object fake{};
    BoxComponent box(canvas.get(), &fake);
    EXPECT_EQ(nullptr, box.getMovementWatcher());
    holder.addAndMakeVisible(box);
    // The box made no watcher for this object, so one is made by hand. Declared after the box, it
    // is destroyed before it.
    MyComponentMovementWatcher watcher(&box);
    ConsoleCapture capture;
    holder.setTopLeftPosition(40, 30);
    box.setVisible(false);
    EXPECT_EQ(1u, capture.count("zgetfn (boxscreenrectchanged): corrupt object")) << capture.joined();
    EXPECT_EQ(1u, capture.count("zgetfn (boxvisibilitychanged): corrupt object")) << capture.joined();
    EXPECT_TRUE(calls().empty());
    // Taken out while still whole, since the box is a local and the holder belongs to the fixture.
    holder.removeChildComponent(&box);
}

}  // namespace movementwatcher_test
}  // namespace

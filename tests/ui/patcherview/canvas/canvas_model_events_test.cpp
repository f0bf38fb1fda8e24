// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's answers to the patcher's box and cord notices: which cords and boxes show and
   take clicks in each mode, removed components fading (not while a workspace restore runs),
   a removed pressed box ending its press as a release, a removed hovered cord leaving the
   hover first, notices without a component, and a real view relaying the document's notices. */
#include "tests/ui/patcherview/box/boxmouse_fixture.h"
#include "support/patchercomponent_access.h"

#include "hosting/workspace/zolworkspace_internal.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "support/patcher_new.h"
#include "zol_sched.h"

namespace {
namespace canvas_model_events_test {

using namespace boxmouse_fixture;

class ModelEvents : public BoxMouseTest {
protected:
    void setMode(bool locked, bool presentation)
    {
        view->locked = locked;
        // The canvas is refreshed after each flag, so it sees two single changes. Going from
        // locked to unlocked presentation passes through the unlocked patching mode.
        canvas->refreshMode();
        view->presentation = presentation;
        canvas->refreshMode();
    }
    void runQueue()
    {
        // A fixed number of passes also serves work that was queued by earlier work, and the loop
        // ends even if something keeps queueing itself.
        for (int pass = 0; pass < 100; ++pass) sched_dequeue();
    }
    // The children of a layer that are not box or cord components: fading stand-ins.
    int standIns(juce::Component *layer) const
    {
        int n = 0;
        for (juce::Component *child : layer->getChildren())
            if (!dynamic_cast<SelectableComponent *>(child)) ++n;
        return n;
    }
};

TEST_F(ModelEvents, CordsHideInPresentationAndWhenHiddenInALockedView)
{
    t_object *cord = connect(a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    struct Case {
        bool locked, presentation, hidden, shown;
    };
    // A cord shows unless the view is in presentation, or is locked while the cord is hidden.
    // Hidden alone changes nothing in an unlocked view, where the cord must stay editable.
    const Case cases[] = {
        {false, false, false, true}, {false, false, true, true},  {true, false, false, true},
        {true, false, true, false},  {false, true, false, false}, {true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "locked " << c.locked << " presentation "
                                        << c.presentation << " hidden " << c.hidden);
        setMode(c.locked, c.presentation);
        object_attr_setlong(cord, gensym("hidden"), c.hidden);
        // The mode was refreshed while the cord still had the previous row's hidden value, so this
        // notice has to work out the visibility again. In the fourth row the cord is shown until
        // here.
        canvas->cordNotify(cord, gensym("hidden"));
        EXPECT_EQ(c.shown, canvas->findCordComponent(cord)->isVisible());
    }
}

TEST_F(ModelEvents, IgnoreclickRefusesClicksOnlyInALockedView)
{
    struct Case {
        bool locked, ignoreclick, clicks;
    };
    const Case cases[] = {
        {false, false, true}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "locked " << c.locked << " ignoreclick "
                                        << c.ignoreclick);
        // Clicks are switched on by hand before each row, so a refusal must come from this row's
        // mode or notice and not be left over from an earlier one.
        comp(a)->setInterceptsMouseClicks(true, true);
        setMode(c.locked, false);
        object_attr_setlong(a, gensym("ignoreclick"), c.ignoreclick);
        canvas->boxNotify(a, gensym("ignoreclick"));
        bool self = false, children = false;
        comp(a)->getInterceptsMouseClicks(self, children);
        EXPECT_EQ(c.clicks, self);
        EXPECT_EQ(c.clicks, children);
    }
}

TEST_F(ModelEvents, HiddenAndPresentationShowTheBoxInTheViewsModeAndDeselectIt)
{
    setMode(true, false);
    object_attr_setlong(a, gensym("hidden"), 1);
    canvas->boxNotify(a, gensym("hidden"));
    EXPECT_FALSE(comp(a)->isVisible());
    object_attr_setlong(a, gensym("hidden"), 0);
    canvas->boxNotify(a, gensym("hidden"));
    EXPECT_TRUE(comp(a)->isVisible());

    setMode(false, false);
    // Both boxes are selected while still in patching mode. After the switch only b gets the
    // presentation attribute, so a's notice must leave it invisible and deselected, while b stays
    // visible and keeps its selection.
    selectBoxes({a, b});
    setMode(false, true);
    object_attr_setlong(b, gensym("presentation"), 1);
    // Makes sure the attribute was really taken; without it the expectations about b would say
    // nothing about the notice.
    ASSERT_EQ(1, object_attr_getlong(b, gensym("presentation")));
    canvas->boxNotify(a, gensym("presentation"));
    canvas->boxNotify(b, gensym("presentation"));
    EXPECT_FALSE(comp(a)->isVisible());
    EXPECT_FALSE(isSelected(a));
    EXPECT_TRUE(comp(b)->isVisible());
    EXPECT_TRUE(isSelected(b));
}

TEST_F(ModelEvents, OpaqueAndImageBufferFollowTheBox)
{
    // On comes before off, so the second pass shows that the opaque flag and the cached image are
    // also taken back.
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        object_attr_setlong(a, gensym("opaque"), on);
        object_attr_setlong(a, gensym("useimagebuffer"), on);
        canvas->boxNotify(a, gensym("opaque"));
        canvas->boxNotify(a, gensym("useimagebuffer"));
        EXPECT_EQ(on != 0, comp(a)->isOpaque());
        EXPECT_EQ(on != 0, comp(a)->getCachedComponentImage() != nullptr);
    }
}

TEST_F(ModelEvents, RemovedComponentsFadeUnlessAWorkspaceRestoreRuns)
{
    canvas->setVisible(true);
    // A fade needs a component that is really showing, and isShowing is true only if the top of
    // the hierarchy is on the desktop.
    canvas->addToDesktop(0);
    ASSERT_TRUE(comp(a)->isShowing());
    juce::Component *layer = comp(a)->getParentComponent();
    const int before = standIns(layer);
    canvas->boxNotify(a, gensym("free"));
    EXPECT_EQ(nullptr, canvas->findBoxComponent(a));
    EXPECT_EQ(before + 1, standIns(layer));

    zolworkspace_beginrestore(0);
    canvas->boxNotify(b, gensym("free"));
    zolworkspace_endrestore();
    EXPECT_EQ(nullptr, canvas->findBoxComponent(b));
    EXPECT_EQ(before + 1, standIns(layer));

    // A canvas off screen hides what goes.
    canvas->removeFromDesktop();
    canvas->boxNotify(c, gensym("free"));
    EXPECT_EQ(before + 1, standIns(layer));
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
}

TEST_F(ModelEvents, RemovingThePressedBoxEndsThePressAsAReleaseAtThePressPoint)
{
    pressOn(a, 25, 25, juce::ModifierKeys::shiftModifier);
    ASSERT_EQ(comp(a), canvas->getPressedComponent());
    const int kind = PatcherComponentTestAccess::mouseEdit(*canvas).pressKind;
    // A press kind of 0 means no press, so a non-zero value is needed for the later comparison
    // with lastPressKind to prove anything.
    ASSERT_NE(0, kind);
    // Emptied after the press, so the single "released" expected below can only come from the
    // box's removal.
    log.clear();
    canvas->boxNotify(a, gensym("free"));
    EXPECT_EQ(nullptr, canvas->findBoxComponent(a));
    EXPECT_EQ(nullptr, canvas->getPressedComponent());
    EXPECT_FALSE(canvas->pressTracked());
    EXPECT_EQ(std::vector<std::string>{"released"}, log);
    // Ending the press moves its kind to lastPressKind and sets pressKind back to 0, as a release
    // leaves them.
    EXPECT_EQ(kind, PatcherComponentTestAccess::mouseEdit(*canvas).lastPressKind);
    EXPECT_EQ(0, PatcherComponentTestAccess::mouseEdit(*canvas).pressKind);
    // The next press starts afresh.
    pressOn(b, 125, 25);
    EXPECT_EQ(comp(b), canvas->getPressedComponent());
    releaseOn(b, 125, 25);
}

TEST_F(ModelEvents, RemovingTheHoveredCordResetsTheHoverBeforeTheComponentGoes)
{
    t_object *cord = connect(a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    std::vector<std::string> heard;
    canvas->addListener(new canvas_fixture::RecordingListener("l", &heard));
    canvas->setHoverPart(PatcherComponent::hoverCord, canvas->findCordComponent(cord), 0);
    // Setting the hover part may itself be heard, so the list starts empty just before the
    // removal.
    heard.clear();
    canvas->cordNotify(cord, gensym("free"));
    // The order is the point: listeners learn that the hover has left the cord before they learn
    // that its component is removed.
    EXPECT_EQ((std::vector<std::string>{"l:cordLeft", "l:cordComponentRemoved"}), heard);
    EXPECT_EQ(PatcherComponent::hoverNone, canvas->getHoverKind());
    EXPECT_EQ(nullptr, canvas->getHoverComponent());
    EXPECT_EQ(nullptr, canvas->findCordComponent(cord));
}

TEST_F(ModelEvents, NoticesWithoutAComponentOnlyAskForTheCanvasSize)
{
    // This box and its cord are made in the patcher without being handed to the canvas, so neither
    // has a component there.
    t_object *loose = patcher_fixture::make_box(p, "zptest", 300, 300);
    jpatcher_connectboxes(p, a, 0, loose, 0);
    t_object *cord = cordsBetween(a, 0, loose, 0).front();
    const char *kinds[] = {"hidden", "canhilite", "ignoreclick", "presentation", "opaque",
                           "color", "redraw", "grabfocus", "linechanged", "outline", "bogus"};
    for (const char *kind : kinds) {
        SCOPED_TRACE(kind);
        // Serves updates still waiting from the previous kind, so that the count taken next is a
        // steady base.
        runQueue();
        const long before = canvas->canvasSizeUpdates();
        const size_t boxes = canvas->getBoxComponents().size();
        const size_t cords = canvas->getCordComponents().size();
        canvas->boxNotify(loose, gensym(kind));
        canvas->cordNotify(cord, gensym(kind));
        canvas->boxNotify(nullptr, gensym(kind));
        EXPECT_EQ(boxes, canvas->getBoxComponents().size());
        EXPECT_EQ(cords, canvas->getCordComponents().size());
        runQueue();
        // The three notices above share one deferred update: a count of 5 before becomes 6, not 8.
        // The unknown name "bogus" and the null box are held to the same result.
        EXPECT_EQ(before + 1, canvas->canvasSizeUpdates());
    }
}

TEST_F(ModelEvents, CanhiliteIsAlwaysAllowedUnlockedAndPerBoxLocked)
{
    struct Case {
        bool locked, canhilite, may;
    };
    // Highlighting is refused in one row only, a locked view with the box's flag off. The canvas
    // leaves its answer as a property on the component, which is read below.
    const Case cases[] = {
        {false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "locked " << c.locked << " canhilite " << c.canhilite);
        setMode(c.locked, false);
        reinterpret_cast<t_jbox *>(a)->b_canhilite = c.canhilite;  // read-only to users
        canvas->boxNotify(a, gensym("canhilite"));
        EXPECT_EQ(c.may, bool(comp(a)->getProperties()["canhilite"]));
    }
}

TEST_F(ModelEvents, DisablingTheViewReleasesCordsBeingDrawn)
{
    t_object *cord = canvas->beginCord(a, 0, true);
    ASSERT_NE(nullptr, cord);
    ASSERT_TRUE(canvas->drawingCords());
    // Disabling must end a cord that is still being drawn, as well as cover the canvas with the
    // disable screen. Enabling takes the screen away again.
    canvas->setViewEnabled(false);
    EXPECT_FALSE(canvas->drawingCords());
    EXPECT_TRUE(canvas->getDisableScreen()->isVisible());
    canvas->setViewEnabled(true);
    EXPECT_FALSE(canvas->getDisableScreen()->isVisible());
}

TEST(ModelEventsView, AViewRelaysTheDocumentsBoxAndCordNotices)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    patcher_fixture::test_class();
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    auto *view = jpatcher_newview(patcher, nullptr);
    ASSERT_NE(nullptr, view);
    auto *canvas = static_cast<PatcherComponent *>(object_method(view, gensym("patchercomponent")));
    ASSERT_NE(nullptr, canvas);
    t_object *from = patcher_fixture::make_box(patcher, "zptest", 10, 10);
    t_object *to = patcher_fixture::make_box(patcher, "zptest", 10, 80);
    // The test sends no notice of its own, so these components can exist only because the view
    // relayed the new boxes.
    ASSERT_NE(nullptr, canvas->findBoxComponent(from));
    ASSERT_NE(nullptr, canvas->findBoxComponent(to));
    t_object *cord = jpatcher_connectboxes(patcher, from, 0, to, 0);
    ASSERT_NE(nullptr, cord);
    EXPECT_NE(nullptr, canvas->findCordComponent(cord));
    // One call has to produce two removals on the canvas, the box and the cord attached to it.
    // What remains is the component of the from box.
    object_free(to);  // its cord goes with it
    EXPECT_EQ(nullptr, canvas->findBoxComponent(to));
    EXPECT_EQ(size_t(0), canvas->getCordComponents().size());
    EXPECT_EQ(size_t(1), canvas->getBoxComponents().size());
    object_free(patcher);
}

}  // namespace canvas_model_events_test
}  // namespace

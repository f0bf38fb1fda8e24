// SPDX-License-Identifier: GPL-3.0-or-later
/* A press an object claims in an unlocked view goes on to the child of its box's contained
   component under the pointer, which then gets the drag and the release; the object hears
   none of them. The release ends the unlocked interaction unless the object keeps the focus
   continuous; then the interaction lasts until the box loses the focus. */
#include "boxmouse_fixture.h"

#include <string>
#include <vector>

namespace {
namespace boxinput_forward_test {

using namespace boxmouse_fixture;

struct ForwardLog {
    std::vector<std::string> heard;   // what the object heard
    t_ptr_int continuous = 0;         // its answer to "unlockedinteraction_continuousfocus"
};

ForwardLog &forwardLog()
{
    static ForwardLog log;
    return log;
}

// A user-interface box without a text field whose object claims every press.
struct ForwardingBox {
    t_jbox box;
};

void *forwarding_wants(ForwardingBox *, t_object *, t_pt, long) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(1));
}

void *forwarding_continuous(ForwardingBox *) noexcept
{
    return reinterpret_cast<void *>(forwardLog().continuous);
}

template <const char *Name>
void *forwarding_heard(ForwardingBox *, t_object *, t_pt, long) noexcept
{
    forwardLog().heard.push_back(Name);
    return nullptr;
}

void forwarding_free(ForwardingBox *x) noexcept
{
    jbox_free(&x->box);
}

constexpr char kDown[] = "mousedown", kDrag[] = "mousedrag", kUp[] = "mouseup";

t_class *forwarding_class();

void *forwarding_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<ForwardingBox *>(object_alloc(forwarding_class()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, 0, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

t_class *forwarding_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpforwarding", as_method(forwarding_new),
                                  as_method(forwarding_free), sizeof(ForwardingBox), nullptr,
                                  ZOL_ARG_GIMME, 0);
        jbox_initclass(made, 0);
        class_addmethod(made, as_method(forwarding_wants), "wantsunlockedinteraction",
                        ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(forwarding_continuous),
                        "unlockedinteraction_continuousfocus", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(forwarding_heard<kDown>), "mousedown", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(forwarding_heard<kDrag>), "mousedrag", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(forwarding_heard<kUp>), "mouseup", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// A child of the contained component: what reached it, at its own points.
struct Child : juce::Component {
    void mouseDown(const juce::MouseEvent &e) override { note("down", e); }
    void mouseDrag(const juce::MouseEvent &e) override { note("drag", e); }
    void mouseUp(const juce::MouseEvent &e) override { note("up", e); }
    void note(const char *what, const juce::MouseEvent &e)
    {
        heard.push_back(what);
        at = e.getPosition();
        eventIsMine = e.eventComponent == this;
    }
    std::vector<std::string> heard;
    juce::Point<int> at;
    bool eventIsMine = false;
};

class BoxForward : public BoxMouseTest {
protected:
    void SetUp() override
    {
        BoxMouseTest::SetUp();
        forwarding_class();
        forwardLog() = {};
        box = patcher_fixture::make_box(p, "", 300, 100, nullptr, "zpforwarding");
        ASSERT_NE(nullptr, box);
        double r[4] = {300, 100, 60, 30};
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
        canvas->addBoxComponent(box);
        bc = comp(box);
        ASSERT_NE(nullptr, bc);
        ASSERT_EQ(nullptr, bc->getTextfieldComponent());
        bc->setContainedComponent(&native, false);
        // The child fills the right half of the contained component.
        native.addAndMakeVisible(child);
        child.setBounds(native.getLocalBounds().withTrimmedLeft(native.getWidth() / 2));
        ASSERT_FALSE(child.getBounds().isEmpty());
    }
    void TearDown() override
    {
        if (bc) bc->releaseContainedComponent();
        BoxMouseTest::TearDown();
    }
    long interaction() const { return object_attr_getlong(canvas->getView(), gensym("unlockedinteraction")); }
    // A patcher point over the child.
    juce::Point<double> overChild() const { return {345, 115}; }
    t_object *box = nullptr;
    BoxComponent *bc = nullptr;
    juce::Component native;
    Child child;
};

TEST_F(BoxForward, TheChildGetsThePressDragAndReleaseAndTheObjectNone)
{
    struct Case {
        const char *name;
        t_ptr_int continuous;
        bool targetAfter;      // the child still takes the pointer after the release
        long interactionAfter;
    };
    const Case cases[] = {
        {"the release ends the interaction", 0, false, 0},
        {"the object keeps the focus continuous", 1, true, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        forwardLog() = {};
        forwardLog().continuous = k.continuous;
        child.heard.clear();
        const juce::Point<double> at = overChild();
        pressOn(box, at.x, at.y);
        EXPECT_EQ(&child, bc->getForwardTarget());
        EXPECT_EQ(1, interaction());
        // At its own point: the patcher point less the box's and the child's origins.
        const juce::Point<int> local = child.getLocalPoint(bc, bc->getLocalPoint(canvas->getLayerHost(), host(at.x, at.y)));
        EXPECT_EQ(local, child.at);
        EXPECT_TRUE(child.eventIsMine);
        dragOn(box, at.x + 4, at.y + 2);
        releaseOn(box, at.x + 4, at.y + 2);
        EXPECT_EQ((std::vector<std::string>{"down", "drag", "up"}), child.heard);
        EXPECT_TRUE(forwardLog().heard.empty());
        EXPECT_EQ(k.targetAfter, bc->getForwardTarget() == &child);
        EXPECT_EQ(k.interactionAfter, interaction());
        // Clicks belong to the patching again once the interaction is over.
        bool intercepts = true, children = true;
        native.getInterceptsMouseClicks(intercepts, children);
        if (!k.targetAfter) {
            EXPECT_FALSE(intercepts || children);
        }
        object_attr_setlong(canvas->getView(), gensym("unlockedinteraction"), 0);
        bc->focusOfChildComponentChanged(juce::Component::focusChangedDirectly);
    }
}

TEST_F(BoxForward, BesideTheChildTheContainedComponentTakesThePressAndCtrlShiftTheObject)
{
    struct Case {
        const char *name;
        juce::Point<double> at;
        juce::ModifierKeys mods;
        bool toContained;  // else the object hears the press
    };
    const juce::ModifierKeys ctrlShift(juce::ModifierKeys::ctrlModifier |
                                       juce::ModifierKeys::shiftModifier);
    const Case cases[] = {
        {"beside the child", {305, 115}, {}, true},
        {"Ctrl and Shift over the child", overChild(), ctrlShift, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        forwardLog() = {};
        child.heard.clear();
        pressOn(box, k.at.x, k.at.y, k.mods);
        EXPECT_EQ(k.toContained ? &native : nullptr, bc->getForwardTarget());
        EXPECT_TRUE(child.heard.empty());
        EXPECT_EQ(k.toContained ? std::vector<std::string>{} : std::vector<std::string>{"mousedown"},
                  forwardLog().heard);
        releaseOn(box, k.at.x, k.at.y, k.mods);
        EXPECT_EQ(nullptr, bc->getForwardTarget());
    }
}

// Focus takes a window: the canvas stands on the desktop.
TEST_F(BoxForward, LosingTheFocusEndsAContinuousInteraction)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    canvas->setVisible(true);
    canvas->addToDesktop(0);
    if (!canvas->isShowing()) GTEST_SKIP() << "needs a display that shows windows";
    child.setWantsKeyboardFocus(true);
    forwardLog().continuous = 1;
    const juce::Point<double> at = overChild();
    pressOn(box, at.x, at.y);
    releaseOn(box, at.x, at.y);
    ASSERT_EQ(&child, bc->getForwardTarget());
    ASSERT_TRUE(child.hasKeyboardFocus(false)) << "the press brings the child forward with the focus";
    EXPECT_EQ(1, interaction());
    canvas->grabFocus();
    EXPECT_FALSE(bc->hasKeyboardFocus(true));
    EXPECT_EQ(nullptr, bc->getForwardTarget());
    EXPECT_EQ(0, interaction());
    canvas->removeFromDesktop();
}

}  // namespace boxinput_forward_test
}  // namespace

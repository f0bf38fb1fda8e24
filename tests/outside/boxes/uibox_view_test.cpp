// SPDX-License-Identifier: GPL-3.0-or-later
/* The small user-interface boxes in a real patcher view, used by toolkit mouse events and keys
   as a person uses them: a click on a message box in a locked view sends it (and lights the
   box while held), a click in an unlocked view does not; a toggle flips; the buttons send; a
   number box follows a vertical drag and takes typed digits; and what each draws, read from
   snapshots of its component. */
#include "tests/outside/boxes/uibox_fixture.h"

namespace {
namespace uibox_view_test {

using message_fixture::Listener;
using uibox_fixture::brighter;
using uibox_fixture::document;

class UIBoxView : public uibox_fixture::UIBoxViewTest {
protected:
    // One box of zolclass in a view, locked unless asked.
    t_object *shown(const char *zolclass, const std::string &members = "", bool locked = true)
    {
        t_object *p = from_text(document({{"obj-1", zolclass, members}}));
        if (!p) return nullptr;
        show(p, locked);
        return box(p, "obj-1");
    }
};

TEST_F(UIBoxView, AClickInALockedViewSendsTheMessageAndLightsTheBoxWhileHeld)
{
    t_object *b = shown("message", R"("text": "hello world")");
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, comp(b));
    Listener heard;
    heard.listen(b, 0, -1);
    const juce::Colour idle = at(b, shot(b), 2, 2);
    press(b, 10, 10);
    EXPECT_EQ(std::vector<std::string>{"hello world"}, heard.take());
    const juce::Image held = shot(b);
    keep(held, "message_held");
    EXPECT_TRUE(brighter(at(b, held, 2, 2), idle)) << at(b, held, 2, 2).toDisplayString(true);
    release(b, 10, 10);
    EXPECT_TRUE(heard.take().empty());
    const juce::Image after = shot(b);
    keep(after, "message");
    EXPECT_EQ(idle, at(b, after, 2, 2));
}

TEST_F(UIBoxView, APlainClickInAnUnlockedViewSendsNothing)
{
    t_object *b = shown("message", R"("text": "quiet")", false);
    ASSERT_NE(nullptr, b);
    Listener heard;
    heard.listen(b, 0, -1);
    click(b);
    EXPECT_TRUE(heard.take().empty());
    object_attr_setlong(view, gensym("locked"), 1);
    click(b);
    EXPECT_EQ(std::vector<std::string>{"quiet"}, heard.take());
}

TEST_F(UIBoxView, TheMessageBoxShowsItsTextAndItsGround)
{
    t_object *b = shown("message", R"("text": "WWWWWW")");
    ASSERT_NE(nullptr, b);
    const juce::Image image = shot(b);
    keep(image, "message_text");
    const juce::Colour ground = at(b, image, 2, 2);
    EXPECT_NEAR(0.3 * 255, ground.getRed(), 3);
    int light = 0;
    for (int x = 4; x < 60; ++x)
        for (int y = 4; y < 18; ++y) light += brighter(at(b, image, x, y), ground) ? 1 : 0;
    EXPECT_GT(light, 20) << "no text drawn over the ground";
}

// A fill of its own, read from its document as flat entries: red at the top edge to blue at
// the bottom one, in the box component's snapshot; its plain ground is gone.
TEST_F(UIBoxView, AMessageBoxWithAGradientFillShowsItFromTopToBottom)
{
    t_object *b = shown("message", R"("text": "g", "bgfillcolor_type": "gradient",)"
                                   R"( "bgfillcolor_color1": [1.0, 0.0, 0.0, 1.0],)"
                                   R"( "bgfillcolor_color2": [0.0, 0.0, 1.0, 1.0],)"
                                   R"( "bgfillcolor_angle": 270.0, "bgfillcolor_proportion": 0.5)");
    ASSERT_NE(nullptr, b);
    const juce::Image image = shot(b);
    keep(image, "message_gradient");
    const juce::Colour top = at(b, image, 90, 1), bottom = at(b, image, 90, 20),
                       middle = at(b, image, 90, 11);
    EXPECT_GT(top.getRed(), 220) << top.toDisplayString(true);
    EXPECT_LT(top.getBlue(), 40) << top.toDisplayString(true);
    EXPECT_GT(bottom.getBlue(), 220) << bottom.toDisplayString(true);
    EXPECT_LT(bottom.getRed(), 40) << bottom.toDisplayString(true);
    EXPECT_NEAR(128, middle.getRed(), 20) << middle.toDisplayString(true);
    EXPECT_NEAR(128, middle.getBlue(), 20) << middle.toDisplayString(true);
}

TEST_F(UIBoxView, AToggleFlipsOnEachClickAndShowsACrossWhileOn)
{
    t_object *b = shown("toggle");
    ASSERT_NE(nullptr, b);
    double r[4] = {20, 20, 24, 24};
    object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
    comp(b)->updateBounds();
    Listener heard;
    heard.listen(b, 0, -1);
    const juce::Image off = shot(b);
    click(b, 12, 12);
    const juce::Image on = shot(b);
    click(b, 12, 12);
    EXPECT_EQ((std::vector<std::string>{"int 1", "int 0"}), heard.take());
    keep(off, "toggle_off");
    keep(on, "toggle_on");
    // The middle of the cross, and a corner clear of it.
    EXPECT_TRUE(brighter(at(b, on, 12, 12), at(b, off, 12, 12)));
    EXPECT_EQ(at(b, off, 1, 12), at(b, on, 1, 12));
    EXPECT_EQ(at(b, off, 12, 12), at(b, shot(b), 12, 12));
}

TEST_F(UIBoxView, TheButtonsSendWhenClickedAndLightWhileHeld)
{
    struct Case {
        const char *zolclass;
        bool onPress;  // sends on the press, else on the release
    };
    for (const Case &c : {Case{"button", true}, Case{"textbutton", false}}) {
        SCOPED_TRACE(c.zolclass);
        t_object *b = shown(c.zolclass, R"("text": "Go")");
        ASSERT_NE(nullptr, b);
        double r[4] = {20, 20, 40, 40};
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
        comp(b)->updateBounds();
        Listener heard;
        heard.listen(b, 0, -1);
        const juce::Image idle = shot(b);
        press(b, 20, 20);
        EXPECT_EQ(c.onPress ? 1u : 0u, heard.take().size());
        const juce::Image held = shot(b);
        release(b, 20, 20);
        EXPECT_EQ(c.onPress ? 0u : 1u, heard.take().size());
        keep(idle, std::string(c.zolclass) + "_idle");
        keep(held, std::string(c.zolclass) + "_held");
        // A button lights its circle's middle, a text button its ground.
        const int x = c.onPress ? 20 : 4, y = c.onPress ? 20 : 4;
        EXPECT_TRUE(brighter(at(b, held, x, y), at(b, idle, x, y)))
            << at(b, held, x, y).toDisplayString(true);
        closeView();
    }
}

TEST_F(UIBoxView, ANumberBoxFollowsAVerticalDragAndSendsEachValue)
{
    struct Case {
        const char *zolclass;
        std::vector<double> to;  // y of each drag step from a press at 10
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"number", {5, 0, 20}, {"int 5", "int 10", "int -10"}},
        {"flonum", {0, -10}, {"float 0.1", "float 0.2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zolclass);
        t_object *b = shown(c.zolclass);
        ASSERT_NE(nullptr, b);
        Listener heard;
        heard.listen(b, 0, -1);
        press(b, 20, 10);
        for (double y : c.to) dragTo(b, 20, y);
        release(b, 20, c.to.back());
        EXPECT_EQ(c.out, heard.take());  // floats read to six digits
        closeView();
    }
}

TEST_F(UIBoxView, ANumberBoxTakesTypedDigitsAndReturnSendsThem)
{
    struct Case {
        const char *zolclass, *keys;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"number", "42\r", {"int 42"}},
        {"number", "-7\r", {"int -7"}},
        {"number", "1x2\r", {"int 12"}},  // other keys are not typed
        {"number", "\r", {}},              // nothing typed: nothing sent
        {"flonum", "-1.5\r", {"float -1.5"}},
        {"flonum", "2..5\r", {"float 2.5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zolclass) + " " + c.keys);
        t_object *b = shown(c.zolclass);
        ASSERT_NE(nullptr, b);
        Listener heard;
        heard.listen(b, 0, -1);
        click(b, 20, 10);
        typeKeys(b, c.keys);
        EXPECT_EQ(c.out, heard.take());
        closeView();
    }
}

TEST_F(UIBoxView, ANumberBoxShowsItsValue)
{
    t_object *b = shown("number");
    ASSERT_NE(nullptr, b);
    const juce::Image zero = shot(b);
    message_fixture::send_text(b, "888888");
    const juce::Image big = shot(b);
    keep(big, "number");
    int changed = 0;
    for (int x = 10; x < 80; ++x)
        for (int y = 3; y < 19; ++y) changed += at(b, zero, x, y) != at(b, big, x, y) ? 1 : 0;
    EXPECT_GT(changed, 30) << "the digits are not drawn";
    closeView();
    t_object *f = shown("flonum");
    ASSERT_NE(nullptr, f);
    message_fixture::send_text(f, "2.5");
    keep(shot(f), "flonum");
}

// With nothing set, the comment's letters are the default style's dark text, which reads on
// the light patcher ground showing through its clear one.
TEST_F(UIBoxView, ACommentShowsItsTextOnAClearGround)
{
    t_object *b = shown("comment", R"("text": "WWWWWW")");
    ASSERT_NE(nullptr, b);
    const juce::Image image = shot(b);
    keep(image, "comment");
    int dark = 0, clear = 0;
    for (int x = 2; x < 98; ++x)
        for (int y = 2; y < 20; ++y) {
            const juce::Colour c = at(b, image, x, y);
            dark += c.getAlpha() > 128 && c.getBrightness() < 0.3f ? 1 : 0;
            clear += c.getAlpha() == 0 ? 1 : 0;
        }
    EXPECT_GT(dark, 20) << "no text drawn";
    EXPECT_GT(clear, 500) << "the ground is filled";
}

}  // namespace uibox_view_test
}  // namespace

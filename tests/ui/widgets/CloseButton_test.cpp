// SPDX-License-Identifier: GPL-3.0-or-later
/* The "closebutton" box in a real patcher view: its view gets a button that paints in the
   box's colours (the interface's until set), a click on it reaches the box's clients as
   "mousedown", as "click" sent to the box does, and a button on its own paints in the
   interface colours. */
#include "tests/outside/boxes/uibox_fixture.h"

#include <string>
#include <vector>

#include "browser/widgets/CloseButton.h"
#include "graphics/colors/themecolour.h"
#include "support/test_class.h"
#include "kernel/object/classes/method_cast.h"

namespace {
namespace closebutton_test {

// Clicks, messages and repaints a "closebutton" box in a shown patcher view, and records what the
// box tells an object attached to it. The fixture registers the class, shows a patcher, makes a 20
// by 20 box and attaches a Client, whose notify method writes message names into the fixture's
// heard list. The tests compare that list, painted pixels or attribute values with what they
// expect. The client holds only a pointer to the list, so it is detached and freed while the
// fixture still exists.
struct Client {
    t_object ob;
    std::vector<std::string> *heard;
};

void *client_notify(Client *x, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    // Attribute changes are not recorded. A notice that carries data gets " data" appended, so an
    // expected plain "mousedown" also shows that its data pointer was null.
    if (x->heard && msg && msg != gensym("attr_modified"))
        x->heard->push_back(std::string(msg->s_name) + (data ? " data" : ""));
    return nullptr;
}

t_class *client_class()
{
    static t_class *c = test_class_new("zt_closebutton_client", sizeof(Client), [](t_class *k) {
        class_addcodemethod(k, as_method(client_notify), "notify");
    });
    return c;
}

class CloseButtonBox : public uibox_fixture::UIBoxViewTest {
protected:
    void SetUp() override
    {
        UIBoxViewTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it is checked again before
        // the view is used.
        if (IsSkipped()) return;
        closebutton_initclass();
        patcher = from_text(uibox_fixture::document({}));
        ASSERT_NE(nullptr, patcher);
        show(patcher, true);
        box = newobject_strformat(patcher, "@zolclass closebutton @patching_rect 30 30 20 20");
        ASSERT_NE(nullptr, box);
        if (!canvas->findBoxComponent(box)) canvas->addBoxComponent(box);
        client = static_cast<Client *>(object_alloc(client_class()));
        client->heard = &heard;
        object_attach_byptr(client, box);
    }
    void TearDown() override
    {
        // The client stays null when SetUp stopped early, and then there is nothing to detach.
        if (client) {
            object_detach_byptr(client, box);
            object_free(client);
        }
        UIBoxViewTest::TearDown();
    }
    juce::Image snapshot(juce::Component &c)
    {
        return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    }

    t_object *patcher = nullptr;
    t_object *box = nullptr;
    Client *client = nullptr;
    std::vector<std::string> heard;
};

TEST_F(CloseButtonBox, AClickReachesTheClientsAsMousedown)
{
    CloseButton *button = closebutton_getbutton(box);
    ASSERT_NE(nullptr, button);
    EXPECT_FALSE(button->getWantsKeyboardFocus());
    button->triggerClick();
    // triggerClick posts the click to the message loop instead of running it at once, hence the
    // wait.
    EXPECT_TRUE(gui_wait::waitFor([this] { return !heard.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"mousedown"}, heard);
    object_method(box, gensym("click"));
    // The first entry is left from the button; "click" has to add the second before its call
    // returns, as nothing waits here.
    EXPECT_EQ((std::vector<std::string>{"mousedown", "mousedown"}), heard);
    EXPECT_FALSE(button->hasKeyboardFocus(false));
}

TEST_F(CloseButtonBox, PaintsInTheBoxsColoursOrTheInterfaces)
{
    CloseButton *button = closebutton_getbutton(box);
    ASSERT_NE(nullptr, button);
    button->setSize(20, 20);
    const juce::Colour fill = jcolor_themecolour("toolbar_enabled_off", juce::Colour());
    // Off the cross, inside the circle; then on the cross's middle.
    EXPECT_EQ(fill, snapshot(*button).getPixelAt(10, 4));
    const double red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    object_attr_setdouble_array(box, gensym("bgcolor"), 4, const_cast<double *>(red));
    object_attr_setdouble_array(box, gensym("color"), 4, const_cast<double *>(blue));
    const juce::Image image = snapshot(*button);
    // The literal is ARGB while the attribute is red, green, blue, alpha: {1, 0, 0, 1} becomes
    // 0xffff0000.
    EXPECT_EQ(juce::Colour(0xffff0000u), image.getPixelAt(10, 4));
    EXPECT_GT(image.getPixelAt(10, 10).getBlue(), 150);
    EXPECT_LT(image.getPixelAt(10, 10).getRed(), 100);
    EXPECT_EQ(0, image.getPixelAt(0, 0).getAlpha());  // the circle's corner stays clear
    CloseButton alone("alone");
    alone.setSize(20, 20);
    EXPECT_EQ(fill, snapshot(alone).getPixelAt(10, 4));
    EXPECT_EQ(nullptr, alone.getBox());
}

TEST_F(CloseButtonBox, ANewBoxIsThirteenPixelsAndTakesTheInterfaceColours)
{
    t_object *plain = newobject_strformat(patcher, "@zolclass closebutton");
    ASSERT_NE(nullptr, plain);
    double rect[4] = {};
    // The rectangle is x, y, width, height, so the size is in entries 2 and 3.
    object_attr_getdouble_array(plain, gensym("patching_rect"), 4, rect);
    EXPECT_EQ(13, rect[2]);
    EXPECT_EQ(13, rect[3]);
    double bg[4] = {};
    object_attr_getdouble_array(plain, gensym("bgcolor"), 4, bg);
    const juce::Colour fill = jcolor_themecolour("toolbar_enabled_off", juce::Colour());
    EXPECT_NEAR(fill.getFloatRed(), bg[0], 1e-6);
    EXPECT_NEAR(fill.getFloatAlpha(), bg[3], 1e-6);
}

}  // namespace closebutton_test
}  // namespace

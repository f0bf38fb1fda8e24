// SPDX-License-Identifier: GPL-3.0-or-later
/* The drop-down menu on a real display: its popup shows entry texts without "&" and ticks the
   selection, a choice passes the entry's value unchanged, calls the chosen hook once and
   attaches the menu's object to the object associated with the view's window; a dismissed
   popup changes nothing; a right-button press opens nothing; the arrow sits where the text
   and style put it (pixels). */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "support/gui/wait_for.h"
#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"
#include "zol_atom.h"

namespace {
namespace toolbarcontrol_basicmenu_test {

using namespace toolbarcontrol_fixture;

class TestMenu : public juce::Component, public BasicMenu {
public:
    TestMenu()
    {
        owner = this;
        setSize(160, 30);
    }
    void itemChosen() override { chosen.push_back(getSelectedValue()); }
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colours::black);
        paintMenu(g, 0xFFFF0000u);
    }
    std::vector<double> chosen;
};

// Hears what the objects it is attached to announce.
struct Listener {
    t_object ob;
    std::vector<std::string> *heard;
};

void *listener_notify(Listener *x, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    x->heard->push_back(msg->s_name);
    return nullptr;
}

t_class *listener_class()
{
    static t_class *c = test_class_new("zp_tc_listener", sizeof(Listener), [](t_class *k) {
        class_addcodemethod(k, as_method(listener_notify), "notify");
    });
    return c;
}

class Menus : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        if (!toolkit) return;
        menu = std::make_unique<TestMenu>();
        menu->addItem("Fish & Chips", 2.5);
        menu->addSeparator();
        menu->addItem("Salt&Pepper", -7);
        menu->addItem("Plain", 9);
        host = std::make_unique<juce::DocumentWindow>("menus", juce::Colours::black, 0);
        host->setUsingNativeTitleBar(false);
        host->setTitleBarHeight(0);
        host->setContentNonOwned(menu.get(), true);
        host->setTopLeftPosition(100, 100);
        host->setVisible(true);
    }
    void TearDown() override
    {
        if (host) host->clearContentComponent();
        host.reset();
        menu.reset();
        ControlTest::TearDown();
    }
    std::vector<Heard> choose(int downs, int last)
    {
        return walkPopup([this] { menu->showPopup(mouseEventOn(*menu)); }, downs, last);
    }
    std::unique_ptr<TestMenu> menu;
    std::unique_ptr<juce::DocumentWindow> host;
};

TEST_F(Menus, ThePopupShowsTextsWithoutAmpersandsAndAChoicePassesTheValue)
{
    menu->setSelectedIndex(3);
    std::vector<Heard> heard = choose(2, juce::KeyPress::returnKey);
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ("Fish  Chips", heard[0].text);
    EXPECT_EQ(1, heard[0].id);
    EXPECT_EQ(0, heard[0].ticked);
    EXPECT_EQ("SaltPepper", heard[1].text);  // the separator is passed over
    EXPECT_EQ(3, heard[1].id);
    EXPECT_EQ(2, menu->selectedIndex);
    EXPECT_EQ(std::vector<double>({-7.0}), menu->chosen);
    EXPECT_EQ("Salt&Pepper", menu->getShownText());  // the menu itself keeps its text
}

TEST_F(Menus, TheSelectedEntryIsTicked)
{
    menu->setSelectedIndex(3);
    std::vector<Heard> heard = choose(3, juce::KeyPress::escapeKey);
    ASSERT_EQ(3u, heard.size());
    EXPECT_EQ("Plain", heard[2].text);
    EXPECT_EQ(1, heard[2].ticked);
    EXPECT_EQ(0, heard[1].ticked);
}

TEST_F(Menus, ADismissedPopupKeepsTheSelectionAndChoosesNothing)
{
    menu->setSelectedIndex(0);
    choose(2, juce::KeyPress::escapeKey);
    EXPECT_EQ(0, menu->selectedIndex);
    EXPECT_TRUE(menu->chosen.empty());
}

TEST_F(Menus, ARightButtonPressOpensNothing)
{
    auto sawPopup = std::make_shared<bool>(false);
    auto ran = std::make_shared<bool>(false);
    // Runs inside a popup's loop only if one opened.
    juce::MessageManager::callAsync([sawPopup, ran] {
        *sawPopup = menu_window() != nullptr;
        juce::PopupMenu::dismissAllActiveMenus();
        *ran = true;
    });
    {
        HangGuard guard;
        menu->showPopup(mouseEventOn(*menu, juce::ModifierKeys::rightButtonModifier));
    }
    EXPECT_FALSE(*ran);  // returned before any message ran: no popup loop
    gui_wait::waitFor([ran] { return *ran; });
    EXPECT_FALSE(*sawPopup);
    EXPECT_TRUE(menu->chosen.empty());
}

TEST_F(Menus, AfterAChoiceTheObjectIsAttachedToTheWindowsAssociatedObject)
{
    std::vector<std::string> heard;
    Made<Listener> listener(listener_class());
    listener->heard = &heard;
    Made<Listener> associated(listener_class());
    associated->heard = &heard;
    object_register(gensym("nobox"), symbol_unique(), associated.object());
    View &view = newView();
    view->window = &windowObject->ob;
    windowObject->assoc = associated.object();
    menu->itemObject = listener.object();
    menu->view = view.object();

    object_notify(associated.object(), gensym("zp_tc_before"), nullptr);
    EXPECT_TRUE(heard.empty());
    choose(1, juce::KeyPress::returnKey);
    ASSERT_EQ(std::vector<double>({2.5}), menu->chosen);
    object_notify(associated.object(), gensym("zp_tc_after"), nullptr);
    EXPECT_EQ(std::vector<std::string>({"zp_tc_after"}), heard);
    object_detach_byptr(listener.object(), associated.object());
}

TEST_F(Menus, TheArrowTipFollowsTheTextOrTheRightEdge)
{
    menu->clear();  // nothing selected, an empty placeholder: an empty text
    struct Case {
        int arrowStyle;
        int textLeft;
        int tipX;
    };
    // Height 30: the tip at y = 15 - 6.5 + 9.1, the base 5 pixels higher.
    const Case cases[] = {{1, 8, 16}, {1, 20, 28}, {2, 8, 152}, {0, 20, 152}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tipX);
        menu->arrowStyle = c.arrowStyle;
        menu->textLeft = c.textLeft;
        EXPECT_FLOAT_EQ(static_cast<float>(c.tipX), menu->getArrowTip().x);
        EXPECT_NEAR(17.6f, menu->getArrowTip().y, 0.01f);
        juce::Image image = snapshot(*menu);
        const juce::Colour red(0xFFFF0000u);
        EXPECT_TRUE(near(red, image.getPixelAt(c.tipX, 15), 60));  // inside the triangle
        EXPECT_TRUE(near(juce::Colours::black, image.getPixelAt(c.tipX, 19)));  // under the tip
        EXPECT_TRUE(near(juce::Colours::black, image.getPixelAt(c.tipX - 6, 14)));
        EXPECT_TRUE(near(juce::Colours::black, image.getPixelAt(c.tipX + 6, 14)));
        // Nothing else is drawn.
        EXPECT_EQ(0, countNear(image, red, {0, 0, 160, 30}, 60) -
                         countNear(image, red, {c.tipX - 4, 11, 9, 8}, 60));
    }
}

TEST_F(Menus, TheArrowFollowsTheShownText)
{
    menu->setSelectedIndex(3);  // "Plain"
    const float width = BasicMenu::menuFont().getStringWidthFloat("Plain");
    EXPECT_FLOAT_EQ(8.0f + 8.0f + std::ceil(width), menu->getArrowTip().x);
    menu->setDisplayValue(42, "42 things");
    EXPECT_EQ(-1, menu->selectedIndex);
    EXPECT_EQ("42 things", menu->getShownText());
    menu->setDisplayValue(9, "ignored");
    EXPECT_EQ(3, menu->selectedIndex);
    EXPECT_DOUBLE_EQ(9.0, menu->getSelectedValue());
    EXPECT_FALSE(menu->selectByValue(9.0000001));  // exact values only
    EXPECT_EQ(3, menu->selectedIndex);
    menu->clear();
    EXPECT_EQ(-1, menu->selectedIndex);
    EXPECT_DOUBLE_EQ(0.0, menu->getSelectedValue());
}

TEST_F(Menus, AMenuWithoutEntriesShowsItsPlaceholderAndOpensAnEmptyPopup)
{
    menu->clear();
    menu->arrowStyle = 2;  // the arrow at the right edge, clear of the text
    const juce::Colour red(0xFFFF0000u);
    const juce::Rectangle<int> textArea(0, 0, 120, 30);
    struct Case {
        const char *placeholder;
        bool drawn;
    };
    for (const Case &c : {Case{"", false}, Case{"Pick one", true}}) {
        SCOPED_TRACE(c.placeholder);
        menu->placeholder = c.placeholder;
        EXPECT_EQ(juce::String(c.placeholder), menu->getShownText());
        const juce::Image image = snapshot(*menu);
        EXPECT_EQ(c.drawn, countNear(image, red, textArea, 100) > 0);
    }
    // The popup opens with nothing in it; Return there chooses nothing.
    std::vector<Heard> heard = choose(0, juce::KeyPress::returnKey);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(menu->chosen.empty());
    EXPECT_EQ(-1, menu->selectedIndex);
    EXPECT_EQ("Pick one", menu->getShownText());
}

}  // namespace toolbarcontrol_basicmenu_test
}  // namespace

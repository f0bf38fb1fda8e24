// SPDX-License-Identifier: GPL-3.0-or-later
/* The menus the running program pops for a box: the start-up installs them as the canvas's
   box menu; an inspector button press shows the interface menu "modifymenu" beside the box,
   a right-button inlet press shows "boxinletmenu" above it. A person, played by key presses
   posted to the popup's loop, walks the real popup and picks an item, which reaches its
   command's target, or dismisses it. */
#include "boxmouse_fixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/patcherview/boxmenu_default.h"
#include "ui/patcherview/inspectorbutton.h"
#include "ui/windows/menu_internal.h"
#include "ui/windows/namedmenu_popup.h"
#include "zol_jpopupmenu.h"

namespace {
namespace boxmenu_default_test {

using namespace boxmouse_fixture;

const juce::ModifierKeys rightButton(juce::ModifierKeys::rightButtonModifier);

// Runs the message loop until done holds; false when a long deadline passes first.
bool waitFor(const std::function<bool()> &done)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + 20000;
    while (!done()) {
        if (juce::Time::getMillisecondCounter() > end) return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

juce::Component *menuWindow()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *c = desktop.getComponent(i);
        if (c && c->getName() == "menu" && c->isShowing()) return c;
    }
    return nullptr;
}

void pressKey(juce::Component *window, int key)
{
    if (juce::ComponentPeer *peer = window ? window->getPeer() : nullptr)
        peer->handleKeyPress(key, 0);
}

// Dismisses a popup no one answered within a long deadline: a hang guard, not a timing.
class HangGuard : private juce::Timer {
public:
    HangGuard() { startTimer(60000); }
    ~HangGuard() override { stopTimer(); }

private:
    void timerCallback() override { juce::PopupMenu::dismissAllActiveMenus(); }
};

void heardItem(void *data, const char *text, int32_t, int32_t, int32_t, int32_t, void *)
{
    if (text && *text) static_cast<std::vector<std::string> *>(data)->push_back(text);
}

// What a person saw of a popup: where its window stood and the items highlighted in turn.
struct Seen {
    juce::Rectangle<int> bounds;
    std::vector<std::string> items;
    bool shown = false;
};

// The target of the test menus' commands: the messages it received.
std::vector<std::string> &received()
{
    static std::vector<std::string> list;
    return list;
}

void *target_anything(t_object *, t_symbol *s, int32_t, t_atom *) noexcept
{
    received().push_back(s->s_name);
    return nullptr;
}

t_object *target()
{
    static t_object *made = [] {
        t_class *c = class_new("zpboxmenutarget", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        for (const char *name : {"zp_bm_inspect", "zp_bm_help", "zp_bm_inlet"})
            class_addmethod(c, as_method(target_anything), name, ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), c);
        auto *x = static_cast<t_object *>(object_alloc(c));
        gensym("zp_bm_target")->s_thing = x;
        return x;
    }();
    return made;
}

// The test menus' commands, made once: a command lives for the process.
void commands()
{
    static const bool made = [] {
        const char *const table[][2] = {
            {"zp_bm_inspect", "Inspect"}, {"zp_bm_help", "Open Help"},
            {"zp_bm_inlet", "Connect Here"}};
        for (const auto &row : table) {
            t_jcommand_fields fields = {};
            fields.name = gensym(row[0]);
            fields.label = gensym(row[1]);
            fields.target = gensym("zp_bm_target");
            jcommand_new(&fields);
        }
        return true;
    }();
    (void)made;
}

class BoxMenuDefault : public BoxMouseTest {
protected:
    void SetUp() override
    {
        BoxMouseTest::SetUp();
        target();
        received().clear();
        // The box menu the start-up installed, not the fixture's recorder.
        PatcherComponent::popupBoxMenu = savedMenu;
        commands();
        makeMenu("modifymenu", {"zp_bm_inspect", "-", "zp_bm_help"});
        makeMenu("boxinletmenu", {"zp_bm_inlet"});
        // Off the desktop: a window of its own would take the focus the open popup keeps.
        canvas->setTopLeftPosition(300, 400);
    }
    void TearDown() override
    {
        for (const char *name : {"modifymenu", "boxinletmenu"})
            if (t_jmenu *m = jmenu_lookup(gensym(name))) jmenu_free(m);
        jpopupmenu_sethighlightcallback(nullptr, nullptr);
        BoxMouseTest::TearDown();
    }
    static void makeMenu(const char *name, std::vector<const char *> entries)
    {
        std::vector<t_atom> names(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) atom_setsym(&names[i], gensym(entries[i]));
        jmenu_new(gensym(name), nullptr, int32_t(names.size()), names.data());
    }
    /* Runs open, which pops a menu and waits for it, while a person walks the popup: `downs`
       presses of the down key, each waited on until its item is drawn highlighted, then the
       key `last` (Return chooses, Escape dismisses). */
    Seen walk(const std::function<void()> &open, int downs, int last)
    {
        auto seen = std::make_shared<Seen>();
        jpopupmenu_sethighlightcallback(heardItem, &seen->items);
        juce::MessageManager::callAsync([seen, downs, last] {
            if (!waitFor([] { return menuWindow() != nullptr; })) return;
            seen->shown = true;
            seen->bounds = menuWindow()->getScreenBounds();
            for (int i = 0; i < downs; ++i) {
                const size_t before = seen->items.size();
                pressKey(menuWindow(), juce::KeyPress::downKey);
                waitFor([&] { return seen->items.size() > before; });
            }
            pressKey(menuWindow(), last);
        });
        {
            HangGuard guard;
            open();
        }
        jpopupmenu_sethighlightcallback(nullptr, nullptr);
        return *seen;
    }
    void pressInspectorButtonOf(t_object *box)
    {
        comp(box)->mouseMove(on(box, 145, 30, {}));
        auto *button = dynamic_cast<InspectorButtonComponent *>(canvas->getInspectorButton());
        ASSERT_NE(nullptr, button);
        button->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(),
                                           {9, 9}, juce::ModifierKeys::leftButtonModifier, 0, 0,
                                           0, 0, 0, button, button, clock, {9, 9}, clock, 1,
                                           false));
    }
};

TEST_F(BoxMenuDefault, TheStartUpInstallsTheNamedMenusAsTheBoxMenu)
{
    EXPECT_EQ(&boxmenu_popup, savedMenu);
}

TEST_F(BoxMenuDefault, AnInspectorButtonPressShowsTheModifyMenuBesideTheBox)
{
    // The box itself, inside its component's margin.
    const juce::Rectangle<int> shown = comp(b)->getScreenBounds().reduced(comp(b)->marginPixels());
    const Seen seen = walk([&] { pressInspectorButtonOf(b); }, 2, juce::KeyPress::returnKey);
    ASSERT_TRUE(seen.shown);
    // The separator is passed over: the second item down is the third entry.
    EXPECT_EQ((std::vector<std::string>{"Inspect", "Open Help"}), seen.items);
    EXPECT_EQ((std::vector<std::string>{"zp_bm_help"}), received());
    // Its left edge at the box's left edge, centred on the box's middle.
    EXPECT_NEAR(shown.getX(), seen.bounds.getX(), 2);
    EXPECT_NEAR(shown.getCentreY(), seen.bounds.getCentreY(), 3) << seen.bounds.toString();
    EXPECT_EQ(nullptr, canvas->getInspectorButton());
}

TEST_F(BoxMenuDefault, ARightButtonInletPressShowsTheInletMenuAboveTheBox)
{
    const auto in = let(b, 0, false);
    // The box itself, inside its component's margin.
    const juce::Rectangle<int> shown = comp(b)->getScreenBounds().reduced(comp(b)->marginPixels());
    const Seen seen = walk([&] { pressOn(b, in.x, in.y, rightButton); }, 1,
                           juce::KeyPress::returnKey);
    releaseOn(b, in.x, in.y, rightButton);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ((std::vector<std::string>{"Connect Here"}), seen.items);
    EXPECT_EQ((std::vector<std::string>{"zp_bm_inlet"}), received());
    EXPECT_NEAR(shown.getX(), seen.bounds.getX(), 2);
    EXPECT_LE(seen.bounds.getBottom(), shown.getY() + 2);
    EXPECT_TRUE(canvas->getDragCords().empty());
}

TEST_F(BoxMenuDefault, ADismissedMenuRunsNothing)
{
    const Seen seen = walk([&] { pressInspectorButtonOf(b); }, 1, juce::KeyPress::escapeKey);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ((std::vector<std::string>{"Inspect"}), seen.items);
    EXPECT_TRUE(received().empty());
}

TEST_F(BoxMenuDefault, WithoutTheNamedMenuOrAnythingToChooseNothingOpens)
{
    struct Case {
        const char *why;
        std::vector<const char *> entries;  // empty: no menu of the name
    };
    const Case cases[] = {{"no such menu", {}}, {"only a separator", {"-"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        if (t_jmenu *m = jmenu_lookup(gensym("modifymenu"))) jmenu_free(m);
        if (!c.entries.empty()) makeMenu("modifymenu", c.entries);
        // Nothing modal opens, so the call returns with no person answering.
        EXPECT_EQ(0, namedmenu_popup(gensym("modifymenu"), canvas->getView(), {400, 400},
                                     NAMEDMENU_BESIDE));
        pressInspectorButtonOf(b);
        EXPECT_EQ(nullptr, menuWindow());
        EXPECT_EQ(nullptr, canvas->getInspectorButton());
    }
    EXPECT_TRUE(received().empty());
}

}  // namespace boxmenu_default_test
}  // namespace

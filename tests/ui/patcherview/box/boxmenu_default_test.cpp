// SPDX-License-Identifier: GPL-3.0-or-later
/* The menus the running program pops for a box: the start-up installs them as the canvas's
   box menu; an inspector button press shows the interface menu "modifymenu" beside the box,
   a right-button inlet press shows "boxinletmenu" above it. A person, played by key presses
   posted to the popup's loop, walks the real popup and picks an item, which reaches its
   command's target, or dismisses it. */
#include "boxmouse_fixture.h"

#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "graphics/popups/jpopupmenu_internal.h"
#include "popup_menu_wait.h"
#include "support/gui/hang_guard.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/held_focus.h"
#include "ui/patcherview/box/boxmenu_default.h"
#include "ui/patcherview/overlays/InspectorButtonComponent.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/namedmenu_popup.h"
#include "zol_atomarray.h"
#include "zol_jpopupmenu.h"
#include "zol_sysmem.h"

namespace {
namespace boxmenu_default_test {

using namespace boxmouse_fixture;

const juce::ModifierKeys rightButton(juce::ModifierKeys::rightButtonModifier);

using popup_menu_wait::menuWindow;
using gui_wait::waitFor;

void pressKey(juce::Component *window, int key)
{
    if (juce::ComponentPeer *peer = window ? window->getPeer() : nullptr)
        peer->handleKeyPress(key, 0);
}

// Dismisses a popup no one answered within a long deadline: a hang guard, not a timing.
using HangGuard = MenuHangGuard;

// What a person saw of a popup: where its window stood and the items highlighted in turn.
struct Seen {
    juce::Rectangle<int> bounds;
    std::vector<std::string> items;
    bool shown = false;
};

// What the stand-in view received of the test menus: chosen commands with their text and
// index, and the enumerated items tracked.
std::vector<std::string> &received()
{
    static std::vector<std::string> list;
    return list;
}

std::vector<std::string> &tracked()
{
    static std::vector<std::string> list;
    return list;
}

void *view_chosen(t_object *, t_symbol *s, int32_t argc, t_atom *argv) noexcept
{
    std::string line = s->s_name;
    if (argc >= 2) line += " " + std::to_string(atom_getlong(argv)) + " " + atom_getsym(argv + 1)->s_name;
    received().push_back(line);
    return nullptr;
}

// An end of tracking at a report names the reported item component; at the close there is none.
void *view_track(t_object *, t_symbol *, t_object *, t_symbol *text, t_ptr_int index, t_ptr_int,
                 t_ptr_int, void *component) noexcept
{
    tracked().push_back(text ? std::string(text->s_name) + " " + std::to_string(index)
                             : component ? "end at item" : "end");
    return nullptr;
}

// The view's enumeration of the test commands: marks, a separator and a nested submenu.
void *view_enum(t_object *, t_symbol *message, t_object *, int32_t *count, t_symbol ***items,
                t_jsurface ***icons, void ***, t_object **values, int32_t *) noexcept
{
    std::vector<const char *> texts;
    if (message == gensym("zp_bm_enummsg"))
        texts = {"First", "!Ticked", "(Greyed", "-", "##pushsubmenu##", "Inner",
                 "##pushsubmenu##", "##popsubmenu##", "##popsubmenu##"};
    else
        texts = {"Connect Here"};
    *count = int32_t(texts.size());
    *items = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * texts.size()));
    *icons = reinterpret_cast<t_jsurface **>(sysmem_newptrclear(sizeof(t_jsurface *) * texts.size()));
    std::vector<t_atom> labels(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        (*items)[i] = gensym(texts[i]);
        atom_setsym(&labels[i], gensym(i == 4 ? "Nested" : "Empty"));
    }
    *values = reinterpret_cast<t_object *>(atomarray_new(t_atom_long(labels.size()), labels.data()));
    return nullptr;
}

// The test menus' commands and the view's answers, made once: a command lives for the process.
void commands()
{
    static const bool made = [] {
        struct Row {
            const char *name, *label, *enummsg;
            int32_t flags;
        };
        const Row table[] = {{"zp_bm_inspect", "Inspect", "", 0},
                             {"zp_bm_help", "Open Help", "", 0},
                             {"zp_bm_enum", "Choices", "zp_bm_enummsg", 0},
                             {"zp_bm_inlet", "Inlet", "zp_bm_inletmsg", 0}};
        for (const Row &row : table) {
            t_jcommand_fields fields = {};
            fields.name = gensym(row.name);
            fields.label = gensym(row.label);
            fields.target = gensym("zp_bm_target");
            fields.enummsg = gensym(row.enummsg);
            fields.flags = row.flags;
            jcommand_new(&fields);
        }
        t_class *view = canvas_fixture::view_class();
        for (const char *name : {"zp_bm_inspect", "zp_bm_help", "zp_bm_enum", "zp_bm_inlet"})
            class_addmethod(view, as_method(view_chosen), name, ZOL_ARG_GIMME, 0);
        for (const char *name : {"zp_bm_enummsg", "zp_bm_inletmsg"})
            class_addmethod(view, as_method(view_enum), name, ZOL_ARG_CANT, 0);
        class_addmethod(view, as_method(view_track), "enumitemtrack", ZOL_ARG_CANT, 0);
        return true;
    }();
    (void)made;
}

class BoxMenuDefault : public BoxMouseTest {
protected:
    void SetUp() override
    {
        BoxMouseTest::SetUp();
        received().clear();
        tracked().clear();
        // The box menu the start-up installed, not the fixture's recorder.
        PatcherComponent::seams().popupBoxMenu = seamsKept.kept().popupBoxMenu;
        commands();
        makeMenu("modifymenu", {"zp_bm_inspect", "-", "zp_bm_help"});
        makeMenu("boxinletmenu", {"zp_bm_inlet"});
        // Off the desktop: a window of its own would take the focus the open popup keeps.
        canvas->setTopLeftPosition(300, 400);
        // An open popup closes itself at its first look unless a window of the process has
        // the focus, as a person's window does.
        focus = std::make_unique<HeldFocus>();
        ASSERT_TRUE(HeldFocus::held());
    }
    void TearDown() override
    {
        for (const char *name : {"modifymenu", "boxinletmenu"})
            if (t_jmenu *m = jmenu_lookup(gensym(name))) jmenu_free(m);
        jpopupmenu_sethighlightcallback(nullptr, nullptr);
        focus.reset();
        BoxMouseTest::TearDown();
    }
    std::unique_ptr<HeldFocus> focus;
    static void makeMenu(const char *name, std::vector<const char *> entries)
    {
        std::vector<t_atom> names(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) atom_setsym(&names[i], gensym(entries[i]));
        jmenu_new(gensym(name), nullptr, int32_t(names.size()), names.data());
    }
    /* Runs open, which pops a menu and waits for it, while a person walks the popup: `downs`
       presses of the down key, then the key `last` (Return chooses, Escape dismisses). */
    Seen walk(const std::function<void()> &open, int downs, int last)
    {
        auto seen = std::make_shared<Seen>();
        juce::MessageManager::callAsync([seen, downs, last] {
            if (!waitFor([] { return menuWindow() != nullptr; })) return;
            seen->shown = true;
            seen->bounds = menuWindow()->getScreenBounds();
            for (int i = 0; i < downs; ++i) pressKey(menuWindow(), juce::KeyPress::downKey);
            pressKey(menuWindow(), last);
        });
        {
            HangGuard guard;
            open();
        }
        return *seen;
    }
    void pressInspectorButtonOf(t_object *box)
    {
        comp(box)->mouseMove(on(box, 145, 30, {}));
        auto *button = dynamic_cast<InspectorButtonComponent *>(canvas->getInspectorButton());
        ASSERT_NE(nullptr, button);
        button->mouseDown(gui_events::still_event(button, {9, 9},
                                                  juce::ModifierKeys::leftButtonModifier, 0.0f,
                                                  clock, 1));
    }
};

TEST_F(BoxMenuDefault, TheStartUpInstallsTheNamedMenusAsTheBoxMenu)
{
    EXPECT_EQ(&boxmenu_popup, seamsKept.kept().popupBoxMenu);
}

TEST_F(BoxMenuDefault, AnInspectorButtonPressShowsTheModifyMenuBesideTheBox)
{
    // The box itself, inside its component's margin.
    const juce::Rectangle<int> shown = comp(b)->getScreenBounds().reduced(comp(b)->marginPixels());
    const Seen seen = walk([&] { pressInspectorButtonOf(b); }, 2, juce::KeyPress::returnKey);
    ASSERT_TRUE(seen.shown);
    // The separator is passed over: the second item down is the third entry; the view gets
    // the command with the item's index 0 and its text.
    EXPECT_EQ((std::vector<std::string>{"zp_bm_help 0 Open Help"}), received());
    // Its left edge at the box's left edge, centred on the box's middle.
    EXPECT_NEAR(shown.getX(), seen.bounds.getX(), 2);
    EXPECT_NEAR(shown.getCentreY(), seen.bounds.getCentreY(), 3) << seen.bounds.toString();
    EXPECT_EQ(nullptr, canvas->getInspectorButton());
    // The box became the only selected one.
    EXPECT_TRUE(isSelected(b));
}

TEST_F(BoxMenuDefault, EnumeratedItemsAreMarkedNestedTrackedAndChosenByIndex)
{
    if (t_jmenu *m = jmenu_lookup(gensym("modifymenu"))) jmenu_free(m);
    makeMenu("modifymenu", {"zp_bm_enum"});
    // Down twice: First, then Ticked; Return chooses it. The greyed item, the separator and
    // the empty inner submenu are passed over or absent.
    auto shown = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([shown] {
        if (!waitFor([] { return menuWindow() != nullptr; })) return;
        *shown = true;
        for (size_t i = 1; i <= 2; ++i) {
            pressKey(menuWindow(), juce::KeyPress::downKey);
            waitFor([i] { return tracked().size() >= i; });
        }
        pressKey(menuWindow(), juce::KeyPress::returnKey);
    });
    {
        HangGuard guard;
        pressInspectorButtonOf(b);
    }
    ASSERT_TRUE(*shown);
    EXPECT_EQ((std::vector<std::string>{"zp_bm_enum 1 Ticked"}), received());
    EXPECT_EQ((std::vector<std::string>{"First 0", "Ticked 1", "end"}), tracked());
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
    EXPECT_EQ((std::vector<std::string>{"zp_bm_inlet 0 Connect Here"}), received());
    // Its bottom-left corner at the box's top-left corner.
    EXPECT_NEAR(shown.getX(), seen.bounds.getX(), 2);
    EXPECT_NEAR(shown.getY(), seen.bounds.getBottom(), 2) << seen.bounds.toString();
    EXPECT_TRUE(canvas->getDragCords().empty());
}

TEST_F(BoxMenuDefault, ADismissedMenuRunsNothing)
{
    const Seen seen = walk([&] { pressInspectorButtonOf(b); }, 1, juce::KeyPress::escapeKey);
    ASSERT_TRUE(seen.shown);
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

TEST_F(BoxMenuDefault, TrackingEndsOnceAtASeparatorAnEmptyReportOrTheDismissal)
{
    if (t_jmenu *m = jmenu_lookup(gensym("modifymenu"))) jmenu_free(m);
    makeMenu("modifymenu", {"zp_bm_enum", "zp_bm_help"});
    t_jmenu *definition = jmenu_lookup(gensym("modifymenu"));
    auto groupOf = [](const t_jmenuitem *item) { return item->group ? item->group : item->id; };
    const int32_t enumerated = (groupOf(definition->items[0]) | 0x4000) << 16;
    const int32_t plain = groupOf(definition->items[1]) << 16;
    int item = 0;  // a stand-in for the item component the popup reports
    struct Report {
        const char *name;
        const char *text;
        int32_t id;
        bool separator;
        std::vector<std::string> heard;
    };
    // The highlight reports the popup makes, as it makes them, while the menu is open.
    const Report reports[] = {
        {"an enumerated item", "First", enumerated, false, {"First 0"}},
        {"a plain command changes nothing", "Open Help", plain, false, {}},
        {"a separator ends it", "", 0, true, {"end at item"}},
        {"and again says nothing", "", 0, true, {}},
        {"another enumerated item", "Ticked", enumerated | 1, false, {"Ticked 1"}},
        {"the dismissal ends it", "Ticked", 1194632015, false, {"end at item"}},
        {"tracked again", "First", enumerated, false, {"First 0"}},
        {"an item without text ends it", "", enumerated | 2, false, {"end at item"}},
        {"tracked once more", "Ticked", enumerated | 1, false, {"Ticked 1"}},
        {"an item without id (a submenu's entry) ends it", "Nested", 0, false, {"end at item"}},
        {"tracked at the close", "First", enumerated, false, {"First 0"}},
    };
    auto shown = std::make_shared<bool>(false);
    auto steps = std::make_shared<std::vector<std::vector<std::string>>>();
    juce::MessageManager::callAsync([shown, steps, &reports, &item] {
        if (!waitFor([] { return menuWindow() != nullptr; })) return;
        *shown = true;
        for (const Report &r : reports) {
            const size_t before = tracked().size();
            jpopupmenu_callback().highlighted(r.text, r.id, true, false, r.separator, &item);
            steps->emplace_back(tracked().begin() + std::ptrdiff_t(before), tracked().end());
        }
        pressKey(menuWindow(), juce::KeyPress::escapeKey);
    });
    {
        HangGuard guard;
        pressInspectorButtonOf(b);
    }
    ASSERT_TRUE(*shown);
    ASSERT_EQ(std::size(reports), steps->size());
    for (size_t i = 0; i < steps->size(); ++i) {
        SCOPED_TRACE(reports[i].name);
        EXPECT_EQ(reports[i].heard, (*steps)[i]);
    }
    // Dismissed while an item was tracked: one end, with no item component.
    ASSERT_FALSE(tracked().empty());
    EXPECT_EQ("end", tracked().back());
    EXPECT_TRUE(received().empty());
}

}  // namespace boxmenu_default_test
}  // namespace

namespace {
namespace boxmenu_picture_test {

using boxmenu_default_test::BoxMenuDefault;

// With ZOL_BOXMENU_SCREENSHOT_FILE set, the picture of a box's context menu opened from its
// inspector button in an unlocked patcher is written there.
TEST_F(BoxMenuDefault, ScreenshotOfAContextMenuWithMarksAndASubmenu)
{
    const char *file = std::getenv("ZOL_BOXMENU_SCREENSHOT_FILE");
    if (!file) GTEST_SKIP() << "ZOL_BOXMENU_SCREENSHOT_FILE not set";
    if (t_jmenu *m = jmenu_lookup(gensym("modifymenu"))) jmenu_free(m);
    makeMenu("modifymenu", {"zp_bm_inspect", "-", "zp_bm_enum"});
    canvas->setSize(420, 260);
    canvas->addToDesktop(0);
    canvas->setVisible(true);
    auto picture = std::make_shared<juce::Image>();
    juce::MessageManager::callAsync([this, picture] {
        if (!boxmenu_default_test::waitFor([] { return boxmenu_default_test::menuWindow() != nullptr; }))
            return;
        juce::Component *menu = boxmenu_default_test::menuWindow();
        boxmenu_default_test::pressKey(menu, juce::KeyPress::downKey);
        boxmenu_default_test::pressKey(menu, juce::KeyPress::downKey);
        boxmenu_default_test::waitFor([] { return !boxmenu_default_test::tracked().empty(); });
        menu = boxmenu_default_test::menuWindow();
        if (!menu) return;
        const juce::Rectangle<int> area = canvas->getScreenBounds().getUnion(menu->getScreenBounds());
        juce::Image shot(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g(shot);
        g.drawImageAt(canvas->createComponentSnapshot(canvas->getLocalBounds()),
                      canvas->getScreenX() - area.getX(), canvas->getScreenY() - area.getY());
        g.drawImageAt(menu->createComponentSnapshot(menu->getLocalBounds()),
                      menu->getScreenX() - area.getX(), menu->getScreenY() - area.getY());
        *picture = shot;
        juce::PopupMenu::dismissAllActiveMenus();
    });
    {
        boxmenu_default_test::HangGuard guard;
        pressInspectorButtonOf(b);
    }
    canvas->removeFromDesktop();
    ASSERT_TRUE(picture->isValid());
    juce::File out(file);
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(*picture, stream);
}

}  // namespace boxmenu_picture_test
}  // namespace

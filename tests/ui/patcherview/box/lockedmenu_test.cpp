// SPDX-License-Identifier: GPL-3.0-or-later
/* The context menu of a box in a locked patcher, shown for real beside the box in a patcher
   view: a person, played by key presses posted to the popup's loop, walks it (the highlight
   callback hears each item) and picks an item, which goes back to the parameter system or the
   object that added it. The parameter system is a stand-in given through the parameter hooks.
   Colours and font are read off the open menu's window and its pixels. With
   ZOL_SCREENSHOT_DIR set, a picture of a locked patcher with such a menu open is written. */
#include "tests/ui/patcherview/textedit/textfield_fixture.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graphics/fonts/jfont_internal.h"
#include "graphics/popups/jpopupmenu_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "support/gui/hang_guard.h"
#include "zol_fontinfo.h"
#include "zol_jpopupmenu.h"

namespace {
namespace lockedmenu_test {

// One row of a menu as a test scripts it. write_items spreads such rows over the parallel label,
// shortcut and tick tables that the menu code hands in, and the label "---" stands for a
// separator, which still takes up a place in the count and in the numbering.
struct LockedMenuItem {
    std::string label;
    std::string shortcut;  // empty: none
    char tick;
};

/* What the stand-ins add and what they heard. */
struct LockedMenuScript {
    // Reach the menu only when the box's parameter_enable is on; with it off, the hook is not even
    // asked.
    std::vector<LockedMenuItem> params;   // the parameter system's items
    std::vector<LockedMenuItem> own;      // the object's items
    // Lets a test separate the count the object reports from the rows it really wrote, for example
    // a claim of 10 after writing 6, or a claim of -5.
    bool claims = false;               // the object reports claim, not what it wrote
    int32_t claim = 0;
    std::map<std::string, t_jrgba> colors;
    int paramAsks = 0;
    int ownAsks = 0;
    // The room passed at the last request for the object's items; -1 means the object was not
    // asked since the script was reset.
    int32_t roomSeen = -1;
    // The two lists count differently: parameter choices are indexes from 0, while the object's
    // choices are numbers from 1.
    std::vector<int32_t> paramChoices;
    std::vector<int32_t> ownChoices;
};

// The one script shared by the hooks, the box methods and the tests. The callbacks get no user
// pointer to carry it, so it is reached through this function, and each case assigns a fresh value
// first so that counts and choices do not leak from the case before.
LockedMenuScript &script()
{
    static LockedMenuScript s;
    return s;
}

// Fills at most room entries of the three tables and returns how many it wrote; entries past that
// stay as the caller left them. Ten items with a room of 6 write the first six and return 6.
int32_t write_items(const std::vector<LockedMenuItem> &items, int32_t room, t_symbol **labels,
                    t_symbol **shortcuts, char *ticks)
{
    int32_t n = 0;
    for (const LockedMenuItem &item : items) {
        if (n >= room) break;
        labels[n] = gensym(item.label.c_str());
        // An item without a shortcut is passed as a null symbol, not as an empty one.
        shortcuts[n] = item.shortcut.empty() ? nullptr : gensym(item.shortcut.c_str());
        ticks[n] = item.tick;
        ++n;
    }
    return n;
}

// Stands in for the parameter system's contextmenu_items hook. The count of calls matters as much
// as the rows, since it shows whether the system was asked at all.
int32_t param_items(t_object *, int32_t room, t_symbol **labels, t_symbol **shortcuts,
                    char *ticks)
{
    ++script().paramAsks;
    return write_items(script().params, room, labels, shortcuts, ticks);
}

void param_action(t_object *, int32_t index)
{
    script().paramChoices.push_back(index);
}

// Answers a colour by name from the script. For a name not listed it returns an error and leaves
// the output untouched, which is how a case asks for the default colours.
t_zol_err param_color(t_object *, t_symbol *name, t_jrgba *color)
{
    auto found = script().colors.find(name->s_name);
    if (found == script().colors.end()) return ZOL_ERR_GENERIC;
    *color = found->second;
    return ZOL_ERR_NONE;
}

struct LockedMenuBox {
    // Must stay the first member: the allocated object is handed on as a box and cast back to this
    // struct.
    t_jbox box;
    t_atom_long parameter_enable;
};

// One method serves both directions, told apart by the word on entry. Zero asks for the items, and
// the count goes back through the same word; any other value delivers the row picked. Since zero
// is taken by the request, choices start at 1. The object pointer is unused, so classes with
// different layouts can share the method.
void *menubox_locked(t_object *, int32_t *word, t_symbol **labels, t_symbol **shortcuts,
                     char *ticks, t_ptr_int room) noexcept
{
    if (*word == 0) {
        ++script().ownAsks;
        script().roomSeen = static_cast<int32_t>(room);
        const int32_t written =
            write_items(script().own, static_cast<int32_t>(room), labels, shortcuts, ticks);
        *word = script().claims ? script().claim : written;
    } else {
        script().ownChoices.push_back(*word);
    }
    return nullptr;
}

void menubox_free(LockedMenuBox *x) noexcept
{
    jbox_free(&x->box);
}

// 0: "zplockedmenubox", with a parameter switch and its own items; 1: "zplockedplainbox", neither.
template <int Which>
t_class *menubox_class();

// Allocates through menubox_class, which in turn names this function as its constructor, hence the
// forward declaration above. The parameter starts switched off, and a box whose jbox_new fails is
// returned without being made ready.
template <int Which>
void *menubox_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<LockedMenuBox *>(object_alloc(menubox_class<Which>()));
    if (!x) return nullptr;
    x->parameter_enable = 0;
    if (jbox_new(&x->box, 0, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

// Each value of Which has its own static, so each class is built and registered once, on the first
// call, and later calls return the same pointer.
template <int Which>
t_class *menubox_class()
{
    static t_class *c = [] {
        t_class *made = class_new(Which == 0 ? "zplockedmenubox" : "zplockedplainbox",
                                  as_method(menubox_new<Which>), as_method(menubox_free),
                                  sizeof(LockedMenuBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(made, 0);
        if (Which == 0) {
            class_addmethod(made, as_method(menubox_locked), "locked_contextmenu", ZOL_ARG_CANT,
                            0);
            class_addattr(made, attr_offset_new("parameter_enable", gensym("long"), 0, nullptr,
                                                nullptr, offsetof(LockedMenuBox, parameter_enable)));
        }
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

/* An object box's object with the same items of its own and a parameter switch. */
struct LockedMenuObject {
    t_object ob;
    t_atom_long parameter_enable;
};

t_class *menuobject_class();

// Starts with its parameter enabled, unlike the box class, because enableParameter casts the
// fixture's box and cannot be used on this object.
void *menuobject_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<LockedMenuObject *>(object_alloc(menuobject_class()));
    if (x) x->parameter_enable = 1;
    return x;
}

t_class *menuobject_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zplockedmenuobject", as_method(menuobject_new), nullptr,
                                  sizeof(LockedMenuObject), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(menubox_locked), "locked_contextmenu", ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_new("parameter_enable", gensym("long"), 0, nullptr,
                                            nullptr, offsetof(LockedMenuObject, parameter_enable)));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Copies from into into at (x, y), pixel by pixel, clipped.
void lockedPaste(juce::Image &into, const juce::Image &from, int x, int y)
{
    // Pixels are replaced, not blended, so whatever is pasted last covers what lay there.
    for (int j = 0; j < from.getHeight(); ++j)
        for (int i = 0; i < from.getWidth(); ++i)
            if (into.getBounds().contains(x + i, y + j))
                into.setPixelAt(x + i, y + j, from.getPixelAt(i, j));
}

// Searches from the end of the desktop's list, where the frontmost windows are, for a showing
// component with the name JUCE gives its popup windows. Null means that no menu is open.
juce::Component *lockedMenuWindow()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *c = desktop.getComponent(i);
        if (c && c->getName() == "menu" && c->isShowing()) return c;
    }
    return nullptr;
}

// Does nothing for a null window or one without a peer, so the callers need not check whether the
// menu opened.
void lockedPress(juce::Component *window, int key)
{
    if (juce::ComponentPeer *peer = window ? window->getPeer() : nullptr)
        peer->handleKeyPress(key, 0);
}

// The snapshot is thrown away; it is taken because it runs the paint code at once instead of
// waiting for a repaint.
void lockedPaint(juce::Component *window)
{
    if (window) window->createComponentSnapshot(window->getLocalBounds());
}

// Dismisses a popup no one answered within a long deadline: a hang guard, not a timing.

struct LockedHeard {
    std::string text;
    int32_t id;
    int32_t ticked;
};

// The data pointer is the vector registered along with the callback, so that vector must outlive
// the menu being walked.
void lockedHeardItem(void *data, const char *text, int32_t id, int32_t, int32_t ticked, int32_t,
                  void *)
{
    static_cast<std::vector<LockedHeard> *>(data)->push_back({text ? text : "", id, ticked});
}

class LockedMenu : public textfield_fixture::TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        if (juce::Desktop::getInstance().getDisplays().displays.size() == 0)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // Both classes must be registered before boxOf can make a box by their names.
        menubox_class<0>();
        menubox_class<1>();
        script() = {};
        savedHooks = *jpatcher_getparamhooks();
        // Starting from a copy keeps the hooks that are not replaced here as they were.
        t_jpatcher_paramhooks hooks = savedHooks;
        hooks.contextmenu_items = param_items;
        hooks.contextmenu_action = param_action;
        hooks.color_get = param_color;
        jpatcher_setparamhooks(&hooks);
        lock(true);
        box = boxOf("zplockedmenubox", "", 40, 40);
    }
    void TearDown() override
    {
        jpatcher_setparamhooks(&savedHooks);
        jpopupmenu_sethighlightcallback(nullptr, nullptr);
        script() = {};
        TextfieldTest::TearDown();
    }
    void enableParameter(bool on)
    {
        reinterpret_cast<LockedMenuBox *>(box)->parameter_enable = on ? 1 : 0;
    }
    // Right-clicks the box's menu open while act, posted to the menu's loop, plays the person;
    // the number of items the box answers.
    t_ptr_int openMenu(t_object *which, std::function<void(juce::Component *)> act)
    {
        // Posted before the menu is opened because the call below does not return until the menu
        // closes. The popup's own loop then runs act, which has to close the menu by a choice or
        // by Escape.
        juce::MessageManager::callAsync([act] { act(lockedMenuWindow()); });
        MenuHangGuard guard;
        juce::Point<int> at;
        return reinterpret_cast<t_ptr_int>(
            object_method(which, gensym("boxcontextmenu"), view, &at, nullptr));
    }
    t_jpatcher_paramhooks savedHooks{};
    t_object *box = nullptr;
};

// Calls the context menu method directly, not through openMenu, as there is no popup loop for a
// posted action to run in. The number of requests tells a parameter that is off (0) from one that
// is on but has nothing to add (1).
TEST_F(LockedMenu, WithNoItemsNoMenuIsShownAndZeroAnswered)
{
    struct Case {
        const char *name;
        bool plain;             // a class with neither a parameter nor items of its own
        bool parameter;         // its parameter enabled
        std::vector<LockedMenuItem> params;
        int paramAsks;
    };
    const Case cases[] = {
        {"no parameter, no items of its own", true, false, {}, 0},
        {"its own items: none", false, false, {}, 0},
        {"parameter off: its items not asked", false, false, {{"P", "", 0}}, 0},
        {"parameter on, no items", false, true, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *target = c.plain ? boxOf("zplockedplainbox", "", 200, 40) : box;
        script() = {};
        script().params = c.params;
        enableParameter(c.parameter);
        std::vector<LockedHeard> heard;
        jpopupmenu_sethighlightcallback(lockedHeardItem, &heard);
        t_ptr_int shown = reinterpret_cast<t_ptr_int>(
            object_method(target, gensym("boxcontextmenu"), view, nullptr, nullptr));
        EXPECT_EQ(0, shown);
        EXPECT_EQ(nullptr, lockedMenuWindow());
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(c.paramAsks, script().paramAsks);
    }
}

// Rows are numbered through both sources: the parameter's two take ids 1 and 2, the object's three
// take 3, 4 and 5. The choice is turned back into the owner's own count, so Beta, id 5, reaches
// the object as 5 - 2 = 3. Four presses of Down get there because the highlight skips the
// separator.
TEST_F(LockedMenu, ParameterItemsComeFirstAndTheChoiceGoesToWhoAddedIt)
{
    struct Case {
        const char *name;
        int downs;  // 0: Escape
        std::vector<int32_t> paramChoices;
        std::vector<int32_t> ownChoices;
    };
    const Case cases[] = {
        {"first parameter item", 1, {0}, {}},
        {"second parameter item", 2, {1}, {}},
        {"the object's first item", 3, {}, {1}},
        {"the object's item after the separator", 4, {}, {3}},
        {"nothing", 0, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script() = {};
        script().params = {{"Show Automation", "", 1}, {"Map", "", 0}};
        script().own = {{"Alpha", "", 0}, {"---", "", 0}, {"Beta", "B", 1}};
        enableParameter(true);
        std::vector<LockedHeard> heard;
        jpopupmenu_sethighlightcallback(lockedHeardItem, &heard);
        bool shown = false;
        const t_ptr_int count = openMenu(box, [&](juce::Component *window) {
            shown = window != nullptr;
            for (int i = 0; i < c.downs; ++i) {
                lockedPress(window, juce::KeyPress::downKey);
                lockedPaint(window);  // the highlight is heard as the row is drawn
            }
            lockedPress(window, c.downs ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey);
        });
        EXPECT_TRUE(shown);
        // The separator is counted, and the answer is the same when the menu is dismissed without
        // a choice.
        EXPECT_EQ(5, count);
        EXPECT_EQ(c.paramChoices, script().paramChoices);
        EXPECT_EQ(c.ownChoices, script().ownChoices);
        EXPECT_EQ(254, script().roomSeen);  // the object's table starts after the two
        // Ids from 1 in order; the separator takes id 4 and is never highlighted.
        const std::vector<std::string> order = {"Show Automation 1 ticked", "Map 2",
                                                "Alpha 3", "Beta 5 ticked"};
        std::vector<std::string> got;
        for (const LockedHeard &h : heard)
            got.push_back(h.text + " " + std::to_string(h.id) + (h.ticked ? " ticked" : ""));
        const size_t walked = static_cast<size_t>(c.downs);
        // Each press of Down highlights one more row, so the rows heard are the first c.downs
        // entries of the order, and none for Escape.
        EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + walked), got);
    }
}

TEST_F(LockedMenu, ColoursComeFromTheParameterColoursAndAlphaZeroIsNotApplied)
{
    const t_jrgba fg{0, 0.019608, 0.078431, 1}, bg{0.909804, 0.909804, 0.909804, 1},
        sel{0.976471, 0.823529, 0.054902, 1};
    // A selection colour of alpha 0 must leave the highlight that the menu's look has by itself,
    // so the expected value is read from a fresh one.
    const juce::Colour stock = JPopupMenuLookAndFeel().findColour(
        juce::PopupMenu::highlightedBackgroundColourId);
    auto colour = [](t_jrgba c) {
        return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue),
                                           float(c.alpha));
    };
    struct Case {
        const char *name;
        std::map<std::string, t_jrgba> given;
        juce::Colour text, background, highlight;
    };
    const Case cases[] = {
        {"the defaults", {}, colour(fg), colour(bg), colour(sel)},
        {"given colours",
         {{"control_fg", {0.5, 0, 0, 1}}, {"control_text_bg", {0, 0, 0.5, 1}},
          {"selection", {0, 0.5, 0, 1}}},
         colour({0.5, 0, 0, 1}), colour({0, 0, 0.5, 1}), colour({0, 0.5, 0, 1})},
        {"a selection of alpha 0", {{"selection", {1, 0, 0, 0}}}, colour(fg), colour(bg), stock},
    };
    t_jfont *want = jfont_create(fontname_default()->s_name, 0, 0, 10.5);
    ASSERT_NE(nullptr, want);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script() = {};
        script().own = {{"Alpha", "", 0}, {"Beta", "", 0}};
        script().colors = c.given;
        juce::Colour text, background, highlight, rowPixel, highlightPixel;
        juce::Font font;
        openMenu(box, [&](juce::Component *window) {
            if (!window) return;
            // Everything is copied out while the menu is open, since the window and its look
            // cannot be relied on once the popup has closed.
            juce::LookAndFeel &look = window->getLookAndFeel();
            text = look.findColour(juce::PopupMenu::textColourId);
            background = look.findColour(ZolLookAndFeel::popupBackgroundColourId);
            highlight = look.findColour(juce::PopupMenu::highlightedBackgroundColourId);
            if (auto *own = dynamic_cast<JPopupMenuLookAndFeel *>(&look)) font = own->font;
            lockedPress(window, juce::KeyPress::downKey);
            // The highlighted first row and the plain second row, near their right ends.
            juce::Image shot = window->createComponentSnapshot(window->getLocalBounds());
            // Two rows of equal height share the window. At a height of 40 the samples lie at y 10
            // and 30, the middle of each row, and 12 pixels from the right edge they miss the
            // short labels.
            const int rowHeight = window->getHeight() / 2;
            highlightPixel = shot.getPixelAt(shot.getWidth() - 12, rowHeight / 2);
            rowPixel = shot.getPixelAt(shot.getWidth() - 12, rowHeight + rowHeight / 2);
            lockedPress(window, juce::KeyPress::escapeKey);
        });
        EXPECT_EQ(c.text, text);
        EXPECT_EQ(c.background, background);
        EXPECT_EQ(c.highlight, highlight);
        EXPECT_EQ(c.highlight.getARGB(), highlightPixel.getARGB()) << "highlighted row";
        EXPECT_EQ(c.background.getARGB(), rowPixel.getARGB()) << "plain row";
        EXPECT_EQ(want->font, font);
    }
    jfont_destroy(want);
}

// The menu holds 256 rows, parameter rows first. With 250 of them the object gets a room of 6, and
// its claim of 10 is cut to 6, giving 256. With 3 it gets 253, and a claim of -5 adds nothing even
// though ten rows were written.
TEST_F(LockedMenu, ItemsBeyond256AreCut)
{
    struct Case {
        const char *name;
        int params;
        int32_t claim;  // what the object says it added
        t_ptr_int shown;
        int32_t room;
    };
    const Case cases[] = {
        {"the object claims past its room", 250, 10, 256, 6},
        {"a negative count is none", 3, -5, 3, 253},
        {"exactly full", 250, 6, 256, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script() = {};
        for (int i = 0; i < c.params; ++i) script().params.push_back({"p" + std::to_string(i), "", 0});
        for (int i = 0; i < 10; ++i) script().own.push_back({"o" + std::to_string(i), "", 0});
        script().claims = true;
        script().claim = c.claim;
        enableParameter(true);
        const t_ptr_int count = openMenu(box, [](juce::Component *window) {
            lockedPress(window, juce::KeyPress::escapeKey);
        });
        EXPECT_EQ(c.shown, count);
        EXPECT_EQ(c.room, script().roomSeen);
    }
}

// Runs only on request, through the environment variable. It uses an object inside an ordinary
// object box, so the menu is also seen to gather the items of a box's object.
TEST_F(LockedMenu, ScreenshotOfALockedPatcherWithABoxMenuOpen)
{
    const char *dir = std::getenv("ZOL_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "ZOL_SCREENSHOT_DIR names no folder";
    menuobject_class();
    t_object *shown = boxOf("newobj", "zplockedmenuobject loop", 60, 80);
    ASSERT_NE(nullptr, shown);
    script().params = {{"Show Automation", "", 0}};
    script().own = {{"---", "", 0}, {"Loop", "L", 1}};
    juce::Image shot;
    const t_ptr_int count = openMenu(shown, [&](juce::Component *window) {
        if (!window) return;
        // The menu may stick out of the patcher's window, so the picture covers both. Subtracting
        // the area's origin turns screen positions into picture positions: with the patcher at x
        // 100 and the area starting at x 90, the patcher is pasted at x 10.
        const juce::Rectangle<int> area =
            top->getScreenBounds().getUnion(window->getScreenBounds());
        shot = juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        shot.clear(shot.getBounds(), juce::Colours::white);
        const juce::Point<int> patcherAt = top->getScreenPosition() - area.getPosition();
        lockedPaste(shot, top->createComponentSnapshot(top->getLocalBounds()), patcherAt.x,
                 patcherAt.y);
        const juce::Point<int> menuAt = window->getScreenPosition() - area.getPosition();
        // Pasted after the patcher so that the menu lies on top.
        lockedPaste(shot, window->createComponentSnapshot(window->getLocalBounds()), menuAt.x,
                 menuAt.y);
        lockedPress(window, juce::KeyPress::escapeKey);
    });
    // One parameter item, the separator and Loop.
    EXPECT_EQ(3, count);
    // The picture stays invalid if no menu window was found, so this also checks that the menu
    // opened.
    ASSERT_TRUE(shot.isValid());
    juce::File file = juce::File(juce::String::fromUTF8(dir)).getChildFile("lockedb_locked_menu.png");
    // A JUCE file stream appends to an existing file, so an earlier picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, out));
}

}  // namespace lockedmenu_test
}  // namespace

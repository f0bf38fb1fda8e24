// SPDX-License-Identifier: GPL-3.0-or-later
/* The object palette: its grid for one and several categories, the window it builds over a
   patcher (icons placed row by row, the window sized to the grid), the name line while the
   pointer is on an icon (with the class's key shortcut), exactly one "insertincenter" for a
   release on an icon through the toolkit's own mouse events, the tabs of several categories,
   the first six of more categories, and the hide that closes the command and tears the
   window down until the next "dblclick". */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/shell/keydispatch.h"
#include "browser/palette/palettepopup.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "support/console_capture.h"
#include "support/gui/mouse_events.h"
#include "support/gui/shown_patcherview.h"
#include "support/gui/wait_for.h"
#include "support/test_class.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_atom.h"
#include "zol_binbuf.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_windows.h"

namespace {
namespace palettepopup_test {

// A receiver for what the palette sends. The log is held by pointer because object_alloc gets only
// a size and runs no C++ constructor, so a vector stored directly in the struct would never be
// built. The fixture owns the log.
struct Target {
    t_object ob;
    std::vector<std::string> *heard;
};

// Writes the message down as one line, so a test can compare selector, count and names together:
// one atom "zpalclass0" becomes "insertincenter 1 zpalclass0". A null list gives just the count.
void *target_insert(Target *x, t_ptr_int count, t_atom *list) noexcept
{
    std::string text = "insertincenter " + std::to_string(count);
    for (t_ptr_int i = 0; list && i < count; ++i) text += std::string(" ") + atom_getsym(&list[i])->s_name;
    x->heard->push_back(text);
    return nullptr;
}

void *target_commandupdate(Target *x) noexcept
{
    x->heard->push_back("commandupdate");
    return nullptr;
}

// The function's static registers the class once per process, however many tests ask for it.
t_class *target_class()
{
    static t_class *c = test_class_new("zt_palettetarget", sizeof(Target), [](t_class *k) {
        class_addcodemethod(k, as_method(target_insert), "insertincenter");
        class_addcodemethod(k, as_method(target_commandupdate), "commandupdate");
    });
    return c;
}

// The widths follow 32 per column plus 16, as in 15 * 32 + 16 = 496, except that five icons get
// 240 where that sum gives 176. The heights follow 32 per row plus 49, and a second category adds
// 33 for the tabs: 32 + 49 + 33 = 114. With two categories the columns come from the largest one,
// 9, and not from the 5 passed as count.
TEST(PaletteGrid, FollowsTheIconCountsOfItsCategories)
{
    // The cases are filled by position: the first three numbers are the arguments in call order,
    // and the inner four are rows, columns, width and height. Reordering the fields of either
    // struct would silently change what is tested.
    struct Case {
        int32_t categories, count, largest;
        t_palettepopup_grid want;
    };
    const Case cases[] = {
        {1, 30, 30, {2, 15, 496, 113}},
        {1, 10, 10, {1, 10, 336, 81}},
        {1, 5, 5, {1, 5, 240, 81}},
        {1, 20, 20, {2, 17, 560, 113}},
        {2, 5, 9, {1, 9, 304, 114}},
        {1, 0, 0, {0, 17, 560, 49}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.categories) + " of " + std::to_string(k.count));
        const t_palettepopup_grid g = palettepopup_computegrid(k.categories, k.count, k.largest);
        EXPECT_EQ(k.want.rows, g.rows);
        EXPECT_EQ(k.want.columns, g.columns);
        EXPECT_EQ(k.want.width, g.width);
        EXPECT_EQ(k.want.height, g.height);
    }
}

// Each test gets a fresh palette wired to a recording target. The order of use is describe(), then
// open(), then the getters, since the window and its icons exist only after the double-click
// message.
class Palette : public testing::Test {
protected:
    void SetUp() override
    {
        // The class has to be registered before object_new can find it by name. This runs before
        // every test, so registering must bear being repeated.
        palettepopup_initclass();
        target = static_cast<Target *>(object_alloc(target_class()));
        // The log is connected before the palette learns of the target, so no message can arrive
        // while the pointer is unset.
        target->heard = &heard;
        palette = static_cast<t_object *>(object_new(gensym("box"), gensym("palettepopup")));
        ASSERT_NE(nullptr, palette);
        object_attr_setobj(palette, gensym("target"), target);
    }
    void TearDown() override
    {
        // This runs even when SetUp stopped at its assertion, hence the null checks. The palette
        // goes first because it was given both the description and the target.
        if (palette) object_free(palette);
        if (description) object_free(description);
        object_free(target);
        // Shortcuts and queued work belong to the process and not to the palette, so both are
        // cleared to keep them from reaching the next test.
        keycommand_clear();
        sched_dequeue();
    }
    // One dictionary per category: name and primary classes (a string among them).
    void describe(const std::vector<std::pair<std::string, std::vector<std::string>>> &categories)
    {
        if (description) object_free(description);
        description = dictionary_new();
        std::vector<t_atom> list;
        for (const auto &[name, classes] : categories) {
            t_dictionary *c = dictionary_new();
            dictionary_appendsym(c, gensym("name"), gensym(name.c_str()));
            std::vector<t_atom> names;
            for (const std::string &n : classes) {
                names.emplace_back();
                atom_setsym(&names.back(), gensym(n.c_str()));
            }
            dictionary_appendatoms(c, gensym("primary_classes"), int32_t(names.size()), names.data());
            list.emplace_back();
            atom_setobj(&list.back(), c);
        }
        dictionary_appendatoms(description, gensym("categories"), int32_t(list.size()), list.data());
        object_attr_setobj(palette, gensym("description"), description);
    }
    // The number in a name is its place in the list, so icon i of such a category stands for
    // "zpalclass<i>". Lists of different lengths share their first names.
    static std::vector<std::string> classes(int n)
    {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back("zpalclass" + std::to_string(i));
        return out;
    }
    // The palette window's view rectangle; empty without a view.
    t_rect viewRect()
    {
        t_rect r{};
        t_object *view = palettepopup_getview(palette);
        // An EXPECT, because ASSERT macros work only in functions that return void. Without a view
        // the zeroed rectangle goes back, and the caller's size checks fail instead of crashing.
        EXPECT_NE(nullptr, view);
        if (view) object_attr_get_rect(view, gensym("rect"), &r);
        return r;
    }
    t_rect rectOf(t_object *box)
    {
        t_rect r{};
        object_attr_get_rect(box, gensym("patching_rect"), &r);
        return r;
    }
    // Turns the atoms in a box's buffer into text. A missing box gives "<no box>", so it can't
    // pass for an empty name line. The text is allocated by atom_gettext and freed here once
    // copied.
    std::string text(t_object *comment)
    {
        if (!comment) return "<no box>";
        auto *b = reinterpret_cast<t_jbox *>(comment);
        t_atom_long size = 0;
        char *made = nullptr;
        atom_gettext(atombuf_count(b->b_binbuf), atombuf_atoms(b->b_binbuf), &size, &made, 2);
        std::string got = made ? made : "";
        if (made) sysmem_freeptr(made);
        return got;
    }
    // A failed ASSERT leaves just this helper; the calling test carries on, so tests still check
    // the pointers they go on to use.
    void open()
    {
        object_method(palette, gensym("dblclick"));
        ASSERT_NE(nullptr, palettepopup_getpatcher(palette));
    }
    t_object *palette = nullptr;
    t_dictionary *description = nullptr;
    Target *target = nullptr;
    std::vector<std::string> heard;
};

// Twenty icons fill 17 columns and spill three into a second row. Icon 17 is back at x 12 and one
// step of 32 down, at y 44; icon 19 is two columns along, at 2 * 32 + 12 = 76.
TEST_F(Palette, OneCategoryFillsItsGridRowByRowInAWindowOfItsSize)
{
    describe({{"Basic", classes(20)}});
    open();
    const t_palettepopup_grid g = palettepopup_getgrid(palette);
    EXPECT_EQ(2, g.rows);
    EXPECT_EQ(17, g.columns);
    struct Case {
        int index;
        double x, y;
    };
    const Case cases[] = {{0, 12, 12}, {16, 16 * 32 + 12, 12}, {17, 12, 44}, {19, 2 * 32 + 12, 44}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.index);
        t_object *icon = palettepopup_geticon(palette, 0, k.index);
        ASSERT_NE(nullptr, icon);
        const t_rect r = rectOf(icon);
        EXPECT_EQ(k.x, r.x);
        EXPECT_EQ(k.y, r.y);
        // Icons are 24 wide on a step of 32. The last column starts at 524 and ends at 548, which
        // leaves the same 12 on the right of the 560 window as on the left.
        EXPECT_EQ(24, r.width);
    }
    const t_rect shown = viewRect();
    EXPECT_EQ(560, shown.width);
    EXPECT_EQ(113, shown.height);
    // The name line starts below both icon rows, 32 above the window's bottom edge: 113 - 32 = 81.
    EXPECT_EQ(81, rectOf(palettepopup_getbox(palette, gensym("name"))).y);
}

TEST_F(Palette, PointingShowsTheNameAndItsShortcut)
{
    describe({{"Basic", {"zpalplain", "metro"}}});
    t_atom define[4];
    // Binds the key "m" to inserting a "metro" in a patcher. "zpalplain" gets no key, so its line
    // must be the bare name.
    atom_setsym(&define[0], gensym("m"));
    atom_setsym(&define[1], gensym("patcher"));
    atom_setsym(&define[2], gensym("insertobj"));
    atom_setsym(&define[3], gensym("metro"));
    object_method_typed(gensym("zol")->s_thing, gensym("definecommand"), 4, define, nullptr);
    open();
    t_object *name = palettepopup_getbox(palette, gensym("name"));
    struct Case {
        int index;
        std::string line;
    };
    // Two ordinary spaces follow the name, and the key stands between thin spaces (U+2009) inside
    // the brackets. A comparison with plain spaces there would fail.
    const Case cases[] = {{0, "zpalplain"}, {1, "metro  (\u2009m\u2009)"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.line);
        // The notifications are sent straight to the icon, so this test needs no visible window
        // and no real pointer.
        object_notify(palettepopup_geticon(palette, 0, k.index), gensym("mouseenter"), nullptr);
        EXPECT_EQ(k.line, text(name));
        object_notify(palettepopup_geticon(palette, 0, k.index), gensym("mouseleave"), nullptr);
        EXPECT_EQ("", text(name));
        EXPECT_EQ(0, atombuf_count(reinterpret_cast<t_jbox *>(name)->b_binbuf))
            << "no word, not a quoted empty one";
    }
    // A single category still has its tab box, but hidden, as there is nothing to choose between.
    EXPECT_EQ(1, object_attr_getlong(palettepopup_gettab(palette, 0), gensym("hidden")));
}

TEST_F(Palette, AReleaseOnAnIconThroughTheMouseInsertsItOnce)
{
    // Three classes whose pictures the runtime has, so a kept snapshot shows them.
    std::vector<std::string> names = {"plus", "minus", "no"};
    // Seven more names follow the three, so icon 3 is the first of them, "zpalclass0".
    for (const std::string &more : classes(7)) names.push_back(more);
    describe({{"Basic", names}});
    open();
    // The palette's patcher on screen in a view of the test's own.
    ShownPatcherView shown(palettepopup_getpatcher(palette));
    ASSERT_NE(nullptr, shown.canvas);
    PatcherComponent *canvas = shown.canvas;
    t_object *icon = palettepopup_geticon(palette, 0, 3);
    BoxComponent *box = canvas->findBoxComponent(icon);
    ASSERT_NE(nullptr, box);
    // Mouse events are sent to the native window's peer, so the box must be showing and attached
    // to one before a position can be worked out.
    ASSERT_TRUE(gui_wait::waitFor([box] { return box->isShowing() && box->getPeer(); }));
    juce::ComponentPeer *peer = box->getPeer();
    // The centre of the box is converted into the coordinates of the peer's top component, which
    // is where the events are aimed.
    const juce::Point<float> at =
        peer->getComponent().getLocalPoint(box, box->getLocalBounds().getCentre()).toFloat();
    // A move without buttons comes first, so the pointer is already on the icon when the click
    // starts, as with a real mouse.
    gui_events::send_mouse(*peer, at, {}, 0.0f, juce::Time::currentTimeMillis());
    if (const char *keep = std::getenv("ZOL_KEEP_SNAPSHOTS")) {
        juce::Image image = peer->getComponent().createComponentSnapshot(
            peer->getComponent().getLocalBounds());
        juce::File out = juce::File(keep).getChildFile("palette.png");
        // The toolkit's file stream appends to a file that exists, so an older picture has to go
        // first. The picture is taken between the move and the click, with the pointer resting on
        // the icon.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    gui_events::send_click(*peer, at, juce::ModifierKeys::leftButtonModifier,
                           juce::Time::currentTimeMillis());
    // Comparing the whole log rules out a second insertion and any other message, even though the
    // patcher has the test's view as well as the palette's own.
    EXPECT_EQ(std::vector<std::string>{"insertincenter 1 zpalclass0"}, heard);
    // The release doesn't clear the name, since the pointer hasn't left the icon.
    EXPECT_EQ("zpalclass0", text(palettepopup_getbox(palette, gensym("name"))));
}

// Two categories of 5 and 9: one row of 9 columns in a 304 x 114 window, drawn with the first
// category's icons under the tabs, the separator below them and the rest blank.
TEST_F(Palette, TwoCategoriesOfFiveAndNineFillA304By114Window)
{
    std::vector<std::string> first = {"plus", "minus", "no", "plus", "minus"};
    describe({{"One", first}, {"Two", classes(9)}});
    open();
    const t_palettepopup_grid g = palettepopup_getgrid(palette);
    EXPECT_EQ(1, g.rows);
    EXPECT_EQ(9, g.columns);
    const t_rect r = viewRect();
    EXPECT_EQ(304, r.width);
    EXPECT_EQ(114, r.height);
    ShownPatcherView shown(palettepopup_getpatcher(palette));
    ASSERT_NE(nullptr, shown.canvas);
    PatcherComponent *canvas = shown.canvas;
    BoxComponent *icon = canvas->findBoxComponent(palettepopup_geticon(palette, 0, 0));
    ASSERT_NE(nullptr, icon);
    ASSERT_TRUE(gui_wait::waitFor([icon] { return icon->isShowing() && icon->getPeer(); }));
    juce::Component &top = icon->getPeer()->getComponent();
    // Where the patcher's (0, 0) shows: the first icon's corner is at (12, 45) in it.
    const juce::Point<int> origin = top.getLocalPoint(icon, juce::Point<int>()) - juce::Point<int>(12, 45);
    // Cuts out exactly the palette's area, so the places below can be given in patcher
    // coordinates.
    const juce::Image image = top.createComponentSnapshot({origin.x, origin.y, 304, 114});
    if (const char *keep = std::getenv("ZOL_KEEP_SNAPSHOTS")) {
        juce::File out = juce::File(keep).getChildFile("palette_5_9.png");
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    // The background colour is read at a point left of the first icon at x 12 and above the icon
    // row at y 45, where nothing is drawn. If the layout moves something there, the counts below
    // lose their meaning.
    const juce::Colour ground = image.getPixelAt(4, 40);
    // Counts the pixels in an area that differ from the background; zero means the area is blank.
    auto drawn = [&](juce::Rectangle<int> area) {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt(x, y) != ground) ++n;
        return n;
    };
    struct Place {
        const char *name;
        juce::Rectangle<int> area;
        bool painted;
    };
    // Column n, counted from 0, starts at 32 * n + 12, so the fifth icon is at 140 and the ninth
    // column at 268. The first category has five icons in a grid of nine columns, so the later
    // columns must be blank; this also shows that the second category's icons aren't drawn.
    // Painted places need just over ten differing pixels, which leaves fonts and pictures free to
    // vary.
    const Place places[] = {
        {"the first icon", {12, 45, 24, 24}, true},
        {"the fifth icon", {140, 45, 24, 24}, true},
        {"the sixth column, empty", {172, 45, 24, 24}, false},
        {"the ninth column, empty", {268, 45, 24, 24}, false},
        {"the first tab's label", {8, 5, 30, 20}, true},
        {"the separator", {0, 82, 304, 12}, true},
    };
    for (const Place &k : places) {
        SCOPED_TRACE(k.name);
        if (k.painted)
            EXPECT_GT(drawn(k.area), 10);
        else
            EXPECT_EQ(0, drawn(k.area));
    }
}

TEST_F(Palette, SeveralCategoriesGetTabsAndOnlyTheFirstSixAreShown)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> many;
    // The categories hold 2 to 9 classes. The six that are shown end at 7, so a grid of 9 columns
    // would mean a dropped category was still being counted.
    for (int i = 0; i < 8; ++i) many.push_back({"Cat" + std::to_string(i), classes(i + 2)});
    describe(many);
    // Capturing starts before the window is built, because the message about the dropped
    // categories is posted during that step.
    ConsoleCapture console;
    open();
    EXPECT_NE(nullptr, palettepopup_gettab(palette, 5));
    EXPECT_EQ(nullptr, palettepopup_gettab(palette, 6));
    EXPECT_EQ(1u, console.count("palette: only the first 6 of 8 categories are shown"))
        << console.joined();
    const t_palettepopup_grid g = palettepopup_getgrid(palette);
    EXPECT_EQ(1, g.rows);
    EXPECT_EQ(7, g.columns);  // the largest of the six shown
    EXPECT_EQ("Cat2", text(palettepopup_gettab(palette, 2)));
    EXPECT_EQ(45, rectOf(palettepopup_geticon(palette, 0, 0)).y);  // below the tabs
    // A tab's screen selects its category: the old icons leave the window.
    t_object *screen = nullptr;
    t_object *patcher = palettepopup_getpatcher(palette);
    // The screens over the tabs are found by walking the patcher's boxes: the one wanted is a
    // "clickscreen" with the same x as tab 2.
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b)) {
        if (object_classname(b) != gensym("clickscreen")) continue;
        t_rect r = rectOf(b);
        if (r.x == rectOf(palettepopup_gettab(palette, 2)).x) screen = b;
    }
    ASSERT_NE(nullptr, screen);
    // The palette receives the pressed screen as the argument and works out the category from it.
    object_method(palette, gensym("clickscreen_mousedown"), screen);
    // Icons of a category that isn't selected are parked at x -100, outside the window, rather
    // than removed. The chosen category's first icon takes the usual place at x 12.
    EXPECT_EQ(-100, rectOf(palettepopup_geticon(palette, 0, 0)).x);
    EXPECT_EQ(12, rectOf(palettepopup_geticon(palette, 2, 0)).x);
}

TEST_F(Palette, HidingClosesTheCommandAndTearsTheWindowDownUntilTheNextDoubleClick)
{
    describe({{"Basic", classes(5)}});
    // Commands outlive a single test, so when the tests are repeated in one process the command is
    // found and used again instead of being created twice.
    if (!jcommand_lookup(gensym("zpal_command"))) {
        t_jcommand_fields fields = {};
        fields.name = gensym("zpal_command");
        fields.label = fields.name;
        ASSERT_NE(nullptr, jcommand_new(&fields));
    }
    // The state starts at 1 so that the 0 read later can only come from the hide.
    jmenu_command_setstate(gensym("zpal_command"), 1);
    object_attr_setsym(palette, gensym("command"), gensym("zpal_command"));
    open();
    t_object *view = palettepopup_getview(palette);
    ASSERT_NE(nullptr, view);
    // Clearing the view's visible attribute stands for the user closing the window. The command's
    // state and the message to the target follow at once, before the queue is run.
    object_attr_setlong(view, gensym("visible"), 0);
    // Starting at -1 keeps a lookup that writes nothing from looking like the expected 0.
    int32_t state = -1;
    jmenu_command_getstate(gensym("zpal_command"), &state);
    EXPECT_EQ(0, state);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ("commandupdate", heard.front());
    // The window is taken down from the queue and not inside the hide itself, so the patcher is
    // gone only after this call. The view pointer fetched above must not be used from here on.
    sched_dequeue();  // the teardown
    EXPECT_EQ(nullptr, palettepopup_getpatcher(palette));
    // No new description is given, so the palette must rebuild from the one it has; icon 4, the
    // last of five, shows that the whole category came back.
    object_method(palette, gensym("dblclick"));
    EXPECT_NE(nullptr, palettepopup_getpatcher(palette));
    EXPECT_NE(nullptr, palettepopup_geticon(palette, 0, 4));
}

}  // namespace palettepopup_test
}  // namespace

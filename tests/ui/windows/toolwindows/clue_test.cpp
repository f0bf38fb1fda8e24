// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue window: its table read from a clue file, the texts by class and key, and on a real
   display the floating window, a locked patcher with a headline and a text comment box: what
   it shows for commands, its rectangle and layout, its backgrounds and colours, the
   preferences that remember it and the window that keeps the focus when it opens. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "graphics/colors/colorregistry_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "support/gui/wait_for.h"
#include "support/queue_fixture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "support/gui/window_manager_names.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/toolwindows/ClueState.h"
#include "ui/windows/keys/command_internal.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_jcolor.h"
#include "zol_prefs.h"
#include "zol_patcheraccess.h"
#include "zol_windows.h"

namespace {
namespace clue_test {

// Clue data in the JSON form the loader reads, shared through ClueFile by the table test and by
// window tests. The entries pick out the reader's edge cases: an element without an id, an id
// given twice, an element with neither head nor text, an entry without a class, and a class given
// twice. The expected strings in those tests repeat these texts, so both sides change together.
const char *const fixture = R"({"clues": [
  {"class": "commands", "elements": [
    {"id": "zp_clue_new", "head": "New Thing", "text": "Makes a new thing."},
    {"id": "zp_clue_blank", "head": "", "text": "The label stands in."},
    {"head": "No Id", "text": "skipped"},
    {"id": "zp_clue_twice", "head": "First", "text": "first"},
    {"id": "zp_clue_twice", "head": "Second", "text": "second"},
    {"id": "zp_clue_bare"}
  ]},
  {"elements": [{"id": "zp_clue_orphan", "head": "Orphan", "text": "no class"}]},
  {"class": "zp_replaced", "elements": [{"id": "gone", "head": "Gone", "text": "gone"}]},
  {"class": "zp_replaced", "elements": [{"id": "kept", "head": "Kept", "text": "kept"}]}
]})";

// Loads the fixture as the clue file of a folder of its own.
class ClueFile {
public:
    // The file is written before the folder's id is taken and loaded. jclue_table_load is handed a
    // folder, not a file, so the name zolclues.json has to be the one it looks for.
    ClueFile()
    {
        folder.addFile("zolclues.json", fixture);
        jclue_table_load(id_of(folder.path()));
    }

private:
    // Owned here so that the folder lasts as long as the ClueFile a test keeps on its stack.
    TempFolder folder;
};

// Flattens a lookup into one string, so that a case compares in a single check: the headline, a
// bar, then the text. A failed lookup gives "(none)", which differs from "|", a clue that exists
// with both parts empty.
std::string found(const char *category, const char *name)
{
    // Both start as "unset" so that a successful lookup which leaves one of them unfilled shows in
    // the comparison: zp_clue_bare has to give "|" and not "unset|unset".
    const char *headline = "unset";
    const char *text = "unset";
    if (!jclue_lookup(gensym(category), gensym(name), &headline, &text)) return "(none)";
    return std::string(headline) + "|" + text;
}

TEST(ClueTable, ReadFromTheClueFile)
{
    ClueFile file;
    struct Case {
        const char *category;
        const char *name;
        const char *want;
    };
    // A repeated id and a repeated class act on different levels. The second zp_clue_twice
    // replaces one element, while the second zp_replaced entry drops the whole first one, so
    // "gone" disappears although its id is not used again. The orphan is looked up under
    // "commands", the class of the entry before it, to show that a class does not carry over.
    const Case cases[] = {
        {"commands", "zp_clue_new", "New Thing|Makes a new thing."},
        {"commands", "zp_clue_blank", "|The label stands in."},
        {"commands", "zp_clue_twice", "Second|second"},   // the later element wins
        {"commands", "zp_clue_bare", "|"},                // missing head and text: empty
        {"commands", "zp_clue_orphan", "(none)"},         // its entry has no class
        {"zp_replaced", "gone", "(none)"},                // the later entry replaced the class
        {"zp_replaced", "kept", "Kept|kept"},
        {"nosuchcategory", "zp_clue_new", "(none)"},
        {"commands", "nosuchname", "(none)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + c.name);
        EXPECT_EQ(c.want, found(c.category, c.name));
    }
}

// Three loads that find nothing to read: folder id 0, a folder without the file, and a file whose
// JSON breaks off inside an entry.
TEST(ClueTable, NoFolderOrNoFileLeavesItEmpty)
{
    TempFolder empty;
    TempFolder broken;
    broken.addFile("zolclues.json", "{\"clues\": [ {\"class\": ");
    for (int16_t folder : {int16_t(0), id_of(empty.path()), id_of(broken.path())}) {
        SCOPED_TRACE(folder);
        // A clue set by hand before the load gives the check its meaning: a load that fails must
        // still clear the table, not leave earlier clues standing.
        jclue_setclue(gensym("commands"), gensym("zp_clue_stale"), "Stale", "stale");
        jclue_table_load(folder);
        EXPECT_EQ("(none)", found("commands", "zp_clue_stale"));
    }
}

TEST(ClueTexts, StoredByClassAndKey)
{
    t_symbol *patcher = gensym("zpcluetestclass");
    // The same class and key set twice: the later text replaces the earlier one.
    jclue_setclasstext(patcher, gensym("allowmodwarning"), "first");
    jclue_setclasstext(patcher, gensym("allowmodwarning"), "second");
    jclue_setclasstext(patcher, gensym("other"), "other text");
    EXPECT_STREQ(jclue_classtext(patcher, gensym("allowmodwarning")), "second");
    // Read through the hook instead of the direct call, so the hook has to be installed and reach
    // the same store.
    EXPECT_STREQ(view_hooks.jclue_classtext(patcher, gensym("other")), "other text");
    EXPECT_EQ(jclue_classtext(patcher, gensym("nosuchkey")), nullptr);
    EXPECT_EQ(jclue_classtext(gensym("zpnosuchclass"), gensym("other")), nullptr);
    // A null class and a null text are both ignored. The null text does not erase the entry
    // either, since "other text" is still read back below.
    jclue_setclasstext(nullptr, gensym("other"), "ignored");
    jclue_setclasstext(patcher, gensym("other"), nullptr);
    EXPECT_STREQ(jclue_classtext(patcher, gensym("other")), "other text");
}

TEST(ClueTexts, WithoutAWindowTheyAreOnlyRemembered)
{
    // Removes a window an earlier test may have left, as the null check on jclue_object depends on
    // there being none.
    jclue_free();
    // Kind 1 is used because 0 is the value the tests reset to; a clear that wrongly went back to
    // 0 would be noticed.
    jclue_settext(1, "Remembered", "for later");
    EXPECT_EQ(nullptr, jclue_object());
    EXPECT_STREQ("Remembered", jclue_headline());
    EXPECT_STREQ("for later", jclue_text());
    EXPECT_EQ(1, jclue_kind());
    jclue_settext(-1, "", "");
    EXPECT_EQ(1, jclue_kind());  // a clear keeps the kind
    // The texts and the kind outlast this test, so they are put back to empty and 0.
    jclue_settext(0, "", "");
}

// A window that records being brought to the front, standing in for the active one.
struct FrontWindow {
    // The object header comes first, so that a pointer to the struct also serves as a pointer to
    // the object.
    t_object ob;
    int32_t broughtToFront;
};

void *front_bring(FrontWindow *x) noexcept
{
    ++x->broughtToFront;
    return nullptr;
}

// The static local makes the class on the first call and hands out the same pointer afterwards, so
// the class name is registered once.
t_class *front_class()
{
    static t_class *c = test_class_new("zpclue_frontwindow", sizeof(FrontWindow), [](t_class *k) {
        class_addcodemethod(k, as_method(front_bring), "bringtofront");
    });
    return c;
}

// Turns red, green, blue and alpha from 0 to 1 into JUCE's 8-bit colour, the form a pixel has:
// 0.2, 0.4, 0.6, 1.0 becomes 51, 102, 153, 255.
juce::Colour colour_of(const double c[4])
{
    return juce::Colour::fromFloatRGBA(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
}

// Puts the state that outlives a window at a known point before and after a test: no clue window,
// reset colours, empty texts of kind 0 and a fixed rectangle. The helpers go from the clue object
// to its patcher, view and canvas, and answer null, "(none)" or an empty value when a link is
// absent, so a failing test reports a mismatch instead of following a null pointer.
class ClueWindowTest : public testing::Test {
protected:
    // The order matters. The windows close before the rectangle is set, because an open view
    // answers for that preference, and the colours are reset before jclue_takecolours takes them
    // up.
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so without a display neither the steps below nor the test
        // body run.
        if (!window_manager_names::display_names_made() ||
            juce::Desktop::getInstance().getDisplays().displays.size() == 0)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        jwind_initclass();
        jclue_initclass();
        closeAll();
        jcolor_reset();
        jclue_takecolours();
        jclue_settext(0, "", "");
        setRect(200, 200, 140, 300);
    }
    void TearDown() override
    {
        closeAll();
        jcolor_reset();
        jclue_takecolours();
        jclue_settext(0, "", "");
        setRect(200, 200, 140, 300);
    }
    static void setRect(double x, double y, double w, double h)
    {
        t_atom r[4];
        atom_setfloat(r, x);
        atom_setfloat(r + 1, y);
        atom_setfloat(r + 2, w);
        atom_setfloat(r + 3, h);
        preferences_setatoms("cluewindow_rect", 4, r);
    }
    // count and atoms are preset to the local array, and the numbers are then read from that
    // array. Anything but a successful read of exactly four values gives an empty rectangle.
    static juce::Rectangle<int> prefRect()
    {
        t_atom r[4];
        int32_t count = 4;
        t_atom *atoms = r;
        if (preferences_getatoms("cluewindow_rect", &count, &atoms) != ZOL_ERR_NONE || count != 4)
            return {};
        return {int(atom_getfloat(r)), int(atom_getfloat(r + 1)), int(atom_getfloat(r + 2)),
                int(atom_getfloat(r + 3))};
    }
    // "(none)" stands for no clue object or no symbol and so stays distinct from "", the value
    // expected after a clear.
    static std::string attribute(const char *name)
    {
        t_object *x = jclue_object();
        t_symbol *s = x ? object_attr_getsym(x, gensym(name)) : nullptr;
        return s ? s->s_name : "(none)";
    }
    // The toolkit window of the clue patcher's view, while there is one.
    static ZolTopLevelWindow *window()
    {
        juce::Component *c = canvas();
        return c ? dynamic_cast<ZolTopLevelWindow *>(c->getTopLevelComponent()) : nullptr;
    }
    // What the view shows: its canvas.
    static PatcherComponent *canvas()
    {
        PatcherView *v = patcherview_cast(jclue_view());
        return v ? v->canvas : nullptr;
    }
    // Where a box is drawn on the canvas.
    static juce::Rectangle<int> drawnRect(const char *which)
    {
        // Goes through the component tree, unlike boxRect, which reads the patching_rect
        // attribute. A snapshot of the canvas needs this one, in the canvas's own coordinates.
        PatcherComponent *c = canvas();
        juce::Component *b = c && boxNamed(which) ? c->findBoxComponent(boxNamed(which)) : nullptr;
        return b ? c->getLocalArea(b, b->getLocalBounds()) : juce::Rectangle<int>();
    }
    // The view's rectangle on the screen.
    static juce::Rectangle<int> viewRect()
    {
        t_rect r = {};
        if (!jclue_view() || object_attr_get_rect(jclue_view(), gensym("rect"), &r) != ZOL_ERR_NONE)
            return {};
        return juce::Rectangle<double>(r.x, r.y, r.width, r.height).toNearestInt();
    }
    static juce::Rectangle<int> boxRect(const char *which)
    {
        t_object *box = boxNamed(which);
        double r[4] = {};
        if (!box || object_attr_getdouble_array(box, gensym("patching_rect"), 4, r) != 4) return {};
        return juce::Rectangle<double>(r[0], r[1], r[2], r[3]).toNearestInt();
    }
    // The patcher's two boxes: the headline lies at the top, the text under it.
    static t_object *boxNamed(const char *which)
    {
        // Position tells the boxes apart, not their order in the patcher. With top edges at 20 for
        // the first and 0 for the second, "headline" gives the second box and any other name the
        // first. On a tie the first counts as the headline.
        t_object *p = jclue_patcher();
        t_object *first = p ? jpatcher_get_firstobject(p) : nullptr;
        t_object *second = first ? jbox_get_nextobject(first) : nullptr;
        // A single box counts as the headline, and the text then has none.
        if (!second) return std::string(which) == "headline" ? first : nullptr;
        double r1[4] = {}, r2[4] = {};
        object_attr_getdouble_array(first, gensym("patching_rect"), 4, r1);
        object_attr_getdouble_array(second, gensym("patching_rect"), 4, r2);
        const bool firstOnTop = r1[1] <= r2[1];
        // Compares two truths: the first box is the answer when the headline is asked for and it
        // lies on top, or when the text is asked for and it does not.
        return (std::string(which) == "headline") == firstOnTop ? first : second;
    }
    // Shows the window and lets the queue attach the clue object to its view.
    static void show()
    {
        jclue_show();
        queue_fixture::drain();
    }
    // The canvas's colour low in its left corner, below any text.
    static juce::Colour background()
    {
        // Takes the pixel one in from the left and two up from the bottom: 1, 298 on a canvas of
        // 140 by 300. The scale of 1.0f keeps picture and canvas coordinates the same.
        juce::Component *c = canvas();
        if (!c) return {};
        juce::Image picture = c->createComponentSnapshot(c->getLocalBounds(), false, 1.0f);
        return picture.getPixelAt(1, c->getHeight() - 2);
    }
    // The clue's windows go through the message loop.
    static void closeAll()
    {
        // jclue_free starts the closing, and the wait runs messages until no desktop component is
        // called "Clue". Searching by name also finds a window that jclue_object no longer leads
        // to.
        jclue_free();
        EXPECT_TRUE(gui_wait::waitFor([] {
            auto &desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (desktop.getComponent(i)->getName() == "Clue") return false;
            return true;
        }));
    }
    // As a member it is made before SetUp and destroyed after TearDown, so closeAll still has a
    // message loop to wait on.
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(ClueWindowTest, ShowMakesAFloatingWindowWithTheLastTexts)
{
    // Set while no window exists, so the texts seen after the show can come only from what was
    // remembered.
    jclue_settext(0, "Before", "set while closed");
    show();
    ZolTopLevelWindow *w = window();
    ASSERT_NE(nullptr, w);
    EXPECT_TRUE(w->isOnDesktop());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isFloatingWindow());
    EXPECT_EQ(juce::String("Clue"), w->getName());
    EXPECT_EQ("Before", attribute("headline"));
    EXPECT_EQ("set while closed", attribute("text"));
    EXPECT_EQ(1, preferences_getchar("cluewindow_startup"));
    // A locked patcher of two comment boxes, its view out of the window list.
    t_object *p = jclue_patcher();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, object_attr_getlong(p, gensym("locked")));
    EXPECT_EQ(0, object_attr_getlong(jclue_view(), gensym("listwindow")));
    EXPECT_EQ(jclue_object(), object_attr_getobj(jclue_view(), gensym("owner")));
    for (const char *which : {"headline", "text"}) {
        SCOPED_TRACE(which);
        ASSERT_NE(nullptr, boxNamed(which));
        EXPECT_EQ(gensym("comment"), object_classname(boxNamed(which)));
    }
    EXPECT_NE(boxNamed("headline"), boxNamed("text"));
    t_object *first = jpatcher_get_firstobject(p);
    // boxNamed looks at the first two boxes alone; this checks that no third one follows them.
    EXPECT_EQ(nullptr, jbox_get_nextobject(jbox_get_nextobject(first)));
    EXPECT_EQ(1, object_attr_getlong(boxNamed("headline"), gensym("fontface")));
    EXPECT_EQ(0, object_attr_getlong(boxNamed("text"), gensym("fontface")));
    // The attributes only read the boxes.
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setsym(jclue_object(), gensym("headline"), gensym("x")));
    EXPECT_EQ("Before", attribute("headline"));
    show();  // a second show keeps the one window
    EXPECT_EQ(w, window());
}

TEST_F(ClueWindowTest, TheRectanglePreferenceHasASmallestSize)
{
    struct Case {
        double x, y, w, h;
        juce::Rectangle<int> want;
    };
    // Width and height are raised to 50 independently and the position is left alone: 49 by 300
    // becomes 50 by 300, while 240 by 160 passes unchanged.
    const Case cases[] = {{10, 10, 20, 20, {10, 10, 50, 50}},
                          {30, 40, 240, 160, {30, 40, 240, 160}},
                          {5, 6, 49, 300, {5, 6, 50, 300}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want.toString());
        // The window has to go before the preference is set: an existing view would answer the
        // read, and another show would keep that window instead of making one from the new
        // rectangle.
        closeAll();
        setRect(c.x, c.y, c.w, c.h);
        EXPECT_EQ(c.want, prefRect());
        show();
        ASSERT_NE(nullptr, window());
        // The size alone is compared with the screen, as a window manager may place the window
        // elsewhere.
        EXPECT_EQ(c.want.getWidth(), viewRect().getWidth());
        EXPECT_EQ(c.want.getHeight(), viewRect().getHeight());
    }
    // The preference is saved but not listed.
    if (t_object *app = gensym("zol")->s_thing) {
        // Reads a property of the preference attribute itself, not the rectangle it holds.
        EXPECT_EQ(1, object_attr_attr_getlong(app, gensym("cluewindow_rect"), gensym("invisible")));
        EXPECT_EQ(1, object_attr_attr_getlong(app, gensym("cluewindow_rect"), gensym("save")));
    }
    // While the window exists the preference reads the view.
    const t_rect moved = {60, 70, 180, 90};
    object_attr_set_rect(jclue_view(), gensym("rect"), const_cast<t_rect *>(&moved));
    EXPECT_EQ(viewRect(), prefRect());
    // The last rectangle written to the preference was 49 wide, so 180 can come only from the
    // view.
    EXPECT_EQ(180, prefRect().getWidth());
}

TEST_F(ClueWindowTest, TheBoxesFollowTheWindowsSize)
{
    show();
    ASSERT_NE(nullptr, window());
    for (t_rect r : {t_rect{100, 100, 200, 120}, t_rect{100, 100, 90, 400}}) {
        SCOPED_TRACE(r.width);
        object_attr_set_rect(jclue_view(), gensym("rect"), &r);
        const int width = viewRect().getWidth();
        EXPECT_EQ(int(r.width), width);
        // The headline's height is its line's, at least the 18 it is given.
        const juce::Rectangle<int> head = boxRect("headline");
        // The expected rectangle borrows the headline's real height, so this line checks its place
        // and width; the next one sets the lower bound for the height.
        EXPECT_EQ(juce::Rectangle<int>(0, 0, width, head.getHeight()), head);
        EXPECT_GE(head.getHeight(), 18);
        // The text box starts 2 below the headline and is as tall as the whole view, so it runs
        // past the bottom edge. In a view of 200 by 120 with a headline 18 high it is 0, 20, 200,
        // 120 and ends at 140.
        EXPECT_EQ(juce::Rectangle<int>(0, head.getBottom() + 2, width, viewRect().getHeight()),
                  boxRect("text"));
    }
}

TEST_F(ClueWindowTest, CommandsShowTheirCluesAndNoClueEmptiesBothBoxes)
{
    ClueFile file;
    show();
    t_jcommand *made = jcommand_make(gensym("zp_clue_new"), 0);
    t_jcommand *blank = jcommand_make(gensym("zp_clue_blank"), 0);
    t_jcommand *none = jcommand_make(gensym("zp_clue_noclue"), 0);
    t_jcommand *renamed = jcommand_make(gensym("zp_clue_renamed"), 0);
    ASSERT_TRUE(made && blank && none && renamed);
    // The clue has an empty head in the fixture, so the headline falls back to the command's
    // label.
    blank->label = gensym("Blank Label");
    // cluename goes before the command's own name, which has no clue in the fixture.
    renamed->cluename = gensym("zp_clue_new");
    struct Case {
        t_jcommand *command;
        const char *headline;
        const char *text;
    };
    const Case cases[] = {{made, "New Thing", "Makes a new thing."},
                          {none, "", ""},
                          {blank, "Blank Label", "The label stands in."},
                          {renamed, "New Thing", "Makes a new thing."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command->name->s_name);
        // Known texts stand in both boxes before the command is shown, so the empty result of
        // zp_clue_noclue is a real clearing and not a leftover.
        jclue_settext(0, "before", "before");
        jclue_showcommand(c.command);
        EXPECT_EQ(c.headline, attribute("headline"));
        EXPECT_EQ(c.text, attribute("text"));
    }
    // Leaving the menu empties both.
    jclue_showcommand(made);
    jclue_clear();
    EXPECT_EQ("", attribute("headline"));
    EXPECT_EQ("", attribute("text"));
    // Here class and name are given directly, and a miss behaves differently: a command without a
    // clue empties both boxes, while a pair that is not found leaves them as they are.
    jclue_showclue(gensym("zp_replaced"), gensym("kept"));
    EXPECT_EQ("Kept", attribute("headline"));
    jclue_showclue(gensym("zp_replaced"), gensym("gone"));  // none found: unchanged
    EXPECT_EQ("Kept", attribute("headline"));
}

TEST_F(ClueWindowTest, TheKindChoosesTheBackgroundAndAClearKeepsIt)
{
    const ClueState builtin;
    const juce::Colour system = colour_of(builtin.systemBackground);
    const juce::Colour user = colour_of(builtin.userBackground);
    ASSERT_NE(system, user);
    show();
    struct Step {
        int32_t kind;
        const char *headline;
        juce::Colour want;
    };
    // The two clears follow different kinds, so both backgrounds have to survive one: 1 then -1
    // stays user, 0 then -1 stays system.
    const Step steps[] = {{0, "System", system}, {1, "User", user},  {-1, "", user},
                          {0, "System", system}, {-1, "", system}, {1, "User", user}};
    for (const Step &s : steps) {
        SCOPED_TRACE(std::to_string(s.kind) + " " + s.headline);
        jclue_settext(s.kind, s.headline, "");
        EXPECT_EQ(s.want, background());
    }
}

TEST_F(ClueWindowTest, ThemeColoursReplaceTheBuiltInOnes)
{
    const ClueState builtin;
    // Full opacity lets the sampled pixel equal the defined colour exactly, with nothing blended
    // in from below.
    const double systemBg[4] = {0.2, 0.4, 0.6, 1.0};
    const double userBg[4] = {0.6, 0.2, 0.2, 1.0};
    const double text[4] = {1.0, 1.0, 1.0, 1.0};
    show();
    jclue_settext(0, "MMMMMMMM", "");
    EXPECT_EQ(colour_of(builtin.systemBackground), background());
    closeAll();
    jcolor_define(gensym("clue_system_background"), systemBg, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("clue_user_background"), userBg, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("clue_text"), text, nullptr, 0, nullptr, nullptr);
    // Takes up the three definitions while no window exists, so the next show builds the window
    // with them.
    jclue_takecolours();
    show();
    jclue_settext(0, "MMMMMMMM", "");
    EXPECT_EQ(colour_of(systemBg), background());
    jclue_settext(1, "MMMMMMMM", "");
    EXPECT_EQ(colour_of(userBg), background());
    // The headline is drawn in the text colour.
    juce::Component *c = canvas();
    ASSERT_NE(nullptr, c);
    // An empty area would give an empty picture, and the search below would then fail without
    // saying why.
    ASSERT_FALSE(drawnRect("headline").isEmpty());
    juce::Image picture = c->createComponentSnapshot(drawnRect("headline"), false, 1.0f);
    bool drawn = false;
    // One exact match is enough and ends both loops. Pixels at the edges of the letters are
    // blended with the background and cannot be compared exactly.
    for (int y = 0; y < picture.getHeight() && !drawn; ++y)
        for (int x = 0; x < picture.getWidth() && !drawn; ++x)
            drawn = picture.getPixelAt(x, y) == colour_of(text);
    EXPECT_TRUE(drawn);
}

TEST_F(ClueWindowTest, ClosingForgetsTheStartupButQuittingKeepsIt)
{
    t_object *app = gensym("zol")->s_thing;
    if (!app) GTEST_SKIP() << "no application object";
    const t_atom_long quitting = object_attr_getlong(app, gensym("quitting"));
    struct Case {
        t_atom_long quitting;
        int8_t startup;
    };
    // Closed while the application runs, the window sets the startup preference to 0; closed while
    // it quits, the preference stays at 1.
    for (const Case &c : {Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.quitting);
        setRect(40, 50, 160, 170);
        show();
        ASSERT_NE(nullptr, window());
        EXPECT_EQ(1, preferences_getchar("cluewindow_startup"));
        t_rect moved = {70, 80, 150, 140};
        object_attr_set_rect(jclue_view(), gensym("rect"), &moved);
        // Taken from the view after the move, so the later comparison uses the rectangle the
        // window really had and not the one asked for.
        const juce::Rectangle<int> shown = viewRect();
        EXPECT_EQ(150, shown.getWidth());
        object_attr_setlong(app, gensym("quitting"), c.quitting);
        // The window lives in the application: closing it only hides it.
        window()->closeButtonPressed();
        EXPECT_TRUE(gui_wait::waitFor(
            [] { return object_attr_getlong(jclue_view(), gensym("visible")) == 0; }));
        // Put back only after the wait, because the closing goes through the message loop and has
        // to find the case's value until it is done.
        object_attr_setlong(app, gensym("quitting"), quitting);
        EXPECT_EQ(c.startup, preferences_getchar("cluewindow_startup"));
        EXPECT_EQ(shown, prefRect());  // remembered
    }
    // Its patcher freed (as at quit), the clue object goes; the texts survive it.
    object_free(jclue_patcher());
    EXPECT_EQ(nullptr, jclue_object());
    // With the view gone, the preference has to answer from what was remembered.
    EXPECT_EQ(juce::Rectangle<int>(70, 80, 150, 140).getWidth(), prefRect().getWidth());
    jclue_settext(1, "Again", "shown again");
    show();
    EXPECT_EQ("Again", attribute("headline"));
    EXPECT_EQ(colour_of(ClueState().userBackground), background());
}

TEST_F(ClueWindowTest, ShowingBringsTheActiveWindowBackToTheFront)
{
    t_object *app = gensym("zol")->s_thing;
    if (!app) GTEST_SKIP() << "no application object";
    auto *front = static_cast<FrontWindow *>(object_alloc(front_class()));
    ASSERT_NE(nullptr, front);
    auto *before = static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")));
    object_attr_setobj(app, gensym("activewindow"), front);
    show();
    object_attr_setobj(app, gensym("activewindow"), before);
    EXPECT_EQ(1, front->broughtToFront);
    EXPECT_NE(nullptr, window());
    object_free(front);
}

TEST_F(ClueWindowTest, UpdatecommandAnswersNoEnablerAsDisabled)
{
    show();
    int32_t handled = 0;
    // No enabler is told by the null result together with handled set to 1. handled starts at 0,
    // so the 1 has to come from the method.
    EXPECT_EQ(nullptr, object_method(jclue_object(), gensym("updatecommand"),
                                     gensym("zp_nosuchcommand"), &handled));
    EXPECT_EQ(1, handled);
}

// The clue window beside an open menu, as the user sees them: both drawn at their places on
// the screen into one picture (saved to $ZOL_CLUE_SCREENSHOT_FILE when set).
TEST_F(ClueWindowTest, BesideAnOpenMenu)
{
    ClueFile file;
    setRect(300, 100, 200, 160);
    show();
    t_jcommand *made = jcommand_make(gensym("zp_clue_new"), 0);
    ASSERT_NE(nullptr, made);
    jclue_showcommand(made);
    juce::PopupMenu menu;
    menu.addItem(1, "New Thing");
    menu.addItem(2, "Open...");
    menu.addItem(3, "Close");
    // showMenuAsync returns at once, hence the wait that follows: JUCE makes an open popup menu
    // the current modal component.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({120, 100, 1, 1}));
    ASSERT_TRUE(gui_wait::waitFor([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    juce::Component *popup = juce::Component::getCurrentlyModalComponent();
    ZolTopLevelWindow *w = window();
    ASSERT_NE(nullptr, w);
    // The part of the screen that is pictured, x from 100 to 520 and y from 80 to 280. The clue
    // asked for at 300, 100 with 200 by 160 ends at 500, 260 and fits inside.
    const juce::Rectangle<int> area(100, 80, 420, 200);
    juce::Image picture(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g(picture);
        g.fillAll(juce::Colours::darkgrey);
        for (juce::Component *c : {popup, static_cast<juce::Component *>(w)}) {
            juce::Image shot = c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
            // Subtracting the area's corner turns screen places into picture places: a window at
            // 300, 100 is drawn at 200, 20.
            g.drawImageAt(shot, c->getScreenX() - area.getX(), c->getScreenY() - area.getY());
        }
    }
    const ClueState builtin;
    // The clue's background low in its left corner, the desktop between menu and clue.
    const juce::Rectangle<int> clue = canvas()->getScreenBounds() - area.getPosition();
    EXPECT_EQ(colour_of(builtin.systemBackground),
              picture.getPixelAt(clue.getX() + 2, clue.getBottom() - 3));
    EXPECT_EQ(juce::Colour(juce::Colours::darkgrey), picture.getPixelAt(clue.getX() - 3, clue.getY() + 2));
    EXPECT_TRUE(popup->getScreenBounds().getRight() <= canvas()->getScreenX());
    EXPECT_EQ("New Thing", attribute("headline"));
    if (const char *name = std::getenv("ZOL_CLUE_SCREENSHOT_FILE")) {
        juce::File out(name);
        // A JUCE FileOutputStream writes on at the end of an existing file, so an earlier picture
        // is deleted first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat png;
        EXPECT_TRUE(stream.openedOk() && png.writeImageToStream(picture, stream));
    }
    // The menu is dismissed and waited for here, so that it is not still modal when TearDown
    // closes the clue.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(gui_wait::waitFor([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

}  // namespace clue_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue window: its table read from a clue file, the texts by class and key, and on a real
   display the floating window with its headline and text boxes: what it shows for commands,
   its rectangle and layout, its backgrounds and colours, the preferences that remember it and
   the window that keeps the focus when it opens. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "graphics/colors/colorregistry_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "support/gui/wait_for.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "support/gui/window_manager_names.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/toolwindows/ClueState.h"
#include "ui/windows/toolwindows/ClueWindow.h"
#include "ui/windows/keys/command_internal.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_prefs.h"
#include "zol_windows.h"

namespace {
namespace clue_test {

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
    ClueFile()
    {
        folder.addFile("zolclues.json", fixture);
        jclue_table_load(id_of(folder.path()));
    }

private:
    TempFolder folder;
};

std::string found(const char *category, const char *name)
{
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

TEST(ClueTable, NoFolderOrNoFileLeavesItEmpty)
{
    TempFolder empty;
    TempFolder broken;
    broken.addFile("zolclues.json", "{\"clues\": [ {\"class\": ");
    for (int16_t folder : {int16_t(0), id_of(empty.path()), id_of(broken.path())}) {
        SCOPED_TRACE(folder);
        jclue_setclue(gensym("commands"), gensym("zp_clue_stale"), "Stale", "stale");
        jclue_table_load(folder);
        EXPECT_EQ("(none)", found("commands", "zp_clue_stale"));
    }
}

TEST(ClueTexts, StoredByClassAndKey)
{
    t_symbol *patcher = gensym("zpcluetestclass");
    jclue_setclasstext(patcher, gensym("allowmodwarning"), "first");
    jclue_setclasstext(patcher, gensym("allowmodwarning"), "second");
    jclue_setclasstext(patcher, gensym("other"), "other text");
    EXPECT_STREQ(jclue_classtext(patcher, gensym("allowmodwarning")), "second");
    EXPECT_STREQ(view_hooks.jclue_classtext(patcher, gensym("other")), "other text");
    EXPECT_EQ(jclue_classtext(patcher, gensym("nosuchkey")), nullptr);
    EXPECT_EQ(jclue_classtext(gensym("zpnosuchclass"), gensym("other")), nullptr);
    jclue_setclasstext(nullptr, gensym("other"), "ignored");
    jclue_setclasstext(patcher, gensym("other"), nullptr);
    EXPECT_STREQ(jclue_classtext(patcher, gensym("other")), "other text");
}

TEST(ClueTexts, WithoutAWindowTheyAreOnlyRemembered)
{
    jclue_free();
    jclue_settext(1, "Remembered", "for later");
    EXPECT_EQ(nullptr, jclue_object());
    EXPECT_STREQ("Remembered", jclue_headline());
    EXPECT_STREQ("for later", jclue_text());
    EXPECT_EQ(1, jclue_kind());
    jclue_settext(-1, "", "");
    EXPECT_EQ(1, jclue_kind());  // a clear keeps the kind
    jclue_settext(0, "", "");
}

// A window that records being brought to the front, standing in for the active one.
struct FrontWindow {
    t_object ob;
    int32_t broughtToFront;
};

void *front_bring(FrontWindow *x) noexcept
{
    ++x->broughtToFront;
    return nullptr;
}

t_class *front_class()
{
    static t_class *c = test_class_new("zpclue_frontwindow", sizeof(FrontWindow), [](t_class *k) {
        class_addcodemethod(k, as_method(front_bring), "bringtofront");
    });
    return c;
}

juce::Colour colour_of(const double c[4])
{
    return juce::Colour::fromFloatRGBA(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
}

class ClueWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!window_manager_names::display_names_made() ||
            juce::Desktop::getInstance().getDisplays().displays.size() == 0)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        jclue_initclass();
        jclue_free();
        jcolor_reset();
        jclue_takecolours();
        jclue_settext(0, "", "");
        setRect(200, 200, 140, 300);
    }
    void TearDown() override
    {
        jclue_free();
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
    static std::string attribute(const char *name)
    {
        t_object *x = jclue_object();
        t_symbol *s = x ? object_attr_getsym(x, gensym(name)) : nullptr;
        return s ? s->s_name : "(none)";
    }
    // The content's colour low in its left corner, below any text.
    static juce::Colour background()
    {
        ClueWindow *w = jclue_window();
        if (!w) return {};
        ClueContent &c = w->content();
        juce::Image picture = c.createComponentSnapshot(c.getLocalBounds(), false, 1.0f);
        return picture.getPixelAt(1, c.getHeight() - 2);
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(ClueWindowTest, ShowMakesAFloatingWindowWithTheLastTexts)
{
    jclue_settext(0, "Before", "set while closed");
    jclue_show();
    ClueWindow *w = jclue_window();
    ASSERT_NE(nullptr, w);
    EXPECT_TRUE(w->isOnDesktop());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isAlwaysOnTop());
    EXPECT_EQ(juce::String("Clue"), w->getName());
    EXPECT_EQ("Before", attribute("headline"));
    EXPECT_EQ("set while closed", attribute("text"));
    EXPECT_EQ(1, preferences_getchar("cluewindow_startup"));
    // The attributes only read the boxes.
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setsym(jclue_object(), gensym("headline"), gensym("x")));
    EXPECT_EQ("Before", attribute("headline"));
    jclue_show();  // a second show keeps the one window
    EXPECT_EQ(w, jclue_window());
}

TEST_F(ClueWindowTest, TheRectanglePreferenceHasASmallestSize)
{
    struct Case {
        double x, y, w, h;
        juce::Rectangle<int> want;
    };
    const Case cases[] = {{10, 10, 20, 20, {10, 10, 50, 50}},
                          {30, 40, 240, 160, {30, 40, 240, 160}},
                          {5, 6, 49, 300, {5, 6, 50, 300}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want.toString());
        jclue_free();
        setRect(c.x, c.y, c.w, c.h);
        EXPECT_EQ(c.want, prefRect());
        jclue_show();
        ASSERT_NE(nullptr, jclue_window());
        EXPECT_EQ(c.want, jclue_window()->contentRect());
    }
    // While the window exists the preference reads the window.
    jclue_window()->setBounds(60, 70, 180, 90);
    EXPECT_EQ(juce::Rectangle<int>(60, 70, 180, 90), prefRect());
}

TEST_F(ClueWindowTest, TheBoxesFollowTheWindowsSize)
{
    jclue_show();
    ClueWindow *w = jclue_window();
    ASSERT_NE(nullptr, w);
    for (juce::Rectangle<int> r : {juce::Rectangle<int>(100, 100, 200, 120),
                                   juce::Rectangle<int>(100, 100, 90, 400)}) {
        SCOPED_TRACE(r.toString());
        w->setBounds(r);
        EXPECT_EQ(juce::Rectangle<int>(0, 0, r.getWidth(), 18), w->content().headline.getBounds());
        EXPECT_EQ(juce::Rectangle<int>(0, 20, r.getWidth(), r.getHeight()),
                  w->content().text.getBounds());
    }
}

TEST_F(ClueWindowTest, CommandsShowTheirCluesAndNoClueEmptiesBothBoxes)
{
    ClueFile file;
    jclue_show();
    t_jcommand *made = jcommand_make(gensym("zp_clue_new"), 0);
    t_jcommand *blank = jcommand_make(gensym("zp_clue_blank"), 0);
    t_jcommand *none = jcommand_make(gensym("zp_clue_noclue"), 0);
    t_jcommand *renamed = jcommand_make(gensym("zp_clue_renamed"), 0);
    ASSERT_TRUE(made && blank && none && renamed);
    blank->label = gensym("Blank Label");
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
    jclue_show();
    struct Step {
        int32_t kind;
        const char *headline;
        juce::Colour want;
    };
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
    const double systemBg[4] = {0.2, 0.4, 0.6, 1.0};
    const double userBg[4] = {0.6, 0.2, 0.2, 1.0};
    const double text[4] = {1.0, 1.0, 1.0, 1.0};
    jclue_show();
    jclue_settext(0, "MMMMMMMM", "");
    EXPECT_EQ(colour_of(builtin.systemBackground), background());
    jclue_free();
    jcolor_define(gensym("clue_system_background"), systemBg, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("clue_user_background"), userBg, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("clue_text"), text, nullptr, 0, nullptr, nullptr);
    jclue_takecolours();
    jclue_show();
    jclue_settext(0, "MMMMMMMM", "");
    EXPECT_EQ(colour_of(systemBg), background());
    jclue_settext(1, "MMMMMMMM", "");
    EXPECT_EQ(colour_of(userBg), background());
    // The headline is drawn in the text colour.
    ClueContent &c = jclue_window()->content();
    juce::Image picture = c.createComponentSnapshot(c.headline.getBounds(), false, 1.0f);
    bool drawn = false;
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
    for (const Case &c : {Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.quitting);
        setRect(40, 50, 160, 170);
        jclue_show();
        ASSERT_NE(nullptr, jclue_window());
        EXPECT_EQ(1, preferences_getchar("cluewindow_startup"));
        jclue_window()->setBounds(70, 80, 150, 140);
        object_attr_setlong(app, gensym("quitting"), c.quitting);
        jclue_window()->closeButtonPressed();
        object_attr_setlong(app, gensym("quitting"), quitting);
        EXPECT_EQ(nullptr, jclue_object());
        EXPECT_EQ(c.startup, preferences_getchar("cluewindow_startup"));
        EXPECT_EQ(juce::Rectangle<int>(70, 80, 150, 140), prefRect());  // remembered
    }
    // The texts survive the window.
    jclue_settext(1, "Again", "shown again");
    jclue_show();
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
    jclue_show();
    object_attr_setobj(app, gensym("activewindow"), before);
    EXPECT_EQ(1, front->broughtToFront);
    EXPECT_NE(nullptr, jclue_window());
    object_free(front);
}

TEST_F(ClueWindowTest, UpdatecommandAnswersNoEnablerAsDisabled)
{
    jclue_show();
    int32_t handled = 0;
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
    jclue_show();
    t_jcommand *made = jcommand_make(gensym("zp_clue_new"), 0);
    ASSERT_NE(nullptr, made);
    jclue_showcommand(made);
    juce::PopupMenu menu;
    menu.addItem(1, "New Thing");
    menu.addItem(2, "Open...");
    menu.addItem(3, "Close");
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({120, 100, 1, 1}));
    ASSERT_TRUE(gui_wait::waitFor([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    juce::Component *popup = juce::Component::getCurrentlyModalComponent();
    ClueWindow *w = jclue_window();
    ASSERT_NE(nullptr, w);
    const juce::Rectangle<int> area(100, 80, 420, 200);
    juce::Image picture(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g(picture);
        g.fillAll(juce::Colours::darkgrey);
        for (juce::Component *c : {popup, static_cast<juce::Component *>(w)}) {
            juce::Image shot = c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
            g.drawImageAt(shot, c->getScreenX() - area.getX(), c->getScreenY() - area.getY());
        }
    }
    const ClueState builtin;
    // The clue's background low in its left corner, the desktop between menu and clue.
    const juce::Rectangle<int> clue = w->contentRect() - area.getPosition();
    EXPECT_EQ(colour_of(builtin.systemBackground),
              picture.getPixelAt(clue.getX() + 2, clue.getBottom() - 3));
    EXPECT_EQ(juce::Colour(juce::Colours::darkgrey), picture.getPixelAt(clue.getX() - 3, clue.getY() + 2));
    EXPECT_TRUE(popup->getScreenBounds().getRight() <= w->contentRect().getX());
    EXPECT_EQ("New Thing", attribute("headline"));
    if (const char *name = std::getenv("ZOL_CLUE_SCREENSHOT_FILE")) {
        juce::File out(name);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat png;
        EXPECT_TRUE(stream.openedOk() && png.writeImageToStream(picture, stream));
    }
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(gui_wait::waitFor([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

}  // namespace clue_test
}  // namespace

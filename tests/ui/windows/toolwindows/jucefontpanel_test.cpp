// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel window's object: one shared object freed once, the rectangle of a panel never
   shown, the commands it enables, the attributes it refuses, its floating retained window that
   closing only hides, the font shown from outside (also through the bridge, whose mask blanks
   family, style or size), and the colour theme's change, which alone of its notifications
   recolours the open panel at once. With ZOL_FONTPANEL_SCREENSHOT_FILE
   set, the open panel with a family, style and size chosen is written to that PNG file. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/fonts/FontPanelColorProvider.h"
#include "graphics/fonts/jucefontpanel.h"
#include "graphics/fonts/panel/FontPanelComponent.h"
#include "kernel/object/objects/liveobject_check.h"
#include "support/gui/wait_for.h"
#include "support/held_theme_colour.h"
#include "ui/windows/frames/windowlist_internal.h"
#include "ui/windows/window_owner.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jfont.h"
#include "zol_sysmem.h"

namespace {
namespace jucefontpanel_test {

// Drives the shared font panel from outside, through its attributes, messages and C functions, and
// compares the answers with what its component and window show. JuceFontPanel fetches the shared
// panel before a test and quits it afterwards, so the next test starts with a new one. floats_of
// and set_floats carry attribute values between atoms and vectors, and show() sends "vis" and
// waits until the panel reports itself visible. application() is the object bound to the symbol
// "zol"; several tests read its attributes or send its notifications. The two colour theme tests
// end with one more notice, sent once their held colour is out of scope.
t_object *application()
{
    return gensym("zol")->s_thing;
}

// Passes in a zero count and a null pointer, and frees the array that comes back after copying it
// out. A failed get gives an empty vector, so comparing it with expected numbers fails plainly.
std::vector<double> floats_of(t_object *x, const char *attribute)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    std::vector<double> got;
    if (object_attr_getvalueof(x, gensym(attribute), &ac, &av) == ZOL_ERR_NONE && av)
        for (int32_t i = 0; i < ac; ++i) got.push_back(atom_getfloat(&av[i]));
    if (av) sysmem_freeptr(av);
    return got;
}

// Hands back the attribute's own error code unchecked, because some tests expect a refusal. The
// number of values becomes the atom count, which is how a rectangle of three numbers is tried.
t_zol_err set_floats(t_object *x, const char *attribute, std::vector<double> values)
{
    std::vector<t_atom> atoms(values.size());
    for (size_t i = 0; i < values.size(); ++i) atom_setfloat(&atoms[i], values[i]);
    return object_attr_setvalueof(x, gensym(attribute), static_cast<int32_t>(atoms.size()),
                                  atoms.data());
}

class JuceFontPanel : public window_owner::WindowTest {
protected:
    // A skip in the base SetUp returns from that function alone, so it is asked for again here
    // before the panel is made.
    void SetUp() override
    {
        window_owner::WindowTest::SetUp();
        if (IsSkipped()) return;
        panel = jucefontpanel_getshared();
        ASSERT_NE(nullptr, panel);
    }
    // The panel goes before the base class takes down what it set up. This also runs after a
    // skipped test or one that freed the panel itself, when there is nothing left to quit.
    void TearDown() override
    {
        jucefontpanel_quit();
        window_owner::WindowTest::TearDown();
    }
    // Looks the component up afresh at each call and dereferences it unchecked, so call it only
    // while panel points to a live object.
    FontPanelComponent &chooser() { return *jucefontpanel_component(panel); }
    // Visibility is polled, not read straight after the message. False means the wait ran out,
    // hence the ASSERT_TRUE around most calls.
    bool show()
    {
        object_method(panel, gensym("vis"));
        return gui_wait::waitFor([this] { return jucefontpanel_isvisible(panel) == 1; });
    }
    t_object *panel = nullptr;
};

TEST_F(JuceFontPanel, OneSharedObjectIsFreedOnce)
{
    EXPECT_EQ(panel, jucefontpanel_getshared());
    EXPECT_EQ(panel, jucefontpanel_get());
    // Unlike jucefontpanel_getshared, this one does not make a panel: after the quit below it
    // answers null.
    EXPECT_EQ(panel, jucefontpanel_ifmade());
    EXPECT_EQ(gensym("jucefontpanel"), object_classname(panel));
    t_symbol *space = nullptr, *name = nullptr;
    // Both out-parameters are filled in, but just the name space is compared.
    EXPECT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&space, &name, panel));
    EXPECT_EQ(gensym("nobox"), space);
    juce::Component *shown = nullptr;
    // The method answers through the pointer passed to it, not through its return value.
    object_method(panel, gensym("getcomponent"), &shown);
    EXPECT_EQ(static_cast<juce::Component *>(&chooser()), shown);
    // Fetched before the quit, since the panel cannot be asked for its window afterwards. The old
    // address is then used for the liveness check alone.
    t_object *window = jucefontpanel_window(panel);
    ASSERT_NE(nullptr, window);
    jucefontpanel_quit();
    EXPECT_EQ(nullptr, jucefontpanel_ifmade());
    EXPECT_FALSE(liveobject_check(panel));
    EXPECT_FALSE(liveobject_check(window));  // the panel's window goes with it
    jucefontpanel_quit();  // nothing left to free
    EXPECT_EQ(nullptr, jucefontpanel_ifmade());
    panel = jucefontpanel_getshared();  // made again on the next use
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(panel, jucefontpanel_getshared());
    // Freed by another hand, the shared pointer is cleared too.
    object_free(panel);
    // From here the member panel is a stale address. TearDown does not read it; it calls
    // jucefontpanel_quit, which takes no argument.
    EXPECT_EQ(nullptr, jucefontpanel_ifmade());
}

TEST_F(JuceFontPanel, APanelNeverShownSitsAt100By100)
{
    EXPECT_EQ(0, jucefontpanel_isvisible(panel));
    // The place is fixed while the panel is unshown, but the size is the component's own: after
    // setSize(420, 310) the last two numbers follow and the first two stay at 100.
    EXPECT_EQ((std::vector<double>{100, 100, 400, 300}), floats_of(panel, "windowrect"));
    chooser().setSize(420, 310);
    EXPECT_EQ((std::vector<double>{100, 100, 420, 310}), floats_of(panel, "windowrect"));
}

TEST_F(JuceFontPanel, OnlyCloseIsEnabled)
{
    struct Case {
        const char *command;
        bool enabled;
    };
    // "closeall" begins with "close" and must still be disabled, so a match on the first letters
    // would fail here.
    const Case cases[] = {{"close", true},   {"save", false}, {"cut", false},
                          {"closeall", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // Starts at 0, so the 1 expected below proves that the method wrote it, for disabled
        // commands as well.
        int32_t handled = 0;
        // The returned pointer serves as a yes or no: non-null means enabled. Whether the command
        // was handled comes back separately through the last argument.
        void *answer = object_method(panel, gensym("updatecommand"), gensym(c.command), &handled);
        EXPECT_EQ(c.enabled, answer != nullptr);
        EXPECT_EQ(1, handled);
    }
}

TEST_F(JuceFontPanel, TitleAndBackgroundAreReadOnlyAndTheRectNeedsFourNumbers)
{
    t_symbol *title = object_attr_getsym(panel, gensym("title"));
    ASSERT_NE(nullptr, title);
    EXPECT_STREQ("Fonts", title->s_name);
    t_atom other;
    atom_setsym(&other, gensym("Other"));
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setvalueof(panel, gensym("title"), 1, &other));
    // Read again after the refusal, because an error code alone would not show that the old title
    // was kept.
    EXPECT_EQ(gensym("Fonts"), object_attr_getsym(panel, gensym("title")));
    const juce::Colour bg =
        FontPanelColorProvider::getInstance().colour(FontPanelColorProvider::background);
    // Compared exactly, in the order red, green, blue, alpha. The attribute has to make the same
    // double division by 255; a value rounded to float on the way would differ in its last digits.
    const std::vector<double> want = {bg.getRed() / 255.0, bg.getGreen() / 255.0,
                                      bg.getBlue() / 255.0, bg.getAlpha() / 255.0};
    EXPECT_EQ(want, floats_of(panel, "bgcolor"));
    EXPECT_NE(ZOL_ERR_NONE, set_floats(panel, "bgcolor", {1, 0, 0, 1}));
    EXPECT_EQ(want, floats_of(panel, "bgcolor"));
    // The rectangle: fewer than four numbers is refused; four become whole pixels around it.
    EXPECT_NE(ZOL_ERR_NONE, set_floats(panel, "windowrect", {10, 20, 300}));
    // The refused list held a width of 300, so 400 shows that no part of it was applied.
    EXPECT_EQ(400, chooser().getWidth());
    // The left edge 10.5 goes down to 10 and the right edge 10.5 + 100.1 = 110.6 goes up to 111, a
    // width of 101. Vertically 20.2 goes down to 20 and 70.7 up to 71, a height of 51.
    EXPECT_EQ(ZOL_ERR_NONE, set_floats(panel, "windowrect", {10.5, 20.2, 100.1, 50.5}));
    EXPECT_EQ(juce::Rectangle<int>(10, 20, 101, 51), chooser().getBounds());
}

TEST_F(JuceFontPanel, ItsWindowFloatsAndClosingOnlyHidesIt)
{
    t_object *window = jucefontpanel_window(panel);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(1, object_attr_getlong(window, gensym("floating")));
    EXPECT_EQ(1, object_attr_getlong(window, gensym("refcount")));
    // Chosen before the first showing, so that the same family, style and size can be looked for
    // after the window was closed and reopened.
    jucefontpanel_showfont(panel, gensym("Liberation Sans"), gensym("Bold"), 14.0, 0);
    ASSERT_TRUE(show());
    const juce::Point<int> at = chooser().getScreenPosition();
    // Once the panel is on the display, the rectangle gives the component's real place on the
    // screen in place of the fixed 100 by 100.
    const std::vector<double> rect = floats_of(panel, "windowrect");
    // An assertion that stops the test, since the lines below index the vector without a check.
    ASSERT_EQ(4u, rect.size());
    EXPECT_EQ(at.x, rect[0]);
    EXPECT_EQ(at.y, rect[1]);
    EXPECT_EQ(chooser().getWidth(), rect[2]);
    EXPECT_EQ(chooser().getHeight(), rect[3]);
    // Closed while the application quits anyway, so the last window's close quits nothing.
    t_object *app = application();
    const t_atom_long quitting = object_attr_getlong(app, gensym("quitting"));
    object_attr_setlong(app, gensym("quitting"), 1);
    // An EXPECT, not an ASSERT: a failed ASSERT would return before the next line puts "quitting"
    // back and leave the application marked as quitting.
    EXPECT_EQ(0, jwind_close(window));
    object_attr_setlong(app, gensym("quitting"), quitting);
    EXPECT_TRUE(gui_wait::waitFor([this] { return jucefontpanel_isvisible(panel) == 0; }));
    // Hidden is not freed: both the panel and its window must outlive the close.
    EXPECT_EQ(panel, jucefontpanel_ifmade());
    EXPECT_TRUE(liveobject_check(window));
    ASSERT_TRUE(show());  // the same chooser, with what it showed
    EXPECT_EQ("Liberation Sans", chooser().getCurrentFamily());
    EXPECT_EQ("Bold", chooser().getCurrentStyle());
    EXPECT_EQ(14.0f, chooser().getCurrentSize());
    // The second way to hide the panel, by message to the panel and not through its window.
    object_method(panel, gensym("invis"));
    EXPECT_TRUE(gui_wait::waitFor([this] { return jucefontpanel_isvisible(panel) == 0; }));
}

TEST_F(JuceFontPanel, AFontShownFromOutsideShowsWithoutBeingPublished)
{
    t_object *app = application();
    // The application's published font is read first and compared at the end; showing a font in
    // the panel must leave both attributes as they were.
    t_symbol *name = object_attr_getsym(app, gensym("fontpanelfontname"));
    const double size = object_attr_getfloat(app, gensym("fontpanelfontsize"));
    jucefontpanel_showfont(panel, gensym("Liberation Mono"), gensym("Italic"), 24.0, 1);
    EXPECT_EQ("Liberation Mono", chooser().getCurrentFamily());
    EXPECT_EQ("Italic", chooser().getCurrentStyle());
    EXPECT_EQ(24.0f, chooser().getCurrentSize());
    // The last argument of 1 above turns this on.
    EXPECT_TRUE(chooser().isFixedWidthOnly());
    // The size 24.0 appears as a whole number, without a decimal part.
    EXPECT_EQ("24", chooser().getSizeField().getText());
    EXPECT_EQ(name, object_attr_getsym(app, gensym("fontpanelfontname")));
    EXPECT_EQ(size, object_attr_getfloat(app, gensym("fontpanelfontsize")));
    const t_jucefontpanel_shown shown = jucefontpanel_lastshown(panel);
    EXPECT_EQ(gensym("Liberation Mono"), shown.family);
    EXPECT_EQ(24.0, shown.size);
}

TEST_F(JuceFontPanel, TheBridgeShowsTheFontWithTheMaskedPartsBlank)
{
    t_symbol *family = nullptr, *style = nullptr;
    // The bridge is given a name alone, so the expected family and style come from the same
    // resolving function and are not spelled out as literals.
    jfont_resolvefamily(gensym("Liberation Mono"), &family, &style);
    ASSERT_NE(nullptr, family);
    ASSERT_NE(nullptr, style);
    struct Case {
        const char *name;
        int32_t mask;
        bool family, style, size;  // shown, not blank
    };
    // The mask bits add up: 7 is 1 + 2 + 4 and blanks all three parts.
    const Case cases[] = {
        {"nothing masked", 0, true, true, true},
        {"bit 0: the family", 1, false, true, true},
        {"bit 1: the style", 2, true, false, true},
        {"bit 2: the size", 4, true, true, false},
        {"all three", 7, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each call replaces what the last one showed. A masked part must be blanked, not left
        // over: the size was 18 in the case before the one with mask 4, and there it must read 0.
        fontpanel_setcurrentfont("Liberation Mono", 18.0, 1, c.mask);
        const t_jucefontpanel_shown shown = jucefontpanel_lastshown(panel);
        EXPECT_EQ(c.family ? family : gensym(""), shown.family);
        EXPECT_EQ(c.style ? style : gensym(""), shown.style);
        EXPECT_EQ(c.size ? 18.0 : 0.0, shown.size);
        // The fixed width flag has no mask bit and comes through in each case.
        EXPECT_EQ(1, shown.fixedwidth);
    }
    fontpanel_setcurrentfont(nullptr, 12.0, 0, 0);  // no name: the family blank
    EXPECT_EQ(gensym(""), jucefontpanel_lastshown(panel).family);
    EXPECT_EQ(12.0, jucefontpanel_lastshown(panel).size);

    EXPECT_EQ(0, fontpanel_isvisible());
    fontpanel_show(1);
    EXPECT_TRUE(gui_wait::waitFor([] { return fontpanel_isvisible() == 1; }));
    fontpanel_show(0);
    EXPECT_TRUE(gui_wait::waitFor([] { return fontpanel_isvisible() == 0; }));
}

// The application's notice that its colour theme changed, as it tells its clients; test
// programs start without the themes, so the attribute is one of the test's own name.
class ThemeNotice {
public:
    // Owns an attribute object that belongs to no class; its name is what marks it as the colour
    // theme.
    ThemeNotice() : attribute(attribute_new("colortheme", gensym("symbol"), 0, nullptr, nullptr))
    {
    }
    ~ThemeNotice() { object_free(attribute); }
    // A copy would hold the same pointer, and the two destructors would free the attribute twice.
    ThemeNotice(const ThemeNotice &) = delete;
    ThemeNotice &operator=(const ThemeNotice &) = delete;
    // Sent in the application's name, so it reaches the panel the way a real change would, not by
    // a direct call.
    void send() const { object_notify(application(), gensym("attr_modified"), attribute); }
    t_object *attribute;
};

TEST_F(JuceFontPanel, AThemeChangeRecoloursTheOpenPanelAtOnce)
{
    // Declared outside the inner block so that it outlives the held colour and can send the
    // closing notice without it.
    ThemeNotice theme;
    {
        HeldThemeColour background("toolbar_background_active");
        ASSERT_TRUE(show());
        const juce::Colour want(0xff345678);
        background.set(want);
        theme.send();
        // Taken with no wait after send(), so the recolouring has to be finished by the time the
        // notification returns.
        const juce::Image shot = chooser().createComponentSnapshot(chooser().getLocalBounds());
        EXPECT_EQ(want, shot.getPixelAt(1, 10));
        // The attribute must follow as well as the pixels: red is 0x34, which is 52, so about
        // 0.204.
        EXPECT_EQ(want.getRed() / 255.0, floats_of(panel, "bgcolor").at(0));
    }
    theme.send();
}

TEST_F(JuceFontPanel, OnlyTheApplicationsColourThemeRecolours)
{
    t_object *app = application();
    ThemeNotice notice;
    // Borrowed: notice still owns it and frees it at the end of the test.
    t_object *theme = notice.attribute;
    t_object *fontname = object_attr_get(app, gensym("fontpanelfontname"));
    ASSERT_NE(nullptr, fontname);
    struct Case {
        const char *what;
        t_object *sender;
        const char *message;
        t_object *attribute;
        bool recolours;
    };
    const Case cases[] = {
        {"another attribute", app, "attr_modified", fontname, false},
        {"another sender", panel, "attr_modified", theme, false},
        {"another message", app, "free", theme, false},
        {"no attribute", app, "attr_modified", nullptr, false},
        {"the colour theme", app, "attr_modified", theme, true},
    };
    {
        HeldThemeColour background("toolbar_background_active");
        juce::uint32 next = 0xff102030;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            // Read anew in each round. The provider keeps its colour until it is told to read the
            // theme again, so after an ignored message it must still give this value.
            const juce::uint32 before =
                FontPanelColorProvider::getInstance().getARGB(FontPanelColorProvider::background);
            background.set(juce::Colour(next));
            // Calls the panel's notify method directly, so that sender, message and attribute can
            // each be wrong on their own while the other two are right.
            object_method(panel, gensym("notify"), gensym(""), gensym(c.message), c.sender,
                          c.attribute);
            EXPECT_EQ(c.recolours ? next : before,
                      FontPanelColorProvider::getInstance().getARGB(
                          FontPanelColorProvider::background));
            // A new colour each round, so a late or unwanted recolouring cannot pass unseen. The
            // first is 0xff102030, the second 0xff1a2a3a, and the fifth, the one taken over,
            // 0xff384858.
            next += 0x000a0a0a;
        }
    }
    notice.send();
}

TEST_F(JuceFontPanel, TheOpenPanelShowsAChosenFont)
{
    jucefontpanel_showfont(panel, gensym("Liberation Serif"), gensym("Bold Italic"), 18.0, 0);
    ASSERT_TRUE(show());
    FontPanelComponent &c = chooser();
    // Reads the text through the model at the row the list has selected, so list and model have to
    // agree for the checks to hold.
    const auto selected = [](FontPanelListBox &list, StringArrayListBoxModel &model) {
        return model.getItems()[list.getSelectedRow()];
    };
    EXPECT_EQ("Liberation Serif", selected(c.getFamiliesList(), c.getFamiliesModel()));
    EXPECT_EQ("Bold Italic", selected(c.getStylesList(), c.getStylesModel()));
    EXPECT_EQ("18", selected(c.getSizesList(), c.getSizesModel()));
    // The snapshot is taken of the whole window, not just of the chooser inside it.
    juce::Component *top = c.getTopLevelComponent();
    ASSERT_NE(nullptr, top);
    const juce::Image picture = top->createComponentSnapshot(top->getLocalBounds());
    EXPECT_GE(picture.getWidth(), 400);
    // Without the variable the test ends with the checks above. JUCE expects an absolute path for
    // a File.
    if (const char *file = std::getenv("ZOL_FONTPANEL_SCREENSHOT_FILE")) {
        juce::File out(file);
        // FileOutputStream writes on at the end of an existing file, so an older picture has to go
        // first or the new one would be appended to it.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    }
}

}  // namespace jucefontpanel_test
}  // namespace

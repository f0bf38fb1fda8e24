// SPDX-License-Identifier: GPL-3.0-or-later
// The completion popup's content: its layout and paint, its description and the description's links.
#include <cstdlib>

#include "support/gui/mouse_events.h"
#include "support/held_theme_colour.h"
#include "tests/ui/patcherview/canvas/canvas_fixture.h"

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/widgets/markup/MarkupComponent.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"
#include "zol_jcolor.h"
#include "zol_jgraphics.h"
#include "zol_jpopupmenu.h"

namespace {
namespace autocompletion_test {

using canvas_fixture::CanvasTest;

juce::Colour theme(const char *name)
{
    uint32_t argb = 0;
    jcolor_getcolor_argb(gensym(name), &argb);
    return juce::Colour(argb);
}

// Where the popup's list goes: rows of white, as the list's own rows are not the description's.
struct ListStandIn : juce::Component {
    void paint(juce::Graphics &g) override { g.fillAll(juce::Colours::white); }
};

class CompletionTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // The colours the description asks for, defined when the theme lacks them.
        const double text[4] = {0.9, 0.8, 0.1, 1.0}, link[4] = {0.2, 0.9, 0.9, 1.0};
        if (!jcolor_lookup(gensym("toolbar_enabled_off")))
            jcolor_define(gensym("toolbar_enabled_off"), text, nullptr, ZOL_JCOLOR_SINGLE, nullptr, nullptr);
        if (!jcolor_lookup(gensym("iceice")))
            jcolor_define(gensym("iceice"), link, nullptr, ZOL_JCOLOR_SINGLE, nullptr, nullptr);
        content = std::make_unique<AutoCompletionContentComp>(&rows, nullptr);
    }
    void TearDown() override
    {
        content.reset();
        CanvasTest::TearDown();
    }
    ListStandIn rows;
    std::unique_ptr<AutoCompletionContentComp> content;
};

TEST_F(CompletionTest, TheDescriptionTakesTheBottomSixtyPixelsWhenShown)
{
    const struct {
        bool shown;
        int w, h;
        juce::Rectangle<int> list, description;
    } rows[] = {{false, 160, 120, {0, 0, 160, 120}, {0, 130, 10, 10}},
                {true, 160, 120, {0, 0, 160, 60}, {0, 61, 160, 59}},
                {true, 200, 90, {0, 0, 200, 30}, {0, 31, 200, 59}},
                {true, 160, 40, {0, 0, 160, 0}, {0, -19, 160, 59}}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.shown << " " << row.w << "x" << row.h);
        content->showDescription(row.shown);
        content->setSize(row.w, row.h);
        content->resized();
        EXPECT_EQ(row.list, content->getList()->getBounds());
        EXPECT_EQ(row.description, content->getDescription()->getBounds());
        EXPECT_EQ(row.shown, content->getDescription()->isVisible());
    }
}

TEST_F(CompletionTest, ThePaintOfTheDescriptionArea)
{
    const juce::Colour active = theme("toolbar_background_active");
    ASSERT_NE(0u, active.getARGB()) << "the theme names the colour";
    // Under 60 high: everything in the description colour, the list's rows included.
    content->showDescription(true);
    content->setSize(160, 40);
    juce::Image low = content->createComponentSnapshot(content->getLocalBounds(), false);
    for (auto at : {juce::Point<int>(1, 1), juce::Point<int>(80, 20), juce::Point<int>(158, 38)}) {
        SCOPED_TRACE(at.toString());
        EXPECT_EQ(active.getARGB(), low.getPixelAt(at.x, at.y).getARGB());
    }
    // Taller: the bottom 60 rows in it, the list's first row above not.
    content->setSize(160, 120);
    juce::Image tall = content->createComponentSnapshot(content->getLocalBounds(), false);
    EXPECT_EQ(active.getARGB(), tall.getPixelAt(1, 119).getARGB());
    EXPECT_EQ(active.getARGB(), tall.getPixelAt(158, 62).getARGB());
    EXPECT_NE(active.getARGB(), tall.getPixelAt(150, 8).getARGB());
    // Switched off: the bottom is the list's again.
    content->showDescription(false);
    juce::Image off = content->createComponentSnapshot(content->getLocalBounds(), false);
    EXPECT_NE(active.getARGB(), off.getPixelAt(1, 119).getARGB());
}

TEST_F(CompletionTest, TheDescriptionIsParsedWithItsElementTableOnlyWhileShown)
{
    ASSERT_NE(theme("toolbar_enabled_off").getARGB(), theme("iceice").getARGB());
    content->setSize(200, 120);
    content->setDescription("ignored while hidden");
    EXPECT_EQ("", content->getDescription()->getPlainText());
    content->showDescription(true);
    content->setDescription("Bangs like <o>metro</o>, <b>not</b> <x>open</x>");
    MarkupComponent *d = content->getDescription();
    // An unknown tag leaves its content as text.
    EXPECT_EQ("Bangs like metro, not open", d->getPlainText());
    const auto &links = d->getText().getLinks();
    ASSERT_EQ(1u, links.size());
    EXPECT_EQ("metro", links[0]->text);
    EXPECT_EQ("object metro", links[0]->target);
    const juce::AttributedString &text = d->getText().getAttributedText();
    ASSERT_GT(text.getNumAttributes(), 0);
    const juce::AttributedString::Attribute &first = text.getAttribute(0);
    EXPECT_NEAR(11.0f, first.font.getHeightInPoints(), 0.01f);
    t_symbol *family = nullptr;  // the default font's name, as the drawing layer draws it
    jfont_resolvefamily(fontname_default(), &family, nullptr);
    ASSERT_NE(nullptr, family);
    EXPECT_EQ(juce::String::fromUTF8(family->s_name), first.font.getTypefaceName());
    EXPECT_EQ(theme("toolbar_enabled_off").getARGB(), first.colour.getARGB());
    bool linkSeen = false;
    for (int i = 0; i < text.getNumAttributes(); ++i) {
        const juce::AttributedString::Attribute &a = text.getAttribute(i);
        if (!a.range.intersects(links[0]->range)) continue;
        linkSeen = true;
        EXPECT_EQ(theme("iceice").getARGB(), a.colour.getARGB());
        EXPECT_TRUE(a.font.isUnderlined());
        EXPECT_FALSE(a.font.isBold());
    }
    EXPECT_TRUE(linkSeen);
    EXPECT_EQ(5, d->getBorder());
    // A new text replaces the old; text that does not parse keeps what came before the fault.
    content->setDescription("plain");
    EXPECT_EQ("plain", d->getPlainText());
    EXPECT_TRUE(d->getText().getLinks().empty());
    content->setDescription("Bangs <o>open");
    EXPECT_EQ("Bangs", d->getPlainText().trimEnd());
}

// The description's link target takes link actions as text and opens nothing, whatever the text.
TEST_F(CompletionTest, TheLinkTargetTakesActionsAndDoesNothing)
{
    t_object *actant = autocompletion_actant_initclass();
    ASSERT_NE(nullptr, actant);
    EXPECT_EQ(actant, autocompletion_actant_initclass()) << "one instance";
    EXPECT_EQ(gensym("autocompletion_actant"), object_classname(actant));
    ASSERT_NE(nullptr, zgetfn(actant, gensym("action")));
    for (const char *text : {"object metro", "object", "object 12", "", "\"unclosed", "x y z"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(nullptr, object_method(actant, gensym("action"), text));
    }
    EXPECT_EQ(nullptr, object_method(actant, gensym("action"), nullptr));
}

TEST_F(CompletionTest, ScreenshotOfThePopupWithItsDescription)
{
    content->showDescription(true);
    content->setSize(220, 3 * 16 + 60);
    content->setDescription("Output a bang at a regular interval. See also <o>clocker</o>.");
    const juce::Image shot = content->createComponentSnapshot(content->getLocalBounds(), false, 2.0f);
    ASSERT_TRUE(shot.isValid());
    // The picture is kept for a person only where one asks for it: a run leaves no file behind.
    if (const char *folder = std::getenv("ZOL_SCREENSHOT_DIR")) {
        const juce::File out = juce::File(folder).getChildFile("zol_completion_popup.png");
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, stream));
    }
    // Some text drawn over the description's ground.
    const juce::Colour ground = theme("toolbar_background_active");
    int inked = 0;
    for (int y = 2 * (content->getHeight() - 59); y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x) inked += shot.getPixelAt(x, y).getARGB() != ground.getARGB();
    EXPECT_GT(inked, 50);
    // The link is underlined: a long straight run of pixels tinted by the link colour (far more
    // blue than red), where letters give only short ones.
    ASSERT_GT(int(theme("iceice").getBlue()), int(theme("iceice").getRed()) + 100);
    int longest = 0;
    for (int y = 2 * (content->getHeight() - 59); y < shot.getHeight(); ++y)
        for (int x = 0, run = 0; x < shot.getWidth(); ++x) {
            const juce::Colour c = shot.getPixelAt(x, y);
            run = int(c.getBlue()) > int(c.getRed()) + 40 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    EXPECT_GT(longest, 40);
}

}  // namespace autocompletion_test
}  // namespace

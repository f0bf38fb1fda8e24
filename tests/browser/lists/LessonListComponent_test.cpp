// SPDX-License-Identifier: GPL-3.0-or-later
/* The lessons list over a stand-in lessonlist box that answers rows and records clicks: an
   empty list, the hover button (none while downloading), and what a press and release tell
   the box. Pointer events go to the component's own mouse handlers, as the list's listener. */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "browser/lists/LessonListComponent.h"
#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/held_theme_colour.h"
#include "support/test_class.h"
#include "zol_fontinfo.h"
#include "zol_jgraphics.h"

namespace {
namespace lessonlist_test {

// Exercises the lessons list, its bubble and the status helpers against small objects whose fields
// the tests set. The component gets its rows by calling the box's methods by name, and the box
// writes clicks into a vector that the fixture owns. What is drawn is judged by painting into an
// image and reading pixels, with theme colours set to known values first. A paint also has to come
// before the pointer tests, because the list learns its row width from it.
struct Box {
    t_object ob;
    t_atom_long count;
    t_atom_long status;                    // of every row
    std::vector<std::vector<long>> *clicks;  // row, x, y
};

// Answers go through the out pointer, not the return value. The count is read afresh on each call,
// so a test can change it between paints.
void *box_count(Box *x, t_atom_long *out) noexcept
{
    *out = x->count;
    return nullptr;
}

// Every row gives the same texts, with no image and an empty date; only the status can be varied
// by a test.
void *box_item(Box *x, t_ptr_int, t_jsurface **image, t_symbol **title, t_symbol **description,
               t_symbol **status, t_symbol **date, t_atom_long *number, t_atom_long *isNew) noexcept
{
    *image = nullptr;
    *title = gensym("A lesson");
    *description = gensym("What it teaches (12 minutes)");
    *status = gensym("Started");
    *date = gensym("");
    *number = x->status;
    *isNew = 0;
    return nullptr;
}

// Records the row and the point exactly as they arrive, so a test can tell which coordinates the
// list sends.
void *box_clicked(Box *x, t_ptr_int row, t_ptr_int px, t_ptr_int py) noexcept
{
    x->clicks->push_back({(long)row, (long)px, (long)py});
    return nullptr;
}

// The static makes the class on the first call and hands out the same one for later tests in the
// process. The names given here are the ones by which the methods are found.
t_class *box_class()
{
    static t_class *c = test_class_new("zl_lessonbox", sizeof(Box), [](t_class *k) {
        class_addcodemethod(k, as_method(box_count), "getitemcount");
        class_addcodemethod(k, as_method(box_item), "getitem");
        class_addcodemethod(k, as_method(box_clicked), "itemclicked");
    });
    return c;
}

class LessonListTest : public testing::Test {
protected:
    // The box is filled in before the view gets it, so the view meets valid answers from its first
    // question. Three rows fill the height of 300, 100 for each, which the coordinates in the
    // tests rely on.
    void SetUp() override
    {
        box = static_cast<Box *>(object_alloc(box_class()));
        box->count = 3;
        box->status = 1;
        box->clicks = &clicks;
        view = std::make_unique<LessonListComponent>(&box->ob);
        view->setBounds(0, 0, 400, 300);
        view->getList().updateContent();
    }
    void TearDown() override
    {
        // The view goes first because it was given a pointer to the box.
        view.reset();
        object_free(box);
    }
    // Positions are in the list's own coordinates, not those of a row.
    juce::MouseEvent at(juce::Point<float> p, juce::ModifierKeys mods)
    {
        return gui_events::still_event(&view->getList(), p, mods, 1.0f, juce::Time::getCurrentTime(), 1);
    }
    // A scale of 1 makes one pixel equal one unit of the component, so layout positions can be
    // used directly to read pixels.
    juce::Image shot() { return view->createComponentSnapshot(view->getLocalBounds(), false, 1.0f); }

    // Declared before the view, so JUCE is started before the component exists and shut down after
    // it is gone.
    juce::ScopedJuceInitialiser_GUI toolkit;
    Box *box = nullptr;
    std::vector<std::vector<long>> clicks;
    std::unique_ptr<LessonListComponent> view;
};

TEST_F(LessonListTest, AnEmptyListPaintsNothingAndTellsNothing)
{
    DefinedThemeColour even("lessonbrowser_row2_background");
    even.set(juce::Colour(0xff204060u));
    EXPECT_EQ(juce::Colour(0xff204060u), shot().getPixelAt(5, 50));  // with rows: the stripe
    box->count = 0;
    // The list keeps its own row count, so a changed box count takes effect only after a refresh.
    view->refresh();
    const juce::Image image = shot();
    // Samples every seventh pixel both ways, 58 by 43 points on the 400 by 300 image. Alpha 0
    // means that not even a background was painted.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            ASSERT_EQ(0, image.getPixelAt(x, y).getAlpha()) << x << "," << y;
    // This point lay in row 0 while there were rows; now neither the press nor the release may
    // reach the box.
    view->mouseDown(at({100, 50}, juce::ModifierKeys::leftButtonModifier));
    view->mouseUp(at({100, 50}, {}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(LessonListTest, TheRowsAreAskedOnTheMainThreadOnly)
{
    EXPECT_EQ(3, view->getModel().getNumRows());  // here: no fault
    // The variant for all threads is needed because the failure is raised on the other thread. The
    // join keeps that failure inside the statement being watched.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            std::thread elsewhere([this] { view->getModel().getNumRows(); });
            elsewhere.join();
        },
        "JUCE Assertion failure");
}

TEST_F(LessonListTest, TheHoverButtonShowsUnlessDownloading)
{
    struct Case {
        t_atom_long status;
        bool button;
    };
    for (const Case c : {Case{1, true}, Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.status);
        box->status = c.status;
        shot();  // the row width is known from a paint
        // This gives (320, 147): row 1 covers y from 100 to 199, and the button is centred 65 from
        // the right edge.
        const juce::Point<float> onButton(400 - 65 - 15, 100 + 47);  // row 1, left of centre
        view->mouseMove(at(onButton, {}));
        EXPECT_EQ(1, view->getModel().getHoverRow());
        // True for status 5 as well: the hit area stays while downloading and only the drawing is
        // left out.
        EXPECT_TRUE(view->getModel().isOverButton());
        const juce::Colour fill = shot().getPixelAt(400 - 65 - 15, 100 + 47);
        // A fill close to white counts as the button, so all three channels must exceed 200.
        EXPECT_EQ(c.button, fill.getRed() > 200 && fill.getGreen() > 200 && fill.getBlue() > 200);
        view->mouseExit(at({-5, -5}, {}));
        EXPECT_EQ(-1, view->getModel().getHoverRow());
    }
}

TEST_F(LessonListTest, AReleaseOverARowTellsTheBoxWhere)
{
    shot();
    const juce::Point<float> button(400 - 65, 200 + 40);  // row 2's button
    view->mouseDown(at(button, juce::ModifierKeys::leftButtonModifier));
    view->mouseUp(at(button + juce::Point<float>(3, 2), {}));
    ASSERT_EQ(1u, clicks.size());
    // The press was at (335, 240) and the release at (338, 242). The box is told the release
    // point, measured from the top of the list: y is 242, not 42 within row 2.
    EXPECT_EQ((std::vector<long>{2, 338, 242}), clicks[0]);
    view->mouseDown(at(button, juce::ModifierKeys::leftButtonModifier));
    view->mouseUp(at({500, 500}, {}));  // outside the list
    EXPECT_EQ(1u, clicks.size());
}

// A stand-in lesson record answering what the bubble asks.
struct Lesson {
    // Must stay the first member, so that a pointer to the record is also a pointer to its object.
    t_object ob;
    t_symbol *title;
    t_atom_long minutes;
    t_atom_long status;
};

void *lesson_status(Lesson *x, t_atom_long *out) noexcept
{
    *out = x->status;
    return nullptr;
}

void *lesson_title(Lesson *x, t_symbol **out) noexcept
{
    *out = x->title;
    return nullptr;
}

// With 0 minutes the bubble leaves out its line for the time.
void *lesson_minutes(Lesson *x, t_atom_long *out) noexcept
{
    *out = x->minutes;
    return nullptr;
}

t_class *lesson_class()
{
    static t_class *c = test_class_new("zl_lesson_double", sizeof(Lesson), [](t_class *k) {
        class_addcodemethod(k, as_method(lesson_status), "getstatus");
        class_addcodemethod(k, as_method(lesson_title), "gettitle");
        class_addcodemethod(k, as_method(lesson_minutes), "getestimatedtime");
    });
    return c;
}

// Whether any pixel of the band (x from 5, rows y0..y1) is near the colour.
bool band_has(const juce::Image &image, int y0, int y1, juce::Colour c)
{
    for (int y = y0; y < y1; ++y)
        for (int x = 5; x < image.getWidth(); ++x) {
            // Adds up the differences of the three channels and ignores alpha. Against white, a
            // grey of 240 differs by 45 and passes, while 235 differs by 60 and does not. The
            // bottom row y1 is not included.
            const juce::Colour p = image.getPixelAt(x, y);
            if (std::abs(p.getRed() - c.getRed()) + std::abs(p.getGreen() - c.getGreen()) +
                    std::abs(p.getBlue() - c.getBlue()) < 60)
                return true;
        }
    return false;
}

TEST(LessonBubbleTest, TheBubbleShowsStatusTitleAndMinutesWhenThereAreAny)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    DefinedThemeColour results("patcherbrowser_results_textcolor"), done("calendar_success"),
        todo("lesson_todo"), inactive("toolbar_background_inactive");
    results.set(juce::Colour(0xffffffffu));
    done.set(juce::Colour(0xff00ff00u));
    todo.set(juce::Colour(0xffff00ffu));
    inactive.set(juce::Colour(0xff224466u));
    auto *lesson = static_cast<Lesson *>(object_alloc(lesson_class()));
    struct Case {
        const char *title;
        t_atom_long minutes, status;
        bool minutesLine;
        juce::Colour statusColour;
    };
    for (const Case c : {Case{"Short", 0, 2, false, juce::Colour(0xff00ff00u)},
                         Case{"Short", 12, 0, true, juce::Colour(0xffff00ffu)},
                         Case{"A rather longer lesson title than fits in 130", 5, 2, true,
                              juce::Colour(0xff00ff00u)}}) {
        SCOPED_TRACE(c.title);
        lesson->title = gensym(c.title);
        lesson->minutes = c.minutes;
        lesson->status = c.status;
        LessonBubble bubble(&lesson->ob);
        // Making a bubble sets the background colour in the default look and feel, which is why
        // this is checked after the constructor.
        EXPECT_EQ(juce::Colour(0xff224466u),
                  juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::BubbleComponent::backgroundColourId));
        int w = 0, h = 0;
        bubble.getContentSize(w, h);
        EXPECT_EQ(78, h);
        // The expected width is the bold title's width rounded up plus 15, but at least 130. A
        // title 180.2 wide would give 181 + 15 = 196.
        const int titleWidth = (int)std::ceil(juce::Font(juce::String::fromUTF8(fontname_default()->s_name),
                                                         14.0f, juce::Font::bold)
                                                  .getStringWidthFloat(c.title)) + 15;
        EXPECT_EQ(std::max(130, titleWidth), w);
        // Pins the minimum by itself for the short titles, apart from the font measurement above.
        if (std::strlen(c.title) < 10) {
            EXPECT_EQ(130, w);
        }
        juce::Image image(juce::Image::ARGB, w, h, true);
        {
            // The inner block ends the drawing before pixels are read. The black ground keeps the
            // label and the white text easy to tell apart from it.
            juce::Graphics g(image);
            g.fillAll(juce::Colours::black);
            bubble.paintContent(g, w, h);
        }
        EXPECT_TRUE(band_has(image, 3, 18, c.statusColour));        // the status label
        EXPECT_TRUE(band_has(image, 20, 38, juce::Colours::white));  // the title
        // An equality, so with 0 minutes the band must hold no white at all.
        EXPECT_EQ(c.minutesLine, band_has(image, 45, 60, juce::Colours::white));
    }
    object_free(lesson);
}

TEST(LessonBubbleTest, TheBubbleHidesItselfWhenItsTimerFires)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    auto *lesson = static_cast<Lesson *>(object_alloc(lesson_class()));
    lesson->title = gensym("Step");
    lesson->minutes = 0;
    lesson->status = 1;
    {
        // The block destroys the bubble before the lesson it was given is freed.
        LessonBubble bubble(&lesson->ob);
        bubble.popUpFor({200, 200, 40, 20});
        EXPECT_TRUE(bubble.isOnDesktop());
        EXPECT_TRUE(bubble.isVisible());
        EXPECT_TRUE(bubble.isTimerRunning());
        EXPECT_EQ(2500, bubble.getTimerInterval());
        EXPECT_GE(bubble.getScreenY(), 220);  // below the step only
        // Called directly, so the test need not wait out the 2500 milliseconds.
        bubble.timerCallback();
        EXPECT_FALSE(bubble.isVisible());
    }
    object_free(lesson);
}

TEST(LessonStatusTest, EachStatusHasItsLabelAndThemeColour)
{
    DefinedThemeColour todo("lesson_todo"), started("lesson_step_circle"), done("calendar_success");
    todo.set(juce::Colour(0xff101010u));
    started.set(juce::Colour(0xff202020u));
    done.set(juce::Colour(0xff303030u));
    struct Case {
        t_atom_long status;
        const char *label;
        double grey;  // of the colour written; negative: not set here
    };
    // The values 6 and -1 lie outside the known statuses: they get an empty label and the same
    // colour as status 0.
    for (const Case c : {Case{0, "Not Started", 0x10 / 255.0}, Case{1, "Started", 0x20 / 255.0},
                         Case{2, "Completed", 0x30 / 255.0}, Case{3, "In Progress", -1},
                         Case{4, "Not Downloaded", -1}, Case{5, "Downloading", -1}, Case{6, "", 0x10 / 255.0},
                         Case{-1, "", 0x10 / 255.0}}) {
        SCOPED_TRACE(c.status);
        EXPECT_STREQ(c.label, lesson_status_getlabel(c.status));
        if (c.grey < 0) continue;
        // Starts outside the range 0 to 1, so a red or alpha left unwritten fails the checks
        // below.
        t_jrgba colour = {9, 9, 9, 9};
        lesson_status_geticon(c.status, &colour);
        // One step of an 8-bit channel is about 0.0039, so this tolerance still tells neighbouring
        // greys apart.
        EXPECT_NEAR(c.grey, colour.red, 1e-3);
        EXPECT_NEAR(1.0, colour.alpha, 1e-9);
    }
    lesson_status_geticon(1, nullptr);  // no place to write: nothing happens
}

}  // namespace lessonlist_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's row model over lines of the console model: the text filter (plain, ignoring
   case, or a pattern between slashes), the kind filter, the patcher filters, the ages, the
   text lines a row takes, and the caches that keep a line measured once per font. Lines are
   added to the console model directly, with the fields the tests need. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/console/ZolWindowEventViewerModel.h"
#include "ui/console/consolemodel_internal.h"
#include "zol_clock.h"
#include "zol_object.h"
#include "zol_sysmem.h"

namespace {
namespace eventviewermodel_test {

// The class is made and registered on the first call and kept in a static, so every later call
// returns the same pointer. It adds no fields to a bare t_object and has neither constructor nor
// free routine.
t_class *poster_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_eventviewermodel_poster", nullptr, nullptr,
                                  sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Lets unique_ptr give an object back through object_free rather than delete. A null pointer never
// reaches it, since unique_ptr skips its deleter then.
struct ObjectFree {
    void operator()(t_object *x) const { object_free(x); }
};
using Owned = std::unique_ptr<t_object, ObjectFree>;

Owned poster()
{
    return Owned(static_cast<t_object *>(object_alloc(poster_class())));
}

juce::Font dejavu(float height = 12.0f)
{
    return juce::Font("DejaVu Sans", "Regular", height);
}

class RowModel : public testing::Test {
protected:
    void SetUp() override
    {
        // The toolkit comes up before the model, which is handed a JUCE font below. The console
        // model is freed before the singleton is asked for, so lines of an earlier test can't show
        // up as rows.
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        console_model_free();
        console = zolwindow_singleton();
        ASSERT_NE(nullptr, console);
        model = std::make_unique<ZolWindowEventViewerModel>(console, nullptr);
        model->setFont(dejavu());
        model->setWidth(500);
    }
    void TearDown() override
    {
        // Taken down in reverse: the model holds a pointer to the console, so it goes before the
        // console does, and the toolkit goes last.
        model.reset();
        objects.clear();
        console_model_free();
        toolkit.reset();
    }
    t_zolwindow_line *add(const char *name, const char *text, int kind = 0,
                          t_object *object = nullptr, int badge = 0)
    {
        // The name is set between making the line and adding it, so the console never holds the
        // line half filled. A null name leaves postname null. The pointer returned lets a test
        // change the line or delete it later.
        t_zolwindow_line *line = zolwindow_newline(object, kind, 1, text, badge, nullptr);
        line->postname = name ? gensym(name) : nullptr;
        zolwindow_addline(console, line);
        return line;
    }
    // Reads the rows as they stand and doesn't rebuild them. After adding lines or setting a kind
    // or patcher filter, a test calls rebuildRows first; setting the filter text needs no such
    // call.
    std::vector<std::string> shown()
    {
        std::vector<std::string> texts;
        int count = 0;
        model->getNumRows(count);
        for (int r = 0; r < count; ++r) {
            juce::String device, name, text;
            model->getRowTexts(r, device, name, text);
            texts.push_back(text.toStdString());
        }
        return texts;
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    t_zolwindow *console = nullptr;
    std::unique_ptr<ZolWindowEventViewerModel> model;
    std::vector<Owned> objects;
};

using Texts = std::vector<std::string>;

TEST_F(RowModel, TheTextFilterMatchesTheNameOrTheTextPlainOrAsAPattern)
{
    add("print", "An Error here");
    add("errorlog", "nothing");
    add("print", "warning: low");
    add("print", "a warning");
    add("print", "path //x");
    add(nullptr, "no name, no match");
    struct Case { const char *filter; bool pattern; Texts rows; };
    // "ERR" finds one row by its text and the other by its name, errorlog, whose text is only
    // "nothing". The anchor in "/^warn/" leaves out "a warning". "//" has nothing between its
    // slashes, so it is searched as plain text and finds "path //x".
    const Case cases[] = {
        {"ERR", false, {"An Error here", "nothing"}},
        {"/^warn/", true, {"warning: low"}},
        {"//", false, {"path //x"}},
        {"/(/", false, {}},  // not a pattern that compiles: the text itself
        {"WARNING", false, {"warning: low", "a warning"}},
        {"", false, {"An Error here", "nothing", "warning: low", "a warning", "path //x",
                     "no name, no match"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        model->zolwindowmodel_setfiltertext(c.filter);
        EXPECT_EQ(c.pattern, model->hasMatcher());
        EXPECT_EQ(c.rows, shown());
    }
}

TEST_F(RowModel, TheKindFilterHidesWatchpointPrintsWhichArePosts)
{
    add("print", "posted");
    add("print", "failed", 1);
    // Kind 0 with badge 3: the badge doesn't lift the line out of the posts, so filtering by kind
    // 1 hides it, and -1 brings all three back.
    add("print", "watched", 0, nullptr, 3);
    model->setKindFilter(1);
    model->rebuildRows();
    EXPECT_EQ(Texts{"failed"}, shown());
    model->setKindFilter(-1);
    model->rebuildRows();
    EXPECT_EQ(3u, shown().size());
}

TEST_F(RowModel, ASinglePatcherHidesOtherPatchersAndLinesWithoutObject)
{
    Owned here = poster(), there = poster(), a = poster(), b = poster(), gone = poster();
    // An object belongs to the patcher stored under "#P". Plain poster objects serve as patchers
    // here, since only the pointer is compared.
    object_obex_store(a.get(), gensym("#P"), here.get());
    object_obex_store(b.get(), gensym("#P"), there.get());
    object_obex_store(gone.get(), gensym("#P"), here.get());
    add("a", "from here", 0, a.get());
    add("b", "from there", 0, b.get());
    add(nullptr, "from nobody");
    add("gone", "from a freed object", 0, gone.get());
    // Freed after its line was added: the line still counts among the four unfiltered rows, but it
    // no longer leads to a patcher, so the filter on "here" hides it.
    gone.reset();
    model->rebuildRows();
    EXPECT_EQ(4u, shown().size());
    model->setSinglePatcher(here.get());
    model->rebuildRows();
    EXPECT_EQ(Texts{"from here"}, shown());
    // An added patcher widens the single one instead of replacing it, so lines from either are
    // shown.
    model->addPatcherFilter(there.get());
    model->rebuildRows();
    EXPECT_EQ((Texts{"from here", "from there"}), shown());
    model->zolwindowmodel_clearfilters();  // the single patcher stays
    model->rebuildRows();
    EXPECT_EQ(Texts{"from here"}, shown());
    model->setSinglePatcher(nullptr);
    model->rebuildRows();
    EXPECT_EQ(4u, shown().size());
    // The links are cut while both patchers are still alive, before the owners free the objects at
    // the end of the scope.
    object_obex_store(a.get(), gensym("#P"), nullptr);
    object_obex_store(b.get(), gensym("#P"), nullptr);
}

TEST_F(RowModel, AgesGoByMinutes)
{
    struct Case { double seconds; const char *text; };
    // Whole minutes are rounded down: 150 s is 2.5 minutes and reads "2 mins". Exactly 300 s still
    // has a number of its own, 301 s is past the last step, and a time 5 s in the future reads as
    // the youngest age.
    const Case cases[] = {{29, "< 30 s"}, {45, "< 1 min"}, {90, "1 min"},     {150, "2 mins"},
                          {300, "5 mins"}, {301, ">5 mins"}, {-5, "< 30 s"}};
    // Scheduler time is in milliseconds, hence the factor 1000 below. The row checked at the end
    // is made 29000 ms old, which leaves a second for the clock to move on before the age would
    // change.
    const double now = scheduler_currenttime();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(juce::String(c.text), eventviewer_agetext(now, now - c.seconds * 1000.0));
    }
    // A row's age reads the scheduler's time.
    add("print", "old")->time = now - 29000.0;
    model->rebuildRows();
    juce::String text;
    model->getTimeText(text, 0);
    EXPECT_EQ(juce::String("< 30 s"), text);
    // Row 5 doesn't exist; the string still holds the previous age, so this shows that it gets
    // emptied.
    model->getTimeText(text, 5);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(RowModel, TextLinesFollowLineFeedsAndTheWidth)
{
    add("print", "one\ntwo\nthree");
    add("print", "short");
    std::string long_text;
    for (int i = 0; i < 40; ++i) long_text += "word ";
    add("print", long_text.c_str());
    model->rebuildRows();
    EXPECT_EQ(3, model->getRowLines(0));
    EXPECT_EQ(1, model->getRowLines(1));
    // The exact count depends on the font's metrics, so the 200 characters are only required to
    // wrap, and to wrap further at width 200. No rebuild is needed after the width changes.
    const int wide = model->getRowLines(2);
    EXPECT_GT(wide, 1);
    model->setWidth(200);
    EXPECT_GT(model->getRowLines(2), wide);
    EXPECT_EQ(1, model->getRowLines(1));
    // Below the first row, the first index past the three rows, and one far beyond.
    for (int row : {-1, 3, 1 << 30}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(0, model->getRowLines(row));
        juce::String device, name, text;
        model->getRowTexts(row, device, name, text);
        EXPECT_TRUE(text.isEmpty() && name.isEmpty() && device.isEmpty());
        int badge = -1;
        EXPECT_EQ(0, model->getRowBadge(row, badge));
    }
}

TEST_F(RowModel, ALineIsMeasuredOncePerFont)
{
    for (int i = 0; i < 10; ++i) add("print", ("line " + std::to_string(i)).c_str());
    model->rebuildRows();
    const int64_t measured = model->getMeasureCount();
    model->setWidth(500);  // the same width: nothing at all
    model->setWidth(300);  // another: only the line-count rule
    model->zolwindowmodel_setfiltertext("line 1");
    model->zolwindowmodel_setfiltertext("");
    EXPECT_EQ(measured, model->getMeasureCount());
    // All ten lines share the name "print", so one width serves them all.
    EXPECT_EQ(1u, model->getNameWidthCount());
    model->setFont(dejavu(20.0f));
    EXPECT_EQ(measured + 10, model->getMeasureCount());
    EXPECT_EQ(1u, model->getNameWidthCount());  // measured again in the new font
}

TEST_F(RowModel, LayoutsOfDeletedAndClearedLinesGo)
{
    t_zolwindow_line *first = add("print", "first");
    add("print", "second");
    model->rebuildRows();
    EXPECT_EQ(2u, model->getLayoutCount());
    // Deleting from the console doesn't go through the row model, so dropGoneLayouts is called
    // before the rows are rebuilt. One layout of two is left, then none after the clear.
    t_zolwindow_line *set[] = {first};
    zolwindow_deletelines(console, set, 1);
    model->dropGoneLayouts();
    model->rebuildRows();
    EXPECT_EQ(1u, model->getLayoutCount());
    zolwindow_clearnow(console);
    model->dropGoneLayouts();
    model->rebuildRows();
    EXPECT_EQ(0u, model->getLayoutCount());
    EXPECT_TRUE(shown().empty());
}

TEST_F(RowModel, BadInputMeasuresNothingWrong)
{
    t_zolwindow_line *line = add(nullptr, "x");
    sysmem_freeptr(line->text);
    line->text = nullptr;  // a record without text
    model->rebuildRows();
    EXPECT_EQ(1, model->getRowLines(0));
    struct Case { float height; float expected; };
    // Heights end up between 0.1 and 10000: 0 is raised, 1.0e9 is lowered and 12 passes unchanged.
    // The row must take at least one text line at each of them.
    const Case cases[] = {{0.0f, 0.1f}, {1.0e9f, 10000.0f}, {12.0f, 12.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        model->setFont(juce::Font("", "Regular", 12.0f).withHeight(c.height));
        juce::Font font;
        model->getFont(font);
        EXPECT_FLOAT_EQ(c.expected, font.getHeight());
        EXPECT_GE(model->getRowLines(0), 1);
    }
    // No console: no rows, and nothing asked of it.
    ZolWindowEventViewerModel alone(nullptr, nullptr);
    alone.rebuildRows();
    alone.appendNewLines();
    // Starts at -1 so that a 0 afterwards proves the call wrote it.
    int count = -1;
    EXPECT_EQ(0, alone.getNumRows(count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(0, alone.getLastRowCount());
}

TEST_F(RowModel, EachKindHasItsOwnColoursAndRowsPastTheEndArePosts)
{
    add("print", "posted");
    add("print", "also posted");
    // Rows 0 and 1 are posts; rows 2, 3 and 4 get kinds 1, 2 and 3.
    for (int kind : {1, 2, 3}) add("print", "not a post", kind);
    model->rebuildRows();
    auto background = [this](int row) {
        juce::Colour c;
        model->getRowBackground(row, c);
        return c;
    };
    auto text = [this](int row) {
        juce::Colour c;
        model->getTextColour(row, c);
        return c;
    };
    EXPECT_NE(background(0), background(1));  // stripes by parity
    // Rows of equal parity are compared, so a difference comes from the kind and not from the
    // stripe.
    EXPECT_NE(background(0), background(2));  // an error, even
    EXPECT_NE(background(1), background(3));  // a warning, odd
    EXPECT_NE(text(0), text(2));
    EXPECT_NE(text(3), text(4));  // a bug reads otherwise than a warning
    // Only rows 0 to 4 exist. Row 6 takes the even post stripe and row 7 the odd one.
    EXPECT_EQ(background(0), background(6));
    EXPECT_EQ(background(1), background(7));
}

TEST_F(RowModel, NewLinesAreAppendedThroughTheFilters)
{
    add("print", "keep 1");
    // Setting the filter already takes in "keep 1"; the two lines added afterwards wait for
    // appendNewLines, which tests each against the filter and leaves out "drop".
    model->zolwindowmodel_setfiltertext("keep");
    add("print", "drop");
    add("print", "keep 2");
    model->appendNewLines();
    EXPECT_EQ((Texts{"keep 1", "keep 2"}), shown());
    model->appendNewLines();  // nothing new: nothing twice
    EXPECT_EQ(2u, shown().size());
}

}  // namespace eventviewermodel_test
}  // namespace

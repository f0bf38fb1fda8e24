// SPDX-License-Identifier: GPL-3.0-or-later
/* The project tree's rows over a stand-in project: what a row paints for its flags, what
   clicks, menus, deletions and drops tell the project, the drag a row describes, and the
   helpers the view box shares (names to atoms, the row height, the name order). */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "patcher/document/drag/jdrag.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/held_theme_colour.h"
#include "ui/widgets/lists/project_double.h"
#include "ui/widgets/lists/projecttree.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_fontinfo.h"
#include "zol_sysmem.h"

namespace {
namespace projecttree_test {

using project_double::Project;
using project_double::ViewBox;

// The fixture puts a view over two hand-filled doubles, a project and a view box, with one
// category header holding two file rows. Tests call the rows' methods directly, as the tree would,
// and then compare what the project double wrote to the log with the exact list of messages
// expected. SetUp leaves the log empty, so a test that selects or clicks something beforehand
// clears it before the step it checks. The rows are reached through raw pointers that stay valid
// as long as the view does.
class ProjectTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The double keeps pointers to the fixture's own log, items and menu vectors, so a test
        // changes what the project answers by assigning to those members, with no further call.
        project = static_cast<Project *>(object_alloc(project_double::project_class()));
        project->log = &log;
        project->text = "song.zolpat";
        project->kind = gensym("patcher");
        // Bit 4 is the upright bit. A name without it is drawn in another face, so every image
        // test that sets other flags keeps it unless that is the thing tested.
        project->flags = 4;
        project->viewmode = 0;
        project->items = &items;
        project->menu = &menu;
        project->failItems = false;
        // One switch for the double's consent: tests turn it off to have tooltips, drags and drops
        // refused.
        project->yes = true;
        project->flagged = nullptr;
        box = static_cast<ViewBox *>(object_alloc(project_double::box_class()));
        box->dragrole = gensym("");
        box->name = gensym("");
        // The first argument is the object that is sent "popupmenu" for a right click on the tree.
        // There is none here; the test of the add menu builds its own view with the project in
        // that place.
        view = std::make_unique<ProjectViewComponent>(nullptr, &box->ob, &project->ob);
        view->setBounds(0, 0, 300, 200);
        // The hook only counts. No row is replaced after a drop, so header, first and second can
        // still be used afterwards.
        view->setRebuild([this] { ++rebuilds; });
        // Takes the place of a menu on the screen, which would wait for a person. The names are
        // appended to offered and never cleared here, so a test that opens a second menu and
        // compares again has to clear offered itself.
        view->setMenuChooser([this](int32_t count, t_symbol **names, t_object *, int32_t, int32_t) {
            for (int32_t i = 0; i < count; ++i) offered.push_back(names[i]->s_name);
            return chosen;
        });
        // addSubItem takes ownership: the root owns the header and the header owns both files. The
        // order also fixes the stripes, with the header as row 0, first as row 1 and second as row
        // 2.
        header = new ProjectCategoryHeaderItem(*view, &project->ob, gensym("patchers"), false);
        view->getRoot().addSubItem(header);
        first = new ProjectItem(*view, &project->ob, gensym("patchers"), gensym("a.zolpat"));
        second = new ProjectItem(*view, &project->ob, gensym("patchers"), gensym("b.zolpat"));
        header->addSubItem(first);
        header->addSubItem(second);
    }
    // The view goes first, and its rows with it, because they hold pointers to the box and the
    // project. Freeing either object earlier would leave the view with a dangling pointer while it
    // is destroyed.
    void TearDown() override
    {
        view.reset();
        object_free(box);
        object_free(project);
    }
    // The rows get this event by a direct call, so its y of 10 does not choose a row. Only x and
    // the button differ between tests.
    juce::MouseEvent click(float x, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return gui_events::still_event(&view->getTree(), {x, 10.0f}, mods, 1.0f, juce::Time::getCurrentTime(), 1);
    }
    // The item painted alone on a transparent image.
    juce::Image painted(juce::TreeViewItem &item, int w = 240, int h = 24)
    {
        // The last argument clears the image, so a pixel still at alpha 0 after painting is one
        // the row left alone.
        juce::Image image(juce::Image::ARGB, w, h, true);
        juce::Graphics g(image);
        item.paintItem(g, w, h);
        return image;
    }

    // Declared first so that it is destroyed last: the toolkit has to outlive every component and
    // tree item below.
    juce::ScopedJuceInitialiser_GUI toolkit;
    Project *project = nullptr;
    ViewBox *box = nullptr;
    std::vector<std::string> log, items{"a.zolpat", "b.zolpat"}, menu, offered;
    // The index the chooser returns; -1 stands for a menu closed without a choice.
    int32_t chosen = -1;
    int rebuilds = 0;
    std::unique_ptr<ProjectViewComponent> view;
    ProjectCategoryHeaderItem *header = nullptr;
    ProjectItem *first = nullptr;
    ProjectItem *second = nullptr;
};

// Checks first that a row with a text does fill its background. Without that, the transparent
// images expected below could also come from a row that never paints.
TEST_F(ProjectTreeTest, ARowWithoutNameTextPaintsNothingAtAll)
{
    // Both stripes get the same colour, so the check does not depend on which of the two the row
    // takes.
    DefinedThemeColour stripe("inspector_background"), odd("refbar_stripe2");  // the first file is row 1
    stripe.set(juce::Colour(0xff303030u));
    odd.set(juce::Colour(0xff303030u));
    EXPECT_EQ(juce::Colour(0xff303030u), painted(*first).getPixelAt(2, 2));  // with a text
    // The cast gives both entries one type; a braced list of nullptr and a string literal has no
    // common type to deduce.
    for (const char *none : {static_cast<const char *>(nullptr), ""}) {
        project->text = none;
        const juce::Image image = painted(*first);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ(0, image.getPixelAt(x, y).getAlpha()) << x << "," << y;
    }
}

TEST_F(ProjectTreeTest, TheRowsReadTheProjectOnTheMainThreadOnly)
{
    first->getTooltip();  // here: no fault
    // The variant for all threads is needed because the plain macro catches failures of the
    // calling thread only. The join is inside the statement, so the failure has been recorded by
    // the time the macro looks for it.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            std::thread elsewhere([this] { first->getTooltip(); });
            elsewhere.join();
        },
        "JUCE Assertion failure");
}

// Each case paints one row and measures two things: the first column with text and the text's full
// colour. Bit 16 gives the warning colour and wins over bit 8, which gives the error colour. Bit 2
// draws the name undimmed and 10 pixels further left, at 48 instead of 58. View mode 1 also starts
// at 48 but keeps the dimming.
TEST_F(ProjectTreeTest, TheFlagsPlaceAndColourTheText)
{
    DefinedThemeColour background("refbar_stripe2"), post("zolwindow_posttext"),
        warning("zolwindow_warningtext"), error("zolwindow_errortext");
    background.set(juce::Colours::black);
    post.set(juce::Colour(0xff0000ffu));
    warning.set(juce::Colour(0xffffff00u));
    error.set(juce::Colour(0xffff0000u));
    // Wide letters put ink close to the left edge of the text, within the 3 columns allowed below,
    // and have strokes that reach the full colour.
    project->text = "WWWWWWWWWWWW";
    struct Case {
        t_atom_long flags, viewmode;
        int textX;           // first column with text
        juce::Colour colour;  // the text's, on black
    };
    // Black moved 0.7 of the way to yellow gives red and green of about 178 and blue 0. Undimmed
    // text would be at 255, far outside the tolerance of 12.
    const juce::Colour dimYellow = juce::Colours::black.interpolatedWith(juce::Colour(0xffffff00u), 0.7f);
    for (const Case c : {Case{4 | 16, 0, 58, dimYellow}, Case{4 | 8 | 16, 0, 58, dimYellow},
                         Case{4 | 8, 0, 58, juce::Colours::black.interpolatedWith(juce::Colour(0xffff0000u), 0.7f)},
                         Case{4 | 16, 1, 48, dimYellow}, Case{4 | 2, 0, 48, juce::Colour(0xff0000ffu)}}) {
        // Flags and view mode in one number: flags 20 in view mode 1 read as 201.
        SCOPED_TRACE(c.flags * 10 + c.viewmode);
        project->flags = c.flags;
        project->viewmode = c.viewmode;
        const juce::Image image = painted(*first);
        int left = -1, brightest = 0;
        juce::Colour strongest;
        // Starts two columns before the leftmost text expected, 48. A name drawn too early is
        // therefore still found and fails the lower bound, while anything painted left of column
        // 46 is not taken for text. The 0.2 skips faint edge pixels.
        for (int x = 46; x < image.getWidth() && left < 0; ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt(x, y).getBrightness() > 0.2f) left = x;
        // Edge pixels of a glyph are blends with the black ground, so only the brightest pixel
        // shows the text's own colour.
        for (int x = c.textX; x < c.textX + 60; ++x)
            for (int y = 0; y < image.getHeight(); ++y) {
                const juce::Colour p = image.getPixelAt(x, y);
                const int sum = p.getRed() + p.getGreen() + p.getBlue();
                if (sum > brightest) brightest = sum, strongest = p;
            }
        EXPECT_GE(left, c.textX);
        EXPECT_LE(left, c.textX + 3);
        EXPECT_NEAR(c.colour.getRed(), strongest.getRed(), 12);
        EXPECT_NEAR(c.colour.getGreen(), strongest.getGreen(), 12);
        EXPECT_NEAR(c.colour.getBlue(), strongest.getBlue(), 12);
    }
    // Without the upright bit, and with the bold bit, the same name is drawn in another face.
    project->flags = 4 | 16;
    // The last case above left the view mode at 0, so the name starts at column 58 here. A new
    // last case with another view mode would move it.
    const juce::Image upright = painted(*first);
    // Bit 16 stays set in both, so the colour and the place are the same as in the reference
    // image, and a differing pixel has to come from the shapes of the letters.
    for (const t_atom_long other : {t_atom_long{16}, t_atom_long{4 | 16 | 1}}) {
        SCOPED_TRACE(other);
        project->flags = other;
        const juce::Image drawn = painted(*first);
        bool differs = false;
        for (int x = 58; x < 200 && !differs; ++x)
            for (int y = 0; y < 24 && !differs; ++y) differs = upright.getPixelAt(x, y) != drawn.getPixelAt(x, y);
        EXPECT_TRUE(differs);
    }
}

// Row 1 is inside the border and row 3 is not, which bounds its thickness at the top: at least two
// pixels and at most three.
TEST_F(ProjectTreeTest, TheFrameFlagDrawsADarkRedBorder)
{
    project->flags = 4 | 32;
    const juce::Image image = painted(*first);
    EXPECT_EQ(juce::Colour(0xff8b0000u), image.getPixelAt(0, 12));
    EXPECT_EQ(juce::Colour(0xff8b0000u), image.getPixelAt(120, 1));
    EXPECT_NE(juce::Colour(0xff8b0000u), image.getPixelAt(120, 3));
}

// The limit is between x 24, which still toggles, and x 25, which does not. The project is told of
// the click on either side of it.
TEST_F(ProjectTreeTest, HeaderClicksToggleLeftOfTheButtonEdge)
{
    struct Case {
        float x;
        bool toggled;
    };
    for (const Case c : {Case{20, true}, Case{24, true}, Case{25, false}, Case{30, false}}) {
        SCOPED_TRACE(c.x);
        log.clear();
        // A case that toggled has closed the header, so each one starts from open again.
        header->setOpen(true);
        header->itemClicked(click(c.x));
        EXPECT_EQ(!c.toggled, header->isOpen());
        EXPECT_EQ((std::vector<std::string>{"headeritemclicked patchers -"}), log);
    }
    // The whole-project header tells nothing.
    log.clear();
    // A null category together with true makes the header of the whole project, which stands for
    // no category and so has nothing to report when clicked.
    ProjectCategoryHeaderItem whole(*view, &project->ob, nullptr, true);
    whole.itemClicked(click(30));
    EXPECT_TRUE(log.empty());
}

// The row first asks the project for its entries. With none, the chooser is not called; with some,
// the chosen index goes back along with the same category and name, so that the project can tell
// which row the answer belongs to.
TEST_F(ProjectTreeTest, ARightClickOpensTheProjectsMenuOnlyWhenItHasEntries)
{
    first->itemClicked(click(60, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ((std::vector<std::string>{"getcontextualmenu patchers a.zolpat"}), log);
    log.clear();
    menu = {"Open", "Reveal", "Remove"};
    chosen = 2;
    first->itemClicked(click(60, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(menu, offered);
    EXPECT_EQ((std::vector<std::string>{"getcontextualmenu patchers a.zolpat",
                                        "contextualmenuresult patchers a.zolpat 2"}),
              log);
    log.clear();
    chosen = -1;
    first->itemClicked(click(60, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(1u, log.size());  // dismissed: no result
    // A header asks its own menu; the whole-project header has none.
    log.clear();
    offered.clear();
    chosen = 0;
    header->itemClicked(click(60, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(menu, offered);
    EXPECT_EQ((std::vector<std::string>{"getheadercontextualmenu patchers", "headercontextualmenuresult patchers 0"}),
              log);
    log.clear();
    ProjectCategoryHeaderItem whole(*view, &project->ob, nullptr, true);
    whole.itemClicked(click(60, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE(log.empty());
}

TEST_F(ProjectTreeTest, ARightClickOnTheTreeAsksTheViewForTheAddMenuWhenItExists)
{
    ProjectViewComponent shown(&project->ob, nullptr, &project->ob);
    shown.setBounds(0, 0, 200, 100);
    const auto right = [&shown] {
        return gui_events::still_event(&shown.getTree(), {40.0f, 80.0f}, juce::ModifierKeys::rightButtonModifier,
                                       1.0f, juce::Time::getCurrentTime(), 1);
    };
    shown.getTree().mouseDown(right());
    EXPECT_TRUE(log.empty());
    // Until a menu of this name exists, the first click above stays silent. This local hides the
    // fixture's vector of the same name for the rest of the test.
    t_jmenu *menu = jmenu_new(gensym("addprojectitem"), gensym("Add"), 0, nullptr);
    ASSERT_NE(nullptr, menu);
    // Kept in a variable because the expected message holds the screen position of this very
    // event.
    const juce::MouseEvent e = right();
    shown.getTree().mouseDown(e);
    jmenu_free(menu);
    EXPECT_EQ((std::vector<std::string>{"popupmenu menu " + std::to_string(e.getScreenX()) + " " +
                                        std::to_string(e.getScreenY())}),
              log);
}

TEST_F(ProjectTreeTest, ALeftClickOnAnItemTellsTheProject)
{
    first->itemClicked(click(60));
    second->itemDoubleClicked(click(60));
    EXPECT_EQ((std::vector<std::string>{"categoryitemclicked patchers a.zolpat",
                                        "categoryitemdoubleclicked patchers b.zolpat"}),
              log);
    EXPECT_EQ("/songs/a.zolpat", first->getTooltip());
    // When the project refuses the path, the tooltip is empty rather than the bare file name.
    project->yes = false;
    EXPECT_EQ("", first->getTooltip());
}

// A category header passes the question on for its first item, a.zolpat, with the number of files.
// The whole-project header takes files without asking and takes no internal drag, so each round
// logs two lines only, both from the category header.
TEST_F(ProjectTreeTest, TheHeaderAsksWhetherItTakesADrop)
{
    juce::DragAndDropTarget::SourceDetails live(juce::var(jdrag_pointerstring(jdrag_get())), nullptr, {});
    // A string that does not name the current drag object. It has to be turned down before the
    // project is asked, which is why it adds nothing to the log.
    juce::DragAndDropTarget::SourceDetails stale(juce::var("0x1"), nullptr, {});
    ProjectCategoryHeaderItem whole(*view, &project->ob, nullptr, true);
    struct Case {
        bool yes;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        project->yes = c.yes;
        log.clear();
        EXPECT_EQ(c.yes, header->isInterestedInFileDrag({"/tmp/x.wav", "/tmp/y.wav"}));
        EXPECT_EQ(c.yes, header->isInterestedInDragSource(live));
        EXPECT_FALSE(header->isInterestedInDragSource(stale));
        EXPECT_TRUE(whole.isInterestedInFileDrag({"/tmp/x.wav"}));
        EXPECT_FALSE(whole.isInterestedInDragSource(live));
        EXPECT_EQ((std::vector<std::string>{"candropfiles patchers a.zolpat 2", "item_acceptsdrag patchers a.zolpat"}),
                  log);
    }
}

TEST_F(ProjectTreeTest, AnItemWithChildrenDrawsItsTriangleOnlyInTheNestedView)
{
    DefinedThemeColour odd("refbar_stripe2");
    odd.set(juce::Colours::black);
    const auto drawn = [this] {
        juce::Image image(juce::Image::ARGB, 24, 24, true);
        juce::Graphics g(image);
        // Red is passed as the background to show that it is ignored: the corner pixel read below
        // has to be the row's own stripe.
        first->paintOpenCloseButton(g, {0.0f, 0.0f, 24.0f, 24.0f}, juce::Colours::red, false);
        return image;
    };
    EXPECT_EQ(0, drawn().getPixelAt(12, 12).getAlpha());  // no children: nothing
    // The triangle depends on having children, so the row gets one, which it then owns. Opened,
    // the triangle has its flat edge on top: the pixel at y 10 is on the outline and the one at y
    // 12 is inside it.
    first->addSubItem(new ProjectItem(*view, &project->ob, gensym("patchers"), gensym("dep.zolpat")));
    first->setOpen(true);
    juce::Image open = drawn();
    EXPECT_EQ(juce::Colours::black, open.getPixelAt(3, 3));       // the row's fill, not the given one
    EXPECT_GT(open.getPixelAt(13, 10).getBrightness(), 0.5f);     // the outline's top edge
    EXPECT_LT(open.getPixelAt(13, 12).getBrightness(), 0.1f);     // hollow
    project->viewmode = 1;
    EXPECT_EQ(0, drawn().getPixelAt(13, 10).getAlpha());
}

// The insert index decides which item the project hears of. Index 1 in the header is its second
// file, b.zolpat. Index 5 is past the end, so the category is sent without an item. A drop on a
// file row names that row, and a drop on the whole-project header names neither category nor item.
TEST_F(ProjectTreeTest, DroppedFilesGoToTheItemAtTheInsertPlace)
{
    struct Case {
        bool whole;
        int insertIndex;  // -1: on the second file
        bool yes;
        std::string heard;
    };
    for (const Case &c : {Case{true, 0, true, "dropfiles - - 2 /tmp/x.wav /tmp/y.txt"},
                          Case{false, -1, true, "dropfiles patchers b.zolpat 2 /tmp/x.wav /tmp/y.txt"},
                          Case{false, 1, true, "dropfiles patchers b.zolpat 2 /tmp/x.wav /tmp/y.txt"},
                          Case{false, 5, false, "dropfiles patchers - 2 /tmp/x.wav /tmp/y.txt"}}) {
        SCOPED_TRACE(c.heard);
        log.clear();
        rebuilds = 0;
        project->yes = c.yes;
        ProjectCategoryHeaderItem whole(*view, &project->ob, nullptr, true);
        // The casts give the three branches one type. The drop then goes through the base class,
        // as it does when the tree delivers it.
        juce::TreeViewItem &target = c.whole ? static_cast<juce::TreeViewItem &>(whole)
                                     : c.insertIndex < 0 ? static_cast<juce::TreeViewItem &>(*second)
                                                         : *header;
        EXPECT_TRUE(!c.whole || target.isInterestedInFileDrag({"/tmp/x.wav"}));
        target.filesDropped({"/tmp/x.wav", "/tmp/y.txt"}, std::max(c.insertIndex, 0));
        EXPECT_EQ((std::vector<std::string>{c.heard}), log);
        // The view is rebuilt only when the project accepted the files.
        EXPECT_EQ(c.yes ? 1 : 0, rebuilds);
    }
}

// The lookup goes through the list the project gives and not through the header's rows: when the
// project fails to give it, index 0 finds nothing although both rows exist. An index of -1 or one
// equal to the count gives null.
TEST_F(ProjectTreeTest, TheHeaderFindsItsItemsByIndex)
{
    struct Case {
        int index;
        bool fail;
        const char *want;  // null: none
    };
    for (const Case c : {Case{0, false, "a.zolpat"}, Case{1, false, "b.zolpat"}, Case{2, false, nullptr},
                         Case{-1, false, nullptr}, Case{0, true, nullptr}}) {
        SCOPED_TRACE(c.index);
        project->failItems = c.fail;
        // Equal names share one symbol, so comparing pointers compares names.
        EXPECT_EQ(c.want ? gensym(c.want) : nullptr, header->getItemAt(c.index));
    }
}

TEST_F(ProjectTreeTest, DeletingAnItemDeselectsTheOthersFirst)
{
    second->setSelected(true, true);
    log.clear();
    // The double only logs the request and removes nothing, so both rows can still be read below.
    // The log shows that the selection is emptied before the project hears of the deletion.
    first->deleteItem();
    EXPECT_FALSE(second->isSelected());
    EXPECT_FALSE(first->isSelected());
    EXPECT_EQ((std::vector<std::string>{"categoryitemselected - -", "categoryitemselected - -",
                                        "deleteitem patchers a.zolpat"}),
              log);
}

// The description is the address of the one shared drag object, written as text. What is dragged
// is stored in the view box, whose role and name are filled in when the description is asked for.
TEST_F(ProjectTreeTest, ADragCarriesTheViewBoxWhenTheProjectDescribesTheRow)
{
    const juce::String description = first->getDragSourceDescription().toString();
    EXPECT_EQ(juce::String(jdrag_pointerstring(jdrag_get())), description);
    EXPECT_EQ(jdrag_get(), jdrag_frompointerstring(description.toRawUTF8()));
    EXPECT_EQ(gensym("projectitem"), box->dragrole);
    EXPECT_EQ(gensym("a.zolpat"), box->name);
    // The header describes its first item.
    box->name = gensym("");
    EXPECT_EQ(description, header->getDragSourceDescription().toString());
    EXPECT_EQ(gensym("a.zolpat"), box->name);
    project->yes = false;
    // An empty description is how a tree item tells JUCE that it cannot be dragged.
    EXPECT_TRUE(first->getDragSourceDescription().toString().isEmpty());
}

// The order in the log matters: the selection is handed to the project while it still exists, then
// cleared, then the drop is made, and only then is the selection restored. A drag that is no
// longer current does none of this, on an item or on a header.
TEST_F(ProjectTreeTest, ADropOnAnItemCachesAndRestoresTheSelection)
{
    second->setSelected(true, true);
    log.clear();
    juce::DragAndDropTarget::SourceDetails source(juce::var(jdrag_pointerstring(jdrag_get())), nullptr, {});
    first->itemDropped(source, 0);
    EXPECT_EQ((std::vector<std::string>{"regenerate_cacheselection patchers b.zolpat",
                                        "categoryitemselected - -", "item_dragdrop patchers a.zolpat",
                                        "regenerate_restoreselection"}),
              log);
    EXPECT_EQ(1, rebuilds);
    log.clear();
    juce::DragAndDropTarget::SourceDetails stale(juce::var("0x1"), nullptr, {});
    first->itemDropped(stale, 0);
    header->itemDropped(stale, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(ProjectTreeTest, TheTreeShowsHeadersAndAWarningRow)
{
    DefinedThemeColour headerFill("inspector_header_background"), odd("refbar_stripe2"),
        even("inspector_background"), post("zolwindow_posttext"), warning("zolwindow_warningtext");
    headerFill.set(juce::Colour(0xff2a2a2au));
    odd.set(juce::Colour(0xff333333u));
    even.set(juce::Colour(0xff3a3a3au));
    post.set(juce::Colour(0xffe0e0e0u));
    warning.set(juce::Colour(0xffffb000u));
    // With flagged set, the warning is expected on b.zolpat only, and a.zolpat is drawn as a plain
    // file.
    project->flagged = gensym("b.zolpat");
    project->flags = 4 | 16;
    // Scroll bars would take space from the rows and could cover sampled pixels.
    view->getTree().getViewport()->setScrollBarsShown(false, false);
    // The tree lays its rows out on the message loop.
    ASSERT_TRUE(gui_wait::waitFor([this] { return view->getTree().getItemComponent(second) != nullptr; }));
    const juce::Image picture = view->createComponentSnapshot(view->getLocalBounds(), false, 1.0f);
    // Rows: header 0..23, files 24..47 (odd) and 48..71 (even), empty below.
    EXPECT_EQ(juce::Colour(0xff2a2a2au), picture.getPixelAt(200, 12));
    EXPECT_EQ(juce::Colour(0xff333333u), picture.getPixelAt(20, 30));
    EXPECT_EQ(juce::Colour(0xff3a3a3au), picture.getPixelAt(20, 54));
    bool warned = false;
    for (int x = 58; x < 150 && !warned; ++x)
        for (int y = 50; y < 70 && !warned; ++y) {
            const juce::Colour p = picture.getPixelAt(x, y);
            // The warning colour has no blue, so even dimmed it is far below the limit of 80,
            // while its red stays near 178 or above.
            warned = p.getRed() > 150 && p.getBlue() < 80;
        }
    EXPECT_TRUE(warned);
    bool plain = false;  // the other file in the post colour, dimmed
    for (int x = 58; x < 150 && !plain; ++x)
        for (int y = 26; y < 46 && !plain; ++y) {
            const juce::Colour p = picture.getPixelAt(x, y);
            // 0.7 of 224 is about 157, so dimmed text passes 130 in both channels. The row's fill
            // of 51 does not, and neither does warning text, which has too little blue.
            plain = p.getRed() > 130 && p.getBlue() > 130;
        }
    EXPECT_TRUE(plain);
    if (const char *file = std::getenv("ZOL_PROJECTTREE_SCREENSHOT_FILE")) {
        juce::File out(file);
        // FileOutputStream writes at the end of an existing file, so an old picture has to be
        // removed first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    }
}

TEST(ProjectTreeHelpers, NamesBecomeSymbolsInComposedForm)
{
    struct Case {
        juce::StringArray names;
        std::vector<std::string> want;
    };
    const juce::String decomposed = juce::String::fromUTF8("Cafe\xcc\x81.wav");  // e + combining acute
    for (const Case &c : {Case{{}, {}}, Case{{"/a/b.txt"}, {"/a/b.txt"}},
                          Case{{decomposed, "x"}, {"Caf\xc3\xa9.wav", "x"}}}) {
        // Both results start with values the function would not give, which shows that it writes
        // them even for an empty list: a count of 0 and a null pointer. The atoms belong to the
        // caller, who frees them.
        int32_t count = -1;
        t_atom *atoms = reinterpret_cast<t_atom *>(1);
        ASSERT_EQ(ZOL_ERR_NONE, stringarray_toatoms(c.names, &count, &atoms));
        ASSERT_EQ(static_cast<int32_t>(c.want.size()), count);
        EXPECT_EQ(c.want.empty(), atoms == nullptr);
        for (int32_t i = 0; i < count; ++i) EXPECT_STREQ(c.want[i].c_str(), atom_getsym(atoms + i)->s_name);
        sysmem_freeptr(atoms);
    }
    // Missing result pointers are answered with an error instead of being written through.
    EXPECT_NE(ZOL_ERR_NONE, stringarray_toatoms({"x"}, nullptr, nullptr));
}

// The order is by code point and not by alphabet: "Z" (0x5A) comes before "a" (0x61), and e with
// an acute (0xE9) comes after "z" (0x7A). A flag of 0 turns the result round, and equal names give
// 0.
TEST(ProjectTreeHelpers, NamesCompareByCodePointAndTheFlagSetsTheDirection)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    ProjectViewComponent view(nullptr, nullptr, nullptr);
    struct Case {
        const char *a, *b;
        int8_t sort;
        int want;
    };
    for (const Case c : {Case{"a", "b", 1, -1}, Case{"a", "b", 0, 1}, Case{"b", "a", 1, 1},
                         Case{"same", "same", 1, 0}, Case{"Z", "a", 1, -1}, Case{"\xc3\xa9", "z", 1, 1}}) {
        ProjectItem a(view, nullptr, nullptr, gensym(c.a)), b(view, nullptr, nullptr, gensym(c.b));
        EXPECT_EQ(c.want, ProjectItem::compareNames(c.sort, &a, &b)) << c.a << " " << c.b;
    }
}

TEST(ProjectTreeHelpers, FileRowsAreTheSharedHeightRounded)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    ProjectViewComponent view(nullptr, nullptr, nullptr);
    ProjectItem item(view, nullptr, nullptr, gensym("x"));
    ProjectCategoryHeaderItem header(view, nullptr, gensym("c"), false);
    // The height is shared by all views in the process, so the old value is kept and put back at
    // the end for the tests that follow.
    const double was = projectview_rowheight();
    EXPECT_EQ(24.0, was);
    // 24.5 becomes 25, so halves go up; rounding to the even number would give 24. Header rows
    // stay at 24 whatever the shared height is.
    for (const auto &[height, rows] : {std::pair{24.5, 25}, std::pair{18.2, 18}, std::pair{30.0, 30}}) {
        projectview_setrowheight(height);
        EXPECT_EQ(rows, item.getItemHeight());
        EXPECT_EQ(24, header.getItemHeight());
    }
    // A value that is not a number is ignored, and the 30 set last stays in force.
    projectview_setrowheight(std::nan(""));
    EXPECT_EQ(30, item.getItemHeight());
    projectview_setrowheight(was);
}

}  // namespace projecttree_test
}  // namespace

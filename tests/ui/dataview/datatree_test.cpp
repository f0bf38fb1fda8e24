// SPDX-License-Identifier: GPL-3.0-or-later
/* The tree view of hierarchical data: its callbacks heard with the tree and item objects, a
   double-click that neither opens nor closes, the has-children answer over the sub-items, the
   item painted in the callbacks' colour, style and placement (or its name in black), and the
   item's object told when the item goes. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/test_class.h"
#include "ui/dataview/DataTreeComponent.h"
#include "zol_fontinfo.h"
#include "zol_sysmem.h"

namespace {
namespace datatree_test {

// Builds a live tree of a root, its child and a grandchild, then checks it by sending mouse events
// to its content and by reading pixels from snapshots. Behind each item stands a named object of a
// small test class, so a callback that is handed the object can say which item it was. What is
// heard goes into a log that tests mostly compare whole, so an extra line fails as surely as a
// missing one. The tree has to go before the objects, since a departing item still sends its
// object a message.
struct Item {
    t_object ob;
    // Borrowed from the fixture, as is the name below. Both are plain pointers, set by hand after
    // object_alloc, so the struct needs no constructor or destructor.
    std::vector<std::string> *heard;
    const char *name;
};

// The log of the running test. The callbacks are lambdas without captures, so they can't reach the
// fixture's member and go through this pointer; SetUp points it at the log and TearDown clears it
// after the tree is gone.
std::vector<std::string> *heard_now = nullptr;

// The cast holds because the t_object is the first member of Item, so both share one address. It
// is valid just for objects of item_class(); a null object gives "-".
std::string name_of(t_object *o)
{
    return o ? reinterpret_cast<Item *>(o)->name : "-";
}

// Notes the message and frees nothing: the object stays alive until TearDown, which is why the log
// can still be read through it while the tree is being destroyed.
void *free_cb(Item *x) noexcept
{
    x->heard->push_back(std::string("free ") + x->name);
    return nullptr;
}

t_class *item_class()
{
    // A function-local static, so the class is made once per process and shared by all tests here.
    // The size passed is that of Item, which leaves room for the fields after the object header.
    static t_class *c = test_class_new("zt_datatree_item", sizeof(Item), [](t_class *k) {
        class_addcodemethod(k, as_method(free_cb), "free_cb");
    });
    return c;
}

class DataTree : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip returns from SetUp, but GoogleTest still runs TearDown, which therefore has to
        // cope with a null tree and an empty list of objects.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        heard_now = &heard;
        treeObject = object(("tree"));
        tree = std::make_unique<DataTreeComponent>(treeObject);
        tree->setBounds(0, 0, 200, 100);
        // A light ground and light lines: only text and open/close buttons are dark.
        tree->setColour(juce::TreeView::backgroundColourId, juce::Colours::white);
        tree->setColour(juce::TreeView::linesColourId, juce::Colours::white);
        // Made with a bare new and handed over: the fixture never deletes an item. The last
        // message each object hears when the tree is reset shows that the items go with it.
        root = new DataTreeItemComponent(object("root"), gensym("root"), nullptr);
        tree->setRoot(root);
        tree->setRootItemVisible(true);
        // The log's address serves as the item's data pointer, a value that getData() can be
        // checked against; the other two items get null.
        child = new DataTreeItemComponent(object("child"), gensym("child"), &heard);
        root->addSubItem(child);
        grandchild = new DataTreeItemComponent(object("grandchild"), gensym("grandchild"), nullptr);
        child->addSubItem(grandchild);
        // Opening the root gives the child a row of its own. It lies below the visible root row,
        // so a y above 0 tells that the layout has run; until then positions and clicks would mean
        // nothing. The child stays closed.
        root->setOpen(true);
        // The tree places its items from the message loop.
        ASSERT_TRUE(gui_wait::waitFor([this] { return child->getItemPosition(false).getY() > 0; }));
    }
    void TearDown() override
    {
        // First the tree, while the objects its items report to still exist, and then the objects.
        // A test that has already reset the tree makes this line do nothing.
        tree.reset();
        for (t_object *o : objects) object_free(o);
        heard_now = nullptr;
    }
    // Makes an object and records it for TearDown to free. The name is kept as a pointer, so it
    // must outlive the object; string literals do.
    t_object *object(const char *name)
    {
        auto *x = static_cast<Item *>(object_alloc(item_class()));
        x->heard = &heard;
        x->name = name;
        objects.push_back(&x->ob);
        return &x->ob;
    }
    /* A double-click on the item's row, past its open/close button, as the tree hears it. */
    void doubleClick(juce::TreeViewItem *item)
    {
        // The events go straight to the viewport's content, whose coordinates are those of
        // getItemPosition(false), so the point needs no conversion.
        juce::Component *content = tree->getViewport()->getViewedComponent();
        const juce::Rectangle<int> row = item->getItemPosition(false);
        const juce::Point<float> at(float(row.getX() + 60), float(row.getCentreY()));
        const juce::Time now = juce::Time::getCurrentTime();
        // Press, release, then double-click is the order in which JUCE delivers the second click
        // of a pair.
        content->mouseDown(gui_events::still_event(content, at, juce::ModifierKeys::leftButtonModifier,
                                                   1.0f, now, 2));
        content->mouseUp(gui_events::still_event(content, at, {}, 1.0f, now, 2));
        content->mouseDoubleClick(gui_events::still_event(content, at, {}, 1.0f, now, 2));
    }
    // Paints the tree afresh into an image, so no screen refresh has to be awaited. Pixels match
    // item positions as long as the view isn't scrolled, which three short rows don't need.
    juce::Image shot() { return tree->createComponentSnapshot(tree->getLocalBounds()); }
    /* The x range of dark pixels in the item's row of the picture; empty when none. */
    juce::Range<int> darkColumns(const juce::Image &picture, juce::TreeViewItem *item)
    {
        const juce::Rectangle<int> row = item->getItemPosition(false);
        int first = -1, last = -1;
        // Three conditions pick out text: dark enough to leave out blurred edges, opaque enough to
        // leave out clear pixels, which also count as black, and right of the row's start, where
        // the open/close button doesn't reach.
        for (int y = row.getY(); y < row.getBottom(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt(x, y).getBrightness() < 0.3f &&
                    picture.getPixelAt(x, y).getAlpha() > 0x80 && x > row.getX()) {
                    if (first < 0 || x < first) first = x;
                    last = std::max(last, x);
                }
        // The range's end is exclusive: dark pixels from 20 to 29 give 20 to 30, a length of 10.
        return first < 0 ? juce::Range<int>() : juce::Range<int>(first, last + 1);
    }

    // Declared first so that it is destroyed last: JUCE has to be running while the other members
    // go.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::vector<std::string> heard;
    std::vector<t_object *> objects;
    t_object *treeObject = nullptr;
    std::unique_ptr<DataTreeComponent> tree;
    DataTreeItemComponent *root = nullptr, *child = nullptr, *grandchild = nullptr;
};

TEST_F(DataTree, ADoubleClickTellsOnlyItsCallbackAndNeverTogglesTheItem)
{
    ASSERT_FALSE(child->isOpen());
    doubleClick(child);
    EXPECT_FALSE(child->isOpen()) << "without the callback nothing happens";
    tree->itemDoubleClicked = [](t_object *t, t_object *item, int32_t, int32_t) {
        heard_now->push_back("double " + name_of(t) + " " + name_of(item));
    };
    // Set before the second double-click so that a toggle would leave an "open" line and break the
    // exact comparison below.
    tree->opennessChanged = [](t_object *, t_object *item, char open) {
        heard_now->push_back("open " + name_of(item) + " " + std::to_string(open));
    };
    doubleClick(child);
    EXPECT_FALSE(child->isOpen());
    EXPECT_EQ((std::vector<std::string>{"double tree child"}), heard);
    // Shows that the openness callback does work, so its silence during the double-click means
    // something. The char prints as a number because it is promoted to int.
    child->setOpen(true);
    EXPECT_EQ("open child 1", heard.back());
}

TEST_F(DataTree, TheHasChildrenAnswerDecidesOverTheSubItems)
{
    EXPECT_TRUE(child->mightContainSubItems()) << "no callback: its sub-items";
    EXPECT_FALSE(grandchild->mightContainSubItems());
    // Static because a lambda without captures can read it. It keeps its value if the test is
    // repeated in one process, so it is set before each use.
    static char answer = 0;
    tree->hasChildren = [](t_object *, t_object *, char *flag) {
        EXPECT_EQ(0, *flag) << "cleared before the call";
        *flag = answer;
    };
    // Both answers go against the facts: the child has a sub-item and is told 0, the grandchild
    // has none and is told 1. A result that mixed in the real sub-items would fail one of them.
    answer = 0;
    EXPECT_FALSE(child->mightContainSubItems());
    answer = 1;
    EXPECT_TRUE(grandchild->mightContainSubItems());
    // Without an open/close button the child's row is blank left of its text.
    auto darkLeft = [this] {
        tree->repaint();
        const juce::Image picture = shot();
        const juce::Rectangle<int> row = child->getItemPosition(false);
        // Counts the child row's pixels left of its text. The limit of 0.9 is looser than in
        // darkColumns, so even a faint trace of a button counts.
        int dark = 0;
        for (int y = row.getY(); y < row.getBottom(); ++y)
            for (int x = 0; x < row.getX(); ++x)
                dark += picture.getPixelAt(x, y).getBrightness() < 0.9f;
        return dark;
    };
    answer = 1;
    EXPECT_GT(darkLeft(), 0) << "the button";
    answer = 0;
    EXPECT_EQ(0, darkLeft());
}

TEST_F(DataTree, ItemsPaintTheirNameInBlackOrAsTheCallbacksSay)
{
    // Taken before any callback is set; it is the baseline for the text's position and for the
    // amount of ink.
    const juce::Image plain = shot();
    const juce::Range<int> left = darkColumns(plain, child);
    ASSERT_FALSE(left.isEmpty()) << "the name in black";
    EXPECT_LT(left.getStart(), child->getItemPosition(false).getX() + 10);
    // Style and placement arrive holding their defaults, so returning early leaves the other items
    // plain. Style 1 is juce::Font::bold.
    tree->itemFont = [](t_object *, t_object *item, int32_t *style, int32_t *justification) {
        EXPECT_EQ(0, *style);
        EXPECT_EQ(juce::Justification::left, *justification);
        if (name_of(item) != "child") return;
        *style = 1;
        *justification = juce::Justification::centred;
    };
    // Eight bytes hold "child" and its terminating null, six in all. The callback keeps no pointer
    // to the block it hands back.
    tree->itemText = [](t_object *, t_object *item, char **text, int32_t *) {
        if (name_of(item) != "child") return;
        *text = reinterpret_cast<char *>(sysmem_newptr(8));
        std::strcpy(*text, "child");
    };
    tree->repaint();
    const juce::Image styled = shot();
    const juce::Range<int> centred = darkColumns(styled, child);
    ASSERT_FALSE(centred.isEmpty());
    const juce::Rectangle<int> row = child->getItemPosition(false);
    // The text is centred between the row's start and the view's right edge: with a start of 24
    // and a width of 200 that is 24 + 176 / 2 = 112. The tolerance below absorbs rounding and the
    // blank margins of the letters.
    const int middle = row.getX() + (tree->getViewport()->getViewWidth() - row.getX()) / 2;
    EXPECT_NEAR(middle, (centred.getStart() + centred.getEnd()) / 2, 3);
    // Bold shows as more ink where the interface font has a bold face.
    auto ink = [this](const juce::Image &picture) {
        const juce::Rectangle<int> r = child->getItemPosition(false);
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < picture.getWidth(); ++x)
                n += picture.getPixelAt(x, y).getBrightness() < 0.5f;
        return n;
    };
    t_symbol *family = fontname_default();
    const juce::Font bold(juce::String::fromUTF8(family->s_name), 14.0f, juce::Font::bold);
    // JUCE falls back to another face when a family has no bold one. Then the two pictures may
    // hold equal ink, and just a loss of ink would be wrong.
    if (bold.getTypefacePtr()->getStyle().contains("Bold"))
        EXPECT_GT(ink(styled), ink(plain));
    else
        EXPECT_GE(ink(styled), ink(plain));
    // The colour callback's red.
    tree->itemColour = [](t_object *, t_object *, double *rgba) {
        // The colour arrives as opaque black. Changing red alone must give pure red, which the
        // search for low green and blue confirms.
        EXPECT_EQ(1.0, rgba[3]);
        rgba[0] = 1.0;
    };
    tree->repaint();
    const juce::Image red = shot();
    bool found = false;
    // Letter edges blend with the ground, so one clearly red pixel within the text's columns is
    // enough.
    for (int y = row.getY(); y < row.getBottom() && !found; ++y)
        for (int x = centred.getStart(); x < centred.getEnd() && !found; ++x) {
            const juce::Colour c = red.getPixelAt(x, y);
            found = c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60;
        }
    EXPECT_TRUE(found);
    // With the custom-paint marker the items paint nothing.
    tree->customPaint = this;
    // The text and font callbacks are still set and this row showed text a moment ago, so an empty
    // range can come from the marker alone.
    tree->repaint();
    EXPECT_TRUE(darkColumns(shot(), child).isEmpty());
}

TEST_F(DataTree, TheCallbacksHearClicksAndSelectionAndTheItemsObjectHearsItGo)
{
    tree->itemClicked = [](t_object *, t_object *item, int32_t, int32_t) {
        heard_now->push_back("click " + name_of(item));
    };
    tree->selectionChanged = [](t_object *, t_object *item, char selected) {
        heard_now->push_back("selected " + name_of(item) + " " + std::to_string(selected));
    };
    juce::Component *content = tree->getViewport()->getViewedComponent();
    const juce::Rectangle<int> row = child->getItemPosition(false);
    const juce::Point<float> at(float(row.getX() + 60), float(row.getCentreY()));
    const juce::Time now = juce::Time::getCurrentTime();
    content->mouseDown(gui_events::still_event(content, at, juce::ModifierKeys::leftButtonModifier,
                                               1.0f, now, 1));
    content->mouseUp(gui_events::still_event(content, at, {}, 1.0f, now, 1));
    // The order counts: the selection is told before the click.
    EXPECT_EQ((std::vector<std::string>{"selected child 1", "click child"}), heard);
    EXPECT_EQ(&heard, child->getData());
    // Emptied so that the log holds just what the items send while they go, parent before child.
    heard.clear();
    tree.reset();
    EXPECT_EQ((std::vector<std::string>{"free root", "free child", "free grandchild"}), heard);
}

TEST_F(DataTree, ClickCallbacksHearThePointWithinTheItem)
{
    // Static for the lambdas' sake, and cleared so that a repeated run starts empty.
    static std::vector<std::string> points;
    points.clear();
    tree->itemClicked = [](t_object *, t_object *item, int32_t x, int32_t y) {
        points.push_back("click " + name_of(item) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    tree->itemDoubleClicked = [](t_object *, t_object *item, int32_t x, int32_t y) {
        points.push_back("double " + name_of(item) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    juce::Component *content = tree->getViewport()->getViewedComponent();
    const juce::Rectangle<int> row = child->getItemPosition(false);
    // The lower point is 11 pixels down, so a shorter row would put it on the next item.
    ASSERT_GT(row.getHeight(), 12);
    struct Case { int x, y; };
    // Two different points, so neither a constant nor a position measured from the tree's corner
    // could pass: a press 37 right of and 6 below the row's corner must be heard as 37,6.
    for (const Case &c : {Case{37, 6}, Case{52, 11}}) {
        const juce::Point<float> at(float(row.getX() + c.x), float(row.getY() + c.y));
        const juce::Time now = juce::Time::getCurrentTime();
        content->mouseDown(gui_events::still_event(content, at, juce::ModifierKeys::leftButtonModifier,
                                                   1.0f, now, 2));
        content->mouseUp(gui_events::still_event(content, at, {}, 1.0f, now, 2));
        content->mouseDoubleClick(gui_events::still_event(content, at, {}, 1.0f, now, 2));
    }
    EXPECT_EQ((std::vector<std::string>{"click child 37,6", "double child 37,6", "click child 52,11",
                                        "double child 52,11"}),
              points);
}

TEST_F(DataTree, TheTextIsAtHeightFourteenAndTheSelectedItemIsFilled)
{
    tree->itemText = [](t_object *, t_object *item, char **text, int32_t *) {
        if (name_of(item) != "child") return;
        *text = reinterpret_cast<char *>(sysmem_newptr(16));
        std::strcpy(*text, "MMMMMMMM");
    };
    tree->repaint();
    ASSERT_FALSE(child->isOpen());
    const juce::Range<int> drawn = darkColumns(shot(), child);
    ASSERT_FALSE(drawn.isEmpty());
    // The same text drawn alone at a height: the width of its ink.
    t_symbol *family = fontname_default();
    // Uses the same darkness limit as darkColumns, so the widths compare. Eight wide letters add
    // up the small change that one unit of height makes in each.
    auto inkAt = [family](float height) {
        juce::Image picture(juce::Image::ARGB, 300, 20, true);
        {
            // The inner block ends the Graphics before the pixels are read, so all drawing has
            // reached the image.
            juce::Graphics g(picture);
            g.fillAll(juce::Colours::white);
            g.setColour(juce::Colours::black);
            g.setFont(juce::Font(juce::String::fromUTF8(family->s_name), height, 0));
            g.drawText("MMMMMMMM", juce::Rectangle<int>(0, 0, 300, 20), juce::Justification::left, true);
        }
        int first = -1, last = -1;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 300; ++x)
                if (picture.getPixelAt(x, y).getBrightness() < 0.3f) {
                    if (first < 0 || x < first) first = x;
                    last = std::max(last, x);
                }
        return last - first + 1;
    };
    // Guards the check after it: a tolerance of 1 proves height 14 only if 13 and 15 differ from
    // it by more.
    ASSERT_GT(std::abs(inkAt(13.0f) - inkAt(14.0f)), 2) << "heights tell apart";
    ASSERT_GT(std::abs(inkAt(15.0f) - inkAt(14.0f)), 2);
    EXPECT_NEAR(inkAt(14.0f), drawn.getLength(), 1);

    // The selected item is filled over its row in powder blue at half strength, over the
    // honeydew stripe of an odd row.
    const juce::Colour honeydew = juce::Colour(0xfff0fff0).withAlpha(juce::uint8(0x7f));
    const juce::Colour blue = juce::Colour(0xffb0e0e6).withAlpha(juce::uint8(0x7f));
    // Two steps per channel allow for rounding in the blends, yet keep the cases apart. A selected
    // child's red is about 212 (255 to 248 by the stripe, then the blue), a selected root's about
    // 216.
    auto near = [](juce::Colour want, juce::Colour got) {
        return std::abs(want.getRed() - got.getRed()) <= 2 &&
               std::abs(want.getGreen() - got.getGreen()) <= 2 &&
               std::abs(want.getBlue() - got.getBlue()) <= 2;
    };
    struct Case { DataTreeItemComponent *item; bool selected; juce::Colour fill; };
    const juce::Colour white = juce::Colours::white;
    // Row 0 is the root, without a stripe; row 1 is the child, with one. Ending on an unselected
    // root shows that the fill also goes away.
    const Case cases[] = {{child, false, white.overlaidWith(honeydew)},
                          {child, true, white.overlaidWith(honeydew).overlaidWith(blue)},
                          {root, true, white.overlaidWith(blue)},
                          {root, false, white}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.item == root ? "root " : "child ") << c.selected);
        // The second argument deselects the other items first, so selecting the root clears the
        // child.
        c.item->setSelected(c.selected, true);
        tree->repaint();
        const juce::Image picture = shot();
        const juce::Rectangle<int> row = c.item->getItemPosition(false);
        // Near the right edge, clear of the text. One point close to the row's top and one close
        // to its bottom show that the fill spans the height.
        const int right = tree->getViewport()->getViewWidth() - 3;
        for (const juce::Point<int> at : {juce::Point<int>(right, row.getY() + 1),
                                          juce::Point<int>(right, row.getY() + c.item->getItemHeight() - 2)}) {
            const juce::Colour got = picture.getPixelAt(at.x, at.y);
            EXPECT_TRUE(near(c.fill, got)) << got.toDisplayString(false) << " at " << at.toString();
        }
    }
}

}  // namespace datatree_test
}  // namespace

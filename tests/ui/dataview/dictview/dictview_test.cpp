// SPDX-License-Identifier: GPL-3.0-or-later
/* The dictionary viewer: rows built from a copy of a named dictionary (leaves with bold values,
   arrays, nested branches, unknown classes, bounded depth), the branch toggle zone, refreshes
   after "modified" (one per main-loop pass, every branch open again), bad names, the box
   leaving its dictionaries' clients, and the dictionary window's sample and "read". */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/console_capture.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "support/queue_fixture.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/temp_folder.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "ui/dataview/demo/demoboxes.h"
#include "ui/dataview/dictview/DictionaryViewComponent.h"
#include "ui/dataview/dictview/dictview.h"
#include "zol_atomarray.h"
#include "zol_dictobj.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"
#include "zol_jdataview.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_string.h"

namespace {
namespace dictview_test {

// One row as the test reads it: its depth below the root, its label and (leaves) its value.
struct Row {
    // Counts from 0 for the root's direct children, because rows_of starts the walk there; the
    // root itself never becomes a row.
    int depth;
    std::string label, value;
    // A branch is stored with an empty value, so only this flag tells it from a leaf whose text
    // happens to be empty.
    bool branch;
};

// Walks the tree depth first and appends each parent before its children, so out lists the rows
// from top to bottom as a fully opened tree would show them. Whether a branch is open plays no
// part. An item that is neither a BranchItem nor a LeafItem is passed over, along with whatever
// lies below it.
void collect(juce::TreeViewItem &item, int depth, std::vector<Row> &out)
{
    for (int i = 0; i < item.getNumSubItems(); ++i) {
        juce::TreeViewItem *sub = item.getSubItem(i);
        if (auto *b = dynamic_cast<BranchItem *>(sub)) {
            out.push_back({depth, b->getLabel().toStdString(), "", true});
            collect(*b, depth + 1, out);
        } else if (auto *l = dynamic_cast<LeafItem *>(sub)) {
            out.push_back({depth, l->getLabel().toStdString(), l->getValueText().toStdString(),
                           false});
        }
    }
}

// The rows hold their own strings, so the result stays usable after a rebuild has replaced the
// tree's items.
std::vector<Row> rows_of(DictionaryViewComponent &c)
{
    std::vector<Row> out;
    collect(c.getRoot(), 0, out);
    return out;
}

// Writes one line per row: two spaces for each level, then "> label" for a branch or "label:
// value" for a leaf. A leaf at depth 2 labelled "special" with the value "waffles" gives "
// special: waffles". It serves as failure text and as the whole comparison in the sample's
// structure test, so a change of format must be made there too.
std::string describe(const std::vector<Row> &rows)
{
    std::string s;
    for (const Row &r : rows)
        s += std::string(size_t(r.depth) * 2, ' ') + (r.branch ? "> " : "") + r.label +
             (r.branch ? "" : ": " + r.value) + "\n";
    return s;
}

// Gives one symbol atom by value, ready to be passed by address as the single argument of a typed
// message.
t_atom sym_atom(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

// Runs the main queue and the message loop until done holds; false after the hang guard.
bool pumpedUntil(const std::function<bool()> &done)
{
    // The queue is drained before each check, so work that a message has just deferred can already
    // satisfy the first one. The condition runs again and again and should only look at state.
    return gui_wait::waitFor([&] {
        queue_fixture::drain();
        return done();
    });
}

// Finds the viewer's component among the canvas' children.
DictionaryViewComponent *find_viewer(juce::Component *in)
{
    // Tests the given component itself, then searches its children depth first and returns the
    // first match, or null when there is none. The argument must not be null, because its children
    // are read as soon as the cast fails.
    if (auto *c = dynamic_cast<DictionaryViewComponent *>(in)) return c;
    for (juce::Component *child : in->getChildren())
        if (auto *found = find_viewer(child)) return found;
    return nullptr;
}

// Holds one dict.view box in a patcher and the dictionaries lent to it. Tests take one of two
// paths: they send the box a message and pump until the canvas' own viewer has rebuilt, or they
// make a DictionaryViewComponent of their own on the box and call rebuildFrom, whose rows can be
// read at once.
class DictView : public textfield_fixture::TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        // A fatal assertion in the base class only leaves the base's SetUp, so without this check
        // the code below would go on with a half-made fixture.
        if (HasFatalFailure()) return;
        // The classes have to be known before boxOf asks for one of them by name.
        dataview_demos_initclasses();
        box = boxOf("dict.view", "", 10, 10);
        ASSERT_NE(nullptr, box);
        // Position, then size: the viewer covers x and y from 10 to 310, which the picture of the
        // sample beside the grid relies on.
        double r[4] = {10, 10, 300, 300};
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
        if (BoxComponent *c = comp(box)) c->updateBounds();
    }
    void TearDown() override
    {
        // Gives back one reference for each entry, before the base class does its own clean-up. A
        // dictionary freed by a test itself must therefore never be put in this list.
        for (t_dictionary *d : registered) object_free(d);  // the test's reference
        TextfieldTest::TearDown();
    }
    // d registered under name; the test gives it back.
    t_symbol *registerAs(t_dictionary *d, const char *name)
    {
        t_symbol *n = gensym(name);
        // Registration takes the name by address and returns a dictionary; the check makes sure
        // that it is this very one and not another already held under the name. Each test uses a
        // name of its own for that reason.
        EXPECT_EQ(d, dictobj_register(d, &n));
        registered.push_back(d);
        return n;
    }
    // Sends the "dictionary" message with the name as its argument. The rows follow later through
    // the main queue, so callers pump before they read them, while a complaint about a bad name is
    // on the console when this returns.
    void show(t_symbol *name)
    {
        t_atom a;
        atom_setsym(&a, name);
        object_method_typed(box, gensym("dictionary"), 1, &a, nullptr);
    }
    // Searches the canvas at each call and gives null when no viewer is there. The component
    // belongs to the canvas, not to the test.
    DictionaryViewComponent *viewer() { return find_viewer(canvas); }

    // Set to null by the test that frees the box itself.
    t_object *box = nullptr;
    std::vector<t_dictionary *> registered;
};

TEST_F(DictView, PlainValuesAreLeavesWithTheirValueTexts)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("a"), 1);
    dictionary_appendfloat(d, gensym("b"), 2.5);
    dictionary_appendsym(d, gensym("c"), gensym("x"));
    dictionary_appendstring(d, gensym("s"), "plain");
    t_atom list[3] = {};
    atom_setlong(&list[0], 1);
    atom_setfloat(&list[1], 2.5);
    atom_setsym(&list[2], gensym("foo"));
    // Three plain atoms under one key make a single leaf with the values joined by spaces, unlike
    // an array that holds objects, which becomes a branch.
    dictionary_appendatoms(d, gensym("k"), 3, list);
    show(registerAs(d, "dv_plain"));
    DictionaryViewComponent *c = viewer();
    ASSERT_NE(nullptr, c);
    // The same number reads "2.5" as a lone value but "2.50" inside a list, where floats are
    // written with two decimals. The rows keep the order in which the keys were added, so "s"
    // stands before "k".
    const std::vector<Row> want = {{0, "a", "1", false},
                                   {0, "b", "2.5", false},
                                   {0, "c", "x", false},
                                   {0, "s", "plain", false},
                                   {0, "k", "1 2.50 foo", false}};
    // Waiting for the exact count also guards the loop below, which indexes got by the positions
    // of want.
    ASSERT_TRUE(pumpedUntil([&] { return rows_of(*c).size() == want.size(); }));
    const std::vector<Row> got = rows_of(*c);
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].label);
        EXPECT_EQ(want[i].label, got[i].label);
        EXPECT_EQ(want[i].value, got[i].value);
        EXPECT_FALSE(got[i].branch);
    }
}

// The value is drawn in bold: more ink than the same text in the regular font.
TEST_F(DictView, ValuesAreBoldAndRowsAreStripedInTheBoxsColours)
{
    // Components run from 0 to 1 in the order red, green, blue, alpha. The stripe is read back as
    // 0xffcce6ff: 0.8 of 255 is 204 (0xcc) and 0.9 of 255 is 229.5, rounded to 230 (0xe6).
    const double ground[4] = {1, 1, 1, 1}, stripe[4] = {0.8, 0.9, 1, 1}, text[4] = {0, 0, 0, 1};
    object_attr_setdouble_array(box, gensym("bgcolor"), 4, const_cast<double *>(ground));
    object_attr_setdouble_array(box, gensym("stripecolor"), 4, const_cast<double *>(stripe));
    object_attr_setdouble_array(box, gensym("textcolor"), 4, const_cast<double *>(text));
    t_dictionary *d = dictionary_new();
    // Both rows have the same short, wide value, so the right side of each row stays free of text
    // for the colour checks.
    dictionary_appendsym(d, gensym("w"), gensym("www"));
    dictionary_appendsym(d, gensym("v"), gensym("www"));
    DictionaryViewComponent c(box);
    c.setSize(300, 100);
    c.rebuildFrom(d);
    ASSERT_EQ(2, c.getRoot().getNumSubItems());
    auto *leaf = dynamic_cast<LeafItem *>(c.getRoot().getSubItem(0));
    ASSERT_NE(nullptr, leaf);
    const juce::Image shot = c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    if (const char *out = std::getenv("ZOL_DICTVIEW_SHOT")) {
        juce::File file(out);
        // A FileOutputStream starts at the end of a file that already exists, so an older picture
        // has to go first or the new one would be appended to it.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(shot, stream);
    }
    // Row 0 is even: the stripe colour; row 1 is odd: the background colour.
    EXPECT_EQ(juce::Colour(0xffcce6ff), shot.getPixelAt(290, 10));
    // Rows are 20 pixels high, so y 10 and y 30 are the middles of rows 0 and 1; x 290 lies far to
    // the right of the texts.
    EXPECT_EQ(juce::Colour(0xffffffff), shot.getPixelAt(290, 30));
    t_symbol *family = fontname_default();
    t_symbol *resolved = nullptr, *style = nullptr;
    jfont_resolvefamily(family, &resolved, &style);
    const juce::Font regular(resolved->s_name, style->s_name, 13.0f);
    // The key is drawn in the regular font, so the width of "w: " after the 5 pixel margin tells
    // where the value begins. Rounding up keeps the last column of the key out of the value's
    // area.
    const int keyWidth = int(std::ceil(regular.getStringWidthFloat("w: ")));
    // Counts the dark pixels of a rectangle whose right and bottom edges are excluded. Brightness
    // is the largest colour channel, so the pale stripe, with full blue, never counts as ink.
    auto ink = [](const juce::Image &img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.getPixelAt(x, y).getBrightness() < 0.5f) ++n;
        return n;
    };
    const int bold = ink(shot, 5 + keyWidth, 0, 5 + keyWidth + 40, 20);
    // The yardstick: the same text at the same place in the regular font, black on white, measured
    // over a rectangle of the same size as the viewer's value.
    juce::Image plain(juce::Image::ARGB, 300, 20, true);
    {
        juce::Graphics g(plain);
        g.fillAll(juce::Colours::white);
        g.setColour(juce::Colours::black);
        g.setFont(regular);
        g.drawText("www", 5 + keyWidth, 0, 200, 20, juce::Justification::centredLeft, true);
    }
    const int thin = ink(plain, 5 + keyWidth, 0, 5 + keyWidth + 40, 20);
    // Without this, a reference that drew nothing would let any ink at all pass as bold.
    EXPECT_GT(thin, 0);
    // Asks for more than a fifth of extra ink in whole numbers: with 50 regular pixels the bold
    // text needs at least 61. The margin keeps small differences in smoothing from passing as
    // bold.
    EXPECT_GT(bold, thin + thin / 5) << "bold " << bold << ", regular " << thin;
    // The area stops 4 pixels short of the value, so ink of the bold text cannot be taken for the
    // key's.
    EXPECT_GT(ink(shot, 5, 0, 5 + keyWidth - 4, 20), 0) << "the key text";
    // The viewer c still exists at this point, so its rows have to stand without the dictionary
    // they were built from.
    object_free(d);
}

TEST_F(DictView, ArraysWithObjectsAreBranchesOfTheirPositions)
{
    t_dictionary *d = dictionary_new();
    t_dictionary *inner = dictionary_new();
    dictionary_appendlong(inner, gensym("z"), 7);
    // An array of one plain atom inside the outer array: it holds no object, so it is expected as
    // the leaf "5" and not as a branch.
    t_atomarray *nested = atomarray_new(0, nullptr);
    t_atom one;
    atom_setlong(&one, 5);
    atomarray_appendatom(nested, &one);
    // An object of a class the viewer has no text for. As an array element it keeps its position
    // and shows its class name in angle brackets; as a direct dictionary entry it is left out, as
    // the next test shows.
    t_object *other = reinterpret_cast<t_object *>(jdataview_new());
    t_atom items[6];
    atom_setlong(&items[0], 1);
    atom_setobj(&items[1], inner);
    atom_setobj(&items[2], nullptr);
    atom_setobj(&items[3], other);
    atom_setobj(&items[4], string_new("hello"));
    atom_setobj(&items[5], nested);
    t_atomarray *array = atomarray_new(6, items);
    // Makes the array answer for the objects in it, so that freeing d at the end is enough for the
    // inner dictionary, the string, the nested array and the jdataview.
    atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
    dictionary_appendatomarray(d, gensym("k"), reinterpret_cast<t_object *>(array));
    DictionaryViewComponent c(box);
    c.setSize(300, 300);
    c.rebuildFrom(d);
    // The branch label carries the element count, and the elements are labelled by position from
    // 1, not 0. The dictionary at position 2 is a branch without a count, with its own entry one
    // level deeper; a null object keeps its place as "<empty>", so later positions do not shift.
    const std::vector<Row> want = {{0, "k (6)", "", true},      {1, "1", "1", false},
                                   {1, "2", "", true},          {2, "z", "7", false},
                                   {1, "3", "<empty>", false},  {1, "4", "<jdataview>", false},
                                   {1, "5", "hello", false},    {1, "6", "5", false}};
    const std::vector<Row> got = rows_of(c);
    ASSERT_EQ(want.size(), got.size()) << describe(got);
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i].depth, got[i].depth);
        EXPECT_EQ(want[i].label, got[i].label);
        EXPECT_EQ(want[i].value, got[i].value);
        EXPECT_EQ(want[i].branch, got[i].branch);
    }
    object_free(d);  // and what the array holds
}

TEST_F(DictView, AnUnknownObjectIsLeftOutWithAWarning)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("before"), 1);
    dictionary_appendobject(d, gensym("odd"), jdataview_new());
    dictionary_appendlong(d, gensym("after"), 2);
    DictionaryViewComponent c(box);
    // Capturing starts just before the rebuild, so only what the rebuild writes is counted.
    ConsoleCapture console;
    c.rebuildFrom(d);
    EXPECT_EQ(1u, console.count("unknown dictionary element type jdataview")) << console.joined();
    const std::vector<Row> got = rows_of(c);
    // The skipped entry leaves no gap: its neighbours follow each other in their old order.
    ASSERT_EQ(2u, got.size()) << describe(got);
    EXPECT_EQ("before", got[0].label);
    EXPECT_EQ("after", got[1].label);
    object_free(d);
}

TEST_F(DictView, NestingDeeperThanTheBoundEndsInAnEllipsis)
{
    t_dictionary *top = dictionary_new();
    t_dictionary *at = top;
    // Hangs each new dictionary in the one before, which gives branches at depths 0 to 99 and
    // "bottom" at depth 100. The chain has to be longer than dictview_max_depth, or the last row
    // would be "bottom" and not the ellipsis.
    for (int i = 0; i < 100; ++i) {
        t_dictionary *next = dictionary_new();
        dictionary_appenddictionary(at, gensym("d"), reinterpret_cast<t_object *>(next));
        at = next;
    }
    dictionary_appendlong(at, gensym("bottom"), 1);
    DictionaryViewComponent c(box);
    c.rebuildFrom(top);
    const std::vector<Row> got = rows_of(c);
    ASSERT_FALSE(got.empty());
    // Depths count from 0, so the deepest row allowed lies at the bound less one. The walk stops
    // there with a leaf, which the next two checks confirm.
    EXPECT_EQ(dictview_max_depth - 1, got.back().depth);
    EXPECT_FALSE(got.back().branch);
    EXPECT_EQ("\xE2\x80\xA6", got.back().value);
    // The whole chain hangs on top, so this one call is the only free.
    object_free(top);
}

// Clicks of the display on the tree as the user makes them: only those inside the 20 pixels
// right of a branch's indent toggle it.
TEST_F(DictView, ABranchTogglesOnlyForClicksInsideItsButtonZone)
{
    t_dictionary *d = dictionary_new();
    t_dictionary *outer = dictionary_new();
    t_dictionary *inner = dictionary_new();
    dictionary_appendlong(inner, gensym("x"), 1);
    dictionary_appenddictionary(outer, gensym("inner"), reinterpret_cast<t_object *>(inner));
    dictionary_appenddictionary(d, gensym("outer"), reinterpret_cast<t_object *>(outer));
    DictionaryViewComponent c(box);
    // The clicks go through a window's peer and not straight to the items, so the viewer needs a
    // parent that is really on the desktop.
    juce::Component window;
    window.setBounds(120, 120, 300, 200);
    c.setBounds(0, 0, 300, 200);
    window.addAndMakeVisible(c);
    window.addToDesktop(0);
    window.setVisible(true);
    c.rebuildFrom(d);
    auto *top = dynamic_cast<BranchItem *>(c.getRoot().getSubItem(0));
    ASSERT_NE(nullptr, top);
    auto *second = dynamic_cast<BranchItem *>(top->getSubItem(0));
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(gui_wait::waitFor([&] { return window.isShowing(); }));
    EXPECT_EQ(0, top->getIndent());
    // Each level adds 24 pixels, so the same offsets land elsewhere on the display for the second
    // branch than for the first.
    EXPECT_EQ(24, second->getIndent());
    struct Case {
        BranchItem *item;
        // Pixels to the right of the item's own indent.
        int offset;
        bool toggles;
    };
    // Both ends of the zone are excluded: offsets 1 to 19 toggle, 0 and 20 do not. For the second
    // branch, with its indent of 24, that is 25 to 43.
    const Case cases[] = {{top, 5, true},     {top, 0, false},     {top, 20, false},
                          {second, 5, true},  {second, 0, false},  {second, 20, false},
                          {second, 19, true}, {second, 1, true}};
    juce::int64 time = juce::Time::currentTimeMillis();
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.item->getIndent()) + " + " + std::to_string(k.offset));
        top->setOpen(true);  // the second branch shows only while the first is open
        // Laid out once the tree has had its turn of the loop; the item's area holds its
        // children's rows below its own.
        ASSERT_TRUE(gui_wait::waitFor([&] {
            const juce::Rectangle<int> r = k.item->getItemPosition(true);
            // Asks the tree which item lies at the middle of the row. Only when the answer is this
            // item does the position computed below match what a click will hit.
            return k.item->getOwnerView() != nullptr && r.getHeight() > 0 &&
                   c.getTree().getItemAt(r.getY() + k.item->getItemHeight() / 2) == k.item;
        }));
        const juce::Rectangle<int> r = k.item->getItemPosition(true);
        // The item's position is relative to the tree, so the tree's own place is added. The
        // viewer sits at 0, 0 in the window, which makes the sum a window position.
        const juce::Point<int> in = c.getTree().getBounds().getPosition() + r.getPosition();
        // A case leaves the branch as its click left it, so the expectation is a change from the
        // present state and not a fixed one.
        const bool was = k.item->isOpen();
        time += 1000;  // never a double click
        gui_events::send_click(*window.getPeer(),
                               {float(in.x + k.item->getIndent() + k.offset), float(in.y + 10)},
                               juce::ModifierKeys::leftButtonModifier, time);
        EXPECT_EQ(k.toggles ? !was : was, k.item->isOpen());
    }
    window.removeFromDesktop();
    object_free(d);
}

TEST_F(DictView, AModifiedDictionaryIsShownAgainWithEveryBranchOpen)
{
    t_dictionary *d = dictionary_new();
    t_dictionary *inner = dictionary_new();
    dictionary_appendlong(inner, gensym("x"), 1);
    dictionary_appenddictionary(d, gensym("inner"), reinterpret_cast<t_object *>(inner));
    show(registerAs(d, "dv_modified"));
    DictionaryViewComponent *c = viewer();
    ASSERT_NE(nullptr, c);
    ASSERT_TRUE(pumpedUntil([&] { return c->getRoot().getNumSubItems() == 1; }));
    // Closed by hand, so that finding it open later can only come from the rebuild.
    c->getRoot().getSubItem(0)->setOpen(false);
    // Taken after the first build has been seen; otherwise that build could be mistaken for the
    // one the change asks for.
    const int before = c->getRebuildCount();
    dictionary_appendlong(d, gensym("y"), 2);
    dictobj_modify(nullptr, d);
    ASSERT_TRUE(pumpedUntil([&] { return c->getRebuildCount() > before; }));
    ASSERT_EQ(2, c->getRoot().getNumSubItems());
    EXPECT_TRUE(c->getRoot().getSubItem(0)->isOpen());
    // The last row is the new entry, since it was added after "inner" and the walk lists the
    // contents of "inner" first.
    EXPECT_EQ("y", rows_of(*c).back().label);
}

// A thousand changes from a worker before the main loop runs give one rebuild.
TEST_F(DictView, ManyChangesFromAnotherThreadGiveOneRebuild)
{
    t_dictionary *d = dictionary_new();
    // The key exists before the worker starts, so its appends change a value and the tree stays at
    // one row.
    dictionary_appendlong(d, gensym("n"), 0);
    show(registerAs(d, "dv_busy"));
    DictionaryViewComponent *c = viewer();
    ASSERT_NE(nullptr, c);
    ASSERT_TRUE(pumpedUntil([&] { return c->getRoot().getNumSubItems() == 1; }));
    const int before = c->getRebuildCount();
    std::thread worker([d] {
        for (int i = 0; i < 1000; ++i) {
            dictionary_appendlong(d, gensym("n"), i);  // replaces in place
            dictobj_modify(nullptr, d);
        }
    });
    // The main queue is not drained until the worker has finished, so all thousand notices meet
    // before a single pass. Pumping earlier could rightly give more than one rebuild.
    worker.join();
    ASSERT_TRUE(pumpedUntil([&] { return c->getRebuildCount() > before; }));
    // One more pass, so that a second rebuild still waiting would show up in the count.
    queue_fixture::drain();
    EXPECT_EQ(before + 1, c->getRebuildCount());
    // The rebuild reads the dictionary when it runs, not when the first notice came, so the last
    // value written, 999, is the one shown.
    EXPECT_EQ("999", rows_of(*c).at(0).value);
}

TEST_F(DictView, AnUnregisteredNameIsReportedAndChangesNothing)
{
    ConsoleCapture console;
    // The box has not been given a dictionary yet, so even a bang has nothing to show and says so.
    object_method(box, gensym("bang"));
    EXPECT_EQ(1u, console.count("no dictionary named ")) << console.joined();
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("kept"), 1);
    t_symbol *name = registerAs(d, "dv_kept");
    show(name);
    // The next count must see only the message caused by the bad name.
    console.clear();
    show(gensym("dv_nosuchname"));
    EXPECT_EQ(1u, console.count("no dictionary named dv_nosuchname")) << console.joined();
    // The failed request leaves the box with the name it had.
    EXPECT_EQ(name, dictview_getname(box));
}

TEST_F(DictView, SetDictionaryRegistersAnUnnamedOneAndKeepsANamedOnesName)
{
    t_dictionary *named = dictionary_new();
    t_symbol *name = registerAs(named, "dv_named");
    // Passes the dictionary itself instead of its name; the box has to find the name in the
    // registry.
    object_method(box, gensym("setdictionary"), named);
    EXPECT_EQ(name, dictview_getname(box));
    t_dictionary *loose = dictionary_new();
    dictionary_appendlong(loose, gensym("loose"), 1);
    object_method(box, gensym("setdictionary"), loose);
    t_symbol *given = dictview_getname(box);
    EXPECT_NE(name, given);
    // The name the box made up really is registered, and leads from this dictionary.
    EXPECT_EQ(given, dictobj_namefromptr(loose));
    // This one did not go through registerAs, so it is added by hand for TearDown to give back.
    registered.push_back(loose);
}

// The box leaves each dictionary it held: neither a change of name nor its freeing leaves it
// among a dictionary's clients (the sanitizer build reports a freed box that is notified).
TEST_F(DictView, TheBoxLeavesTheClientsOfEveryDictionaryItHeld)
{
    t_dictionary *first = dictionary_new();
    t_dictionary *second = dictionary_new();
    show(registerAs(first, "dv_first"));
    show(registerAs(second, "dv_second"));
    DictionaryViewComponent *c = viewer();
    ASSERT_NE(nullptr, c);
    // Lets the rebuilds asked for by the two show calls run before the count is taken.
    queue_fixture::drain();
    const int before = c->getRebuildCount();
    dictobj_modify(nullptr, first);  // no longer the box's: no rebuild is asked
    dictobj_modify(nullptr, second);
    ASSERT_TRUE(pumpedUntil([&] { return c->getRebuildCount() > before; }));
    queue_fixture::drain();
    EXPECT_EQ(before + 1, c->getRebuildCount());
    object_free(box);
    box = nullptr;
    // The test's references keep both dictionaries alive after the box has gone, so both can still
    // send notices, and the drain runs whatever these may have queued.
    dictobj_modify(nullptr, first);
    dictobj_modify(nullptr, second);
    queue_fixture::drain();
}

class DictWindow : public DictView {};

// The sample dictionary in the viewer beside a grid box, on one canvas: the viewer's texts and
// the grid's column tints are drawn, and the picture is kept for a look when
// ZOL_DATAVIEW_LOOK_DIR names a folder.
TEST_F(DictWindow, TheSampleBesideAGridDrawsBoth)
{
    // Placed at 600, 400 to stay outside the 560 by 320 area that is pictured.
    t_object *dv = patcher_fixture::make_box(p, "dvwindow", 600, 400);
    ASSERT_NE(nullptr, dv);
    // A clone is registered, so TearDown frees the copy and the window box keeps its own
    // dictionary.
    show(registerAs(dictionary_clone(dvwindow_getdictionary(jbox_get_object(dv))), "dv_sample_look"));
    t_object *fcb = boxOf("fcb", "", 330, 10);
    ASSERT_NE(nullptr, fcb);
    double r[4] = {330, 10, 220, 220};
    object_attr_setdouble_array(fcb, gensym("patching_rect"), 4, r);
    if (BoxComponent *c = comp(fcb)) c->updateBounds();
    DictionaryViewComponent *c = viewer();
    ASSERT_NE(nullptr, c);
    ASSERT_TRUE(pumpedUntil([&] { return c->getRoot().getNumSubItems() > 2; }));
    juce::Image shot;
    auto inked = [&](juce::Rectangle<int> area) {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (shot.getPixelAt(x, y).getBrightness() < 0.4f) ++n;
        return n;
    };
    // The grid's odd columns are drawn with less red than the rest.
    auto tinted = [&](juce::Rectangle<int> area) {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x) {
                // Counts a pixel when red is more than 16 below green and blue is at most 8 below
                // green. A colour of 200, 230, 230 passes; white fails the first test, and a pure
                // green fails the second.
                const juce::Colour c = shot.getPixelAt(x, y);
                if (c.getRed() + 16 < c.getGreen() && c.getBlue() + 8 >= c.getGreen()) ++n;
            }
        return n;
    };
    // Takes a new picture at each try, because the two boxes may need several turns of the loop to
    // draw. The first area lies inside the viewer and the second inside the grid, and the picture
    // that passes is the one saved below.
    ASSERT_TRUE(gui_wait::waitFor([&] {
        shot = canvas->createComponentSnapshot({0, 0, 560, 320}, true, 1.0f);
        return inked({14, 14, 290, 100}) > 50 && tinted({334, 40, 160, 100}) > 200;
    }));
    if (const char *dir = std::getenv("ZOL_DATAVIEW_LOOK_DIR")) {
        juce::File file = juce::File(dir).getChildFile("dvwindow_beside_fcb.png");
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(shot, stream);
    }
}

TEST_F(DictWindow, TheSampleDictionaryKeepsItsStructureAndOrder)
{
    t_object *dv = patcher_fixture::make_box(p, "dvwindow", 200, 200);
    ASSERT_NE(nullptr, dv);
    t_object *x = jbox_get_object(dv);
    t_dictionary *sample = dvwindow_getdictionary(x);
    ASSERT_NE(nullptr, sample);
    DictionaryViewComponent c(box);
    c.rebuildFrom(sample);
    // In the format of describe. Entries stand in the order of the dictionary, not sorted:
    // "dinner" follows the whole "lunch" branch because it belongs to "food". The array "exciting"
    // shows a dictionary as branch 1 and a plain number as leaf 2.
    const std::string want =
        "orphan: billy\n"
        "height: 45\n"
        "> food\n"
        "  breakfast: eggs\n"
        "  calories: 100\n"
        "  quality: poor\n"
        "  > lunch\n"
        "    special: waffles\n"
        "    ismainmeal: 0\n"
        "    > hockey\n"
        "      slapshot: 100\n"
        "      > exciting (2)\n"
        "        > 1\n"
        "          battleship: fever\n"
        "        2: 38\n"
        "    bruno: 1 foo 66.50 -1\n"
        "  dinner: rice\n"
        "sports: 19\n";
    EXPECT_EQ(want, describe(rows_of(c)));
}

TEST_F(DictWindow, ReadReplacesTheDictionaryOnlyWithOneThatWasRead)
{
    t_object *dv = patcher_fixture::make_box(p, "dvwindow", 200, 200);
    ASSERT_NE(nullptr, dv);
    t_object *x = jbox_get_object(dv);
    t_dictionary *sample = dvwindow_getdictionary(x);
    TempFolder folder;
    const std::string broken = folder.path() + "/broken.json";
    write_file(broken, "{\"a\": ");
    const std::string good = folder.path() + "/good.json";
    write_file(good, "{\"fresh\": 1}");
    // Two ways to fail: a file that does not exist, and one that exists but ends in the middle of
    // its JSON.
    for (const std::string &name : {std::string("dv_no_such_file.json"), broken}) {
        SCOPED_TRACE(name);
        t_atom a = sym_atom(name.c_str());
        object_method_typed(x, gensym("read"), 1, &a, nullptr);
        EXPECT_EQ(sample, dvwindow_getdictionary(x));
        // The same pointer alone would not show that the contents survived, so an entry of the
        // sample is looked up as well.
        EXPECT_EQ(1, dictionary_hasentry(sample, gensym("orphan")));
    }
    t_atom a = sym_atom(good.c_str());
    object_method_typed(x, gensym("read"), 1, &a, nullptr);
    // After a successful read the old pointer is not used again; the dictionary is fetched anew.
    t_dictionary *read = dvwindow_getdictionary(x);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(1, dictionary_hasentry(read, gensym("fresh")));
}

TEST_F(DictWindow, ADoubleClickOpensOneWindowOfTheDictionaryUntilItCloses)
{
    t_object *dv = patcher_fixture::make_box(p, "dvwindow", 200, 200);
    ASSERT_NE(nullptr, dv);
    t_object *x = jbox_get_object(dv);
    object_method(x, gensym("dblclick"));
    t_object *window = dvwindow_getpatcher(x);
    ASSERT_NE(nullptr, window);
    object_method(x, gensym("dblclick"));
    EXPECT_EQ(window, dvwindow_getpatcher(x)) << "the second brings the first to the front";
    t_object *viewerBox = jpatcher_get_firstobject(window);
    ASSERT_NE(nullptr, viewerBox);
    ASSERT_NE(nullptr, jbox_get_object(viewerBox));
    // The window's patcher holds the viewer and no second box.
    EXPECT_EQ(nullptr, jbox_get_nextobject(viewerBox));
    EXPECT_EQ(std::string("dict.view"), object_classname(jbox_get_object(viewerBox))->s_name);
    // The viewer is tied to the dictionary by its registered name, so both sides must give the
    // same one.
    EXPECT_EQ(dictobj_namefromptr(dvwindow_getdictionary(x)),
              dictview_getname(jbox_get_object(viewerBox)));
    object_free(window);
    // Freeing the window has to clear the box's pointer to it; a stale one would be used by the
    // next double click.
    EXPECT_EQ(nullptr, dvwindow_getpatcher(x));
}

}  // namespace dictview_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The chooser box in a real patcher view: items from messages and the items attribute,
   deleting (repeated and out-of-range indices), sorting, stepping, selection output with and
   without a folder, multiple selection against prefix mode 1, folders filtered by text, type
   and depth, the search text of a kind, the header height, re-reported clicks, the first 1024
   rows of a large selection, and appends from another thread. */
#include "tests/browser/chooser/chooser_fixture.h"

#include <algorithm>
#include <thread>

#include "support/temp_folder.h"
#include "zol_dictobj.h"
#include "zol_jdataview.h"
#include "zol_sysmem.h"

namespace {
namespace chooser_test {

using namespace chooser_fixture;

// An item's text and the attribute's words come from different formatting: for 1.50 the text in
// items() is "1.5", while message_words prints "1.50" and puts a blank before each word, hence the
// leading space in the expected strings.
TEST_F(ChooserTest, AppendMakesOneItemAndItemsReadsItsAtomsWithCommasBetween)
{
    send("append", {sym_atom("a"), sym_atom("b"), float_atom(1.50)});
    EXPECT_EQ(std::vector<std::string>{"a b 1.5"}, items());
    // Count and pointer start empty so that the getter supplies the memory. The caller owns the
    // atoms it gets back and frees them with sysmem_freeptr.
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(box, gensym("items"), &ac, &av));
    EXPECT_EQ(" a b 1.50", message_words(nullptr, ac, av));
    // Three atoms for a single item: a comma is put between items, not after the last.
    EXPECT_EQ(3, ac);
    sysmem_freeptr(av);
    send("append", {long_atom(7)});
    // The pointer was just freed, so it goes back to null before the second read; otherwise the
    // getter would be handed freed memory.
    ac = 0;
    av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(box, gensym("items"), &ac, &av));
    EXPECT_EQ(" a b 1.50 , 7", message_words(nullptr, ac, av));
    sysmem_freeptr(av);
}

// Commas arrive as separate atoms and end an item. Leading or doubled commas make no blank items,
// and a list without items reads as the one word "<empty>", which also clears the list when set.
TEST_F(ChooserTest, TheItemsAttributeCutsAtCommasAndReadsEmptyAsAWord)
{
    struct Case {
        std::vector<t_atom> set;
        std::vector<std::string> want;
        const char *reads;
    };
    // The cases run on one box without clearing, so they also show that a set replaces the list:
    // "x" alone remains of ", x , ," although "x" and "y z" were there before. That input holds
    // three commas but reads back as the single atom "x".
    const Case cases[] = {
        {{sym_atom("<empty>")}, {}, " <empty>"},
        {{sym_atom("x"), sym_atom(","), sym_atom("y"), sym_atom("z")}, {"x", "y z"}, " x , y z"},
        {{sym_atom(","), sym_atom("x"), sym_atom(","), sym_atom(",")}, {"x"}, " x"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.reads);
        // The case is const and the setter is given a writable pointer, so it works on a copy.
        std::vector<t_atom> set = k.set;
        object_attr_setvalueof(box, gensym("items"), int32_t(set.size()), set.data());
        EXPECT_EQ(k.want, items());
        int32_t ac = 0;
        t_atom *av = nullptr;
        object_attr_getvalueof(box, gensym("items"), &ac, &av);
        EXPECT_EQ(k.reads, message_words(nullptr, ac, av));
        sysmem_freeptr(av);
    }
}

// The indices all refer to the list as it stood when the message arrived. With a, b, c, "delete 0
// 1" leaves c; taking them one after another on the shrinking list would remove a, then c, and
// leave b.
TEST_F(ChooserTest, DeleteTakesEachNamedItemOnceAndIgnoresOthers)
{
    struct Case {
        std::vector<t_atom> indices;
        std::vector<std::string> left;
    };
    // In the fourth case 2 and 0 come twice: c and a go once each, and b stays, though its index
    // in the shortened list would be 0.
    const Case cases[] = {
        {{long_atom(0), long_atom(1)}, {"c"}},
        {{long_atom(1), long_atom(1)}, {"a", "c"}},                   // one item, taken once
        {{long_atom(5), long_atom(-1), long_atom(2)}, {"a", "b"}},          // out of range: ignored
        {{long_atom(2), long_atom(0), long_atom(2), long_atom(0)}, {"b"}},
        {{}, {"a", "b", "c"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.left.size());
        setItems({"a", "b", "c"});
        send("delete", k.indices);
        EXPECT_EQ(k.left, items());
    }
}

// The first atom of "insert" is the index and the rest join into one item, so "1 x 2" puts "x 2"
// between a and b. An index past the end, such as 99, adds at the end.
TEST_F(ChooserTest, InsertAndADictionarysItemsChangeTheList)
{
    struct Case {
        std::vector<t_atom> atoms;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {{long_atom(1), sym_atom("x"), long_atom(2)}, {"a", "x 2", "b"}},
        {{long_atom(0), sym_atom("x")}, {"x", "a", "b"}},
        {{long_atom(99), sym_atom("x")}, {"a", "b", "x"}},
        {{long_atom(1)}, {"a", "b"}},  // an index alone inserts nothing
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.want.size());
        setItems({"a", "b"});
        send("insert", k.atoms);
        EXPECT_EQ(k.want, items());
    }
    // Here each atom of the "items" entry becomes an item of its own, unlike append, where the
    // atoms join into one. The number 5 turns into the text "5".
    t_dictionary *d = dictionary_new();
    std::vector<t_atom> names = {sym_atom("k1"), long_atom(5), sym_atom("k3")};
    dictionary_appendatoms(d, gensym("items"), 3, names.data());
    t_symbol *name = gensym("zt_chooser_items");
    // The chooser is sent a name, not the pointer, so the dictionary has to be registered before
    // the message. The register call takes the address of the name because it may change it.
    ASSERT_NE(nullptr, dictobj_register(d, &name));
    send("dictionary", {sym_atom("zt_chooser_items")});
    EXPECT_EQ((std::vector<std::string>{"k1", "5", "k3"}), items());
    // An unknown name leaves the list alone: the three items of the earlier dictionary are still
    // there.
    send("dictionary", {sym_atom("zt_chooser_no_such_dictionary")});
    EXPECT_EQ(3u, items().size());
    // Unregistering needs the dictionary alive, so it comes before the free.
    dictobj_unregister(d);
    object_free(d);
}

// Direction 0 sorts from last to first, 1 from first to last.
TEST_F(ChooserTest, SortIgnoresCaseAndNeedsItsDirection)
{
    setItems({"b", "A", "c"});
    send("sort", {long_atom(0)});
    EXPECT_EQ((std::vector<std::string>{"c", "b", "A"}), items());
    send("sort", {long_atom(1)});
    EXPECT_EQ((std::vector<std::string>{"A", "b", "c"}), items());
    // The list is put in descending order first, so that a bare "sort" falling back to ascending
    // would show as a changed order.
    send("sort", {long_atom(0)});
    ConsoleCapture console;
    send("sort");
    EXPECT_EQ((std::vector<std::string>{"c", "b", "A"}), items());
    EXPECT_FALSE(console.joined().empty());  // the typed dispatch refuses it aloud
}

// The direction has to belong to the sort of one box. Were it kept in a variable shared by all
// choosers, the thread sorting down and the one sorting up would overwrite each other's value and
// leave a list in the wrong order.
TEST_F(ChooserTest, TwoChoosersSortingAtOnceKeepTheirOwnDirections)
{
    t_object *other = boxOf("chooser", "", 200, 20);
    ASSERT_NE(nullptr, other);
    std::vector<std::string> letters;
    for (char c = 'a'; c <= 'z'; ++c) letters.emplace_back(1, c);
    setItems(letters);
    for (const std::string &l : letters) {
        t_atom a = sym_atom(l.c_str());
        object_method_typed(other, gensym("append"), 1, &a, nullptr);
    }
    // One sort would rarely overlap with the other thread's, so each side repeats it 200 times.
    auto sorts = [](t_object *b, t_atom_long direction) {
        for (int i = 0; i < 200; ++i) {
            t_atom a = long_atom(direction);
            object_method_typed(b, gensym("sort"), 1, &a, nullptr);
        }
    };
    std::thread down(sorts, box, 0);
    // This thread sorts the second chooser while the new thread sorts the fixture's. The join
    // comes before either list is read, so both results are final.
    sorts(other, 1);
    down.join();
    std::vector<std::string> reversed(letters.rbegin(), letters.rend());
    EXPECT_EQ(reversed, items());
    std::string first;
    // items() takes no box, so the second chooser is read through chooser_item, where index 0 must
    // hold "a" after the ascending sort.
    ASSERT_TRUE(chooser_item(reinterpret_cast<t_chooser *>(other), 0, first));
    EXPECT_EQ("a", first);
}

// The item goes out of outlet 1 before its index goes out of outlet 0, so a patch has the text in
// hand when the index arrives.
TEST_F(ChooserTest, SelectingOutputsItemThenIndexAndStopsAtTheEnds)
{
    setItems({"a", "b", "c"});
    struct Step {
        const char *selector;
        std::vector<t_atom> atoms;
        std::vector<std::string> out;
    };
    // The steps share one selection, so their order matters: int 2 selects c, next has nowhere to
    // go, prev reaches b, set moves to a silently, setprev stays there, and bang reports a. Index
    // 9 has no item and gives no output; 1.7 is cut to 1, not rounded to 2.
    const Step steps[] = {
        {"int", {long_atom(2)}, {"out1: c", "out0: 2"}},
        {"next", {}, {}},                                   // at the last index
        {"prev", {}, {"out1: b", "out0: 1"}},
        {"set", {long_atom(0)}, {}},
        {"setprev", {}, {}},                                // at 0
        {"bang", {}, {"out1: a", "out0: 0"}},
        {"int", {long_atom(9)}, {}},
        {"float", {float_atom(1.7)}, {"out1: b", "out0: 1"}},
        {"c", {}, {"out1: c", "out0: 2"}},                  // an item's own text
        {"nothing", {}, {}},
        {"count", {}, {"out5: count 3"}},
    };
    // Empties the log of whatever filling the list produced, so the first step is compared with
    // its own output alone.
    take();
    for (const Step &s : steps) {
        SCOPED_TRACE(s.selector);
        std::vector<t_atom> atoms = s.atoms;
        send(s.selector, atoms);
        EXPECT_EQ(s.out, take());
    }
}

// Mode 0 joins folder and name into one word, mode 1 sends them as two, seen as the blank between
// them, and mode 2 sends the name alone.
TEST_F(ChooserTest, AFolderBuildsTheOutputByPrefixMode)
{
    TempFolder folder;
    folder.addFile("x.wav", "RIFF");
    object_attr_setsym(box, gensym("prefix"), gensym(folder.path().c_str()));
    ASSERT_NE(0, x->folder);
    // The folder was set without a closing slash; the setter adds one once it has found the
    // folder, so that a name can be joined on directly.
    const std::string prefix = folder.path() + "/";
    EXPECT_EQ(prefix, x->prefix->s_name);
    setItems({"x.wav"});
    struct Case {
        t_atom_long mode;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {0, {"out1: " + prefix + "x.wav", "out0: 0"}},
        {1, {"out1: " + prefix + " x.wav", "out0: 0"}},
        {2, {"out1: x.wav", "out0: 0"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.mode);
        object_attr_setlong(box, gensym("prefix_mode"), k.mode);
        take();
        // The item's own text serves as the message name; this selects the item and reports it in
        // the mode just set.
        send("x.wav");
        EXPECT_EQ(k.out, take());
    }
    ConsoleCapture console;
    object_attr_setsym(box, gensym("prefix"), gensym("zol_no_such_folder_here"));
    EXPECT_EQ(0, x->folder);
    EXPECT_STREQ("zol_no_such_folder_here", x->prefix->s_name);  // kept as typed
}

// The setting made last does not simply win. Turning multiselect on resets prefix mode 1 to 0, but
// asking for mode 1 while multiselect is on is refused and multiselect stays. The two paths write
// different console messages, each counted once.
TEST_F(ChooserTest, MultipleSelectionAndPrefixModeOneExcludeEachOther)
{
    ConsoleCapture console;
    object_attr_setlong(box, gensym("prefix_mode"), 1);
    object_attr_setlong(box, gensym("multiselect"), 1);
    EXPECT_EQ(0, object_attr_getlong(box, gensym("prefix_mode")));
    EXPECT_EQ(1u, console.count("multiple selection disables prefix mode 1"));
    object_attr_setlong(box, gensym("prefix_mode"), 1);
    EXPECT_EQ(0, object_attr_getlong(box, gensym("prefix_mode")));
    EXPECT_EQ(1u, console.count("cannot use prefix mode 1 with multiple selection"));
    // Mode 7 becomes 2, which multiple selection allows, so the clamp is seen without the refusal
    // of mode 1 getting in the way.
    object_attr_setlong(box, gensym("prefix_mode"), 7);
    EXPECT_EQ(2, object_attr_getlong(box, gensym("prefix_mode")));  // clamped
}

// Folder listings come out sorted by name, and files below the top level carry their subfolder, as
// in "sub/almond.txt".
TEST_F(ChooserTest, AFolderIsListedThroughFilterTypesAndDepth)
{
    TempFolder folder;
    for (const char *name : {"apple.txt", "banana.txt", "avocado.aif", ".hidden", "grape.txt"})
        folder.addFile(name, "x");
    folder.addFolder("sub");
    folder.addFile("sub/almond.txt", "x");
    object_attr_setsym(box, gensym("prefix"), gensym(folder.path().c_str()));
    struct Case {
        const char *filter;
        std::vector<t_atom> types;
        t_atom_long depth;
        t_atom_long dots;
        std::vector<std::string> want;
    };
    // A one-letter filter must match the start of the name, while "an" may match anywhere: "a"
    // passes over banana and grape, but "an" finds banana. The match is on the file's own name, so
    // "a" accepts sub/almond.txt although the path starts with s. Type "fold" keeps folders alone,
    // even at depth 1.
    const Case cases[] = {
        {"", {}, 0, 0, {"apple.txt", "avocado.aif", "banana.txt", "grape.txt", "sub"}},
        {"", {}, 0, 1, {".hidden", "apple.txt", "avocado.aif", "banana.txt", "grape.txt", "sub"}},
        {"a", {}, 0, 0, {"apple.txt", "avocado.aif"}},            // starts with it
        {"an", {}, 0, 0, {"banana.txt"}},                          // contains it
        {"a", {}, 1, 0, {"apple.txt", "avocado.aif", "sub/almond.txt"}},
        {"", {sym_atom("fold")}, 1, 0, {"sub"}},
        {"", {}, 1, 0, {"apple.txt", "avocado.aif", "banana.txt", "grape.txt", "sub",
                        "sub/almond.txt"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.filter) + " depth " + std::to_string(k.depth));
        filterBy(k.filter, k.types, k.dots);
        object_attr_setlong(box, gensym("depth"), k.depth);
        // The log is emptied after the setters, so the single "populate" report expected below
        // must come from the direct call.
        take();
        chooser_populate(x);
        EXPECT_EQ(k.want, items());
        EXPECT_EQ((std::vector<std::string>{"out5: populate " + std::to_string(k.want.size())}),
                  take());
    }
}

TEST_F(ChooserTest, AMissingFolderIsReportedAndAddsNothing)
{
    TempFolder folder;
    object_attr_setsym(box, gensym("prefix"), gensym(folder.path().c_str()));
    ASSERT_NE(0, x->folder);
    // The folder goes only after the prefix was resolved. Removed earlier, the setter would have
    // left x->folder at 0 and the listing would not meet a folder that vanished later.
    std::filesystem::remove_all(folder.path());
    ConsoleCapture console;
    take();
    chooser_populate(x);
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(1u, console.count("no folder"));
    // The count is reported even on failure, so a patch waiting for "populate" still gets its
    // answer.
    EXPECT_EQ(std::vector<std::string>{"out5: populate 0"}, take());
}

// A name with a blank is put in quotes, a single word is not, and "factory:true" is added only
// while factorycontent is on.
TEST_F(ChooserTest, AKindOrCollectionIsSearchedByName)
{
    struct Case {
        const char *attribute, *name;
        t_atom_long factory;
        const char *text;
    };
    // The last case leaves the collection set and the kind cleared, and the checks after the loop
    // start from that state.
    const Case cases[] = {
        {"filekind", "my kind", 1, "kind:\"my kind\" factory:true"},
        {"filekind", "audio", 0, "kind:audio"},
        {"collection", "drums", 0, "collection:drums"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        object_attr_setlong(box, gensym("factorycontent"), k.factory);
        object_attr_setsym(box, gensym(k.attribute), gensym(k.name));
        char text[2048];
        chooser_searchtext(x, text, sizeof text);
        EXPECT_STREQ(k.text, text);
        take();
        chooser_populate(x);
        EXPECT_EQ(std::vector<std::string>{"out5: populate 0"}, take());  // no database here
    }
    // A kind clears a collection and the other way round.
    EXPECT_STREQ("", x->filekind->s_name);
    object_attr_setsym(box, gensym("filekind"), gensym("audio"));
    EXPECT_STREQ("", x->collection->s_name);
}

// The disabled flag is the reverse of useselectioncolor. The sequence 1, 0, 1 covers switching off
// and on again.
TEST_F(ChooserTest, TheSelectionColourIsOfferedOnlyWhileItIsUsed)
{
    struct Case {
        t_atom_long use;
        int32_t disabled;
    };
    for (const Case &k : {Case{1, 0}, Case{0, 1}, Case{1, 0}}) {
        SCOPED_TRACE(k.use);
        object_attr_setlong(box, gensym("useselectioncolor"), k.use);
        EXPECT_EQ(k.disabled, object_attr_getdisabled(box, gensym("selectioncolor")));
    }
}

// A height of 120 is refused, not clamped: the header reads 0 afterwards and not 99. The label
// goes to the column named "list", the one the click messages name too.
TEST_F(ChooserTest, HeaderHeightTakesZeroToNinetyNine)
{
    object_attr_setlong(box, gensym("headerheight"), 120);
    EXPECT_EQ(0.0, jdataview_getcolumnheaderheight(x->dv));
    object_attr_setlong(box, gensym("headerheight"), 20);
    object_attr_setsym(box, gensym("headerlabel"), gensym("Sounds"));
    EXPECT_EQ(20.0, jdataview_getcolumnheaderheight(x->dv));
    EXPECT_STREQ("Sounds", jcolumn_getlabel(jdataview_getnamedcolumn(x->dv, gensym("list")))->s_name);
}

// Rows count from 1 and items from 0, so row 2 is the selected index 1. The test moves lastoutput
// into the past instead of sleeping: 500 ms ago is beyond the limit and reports again, 100 ms ago
// is not.
TEST_F(ChooserTest, AClickOnTheSelectedRowIsReportedAgainAfterFourHundredMilliseconds)
{
    setItems({"a", "b"});
    object_attr_setlong(box, gensym("selectedclick"), 1);
    send("set", {long_atom(1)});
    double at[2] = {5, 5};
    double now = 0;
    // Taken from the scheduler the box runs on, since lastoutput is compared on that clock. It is
    // read once; the 100 ms case leaves about 300 ms for the test itself to run before it would
    // cross the limit.
    scheduler_gettime(scheduler_fromobject(box), &now);
    struct Case {
        double ago;
        int32_t row;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {500, 2, {"out1: b", "out0: 1"}},
        {100, 2, {}},
        {500, 1, {}},  // not the selected row
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.ago);
        x->lastoutput = now - k.ago;
        take();
        object_method(box, gensym("click"), gensym("list"),
                      reinterpret_cast<t_rowref>(t_ptr_int(k.row)), at);
        EXPECT_EQ(k.out, take());
    }
}

TEST_F(ChooserTest, ALargeMultipleSelectionOutputsItsFirst1024Rows)
{
    object_attr_setlong(box, gensym("multiselect"), 1);
    std::vector<std::string> many;
    for (int i = 0; i < 1100; ++i) many.push_back("i" + std::to_string(i));
    setItems(many);
    // Selection below goes through the view, so the view must already show all 1100 rows.
    ASSERT_EQ(1100, jdataview_getnumrows(x->dv));
    // A row reference is the row number cast to a pointer, starting at 1 because 0 would be the
    // null reference.
    for (t_ptr_int r = 1; r <= 1100; ++r)
        jdataview_selectrow(x->dv, reinterpret_cast<t_rowref>(r), 1);
    take();
    send("bang");
    std::vector<std::string> out = take();
    ASSERT_FALSE(out.empty());
    const std::string &last = out.back();
    ASSERT_EQ(0u, last.rfind("out0: selectedindices 0 1 2", 0));
    // Indices start at 0, so 1023 is the 1024th row and the last one sent; 1024 would be one too
    // many.
    EXPECT_NE(std::string::npos, last.find(" 1023"));
    EXPECT_EQ(std::string::npos, last.find(" 1024"));
    // The texts leave just before the indices, so their line is the last but one.
    EXPECT_EQ(0u, out[out.size() - 2].rfind("out1: selecteditems i0 i1", 0));
}

// The list changes at once on the calling thread, but the view's rows follow when the main
// thread's queue runs. The items are therefore counted right after the join, the rows after
// sched_dequeue.
TEST_F(ChooserTest, AppendsFromAnotherThreadAllArriveAndRefreshOnTheMainThread)
{
    std::thread other([this] {
        for (int i = 0; i < 500; ++i) {
            t_atom a = long_atom(i);
            object_method_typed(box, gensym("append"), 1, &a, nullptr);
        }
    });
    for (int i = 0; i < 200; ++i) items();  // reading meanwhile, under the lock
    other.join();
    EXPECT_EQ(500u, items().size());
    sched_dequeue();
    EXPECT_EQ(500, jdataview_getnumrows(x->dv));
}

// "set" from another thread moves the view's selected row once the main thread's queue runs.
TEST_F(ChooserTest, SelectingOnAnotherThreadMovesTheViewsRowOnTheMainThread)
{
    setItems({"a", "b", "c", "d"});
    send("set", {long_atom(0)});
    std::thread other([this] { send("set", {long_atom(2)}); });
    other.join();
    // The chooser's own index has already moved, before the queue has touched the view.
    EXPECT_EQ(2, x->selected);
    sched_dequeue();
    // The view returns an array ended by a null reference, which the caller frees. With one row
    // selected, rows[1] is that end mark.
    t_rowref *rows = jdataview_getselectedrows(x->dv);
    ASSERT_NE(nullptr, rows);
    EXPECT_EQ(reinterpret_cast<t_rowref>(t_ptr_int(3)), rows[0]) << "row 3 shows index 2";
    EXPECT_EQ(nullptr, rows[1]);
    sysmem_freeptr(rows);
    EXPECT_TRUE(take().empty()) << "no output, and the view's echo is not taken as a click";
}

// The margin setter keeps the margin, clamped, and the margin rows are drawn with: itself, or
// without one the font's.
TEST_F(ChooserTest, TheMarginSetterStoresTheMarginAndTheEffectiveOne)
{
    // Read before any margin is set, so it holds the margin derived from the font, to which a
    // margin of 0 must return.
    const int32_t fromFont = x->effectivemargin;
    ASSERT_GT(fromFont, 0);
    struct Case {
        t_atom_long set;
        t_atom_long margin;
        int32_t effective;
    };
    // Coming after the margin of 6, the 0 shows that the font's value is worked out anew. -5 is
    // clamped to 0 and so also gives the font's margin; 5000 is clamped to 1000.
    const Case cases[] = {{6, 6, 6}, {0, 0, fromFont}, {-5, 0, fromFont}, {5000, 1000, 1000}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.set);
        object_attr_setlong(box, gensym("margin"), k.set);
        EXPECT_EQ(k.margin, object_attr_getlong(box, gensym("margin")));
        EXPECT_EQ(k.effective, x->effectivemargin) << "before any drawing";
        // Not stale means the setter computed the effective margin itself and left nothing for the
        // next drawing to do.
        EXPECT_EQ(0, x->marginstale);
    }
}

}  // namespace chooser_test
}  // namespace

namespace {
namespace chooser_choices_test {

using namespace chooser_fixture;

// The choices hang on the attribute object of the class, not on the box, so choosers of this class
// share them. A missing attribute or a failed read gives an empty list, the same as an attribute
// without choices.
std::vector<std::string> choices_of(t_object *box, const char *attribute)
{
    t_object *attr = class_attr_get(object_class(box), gensym(attribute));
    int32_t ac = 0;
    t_atom *av = nullptr;
    std::vector<std::string> out;
    if (!attr || object_attr_getvalueof(attr, gensym("enumvals"), &ac, &av) != ZOL_ERR_NONE)
        return out;
    for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getsym(&av[i])->s_name);
    sysmem_freeptr(av);
    return out;
}

TEST_F(ChooserTest, TheKindChoicesAreEveryKindSortedAfterTheEmptyOne)
{
    object_attr_setsym(box, gensym("filekind"), gensym("audio"));
    const std::vector<std::string> kinds = choices_of(box, "filekind");
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ("", kinds.front());
    // The sort check starts after the empty entry; stepping past begin() needs a list with at
    // least one entry, which the assertion above ensures.
    EXPECT_TRUE(std::is_sorted(kinds.begin() + 1, kinds.end()));
    EXPECT_NE(kinds.end(), std::find(kinds.begin(), kinds.end(), "patcher"));
    t_symbol *read = object_attr_getsym(box, gensym("collection"));  // reading fills them
    ASSERT_NE(nullptr, read);
    EXPECT_EQ("", choices_of(box, "collection").front());
}

}  // namespace chooser_choices_test
}  // namespace

namespace {
namespace chooser_database_rows {

// The search call's stand-in: keeps the text it was asked and answers the rows a test sets,
// each a JSON object of field name to text.
std::vector<std::string> &asked()
{
    // The static lives on between tests, so what one test recorded is still there in the next
    // until SetUp clears it.
    static std::vector<std::string> texts;
    return texts;
}
std::vector<std::string> &answer()
{
    static std::vector<std::string> rows;
    return rows;
}

// The chooser is given a plain function, which cannot carry a test's state, so the texts and rows
// pass through asked() and answer().
int32_t recorded_search(const char *text, t_dictionary *d)
{
    asked().push_back(text ? text : "");
    // One place more than the answers, for the stray atom added at the end.
    std::vector<t_atom> rows(answer().size() + 1);
    int32_t n = 0;
    for (const std::string &json : answer()) {
        t_dictionary *row = nullptr;
        // n moves on only when the text parsed, so a row that fails leaves no gap in the array.
        if (dictobj_dictionaryfromstring(&row, json.c_str(), 1, nullptr) == 0 && row)
            atom_setobj(&rows[n++], row);
    }
    // A row that is no dictionary at all is passed over too.
    atom_setsym(&rows[n++], gensym("stray"));
    dictionary_appendatoms(d, gensym("sqlresult"), n, rows.data());
    // The tests below get their rows although this is not 0, so chooser_populate goes by what lies
    // under "sqlresult" and not by a zero result.
    return -1;
}

class ChooserRowsTest : public chooser_fixture::ChooserTest {
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        asked().clear();
        // Of these eight rows three lack a field and never reach the list. Of the other five,
        // .kick.wav needs showdotfiles, so four appear by default.
        answer() = {
            R"({"_filename": "kick.wav", "_path": "/s", "_type": "WAVE"})",
            R"({"_filename": "snare.aif", "_path": "/s", "_type": "AIFF"})",
            R"({"_filename": "hat.wav", "_path": "/s", "_type": "WAVE"})",
            R"({"_filename": ".kick.wav", "_path": "/s", "_type": "WAVE"})",
            R"({"_filename": "nopath.wav", "_type": "WAVE"})",
            R"({"_filename": "notype.wav", "_path": "/s"})",
            R"({"_path": "/s", "_type": "WAVE"})",
            R"({"_filename": "kickback.wav", "_path": "/s", "_type": "WAVE"})",
        };
        chooser_setsearchcall(recorded_search);
        object_attr_setsym(box, gensym("filekind"), gensym("audio"));
    }
    void TearDown() override
    {
        // The search call is set without naming a box, so it would outlast this test; it is taken
        // out before the fixture goes down.
        chooser_setsearchcall(nullptr);
        ChooserTest::TearDown();
    }
};

// Rows from the file database: those lacking a name, a folder or a type are skipped, dot files
// only with showdotfiles, then the types and the filter text, both at once.
TEST_F(ChooserRowsTest, DatabaseRowsPassTheDotFileTypeAndFilterTests)
{
    struct Case {
        const char *filter;
        std::vector<t_atom> types;
        t_atom_long dots;
        std::vector<std::string> want;
    };
    // The rows keep the database's order, snare before hat, where a folder listing is sorted. "ck"
    // with AIFF finds nothing because the names holding "ck" are waves and the one AIFF is snare.
    const Case cases[] = {
        {"", {}, 0, {"kick.wav", "snare.aif", "hat.wav", "kickback.wav"}},
        {"", {}, 1, {"kick.wav", "snare.aif", "hat.wav", ".kick.wav", "kickback.wav"}},
        {"", {sym_atom("AIFF")}, 0, {"snare.aif"}},
        {"k", {}, 0, {"kick.wav", "kickback.wav"}},                  // starts with it
        {"ck", {}, 1, {"kick.wav", ".kick.wav", "kickback.wav"}},    // contains it
        {"a", {sym_atom("WAVE")}, 0, {}},                             // no wave starts with "a"
        {"ck", {sym_atom("AIFF")}, 0, {}},                            // type and filter together
        {"ha", {sym_atom("WAVE"), sym_atom("AIFF")}, 0, {"hat.wav"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.filter) + " dots " + std::to_string(k.dots));
        filterBy(k.filter, k.types, k.dots);
        asked().clear();
        take();
        chooser_populate(x);
        // The search text stays the same for every filter and type, so both tests are applied to
        // the rows that come back. One entry also proves one search for each populate.
        EXPECT_EQ(std::vector<std::string>{"kind:audio"}, asked());
        EXPECT_EQ(k.want, items());
        EXPECT_EQ((std::vector<std::string>{"out5: populate " + std::to_string(k.want.size())}),
                  take());
    }
}

// A search that finds nothing empties the list of an earlier one; a collection is searched
// under its own word.
TEST_F(ChooserRowsTest, ANewSearchReplacesTheRowsOfTheLastOne)
{
    chooser_populate(x);
    ASSERT_EQ(4u, items().size());
    answer().clear();
    object_attr_setsym(box, gensym("collection"), gensym("my drums"));
    asked().clear();
    take();
    chooser_populate(x);
    // The kind from SetUp is gone from the text because setting a collection clears it, and the
    // blank in the name brings the quotes.
    EXPECT_EQ(std::vector<std::string>{"collection:\"my drums\""}, asked());
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(std::vector<std::string>{"out5: populate 0"}, take());
}

}  // namespace chooser_database_rows
}  // namespace

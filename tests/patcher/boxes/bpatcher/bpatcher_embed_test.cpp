// SPDX-License-Identifier: GPL-3.0-or-later
/* The bpatcher box's embedded patcher and its attaching: the patcher written into the box's
   entry and made again from it, leaving embedding and naming another file as undoable
   reloads, "extract" showing an
   inner embedded patcher (the file's cords to the inner box dropped), "args" of an embedded box, the cords kept through a change of
   patcher, what the box's clients hear, the old-format chain and records. */
#include "patcher/boxes/bpatcher/bpatcher_fixture.h"

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/undo_internal.h"
#include "support/test_class.h"


namespace {
namespace bpatcherembed {

using namespace bpatcher_fixture;

// Exercises the patcher a bpatcher box carries inside itself and what happens to the box's
// surroundings when that patcher changes. Tests rewrite or delete the files behind a box so that
// the shown texts reveal whether contents came from the box, from a recorded step or from the
// folder. Undoable changes go through the parent's controller, while other tests message the box
// directly. Cords, client notifications and the "#BP" chain are read from outside the box, and
// file-level helpers count cords and collect what a listener hears.
class BpatcherEmbedTest : public BpatcherTest {
protected:
    // Has the box append its saved form to a new dictionary, which is then the caller's to free;
    // the test hands it to a Dict for that.
    t_dictionary *entry(t_object *box)
    {
        t_dictionary *d = dictionary_new();
        object_method(box, gensym("appendtodictionary"), d);
        return d;
    }
    // Uses the same creation call as the fixture's make, but takes a ready dictionary, so a box
    // can be rebuilt from exactly what entry() wrote.
    t_object *box_from(t_dictionary *d)
    {
        return newobject_fromdictionary(parent, d);
    }
    // Sets one attribute of the box through the parent's controller, as one undoable step.
    void set_through_controller(t_object *box, const char *step, const char *name, t_atom value)
    {
        t_object *controller = jpatcher_record(parent)->controller;
        // The begin and end calls bracket the change, so the reload that the attribute sets off is
        // recorded inside this one named step.
        jpatchercontroller_begintransaction(controller, step);
        // The controller takes its targets as an array of object atoms, hence the one-element
        // array and the count of 1 for a single box.
        t_atom boxes[1];
        atom_setobj(&boxes[0], box);
        jpatchercontroller_setattr(controller, 1, boxes, gensym(name), 0, 1, &value);
        jpatchercontroller_endtransaction(controller);
    }
};

TEST_F(BpatcherEmbedTest, AnEmbeddedPatcherIsSavedInTheEntryAndMadeFromIt)
{
    addFile("sub.zolpat", plain_file({"kept"}));
    t_object *box = make("\"name\" : \"sub.zolpat\"");
    // The box must start out file-based, or the 0 expected after embedding would prove nothing.
    ASSERT_EQ(1, rec(box)->filebased);
    object_attr_setlong(box, gensym("embed"), 1);
    EXPECT_EQ(0, rec(box)->filebased);
    EXPECT_EQ(1, object_attr_getdisabled(box, gensym("name")));
    // The shown patcher has to drop its path id as well; clearing the flag on the box alone is not
    // enough.
    EXPECT_EQ(0, jpatcher_record(shown(box))->pathid);
    Dict saved(entry(box));
    t_object *inner = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(saved.get(), gensym("patcher"), &inner));
    // Starting from 0 makes a missing "embed" key fail the check below instead of passing on a
    // leftover value.
    t_atom_long embed = 0;
    dictionary_getlong(saved.get(), gensym("embed"), &embed);
    EXPECT_EQ(1, embed);
    // The file goes: the copy comes from the entry alone.
    std::filesystem::remove(folder.at("sub.zolpat"));
    t_object *copy = box_from(saved.get());
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(1, rec(copy)->loaded);
    EXPECT_EQ(std::vector<std::string>{"zptest kept"}, texts(shown(copy)));
    // The rebuilt box must also come back as an embedded one, so that saving it again would not
    // turn it into a reference to the deleted file.
    EXPECT_EQ(1, rec(copy)->embed);
    EXPECT_EQ(0, rec(copy)->filebased);
}

TEST_F(BpatcherEmbedTest, EmbeddingWithNothingLoadedMakesAnEmptyPatcher)
{
    t_object *box = make("");
    // With no name entry there is no file to load, so the patcher found after embedding can only
    // have been made by the embed setter.
    ASSERT_EQ(0, rec(box)->loaded);
    object_attr_setlong(box, gensym("embed"), 1);
    ASSERT_EQ(1, rec(box)->loaded);
    EXPECT_TRUE(texts(shown(box)).empty());
    EXPECT_EQ(gensym("bpatcher"), object_attr_getsym(shown(box), gensym("name")));
}

TEST_F(BpatcherEmbedTest, LeavingEmbeddingLoadsTheFileAgainAsAnUndoableStep)
{
    addFile("sub.zolpat", plain_file({"one"}));
    t_object *box = make("\"name\" : \"sub.zolpat\", \"embed\" : 1");
    ASSERT_EQ(std::vector<std::string>{"zptest one"}, texts(shown(box)));
    // From here the box holds "one" while the file says "two", so the shown text tells kept
    // contents from contents read again.
    addFile("sub.zolpat", plain_file({"two"}));
    t_object *controller = jpatcher_record(parent)->controller;
    t_object *manager = jpatchercontroller_getundomanager(controller);
    // The count is taken as a baseline, because making the box may have recorded steps of its own;
    // the test then looks at the difference.
    const t_atom_long before = undomanager_count(manager, 0);
    t_atom off;
    atom_setlong(&off, 0);
    set_through_controller(box, "leave", "embed", off);
    EXPECT_EQ(std::vector<std::string>{"zptest two"}, texts(shown(box)));
    EXPECT_EQ(1, rec(box)->filebased);
    EXPECT_EQ(before + 1, undomanager_count(manager, 0));
    object_method(controller, gensym("undo"));
    // The file still says "two", so "one" can only come from what the undo step kept of the
    // embedded patcher.
    EXPECT_EQ(std::vector<std::string>{"zptest one"}, texts(shown(box)));
}

TEST_F(BpatcherEmbedTest, NamingAnotherFileInAnEmbeddedBoxIsUndoneToTheEmbeddedContents)
{
    addFile("sub.zolpat", plain_file({"one"}));
    addFile("other.zolpat", plain_file({"other"}));
    t_object *box = make("\"name\" : \"sub.zolpat\", \"embed\" : 1");
    ASSERT_EQ(std::vector<std::string>{"zptest one"}, texts(shown(box)));
    // The file changes: only what the entry embedded can bring "one" back.
    addFile("sub.zolpat", plain_file({"two"}));
    t_object *controller = jpatcher_record(parent)->controller;
    t_object *manager = jpatchercontroller_getundomanager(controller);
    const t_atom_long before = undomanager_count(manager, 0);
    t_atom name;
    atom_setsym(&name, gensym("other.zolpat"));
    set_through_controller(box, "rename", "name", name);
    // Naming a file in an embedded box loads that file at once, even though "embed" was on when
    // the name was set.
    EXPECT_EQ(std::vector<std::string>{"zptest other"}, texts(shown(box)));
    EXPECT_EQ(before + 1, undomanager_count(manager, 0));
    object_method(controller, gensym("undo"));
    EXPECT_EQ(std::vector<std::string>{"zptest one"}, texts(shown(box)));
    // Undo restores more than the contents: the embed flag and the old name must return with them,
    // or the box would show "one" while claiming to be other.zolpat.
    EXPECT_EQ(1, rec(box)->embed);
    EXPECT_EQ(gensym("sub.zolpat"), object_attr_getsym(box, gensym("name")));
    // Redo after undo checks that the step works in both directions and still leads to the file's
    // contents.
    object_method(controller, gensym("redo"));
    EXPECT_EQ(std::vector<std::string>{"zptest other"}, texts(shown(box)));
    EXPECT_EQ(gensym("other.zolpat"), object_attr_getsym(box, gensym("name")));
}

TEST_F(BpatcherEmbedTest, ExtractShowsTheInnerEmbeddedPatcherAtItsPlace)
{
    // Cutting the 14 characters that open plain_file's text leaves the patcher's own dictionary
    // plus one surplus closing brace, and the "embed" entry in front makes the inner box keep that
    // patcher itself.
    const std::string inner_patcher =
        "\"embed\" : 1, \"patcher\" : " +
        plain_file({"inner"}).substr(std::string("{ \"patcher\" : ").size());
    // The inner box's dictionary holds its patcher; the file's closing brace is cut.
    std::string inner_entry = inner_patcher.substr(0, inner_patcher.rfind('}'));
    // The two boxes differ in kind and position, so both the text shown and the rectangle can tell
    // which of them the extraction picked.
    std::string file = patcher_file({box_entry("newobj", "zptest outer", 5, 5),
                                     box_entry("bpatcher", "", 15, 25, inner_entry)});
    addFile("outer.zolpat", file);
    t_object *box = make("\"name\" : \"outer.zolpat\", \"extract\" : 1");
    ASSERT_EQ(1, rec(box)->loaded);
    EXPECT_EQ(std::vector<std::string>{"zptest inner"}, texts(shown(box)));
    EXPECT_NE(nullptr, rec(box)->outer);
    // make() places the box at 20, 20, so reading back 15 and 25 shows that the inner box's
    // position replaced it. The zeros keep a failed read from passing.
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, r);
    EXPECT_DOUBLE_EQ(15, r[0]);
    EXPECT_DOUBLE_EQ(25, r[1]);
    // Without "extract" the whole file is shown.
    t_object *whole = make("\"name\" : \"outer.zolpat\"");
    // texts() lists object boxes alone, so the inner bpatcher does not appear and "zptest outer"
    // is the whole answer.
    EXPECT_EQ(std::vector<std::string>{"zptest outer"}, texts(shown(whole)));
}

// The inner box's cords in the file end with the extraction: the lets they reached now belong
// to this box, and the kept outer patcher must not reach into them, nor free them twice.
TEST_F(BpatcherEmbedTest, ExtractLeavesNoOuterCordOnTheMovedLets)
{
    // The cords in the file name their ends by id, so here the inner box needs one of its own;
    // "obj-2" sits between "obj-1" and "obj-3".
    const std::string inner_patcher =
        "\"embed\" : 1, \"id\" : \"obj-2\", \"patcher\" : " +
        plain_file({"inner"}).substr(std::string("{ \"patcher\" : ").size());
    std::string file = patcher_file({box_entry("newobj", "zptest before", 5, 5, "\"id\" : \"obj-1\""),
                                     box_entry("bpatcher", "", 15, 25,
                                               inner_patcher.substr(0, inner_patcher.rfind('}'))),
                                     box_entry("newobj", "zptest after", 5, 300, "\"id\" : \"obj-3\"")});
    const std::string cords =
        "\"lines\" : [ { \"patchline\" : { \"source\" : [ \"obj-1\", 0 ], \"destination\" : [ "
        "\"obj-2\", 0 ] } }, { \"patchline\" : { \"source\" : [ \"obj-2\", 0 ], "
        "\"destination\" : [ \"obj-3\", 0 ] } } ]";
    // The search runs from the end because the embedded patcher's text has an empty "lines" array
    // of its own further up. The last one belongs to the outer patcher, which is where the cords
    // have to go.
    file.replace(file.rfind("\"lines\" : [ ]"), std::string("\"lines\" : [ ]").size(), cords);
    addFile("outer.zolpat", file);
    // Read whole, the file's inner box has both cords.
    t_object *whole = make("\"name\" : \"outer.zolpat\"");
    ASSERT_EQ(1, rec(whole)->loaded);
    // This is the control: two cords here prove the cord text was read, so the 0 after extraction
    // cannot come from a malformed file.
    EXPECT_EQ(2, linklist_getsize(jpatcher_cordlist(shown(whole))));
    t_object *box = make("\"name\" : \"outer.zolpat\", \"extract\" : 1");
    ASSERT_EQ(1, rec(box)->loaded);
    ASSERT_NE(nullptr, rec(box)->outer);
    EXPECT_EQ(0, linklist_getsize(jpatcher_cordlist(rec(box)->outer)));
    // The box's own lets take cords in the parent and carry messages into the shown patcher.
    t_object *source = make_box(parent, "zptest src", 20, 0);
    ASSERT_NE(nullptr, jpatcher_connectboxes(parent, source, 0, box, 0));
    // The box is freed while a parent cord is still on its inlet and the outer patcher is still
    // kept, so both owners are taken down around the same lets. The cord must leave the parent's
    // list with the box.
    object_free(box);
    EXPECT_EQ(0, linklist_getsize(jpatcher_cordlist(parent)));
}

TEST_F(BpatcherEmbedTest, ArgsOfAnEmbeddedBoxWaitForTheNextReload)
{
    addFile("sub.zolpat", plain_file({"a"}));
    struct Case {
        const char *label;
        const char *entries;
        bool reloads;
    };
    // Both boxes start from the same file; "embed" is the one difference, so it alone decides
    // between waiting and reloading.
    const Case cases[] = {
        {"embedded", "\"name\" : \"sub.zolpat\", \"embed\" : 1", false},
        {"from the file", "\"name\" : \"sub.zolpat\"", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box = make(c.entries);
        // The patcher's address is kept to see whether setting the arguments replaced it.
        t_object *before = shown(box);
        ConsoleCapture console;
        t_atom a;
        atom_setlong(&a, 7);
        // From the file, the new arguments rebuild the patcher at once and nothing is posted.
        // Embedded, a rebuild is put off, so the same patcher stays and one console line says so.
        object_attr_setvalueof(box, gensym("args"), 1, &a);
        EXPECT_EQ(c.reloads ? 0u : 1u,
                  console.count("args will be updated when patcher is reloaded"))
            << console.joined();
        EXPECT_EQ(c.reloads, shown(box) != before);
        EXPECT_EQ(1, rec(box)->loaded);
    }
}

TEST_F(BpatcherEmbedTest, AChangeOfPatcherKeepsTheBoxCords)
{
    addFile("sub.zolpat", plain_file({"a"}));
    addFile("other.zolpat", plain_file({"b"}));
    t_object *box = make("\"name\" : \"sub.zolpat\"");
    t_object *source = make_box(parent, "zptest src", 20, 0);
    t_object *sink = make_box(parent, "zptest dst", 20, 300);
    ASSERT_NE(nullptr, jpatcher_connectboxes(parent, source, 0, box, 0));
    ASSERT_NE(nullptr, jpatcher_connectboxes(parent, box, 0, sink, 0));
    // Both files have one inlet and one outlet, so after the change the two cords still have a let
    // 0 to sit on at either side of the box.
    object_method(box, gensym("replace"), gensym("other.zolpat"));
    EXPECT_EQ(std::vector<std::string>{"zptest b"}, texts(shown(box)));
    t_atom_long count = 0;
    t_atom *cords = nullptr;
    t_atom a;
    atom_setobj(&a, box);
    // The call hands back an allocated array of cords along with the count, which is why the array
    // is freed below even though just the count matters.
    jpatcher_cords_touching(parent, 1, &a, &count, &cords);
    EXPECT_EQ(2, count);
    sysmem_freeptr(cords);
}


// Counts the cords that have the box at either end. The array the lookup allocates is released
// here, so callers can use the count inside an expectation without cleaning up.
t_atom_long cords_of(t_object *patcher, t_object *box)
{
    t_atom_long count = 0;
    t_atom *cords = nullptr;
    t_atom a;
    atom_setobj(&a, box);
    jpatcher_cords_touching(patcher, 1, &a, &count, &cords);
    sysmem_freeptr(cords);
    return count;
}

// Losing the patcher leaves the parent whole: the cords stay on the empty box and take the
// next patcher's lets.
TEST_F(BpatcherEmbedTest, ADetachedBoxKeepsItsCords)
{
    addFile("sub.zolpat", plain_file({"a"}));
    addFile("other.zolpat", plain_file({"b"}));
    addFile("corrupt.zolpat", "{ \"patcher\" : { \"boxes\" : [ ");
    struct Case {
        const char *label;
        const char *replace;  // null: "setpatcher"
        bool not_a_patcher;   // "setpatcher" with another box's object, else with null
    };
    // The first three cases go through "replace" with a name that yields no patcher, the last two
    // hand the box its object directly. All of them must end in the same empty state.
    const Case cases[] = {
        {"missing file", "gone.zolpat", false},
        {"corrupt file", "corrupt.zolpat", false},
        {"no name", "<none>", false},
        {"setpatcher null", nullptr, false},
        {"not a patcher", nullptr, true},
    };
    // The cases share one parent, and boxes from earlier rounds stay in it, so cords are counted
    // per box and not over the parent's whole list.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box = make("\"name\" : \"sub.zolpat\"");
        t_object *source = make_box(parent, "zptest src", 20, 0);
        t_object *sink = make_box(parent, "zptest dst", 20, 300);
        ASSERT_NE(nullptr, jpatcher_connectboxes(parent, source, 0, box, 0));
        ASSERT_NE(nullptr, jpatcher_connectboxes(parent, box, 0, sink, 0));
        // The object inside an ordinary "zptest" box is a real object that is no patcher; the
        // other cases pass null through the same variable.
        t_object *odd = c.not_a_patcher ? jbox_get_object(make_box(parent, "zptest odd")) : nullptr;
        ConsoleCapture console;
        if (c.replace) object_method(box, gensym("replace"), gensym(c.replace));
        else object_method(box, gensym("setpatcher"), odd);
        EXPECT_EQ(0, rec(box)->loaded);
        EXPECT_EQ(1, jbox_record(box)->b_placeholder);
        EXPECT_EQ(2, cords_of(parent, box)) << console.joined();
        // One cord on either neighbour shows that the 2 on the box are the original pair and not
        // one side counted twice.
        EXPECT_EQ(1, cords_of(parent, source));
        EXPECT_EQ(1, cords_of(parent, sink));
        // The box recovers from the empty state: a good file fills it again and the kept cords
        // attach to the new patcher's lets.
        object_method(box, gensym("replace"), gensym("other.zolpat"));
        EXPECT_EQ(std::vector<std::string>{"zptest b"}, texts(shown(box)));
        EXPECT_EQ(2, cords_of(parent, box)) << console.joined();
        // Exactly one let on either side means the new patcher took over the lets the cords had
        // held open, with no second set added beside them.
        EXPECT_EQ(1, jbox_countinlets(jbox_record(box)));
        EXPECT_EQ(1, jbox_countoutlets(jbox_record(box)));
    }
}

// Records what the box tells its clients.
struct Listener {
    // The object header has to be the first member, since the same pointer is used as a t_object
    // when attaching and as a Listener in the notify method.
    t_object ob;
};
// One list serves the whole process, because the notify method has no link to the running test. It
// keeps its contents between uses, so a test clears it before the step it wants to observe.
std::vector<std::string> &heard()
{
    static std::vector<std::string> list;
    return list;
}
// Keeps the two view messages in the order they arrive and drops other notifications, which would
// otherwise disturb the exact comparison in the test.
t_zol_err listener_notify(Listener *, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    if (msg == gensym("freecontainedview") || msg == gensym("rebuildcontainedview"))
        heard().push_back(msg->s_name);
    return ZOL_ERR_NONE;
}
// The class is made on the first call and reused afterwards. Its "notify" method is what lets an
// attached listener hear the box.
t_class *listener_class()
{
    static t_class *c = test_class_new("bpembedlistener", sizeof(Listener), [](t_class *made) {
        class_addmethod(made, as_method(listener_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

TEST_F(BpatcherEmbedTest, ClientsHearTheOldViewFreedThenTheNewOneBuilt)
{
    addFile("sub.zolpat", plain_file({"a"}));
    addFile("other.zolpat", plain_file({"b"}));
    t_object *box = make("\"name\" : \"sub.zolpat\"");
    // The listener joins after the first file has loaded, so messages from that load are not part
    // of what it hears.
    auto *listener = static_cast<t_object *>(object_alloc(listener_class()));
    object_attach_byptr(listener, box);
    heard().clear();
    // Taking the patcher away without giving another must announce the freed view and no
    // rebuilding.
    object_method(box, gensym("setpatcher"), nullptr);
    EXPECT_EQ(std::vector<std::string>{"freecontainedview"}, heard());
    heard().clear();
    object_method(box, gensym("replace"), gensym("other.zolpat"));
    ASSERT_FALSE(heard().empty());
    // Just the last message is pinned down: whatever else the replacement announces, the rebuilt
    // view has to come at the end.
    EXPECT_EQ("rebuildcontainedview", heard().back());
    // Detaching comes before freeing, so the box is not left with a client that no longer exists.
    object_detach_byptr(listener, box);
    object_free(listener);
}

TEST_F(BpatcherEmbedTest, PopAttachesTheNewestObjectAndMovesTheChain)
{
    t_symbol *chain = gensym("#BP");
    // The symbol's s_thing is the head of the chain. Its value is saved because earlier code may
    // have left something there, and the test must find that same value again.
    t_object *was = chain->s_thing;
    t_object *box = make("\"embed\" : 1");
    // Making the embedded box puts it at the head, and its chainlink keeps the former head so that
    // "pop" can put it back.
    ASSERT_EQ(box, chain->s_thing);
    EXPECT_EQ(was, rec(box)->chainlink);
    t_object *made = patcher_new_empty();
    // The symbol holds the address of the newest-object variable, not the object itself, hence the
    // double pointer; writing through it makes the new empty patcher the newest object.
    auto **newest = reinterpret_cast<t_object **>(gensym("g_zol_newest")->s_thing);
    ASSERT_NE(nullptr, newest);
    *newest = made;
    // The box takes over the newest object as its patcher, and the head moves from the box back to
    // the saved value.
    object_method(box, gensym("pop"), reinterpret_cast<void *>(0));
    EXPECT_EQ(made, shown(box));
    EXPECT_EQ(was, chain->s_thing);
    EXPECT_EQ(nullptr, rec(box)->chainlink);
}

TEST_F(BpatcherEmbedTest, OldFormatRecordsBecomeTheBoxDictionary)
{
    // One old-format record and what the dictionary should hold afterwards; a null name or an
    // empty flags list means the key must be absent.
    struct Case {
        const char *label;
        std::vector<t_atom> atoms;
        t_atom_long result;
        std::vector<t_atom_long> flags;  // border, embed, noscroll; empty: none written
        const char *name;
        size_t args;
    };
    // Flags 3 sets border and embed but not noscroll; flags 4 sets noscroll alone. In the first
    // record two atoms follow the flags and become the args. Six atoms are the least accepted
    // here, since five give -1.
    const Case cases[] = {
        {"flags 3", {long_atom(1), long_atom(2), long_atom(3), long_atom(4), long_atom(5), long_atom(6), sym_atom("s.zolpat"), long_atom(3),
                     long_atom(9), sym_atom("x")}, 0, {1, 1, 0}, "s.zolpat", 2},
        {"flags 4", {long_atom(1), long_atom(2), long_atom(3), long_atom(4), long_atom(0), long_atom(0), sym_atom("t"), long_atom(4)}, 0,
         {0, 0, 1}, "t", 0},
        {"six atoms", {long_atom(1), long_atom(2), long_atom(3), long_atom(4), long_atom(0), long_atom(0)}, 0, {}, nullptr, 0},
        {"too few", {long_atom(1), long_atom(2), long_atom(3), long_atom(4), long_atom(5)}, -1, {}, nullptr, 0},
    };
    t_object *box = make("");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A new dictionary per case keeps keys written by one record from showing up in the checks
        // of the next.
        Dict d(dictionary_new());
        // The table is const while the message takes a writable atom pointer, so the atoms are
        // copied first.
        std::vector<t_atom> atoms = c.atoms;
        const auto result = reinterpret_cast<t_ptr_int>(
            object_method(box, gensym("stdargs"), d.get(), reinterpret_cast<void *>(atoms.size()),
                          atoms.data()));
        EXPECT_EQ(c.result, result);
        // A refused record is checked by its result alone; what it may have left in the dictionary
        // is not examined.
        if (c.result != 0) continue;
        int32_t ac = 0;
        t_atom *av = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.get(), gensym("patching_rect"), &ac, &av));
        EXPECT_EQ(4, ac);
        // The third rectangle value is the record's third atom, 3, which shows that the record's
        // first four atoms make up the rectangle in order.
        EXPECT_DOUBLE_EQ(3.0, atom_getfloat(&av[2]));
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.get(), gensym("offset"), &ac, &av));
        EXPECT_EQ(2, ac);
        const char *keys[] = {"border", "embed", "noscroll"};
        for (size_t i = 0; i < 3; ++i) {
            // -1 stands for "not written", which keeps an absent flag apart from one written as 0.
            t_atom_long v = -1;
            dictionary_getlong(d.get(), gensym(keys[i]), &v);
            EXPECT_EQ(c.flags.empty() ? -1 : c.flags[i], v) << keys[i];
        }
        t_symbol *name = nullptr;
        dictionary_getsym(d.get(), gensym("name"), &name);
        EXPECT_EQ(c.name ? gensym(c.name) : nullptr, name);
        // The count still holds 2 from "offset", so it is reset; otherwise a record without args
        // would seem to have two.
        ac = 0;
        dictionary_getatoms(d.get(), gensym("args"), &ac, &av);
        EXPECT_EQ(static_cast<int32_t>(c.args), ac);
    }
}

}  // namespace bpatcherembed
}  // namespace

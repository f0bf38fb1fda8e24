// SPDX-License-Identifier: GPL-3.0-or-later
// The list operations box as a whole: construction from box text and saved box dictionaries,
// the "mode" message, the size limit, clearing, assist texts, what it posts, its random
// numbers, messages that come back into it while it sends, and the start-up file that maps
// "listops.<mode>" names to the module.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/shell/loading/initfolder_internal.h"
#include "browser/database/nametab_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"
#include "support/false_restrict.h"

namespace listops_box_test {

namespace {

using namespace message_fixture;

// Builds list operation boxes from text, dictionaries or direct calls, feeds them messages and
// compares what their outlets send, in order, with expected text. Most tests are tables whose rows
// give a box text, inputs and outputs; an input starting with "1>" goes to the right inlet, and
// outputs carry their outlet number. The fixture first loads the module and registers the names
// listed here, which the later tests reuse. Further down, a model of the random generator predicts
// shuffles, and a small receiver sends messages back into a box that is still sending.
const char *const mode_names[] = {
    "group",  "join",  "iter",   "len",    "reg",     "rev",   "rot",     "scramble",
    "sect",   "slice", "union",  "ecils",  "sub",     "nth",   "mth",     "lookup",
    "queue",  "stack", "sort",   "sum",    "median",  "stream", "unique", "lace",
    "delace", "change", "compare", "thin", "filter",  "swap",  "indexmap",
};

// Reads the limit back from the box, so tests see the value kept after clamping and not the one
// asked for.
t_atom_long limit_of(t_object *x)
{
    return object_attr_getlong(x, gensym("listopsmaxsize"));
}

// Finds the folder of the running executable through the Linux /proc link; the module file and the
// "init" folder are looked up beneath it.
std::filesystem::path application_folder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

class ListopsBox : public ObjectTableTest {
protected:
    // The order matters: the class can be found by name once a first box has loaded its module,
    // and the aliases need that class. A box text such as "listops.sort -1" in the tests below
    // relies on them.
    void SetUp() override
    {
        ObjectTableTest::SetUp();
        // The first box loads the module; the names the start-up file maps to it are then
        // given to its class, as the runtime's name table will do.
        ASSERT_NE(nullptr, object_from(p, "listops"));
        t_class *c = class_findbyname(gensym("box"), gensym("listops"));
        ASSERT_NE(nullptr, c);
        for (const char *mode : mode_names) {
            t_symbol *name = gensym((std::string("listops.") + mode).c_str());
            // Set-up runs before each test in the same process, so a name registered by an earlier
            // test is skipped and not aliased twice.
            if (!class_findbyname(gensym("box"), name)) class_alias(c, name);
        }
    }
    // Lines the box posted since the capture began.
    static size_t posted(const ConsoleCapture &capture, const std::string &text)
    {
        return capture.count(text);
    }
};

TEST_F(ListopsBox, ConstructionReadsLimitModeAndArguments)
{
    // In the sort rows the right outlet sends first, giving the old position of each sorted atom:
    // "3 b 1.5 a" becomes "b a 3 1.5", taken from positions 1, 3, 0 and 2. In the last row the
    // attribute's 3 wins over the argument's 2: "4 3 2 1" is cut to "4 3 2" and then sorted.
    const Case cases[] = {
        {"listops", {"1 2 3", "bang", "1> 4", "a b"}, {}},
        {"listops 1000 sort -1", {"3 b 1.5 a"}, {"1: list 1 3 0 2", "0: b a 3 1.5"}},
        {"listops group 4", {"1 2 3 4 5"}, {"0: list 1 2 3 4"}},
        {"listops nth 2 z", {"a b c"}, {"1: a z c", "0: b"}},
        // A name "listops.<mode>" brings the mode; every argument goes to the right inlet.
        {"listops.sort -1", {"3 b 1.5 a"}, {"1: list 1 3 0 2", "0: b a 3 1.5"}},
        {"listops.group 2", {"1 2 3"}, {"0: list 1 2"}},
        {"listops.nth 2 z", {"a b c"}, {"1: a z c", "0: b"}},
        {"listops.stream -2", {"1 2"}, {"1: int 0", "1: int 1", "0: list 2 1"}},
        {"listops.rev", {"1 2"}, {"0: list 2 1"}},
        // The limit argument belongs to the plain name only.
        {"listops.reg 2", {"1 2 3 4"}, {"0: list 1 2 3 4"}},
        {"listops 2 reg", {"1 2 3 4"}, {"0: list 1 2"}},
        {"listops reg @listopsmaxsize 3", {"1 2 3 4"}, {"0: list 1 2 3"}},
        {"listops 2 sort @listopsmaxsize 3", {"4 3 2 1"}, {"1: list 2 1 0", "0: list 2 3 4"}},
    };
    run(cases);
}

TEST_F(ListopsBox, TheLimitIsClampedAtConstruction)
{
    struct LimitCase {
        const char *text;
        t_atom_long limit;
    };
    // The limit is kept within 1 to 32767, and 2.9 is truncated to 2. The 5 of "listops.sort 5" is
    // an argument of the mode, so the limit stays at its default of 256.
    const LimitCase cases[] = {
        {"listops reg", 256},      {"listops 1000 sort -1", 1000}, {"listops 0 reg", 1},
        {"listops -5 reg", 1},     {"listops 100000 reg", 32767},  {"listops 2.9 reg", 2},
        {"listops.sort 5", 256},   {"listops reg @listopsmaxsize 40000", 32767},
    };
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.limit, limit_of(x));
    }
}

TEST_F(ListopsBox, ASavedBoxDictionarySetsTheFrozenLimit)
{
    Dict d(dictionary_fromjsontext(
        "{\"zolclass\":\"newobj\",\"text\":\"listops group\",\"numinlets\":2,"
        "\"numoutlets\":2,\"patching_rect\":[10,10,80,22],"
        "\"frozen_object_attributes\":{\"listopsmaxsize\":3}}"));
    ASSERT_TRUE(d);
    t_object *box = newobject_fromdictionary(p, d.get());
    ASSERT_NE(nullptr, box);
    // The call returned the box; the limit and the messages belong to the object inside it, which
    // has to be fetched first.
    t_object *x = jbox_get_object(box);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(3, limit_of(x));
    Listener heard;
    heard.listen(x);
    feed(x, {"1 2 3 4 5 6 7"});
    EXPECT_EQ((std::vector<std::string>{"0: list 1 2 3"}), heard.take());
}

// While a box is made from a saved dictionary, "#D" names that dictionary.
TEST_F(ListopsBox, TheBoxBeingLoadedGivesItsFrozenLimit)
{
    struct FrozenCase {
        const char *json;
        t_atom_long limit;
    };
    // A limit counts just when it is a number inside the frozen sub-dictionary. 0 is raised to 1,
    // while a string, another key or a limit at the top level leaves the default of 256.
    const FrozenCase cases[] = {
        {"{\"frozen_object_attributes\":{\"listopsmaxsize\":5}}", 5},
        {"{\"frozen_object_attributes\":{\"listopsmaxsize\":0}}", 1},
        {"{\"frozen_object_attributes\":{\"listopsmaxsize\":\"x\"}}", 256},
        {"{\"frozen_object_attributes\":{\"other\":5}}", 256},
        {"{\"listopsmaxsize\":5}", 256},
    };
    t_symbol *loading = gensym("#D");
    for (const FrozenCase &c : cases) {
        SCOPED_TRACE(c.json);
        Dict d(dictionary_fromjsontext(c.json));
        ASSERT_TRUE(d);
        // The symbol's old binding is kept and put back right after the box is made, before the
        // assertion that may leave the test. Otherwise "#D" would go on pointing at a dictionary
        // that is freed when d goes out of scope.
        t_object *was = loading->s_thing;
        loading->s_thing = reinterpret_cast<t_object *>(d.get());
        t_atom mode;
        atom_setsym(&mode, gensym("reg"));
        // Made directly and not through the patcher, so the dictionary bound to "#D" above is the
        // one in force; the test must then free the object itself.
        auto *x = static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("listops"), 1, &mode));
        loading->s_thing = was;
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.limit, limit_of(x));
        object_free(x);
    }
}

TEST_F(ListopsBox, UnknownOrMissingModesArePostedAndTheBoxStaysQuiet)
{
    struct PostCase {
        const char *text;
        std::vector<std::string> inputs;
        const char *posted;
    };
    // The first three rows fail while the box is made, the others on a later "mode" message. In
    // those the box had a working mode, and silence afterwards shows that a bad mode message also
    // switches the old mode off.
    const PostCase cases[] = {
        {"listops", {"1 2 3", "bang"}, "unknown mode (must be a symbol)"},
        {"listops 5", {"1 2 3", "bang"}, "unknown mode (must be a symbol)"},
        {"listops foo", {"1 2 3", "bang"}, "foo unknown mode"},
        {"listops reg", {"mode", "1 2 3", "bang"}, "unknown mode (must be a symbol)"},
        {"listops reg", {"mode 5", "1 2 3"}, "unknown mode (must be a symbol)"},
        {"listops reg", {"mode bar", "1 2 3"}, "bar unknown mode"},
    };
    for (const PostCase &c : cases) {
        SCOPED_TRACE(c.text);
        // The capture starts before the box is made, since some of the messages are posted during
        // construction.
        ConsoleCapture capture;
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        feed(x, c.inputs);
        EXPECT_EQ(1u, posted(capture, c.posted));
        EXPECT_TRUE(heard.take().empty());
    }
}

TEST_F(ListopsBox, TheModeMessageEmptiesTheStoresAndSetsTheArgument)
{
    // In the join row "a b c d" is heard once, from the input before the mode message; the bang
    // after it finds empty stores. In the stream row the first 0 comes from the mode message
    // itself, and the atoms 1 and 2 then give 0 and 1. In the last row the 1 held by group is
    // gone, so the sum is 2 + 3 = 5.
    const Case cases[] = {
        {"listops join", {"1> c d", "a b", "mode join", "bang"}, {"0: a b c d"}},
        {"listops reg", {"1 2", "mode reg", "bang"}, {"0: list 1 2"}},
        {"listops", {"mode rot -1", "1 2 3"}, {"0: list 2 3 1"}},
        // From the message, mth counts a negative position as 0; at the right inlet it
        // selects nothing.
        {"listops", {"mode mth -1", "a b c"}, {"1: b c", "0: a"}},
        {"listops mth", {"1> -1", "a b c"}, {"1: a b c"}},
        {"listops", {"mode mth 1", "a b c"}, {"1: a c", "0: b"}},
        {"listops", {"mode group", "1 2 3", "bang"}, {"0: list 1 2 3"}},
        {"listops", {"mode stream 2", "1 2"}, {"1: int 0", "1: int 0", "1: int 1", "0: list 1 2"}},
        {"listops", {"mode queue", "5", "mode queue", "bang"}, {"1: int 1"}},
        {"listops group 2", {"1", "mode sum", "2 3"}, {"0: int 5"}},
    };
    run(cases);
}

TEST_F(ListopsBox, TheSizeLimitIsClampedAndEmptiesTheStores)
{
    struct LimitCase {
        const char *text;
        t_atom_long set;
        t_atom_long limit;
    };
    // Setting 2 would leave room for the stored "1 2", yet the stores are emptied in that case
    // too.
    const LimitCase cases[] = {
        {"listops reg", 0, 1}, {"listops reg", 100000, 32767}, {"listops reg", 2, 2},
        {"listops reg", -3, 1},
    };
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.set);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        feed(x, {"1 2"});
        object_attr_setlong(x, gensym("listopsmaxsize"), c.set);
        EXPECT_EQ(c.limit, limit_of(x));
        feed(x, {"bang"});
        // The one list heard comes from the input before the change; the bang after it adds
        // nothing.
        EXPECT_EQ((std::vector<std::string>{"0: list 1 2"}), heard.take());
    }
}

TEST_F(ListopsBox, ANewLimitAppliesTheModeAgainWithTheLastArgument)
{
    struct Reapply {
        const char *text;
        std::vector<std::string> before;
        t_atom_long limit;
        std::vector<std::string> after;
        std::vector<std::string> out;
    };
    // The last argument seen by the right inlet is used again, so "1> 1" still rotates "1 2 3" to
    // "3 1 2" after the change. In the stream row, setting the limit sends a first 0 of its own,
    // and the atoms 1 and 2 add 0 and 1.
    const Reapply cases[] = {
        // group without a size groups by the new limit.
        {"listops group", {}, 2, {"1 2 3"}, {"0: list 1 2"}},
        {"listops group 2", {}, 10, {"1 2 3"}, {"0: list 1 2"}},
        {"listops rot", {"1> 1"}, 10, {"1 2 3"}, {"0: list 3 1 2"}},
        // A distance from the mode message reached no right inlet: it is not given again.
        {"listops", {"mode rot 1"}, 10, {"1 2 3"}, {"0: list 1 2 3"}},
        {"listops rot 1", {"listopsclear"}, 10, {"1 2 3"}, {"0: list 1 2 3"}},
        {"listops sort -1", {}, 10, {"1 2"}, {"1: list 1 0", "0: list 2 1"}},
        {"listops stream -2", {}, 10, {"1 2"}, {"1: int 0", "1: int 0", "1: int 1", "0: list 2 1"}},
        {"listops iter 2", {}, 3, {"1 2 3"}, {"0: list 1 2", "0: int 3"}},
    };
    for (const Reapply &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        // Fed before the listener is attached, so what is heard comes from the limit change and
        // the inputs after it.
        feed(x, c.before);
        Listener heard;
        heard.listen(x);
        object_attr_setlong(x, gensym("listopsmaxsize"), c.limit);
        feed(x, c.after);
        EXPECT_EQ(c.out, heard.take());
    }
}

TEST_F(ListopsBox, ClearKeepsWhatEachModeKeeps)
{
    // group keeps its size of 2 and loses the held atom. rot, sort, nth and iter lose their
    // argument: sort goes back to ascending order, nth sends the whole list to the right, and iter
    // sends nothing. For stream, the atom 1, the clear and the atom 2 give a 0 each, and the atom
    // 3 then completes the pair.
    const Case cases[] = {
        {"listops group 2", {"1", "listopsclear", "2 3"}, {"0: list 2 3"}},
        {"listops stream 2", {"1", "listopsclear", "2", "3"},
         {"1: int 0", "1: int 0", "1: int 0", "1: int 1", "0: list 2 3"}},
        {"listops rot 1", {"listopsclear", "1 2 3"}, {"0: list 1 2 3"}},
        {"listops sort -1", {"listopsclear", "2 1 3"}, {"1: list 1 0 2", "0: list 1 2 3"}},
        {"listops nth 2", {"listopsclear", "a b c"}, {"1: a b c"}},
        {"listops iter 2", {"listopsclear", "1 2 3"}, {}},
        {"listops reg", {"1 2", "listopsclear", "bang"}, {"0: list 1 2"}},
        {"listops join", {"1> c", "listopsclear", "a"}, {"0: a"}},
    };
    run(cases);
}

TEST_F(ListopsBox, AssistTextsFollowTheMode)
{
    struct AssistCase {
        const char *text;
        int io, index;
        const char *expected;
    };
    // The second field is 1 for an inlet and 2 for an outlet. With an argument the text contains
    // its size without the sign, so "stream -3" speaks of 3 elements.
    const AssistCase cases[] = {
        {"listops", 1, 0, "(inactive)"},
        {"listops", 1, 1, "(inactive)"},
        {"listops", 2, 0, "(inactive)"},
        {"listops", 2, 1, "(inactive)"},
        {"listops group", 1, 0, "(anything) items to collect into a list"},
        {"listops group", 2, 1, "(inactive)"},
        {"listops sect", 2, 1, "(bang) bang if nothing is common between both input lists"},
        {"listops lookup", 1, 0, "(int/list) position (start at 0) in list to extract"},
        {"listops stream 5", 2, 0, "(anything) last 5 elements"},
        {"listops stream -3", 2, 1, "(int) 1 if the 3 elements are defined"},
        {"listops indexmap", 1, 1, "(anything) indices list"},
    };
    for (const AssistCase &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.io) + "/" +
                     std::to_string(c.index));
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.expected, assist(x, c.io, c.index));
    }
}

TEST_F(ListopsBox, EveryModeNameMakesAWorkingBox)
{
    for (const char *mode : mode_names) {
        SCOPED_TRACE(mode);
        // One capture for each mode, begun before its box is made, so a complaint during
        // construction is counted against the right name.
        ConsoleCapture capture;
        t_object *x = object_from(p, std::string("listops ") + mode);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(0u, capture.lines().size());
        EXPECT_NE("(inactive)", assist(x, 1, 0));
    }
}

char cold_of(t_object *x, t_atom_long index)
{
    char cold = 0;
    // The index travels as a pointer-sized argument and the answer comes back through the pointer
    // to cold. It starts at 0, so an inlet the method leaves untouched reads as hot.
    object_method(x, gensym("inletinfo"), nullptr,
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(index)), &cold);
    return cold;
}

TEST_F(ListopsBox, StreamLeftInletIsColdWhileTheNextAtomWillNotFillTheRing)
{
    t_object *x = object_from(p, "listops stream 3");
    ASSERT_NE(nullptr, x);
    std::vector<int> left;
    // The inlet is asked before each atom is sent. With 0 or 1 atoms held the next does not fill
    // the ring of 3, so it is cold; with 2 held the next fills it, and after that it stays full,
    // hence 1, 1, 0, 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(1, cold_of(x, 1));
        left.push_back(cold_of(x, 0));
        feed(x, {"7"});
    }
    EXPECT_EQ((std::vector<int>{1, 1, 0, 0}), left);
    t_object *reg = object_from(p, "listops reg");
    ASSERT_NE(nullptr, reg);
    EXPECT_EQ(0, cold_of(reg, 0));
    EXPECT_EQ(1, cold_of(reg, 1));
}

TEST_F(ListopsBox, LongInputIsCutToTheLimit)
{
    const Case cases[] = {
        {"listops 3 reg", {"1 2 3 4 5"}, {"0: list 1 2 3"}},
        // The selector counts as one atom.
        {"listops 3 reg", {"a b c d"}, {"0: a b c"}},
        {"listops 1 reg", {"a b c d"}, {"0: a"}},
        // A chunk size above the limit is the limit.
        {"listops 3 iter 1", {"1> 5", "1 2 3 4"}, {"0: list 1 2 3"}},
    };
    run(cases);
}

TEST_F(ListopsBox, MedianOfASymbolPostsAndSendsNothing)
{
    ConsoleCapture capture;
    t_object *x = object_from(p, "listops median");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    feed(x, {"1 a"});
    EXPECT_TRUE(heard.take().empty());
    EXPECT_EQ(1u, capture.count("median mode: list containing numbers only expected"));
}

// Atoms typed into a message cannot hold a NaN: these are sent as atoms.
void send_atoms(t_object *x, std::vector<t_atom> atoms, int inlet = 0)
{
    // The left inlet is the object itself; another inlet has its own receiver, which must be
    // fetched by number.
    void *target = inlet == 0 ? static_cast<void *>(x) : inlet_nth(x, inlet);
    typedmess(static_cast<t_object *>(target), gensym("list"), static_cast<int16_t>(atoms.size()),
              atoms.data());
}

TEST_F(ListopsBox, ANaNMatchesNothing)
{
    const t_atom nan = float_atom(std::nan(""));
    struct NanCase {
        const char *text;
        std::vector<t_atom> right, left;
        std::vector<std::string> out;
    };
    // In unique the 1 is removed because the right list holds it, while the NaN passes although
    // the right list holds one too. In change the same list sent to both sides still counts as
    // changed because of its NaN.
    const NanCase cases[] = {
        {"listops sect", {nan}, {nan}, {"1: bang"}},
        {"listops unique", {nan, long_atom(1)}, {nan, long_atom(1)}, {"0: float nan"}},
        {"listops filter", {nan}, {nan, long_atom(1)}, {"1: list 0 1", "0: list nan 1"}},
        {"listops change", {nan, long_atom(1)}, {nan, long_atom(1)}, {"1: int 1", "0: list nan 1"}},
        {"listops compare", {nan, long_atom(1)}, {nan, long_atom(1)}, {"1: int 0", "0: int 0"}},
        {"listops sub", {nan}, {nan, nan}, {"1: int 0"}},
        // thin compares raw values: the same NaN is a repeat.
        {"listops thin", {}, {nan, nan}, {"0: float nan"}},
    };
    for (const NanCase &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        // The right list goes in before the listener is attached, so just the answer to the left
        // list is compared.
        if (!c.right.empty()) send_atoms(x, c.right, 1);
        Listener heard;
        heard.listen(x);
        send_atoms(x, c.left);
        EXPECT_EQ(c.out, heard.take());
    }
}

TEST_F(ListopsBox, ANaNSortsAsNoComparisonSaysOtherwise)
{
    // Every comparison with the NaN is false, so it stays where the exchanges leave it; the
    // numbers around it still come out in order.
    t_object *x = object_from(p, "listops sort");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    send_atoms(x, {long_atom(2), float_atom(std::nan("")), long_atom(1)});
    // The outer atoms 2 and 1 are exchanged and the NaN keeps the middle place, so the index list
    // reads 2 1 0.
    EXPECT_EQ((std::vector<std::string>{"1: list 2 1 0", "0: list 1 nan 2"}), heard.take());
}

// The quicksort recurses into the smaller part only: a sorted list at the limit sorts on a
// small thread stack.
TEST_F(ListopsBox, ASortedListAtTheLimitSortsOnASmallStack)
{
    t_object *x = object_from(p, "listops 6000 sort");
    ASSERT_NE(nullptr, x);
    // A sink on the left outlet alone, so the index list from the right outlet is not logged and
    // the log must end with exactly one entry.
    auto *sink = static_cast<Sink *>(object_alloc(sink_class()));
    std::vector<std::string> log;
    sink->log = &log;
    sink->outlet = 0;
    outlet_add(outlet_nth(x, 0), sink);
    struct Job {
        t_object *x;
        std::vector<t_atom> atoms;
    } job{x, {}};
    // Gives -1 1 1 3 3 5 5 and so on up to 5999: already in order, with equal neighbours, and
    // exactly as many atoms as the limit allows.
    for (int i = 0; i < 6000; ++i) job.atoms.push_back(long_atom(i % 2 ? i : i - 1));
    ZOL_FALSE_RESTRICT_BEGIN
    const std::string sorted = "0: " + message_text(gensym("list"), 6000, job.atoms.data());
    ZOL_FALSE_RESTRICT_END
    // One recursion level per atom would need far more than this.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 128 * 1024);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create needs;
    // the box and its atoms are reached through arg. The job lives on this thread's stack and
    // stays valid because the thread is joined before the test goes on.
    auto run = [](void *arg) -> void * {
        auto *j = static_cast<Job *>(arg);
        typedmess(j->x, gensym("list"), static_cast<int32_t>(j->atoms.size()), j->atoms.data());
        return nullptr;
    };
    ASSERT_EQ(0, pthread_create(&thread, &attributes, run, &job));
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    // Unhooked before it is freed, or the outlet would still hold a pointer to the freed sink.
    outlet_rm(outlet_nth(x, 0), sink);
    object_free(sink);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(sorted, log[0]);
}

// --- random numbers

struct Reference {
    // Zero or a negative value makes the next draw refill the table from its absolute value; after
    // that draw the state stays positive.
    int64_t state = 0;
    int64_t table[32] = {};
    int64_t last = 0;

    // From 1 come 16807, then 282475249. For x from 1 to 2147483646 the result stays in that range
    // and is not 0, as the modulus is prime. The product stays below 2^46, so 64 bits hold it.
    static int64_t step(int64_t x) { return x * 16807 % 2147483647; }
    void fill()
    {
        // Takes 40 steps: the first eight values are dropped, and the rest fill the table from
        // slot 31 down to 0, so state ends up equal to table[0].
        for (int s = 39; s >= 0; --s) {
            state = step(state);
            if (s < 32) table[s] = state;
        }
    }
    explicit Reference(int64_t ticks)
    {
        // A seed of 0 would give zeros for good, so 1 replaces it; a negative seed counts by its
        // size, so -77 acts as 77.
        state = ticks == 0 ? 1 : std::llabs(ticks);
        fill();
        int64_t next = step(state);
        int64_t j = table[0] / (int64_t(1) << 26);
        // Stored negative on purpose: the first draw then sees a state below 0 and fills the table
        // again, starting from this slot's value and not from the seed.
        state = -table[j];
        table[j] = next;
    }
    int64_t draw()
    {
        // True on the first draw after construction. Later draws leave both the state and the last
        // value above 0, so the table is not filled again.
        if (state <= 0 || last == 0) {
            state = state == 0 ? 1 : std::llabs(state);
            fill();
        }
        // The slot is picked by table[0] as it stands at this draw, so the same slot is used again
        // until slot 0 is itself the one replaced. A change here would alter the sequence the box
        // is compared with.
        last = table[0];
        state = step(state);
        // Table values are below 2^31, so dividing by 2^26 gives a slot from 0 to 31; 2000000000,
        // for example, gives 29.
        int64_t j = last / (int64_t(1) << 26);
        // The slot must be read before the new state overwrites it: the value returned was made
        // earlier, and the new one waits in the table.
        last = table[j];
        table[j] = state;
        return last;
    }
    // The index list of a shuffle of n atoms.
    std::vector<int> shuffle(std::vector<int> order)
    {
        int n = static_cast<int>(order.size());
        // One draw for each position, and the partner may be any of the n positions, also one
        // already passed. Ten atoms use ten draws, so a second shuffle goes on where the first
        // stopped. An empty list draws nothing, which keeps the remainder away from a zero n.
        for (int i = 0; i < n; ++i) std::swap(order[i], order[draw() % n]);
        return order;
    }
};

std::string list_text(const std::vector<int> &values)
{
    // A list of one number is sent as a plain int, so its expected text has to start with that
    // word.
    std::string text = values.size() == 1 ? "int" : "list";
    ZOL_FALSE_RESTRICT_BEGIN
    for (int v : values) text += " " + std::to_string(v);
    ZOL_FALSE_RESTRICT_END
    return text;
}

using Reseed = void (*)(t_object *, int32_t);

Reseed reseed_call()
{
    std::string module = (application_folder() / "modules" / "listops.zxt64").string();
    // RTLD_NOLOAD gives a handle only if the module is already in the process, so the function
    // found belongs to the same copy that makes the boxes. The fixture's first box has loaded it
    // by then.
    void *handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return nullptr;
    auto call = reinterpret_cast<Reseed>(dlsym(handle, "listops_reseed"));
    // Gives back just the reference taken here; the function pointer stays usable as long as the
    // runtime keeps the module loaded.
    dlclose(handle);
    return call;
}

TEST_F(ListopsBox, ScrambleFollowsTheReferenceGenerator)
{
    Reseed reseed = reseed_call();
    ASSERT_NE(nullptr, reseed);
    for (int32_t ticks : {1, 12345, -77, 0, 2000000000}) {
        SCOPED_TRACE(ticks);
        t_object *x = object_from(p, "listops scramble");
        ASSERT_NE(nullptr, x);
        // Restarts the box's generator from the value given to the model below, before anything is
        // shuffled, so both begin at the same draw.
        reseed(x, ticks);
        Reference reference(ticks);
        // Both shuffles come from one model, in this order, because the bang continues the box's
        // random sequence and does not restart it.
        std::vector<int> first = reference.shuffle({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        std::vector<int> second = reference.shuffle({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        std::vector<int> items(10);
        // The input holds 100 + k at position k, so an index of 3 stands for the item 103.
        for (int i = 0; i < 10; ++i) items[i] = 100 + first[i];
        std::vector<int> again(10);
        // The bang shuffles the list as the first output left it, so the second index list is
        // applied to items and not to the original input.
        for (int i = 0; i < 10; ++i) again[i] = items[second[i]];
        Listener heard;
        heard.listen(x);
        feed(x, {"100 101 102 103 104 105 106 107 108 109", "bang"});
        // The bang's index list refers to the order before that bang.
        EXPECT_EQ((std::vector<std::string>{"1: " + list_text(first), "0: " + list_text(items),
                                            "1: " + list_text(second),
                                            "0: " + list_text(again)}),
                  heard.take());
    }
}

TEST_F(ListopsBox, BoxesMadeWithinOneTickScrambleDifferently)
{
    t_object *a = object_from(p, "listops scramble");
    t_object *b = object_from(p, "listops scramble");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    Listener heard_a, heard_b;
    heard_a.listen(a);
    heard_b.listen(b);
    const char *list = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20";
    feed(a, {list});
    feed(b, {list});
    // Neither box is reseeded, so the difference must come from how they are seeded when made;
    // twenty atoms make an equal order by chance very unlikely.
    EXPECT_NE(heard_a.take(), heard_b.take());
}

TEST_F(ListopsBox, ScrambleRightInletSetsItemsWithoutOutput)
{
    t_object *x = object_from(p, "listops scramble");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    feed(x, {"1> 7"});
    EXPECT_TRUE(heard.log.empty());
    feed(x, {"bang"});
    // The stored item comes out with the bang, as a single int together with its index 0.
    EXPECT_EQ((std::vector<std::string>{"1: int 0", "0: int 7"}), heard.take());
}

// --- messages that come back while the box sends

struct Echo {
    // Must stay the first member: the runtime handles an Echo through a pointer to its t_object.
    t_object ob;
    void *target;      /* where the echo goes */
    const char *text;  /* what it sends, once */
    int depth;
};

void *echo_anything(Echo *x, t_symbol *, int32_t, t_atom *) noexcept
{
    // Sends at the outermost call only. The box answers the echo by sending into this receiver
    // again, which finds depth at 1 and sends nothing. The text is cleared afterwards, so later
    // outputs cause no echo either.
    if (x->depth++ == 0 && x->text) send_text(x->target, x->text);
    --x->depth;
    x->text = nullptr;
    return nullptr;
}

// An output of one number arrives as "int" and not as "list", as with nth and slice below, so it
// needs a method of its own.
void *echo_int(Echo *x, t_atom_long) noexcept
{
    return echo_anything(x, nullptr, 0, nullptr);
}

t_class *echo_class()
{
    // Static, so the class is registered once and shared by the tests that use it.
    static t_class *c = test_class_new("zol_test_listops_echo", sizeof(Echo), [](t_class *made) {
        class_addmethod(made, as_method(echo_anything), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(echo_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(echo_int), "int", ZOL_ARG_LONG, 0);
    });
    return c;
}

TEST_F(ListopsBox, AMessageSentBackWhileSendingCannotChangeTheList)
{
    struct EchoCase {
        const char *text;
        std::vector<std::string> prepare;
        const char *input;
        int first;         /* the outlet that sends first */
        const char *echo;  /* sent back into the left inlet on that outlet's first output */
        std::vector<std::string> heard;  /* at the left outlet, listened to after the echo */
    };
    // In the first row the echo gets "1 2 3" first and sends "7 8 9" back, and the box sends that
    // in full before the outer send goes on. The listener thus hears the new list first and then
    // the old one, unchanged. In the join row both outputs end with the stored 4.
    const EchoCase cases[] = {
        {"listops reg", {}, "1 2 3", 0, "7 8 9", {"0: list 7 8 9", "0: list 1 2 3"}},
        {"listops join", {"1> 4"}, "1 2", 0, "7", {"0: list 7 4", "0: list 1 2 4"}},
        // The right outlet sends first: the left part still comes from the list as it was.
        {"listops slice 1", {}, "1 2 3", 1, "7 8 9", {"0: int 7", "0: int 1"}},
        {"listops sort", {}, "2 1", 1, "9 8", {"0: list 8 9", "0: list 1 2"}},
        {"listops delace", {}, "1 2 3 4", 1, "7 8", {"0: int 7", "0: list 1 3"}},
        {"listops nth 1", {}, "1 2 3", 1, "7 8", {"0: int 7", "0: int 1"}},
    };
    for (const EchoCase &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        // Fed before the echo is attached, so that an output caused here could not use up its
        // single message.
        feed(x, c.prepare);
        auto *echo = static_cast<Echo *>(object_alloc(echo_class()));
        echo->target = x;
        echo->text = c.echo;
        Listener heard;
        // The newest receiver hears first: the echo goes before the listener.
        heard.listen(x, 0, 0);
        outlet_add(outlet_nth(x, c.first), echo);
        feed(x, {c.input});
        EXPECT_EQ(c.heard, heard.take());
        outlet_rm(outlet_nth(x, c.first), echo);
        object_free(echo);
    }
}

TEST_F(ListopsBox, AValueAtTheRightInletWhileIterSendsIsDropped)
{
    ConsoleCapture capture;
    t_object *x = object_from(p, "listops iter 2");
    ASSERT_NE(nullptr, x);
    auto *echo = static_cast<Echo *>(object_alloc(echo_class()));
    // Aims at the right inlet, where a value of 1 would change the chunk size from 2 if it were
    // accepted.
    echo->target = inlet_nth(x, 1);
    echo->text = "1";
    Listener heard;
    outlet_add(outlet_nth(x, 0), echo);
    heard.listen(x, 0, 0);
    feed(x, {"1 2 3 4 5"});
    // All three pieces still follow the size of 2, the last being the odd atom left over, and the
    // refusal is posted once because the echo sends once.
    EXPECT_EQ((std::vector<std::string>{"0: list 1 2", "0: list 3 4", "0: int 5"}), heard.take());
    EXPECT_EQ(1u, capture.count("ignoring value during iteration"));
    outlet_rm(outlet_nth(x, 0), echo);
    object_free(echo);
    // Once iteration is over the right inlet takes values again.
    feed(x, {"1> 3", "1 2 3 4"});
    EXPECT_EQ((std::vector<std::string>{"0: list 1 2 3", "0: int 4"}), heard.take());
}

// --- the start-up file

TEST(ListopsStartup, TheStartUpFileMapsEveryModeNameToTheModule)
{
    std::filesystem::path init = application_folder() / "init";
    ASSERT_TRUE(std::filesystem::is_directory(init));
    // The runtime names folders by number; 0 is treated here as a folder that could not be
    // resolved.
    int16_t folder = path_folderid(init.string().c_str(), 0);
    ASSERT_NE(0, folder);
    initfolder_run(folder);
    for (const char *mode : mode_names) {
        SCOPED_TRACE(mode);
        t_symbol *file = nullptr;
        // The lookup must return 0 and hand back the module's file name, the same one for every
        // mode.
        ASSERT_EQ(0, nametab_lookup(gensym((std::string("listops.") + mode).c_str()), &file,
                                    nullptr, nullptr));
        EXPECT_STREQ("listops", file->s_name);
    }
    // An unknown mode is not found, so the names are mapped one by one and the "listops." prefix
    // alone does not match.
    EXPECT_EQ(-1, nametab_lookup(gensym("listops.nomode"), nullptr, nullptr, nullptr));
}

}  // namespace

}  // namespace listops_box_test

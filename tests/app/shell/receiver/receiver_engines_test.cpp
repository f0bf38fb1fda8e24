// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's definition messages: engine lists that take each name once and only for this
   system, the engine settings and their query, the box colour palette and its file, MIDI
   messages passed to the MIDI system object, file formats with their kinds, the object name
   table and name substitutions, each with the argument lists it ignores. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/textprefs_internal.h"
#include "app/shell/receiver/receiver_replies.h"
#include "browser/database/nametab_internal.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "patcher/boxes/objectbox/substitution_internal.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_fileformat.h"
#include "zol_filekind.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "support/false_restrict.h"

namespace {
namespace receiver_engines_test {

using namespace receiver_replies;

// Reads the list of allowed names held by one of the receiver's attributes, in stored order. A
// failed read gives an empty vector, which looks the same as an attribute with no names.
std::vector<t_symbol *> enumvals(const char *attribute)
{
    // Both start empty, so the getter supplies the array. This function then owns it and frees it
    // after copying the symbols out; the symbols themselves are not freed.
    int32_t count = 0;
    t_atom *values = nullptr;
    std::vector<t_symbol *> names;
    if (object_attr_attr_getvalueof(zol_receiver(), gensym(attribute), gensym("enumvals"),
                                    &count, &values) != ZOL_ERR_NONE)
        return names;
    for (int32_t i = 0; i < count; ++i) names.push_back(atom_getsym(values + i));
    if (values) sysmem_freeptr(values);
    return names;
}

// Replaces the whole list of names rather than adding to it, so passing back what enumvals()
// returned earlier undoes whatever was installed in between.
void set_enumvals(const char *attribute, const std::vector<t_symbol *> &names)
{
    std::vector<t_atom> atoms;
    for (t_symbol *name : names) atoms.push_back(sym_atom(name->s_name));
    object_attr_attr_setvalueof(zol_receiver(), gensym(attribute), gensym("enumvals"),
                                static_cast<int32_t>(atoms.size()), atoms.data());
}

// The receiver outlives a single test, so the fixture notes both engine lists and the two current
// settings before the body runs and puts them back afterwards. SetUp() and TearDown() also work as
// a pair in the middle of a test, which the install test uses between its cases.
class ReceiverEngines : public ReceiverReplies {
protected:
    void SetUp() override
    {
        ReceiverReplies::SetUp();
        gl = enumvals("glengine");
        video = enumvals("videoengine");
        engine = object_attr_getsym(zol_receiver(), gensym("glengine"));
        context = object_attr_getsym(zol_receiver(), gensym("defaultglcontext"));
    }
    void TearDown() override
    {
        // The lists go back before the chosen engine, so the name is set while the list it was
        // read with is in place.
        set_enumvals("glengine", gl);
        set_enumvals("videoengine", video);
        object_attr_setsym(zol_receiver(), gensym("glengine"), engine);
        object_attr_setsym(zol_receiver(), gensym("defaultglcontext"), context);
        ReceiverReplies::TearDown();
    }
    std::vector<t_symbol *> gl, video;
    t_symbol *engine = nullptr;
    t_symbol *context = nullptr;
};

// Compares the whole list before and after, so a new name must land at the end and the names
// already there must keep their order. For "gl twice", glx is sent two times and the expected list
// is the old one plus a single glx.
TEST_F(ReceiverEngines, InstallAddsANameOnceAndOnlyForThisSystem)
{
    struct Case {
        const char *name;
        const char *message;
        const char *attribute;
        // One inner vector is one message. The "no atoms" case therefore sends a single message
        // with an empty argument list, which is not the same as sending nothing.
        std::vector<std::vector<t_atom>> sends;
        std::vector<const char *> added;
    };
    const Case cases[] = {
        {"gl twice", "installglengine", "glengine", {{sym_atom("glx")}, {sym_atom("glx")}},
         {"glx"}},
        {"gl already there", "installglengine", "glengine", {{sym_atom("gl2")}}, {}},
        {"video for linux", "installvideoengine", "videoengine",
         {{sym_atom("vidl"), sym_atom("linux")}}, {"vidl"}},
        {"video for another system", "installvideoengine", "videoengine",
         {{sym_atom("vidw"), sym_atom("win")}}, {}},
        {"video with a number", "installvideoengine", "videoengine",
         {{sym_atom("vidn"), long_atom(1)}}, {}},
        {"no atoms", "installglengine", "glengine", {{}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the sends, since the expected result is built from what the list holds at
        // this point.
        std::vector<t_symbol *> want = enumvals(c.attribute);
        for (const char *name : c.added) want.push_back(gensym(name));
        for (const std::vector<t_atom> &atoms : c.sends) send(c.message, atoms);
        EXPECT_EQ(want, enumvals(c.attribute));
        // Puts the lists back so that a name installed by one case is not there for the next.
        // SetUp() follows at once, because the framework calls TearDown() once more after the last
        // case and needs saved values to restore.
        TearDown();
        SetUp();
    }
}

// The list holds 32 names at most. It is filled exactly to that limit with engine0 to engine31,
// and a further install must leave it unchanged.
TEST_F(ReceiverEngines, AFullEngineListTakesNoMore)
{
    std::vector<t_symbol *> full;
    for (int i = 0; i < 32; ++i) full.push_back(gensym(("engine" + std::to_string(i)).c_str()));
    set_enumvals("glengine", full);
    send("installglengine", {sym_atom("one_more")});
    EXPECT_EQ(full, enumvals("glengine"));
    // The last of 32 is not compared with: it would be added, but the list is full.
    send("installglengine", {sym_atom("engine31")});
    EXPECT_EQ(full, enumvals("glengine"));
}

TEST_F(ReceiverEngines, EngineSettingsAndTheirQuery)
{
    send("glengine", {sym_atom("glcore")});
    EXPECT_EQ(gensym("glcore"), object_attr_getsym(zol_receiver(), gensym("glengine")));
    send("glengine");  // no atoms: nothing
    EXPECT_EQ(gensym("glcore"), object_attr_getsym(zol_receiver(), gensym("glengine")));
    send("defaultglcontext", {sym_atom("ctx")});
    EXPECT_EQ(gensym("ctx"), object_attr_getsym(zol_receiver(), gensym("defaultglcontext")));

    // Capturing starts before both queries, so the check at the end covers the answered one and
    // the one sent to a name with no object behind it.
    ConsoleCapture console;
    send("getglengine", {sym_atom(reply_to->s_name)});
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ("glcore", replies[0].selector);  // the engine is the selector
    replies.clear();
    // The atom names the symbol whose bound object gets the answer. Nothing is bound to this one,
    // so the query ends without a reply and without a console line.
    send("getglengine", {sym_atom("tst_nobody_bound_here")});
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

// A listener bound for "getboxcolor"'s answers, and the colours put back after.
class ReceiverBoxColours : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_NE(nullptr, zol_receiver());
        // The palette is shared by the whole process, so it is reset here as well as in
        // TearDown(); a test then starts from the default colours whatever ran before it.
        boxcolor_reset();
        // The static initialiser runs on the first SetUp() only. Later tests reuse the registered
        // class and make just a new instance of it.
        static t_class *list_class = [] {
            t_class *c = class_new("tst_boxcolor_list", nullptr, nullptr, sizeof(t_object),
                                   nullptr, 0);
            class_addmethod(c, as_method(list_method), "list", ZOL_ARG_GIMME, 0);
            class_register(gensym("nobox"), c);
            return c;
        }();
        listener = static_cast<t_object *>(object_alloc(list_class));
        ASSERT_NE(nullptr, listener);
        // Binding the object to the symbol is what lets "getboxcolor" reach it by name.
        list_to->s_thing = listener;
    }
    void TearDown() override
    {
        // The symbol is unbound before the object is freed, so it never points at freed memory.
        // TearDown() also runs when an assertion in SetUp() fails, hence the test for a null
        // listener.
        list_to->s_thing = nullptr;
        if (listener) object_free(listener);
        boxcolor_reset();
        TempHomeTest::TearDown();
    }
    // The list "getboxcolor" answers, and the bug lines it posted.
    std::vector<t_atom_long> colour_of(t_atom_long index, size_t *bugs = nullptr)
    {
        listed.clear();
        ConsoleCapture console;
        send("getboxcolor", {long_atom(index), sym_atom(list_to->s_name)});
        if (bugs) *bugs = console.lines().size();
        if (bugs && *bugs == 1) {
            EXPECT_EQ("box_getcolor: we need a simple way to do this.", console.lines()[0].text);
            EXPECT_EQ(POST_KIND_BUG, console.lines()[0].kind);
        }
        return listed;
    }
    static void *list_method(t_object *, t_symbol *, int32_t ac, t_atom *av)
    {
        for (int32_t i = 0; i < ac; ++i) listed.push_back(atom_getlong(av + i));
        return nullptr;
    }
    // Static because list_method() is a plain function for the class table and has no fixture
    // pointer to work with.
    static inline std::vector<t_atom_long> listed;
    t_symbol *list_to = gensym("tst_boxcolor_list_to");
    t_object *listener = nullptr;
};

// The atoms of "boxcolor" are the index, red, green, blue and a save flag. Indexes 1 to 15 can be
// changed, entry 0 can be read but not written, and 16 and -1 lie outside the palette.
TEST_F(ReceiverBoxColours, SetAndAskByIndex)
{
    size_t bugs = 0;
    EXPECT_EQ((std::vector<t_atom_long>{204, 156, 97}), colour_of(1, &bugs));  // untouched
    EXPECT_EQ(1u, bugs);
    // The colour of entry 0 is read rather than written down here, so the check is that it does
    // not change, whatever it is.
    std::vector<t_atom_long> zero = colour_of(0);
    send("boxcolor", {long_atom(0), long_atom(1), long_atom(2), long_atom(3), long_atom(0)});
    EXPECT_EQ(zero, colour_of(0));  // entry 0 stays
    send("boxcolor", {long_atom(3), long_atom(255), long_atom(0), long_atom(0), long_atom(0)});
    EXPECT_EQ((std::vector<t_atom_long>{255, 0, 0}), colour_of(3, &bugs));
    EXPECT_EQ(1u, bugs);
    // Channels are reduced to one byte: 256 becomes 0, 257 becomes 1 and -1 becomes 255.
    send("boxcolor", {long_atom(4), long_atom(256), long_atom(257), long_atom(-1), long_atom(0)});
    EXPECT_EQ((std::vector<t_atom_long>{0, 1, 255}), colour_of(4));  // the low 8 bits
    // An index outside 0 to 15 gets no list back and no bug line either, which tells a refused
    // query from an answered one.
    send("boxcolor", {long_atom(16), long_atom(1), long_atom(1), long_atom(1), long_atom(0)});
    EXPECT_EQ(std::vector<t_atom_long>{}, colour_of(16, &bugs));
    EXPECT_EQ(0u, bugs);
    EXPECT_EQ(std::vector<t_atom_long>{}, colour_of(-1, &bugs));
    EXPECT_EQ(0u, bugs);
    EXPECT_FALSE(std::filesystem::exists(home.at("zolboxcolors.txt")));  // save was 0
}

TEST_F(ReceiverBoxColours, SaveWritesEveryEntryAndStartUpReadsThemBack)
{
    // The last atom is 1 this time, so the change also writes the palette file.
    send("boxcolor", {long_atom(5), long_atom(10), long_atom(20), long_atom(30), long_atom(1)});
    std::string text = file_contents(home.at("zolboxcolors.txt"));
    size_t lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    // One line for each entry from 0 to 15, including those still at their defaults.
    EXPECT_EQ(16u, lines);
    // The saved lines are themselves "boxcolor" messages. They end in 0 where the message that
    // caused the save had 1, so replaying a line does not ask for another save.
    EXPECT_NE(std::string::npos, text.find("boxcolor 5 10 20 30 0;"));
    EXPECT_NE(std::string::npos, text.find("boxcolor 1 204 156 97 0;"));
    // Without the reset, entry 5 would still hold the new colour in memory and the read below
    // would prove nothing.
    boxcolor_reset();
    ASSERT_EQ(0, textpreferences_read("zolboxcolors.txt", 0, 1));
    t_boxcolor colour;
    box_getcolor(nullptr, 5, &colour);
    // The palette takes 8-bit values, but box_getcolor() gives wider channels with that value in
    // the high byte, so 10 is found again after shifting right by 8.
    EXPECT_EQ(10, colour.red >> 8);
    EXPECT_EQ(20, colour.green >> 8);
    EXPECT_EQ(30, colour.blue >> 8);
}

// The MIDI system object stand-in: records what reaches it.
std::vector<std::string> midi_heard;
// Flattens a message to its selector followed by its arguments as whole numbers, so "midi
// portenable 2 1" is recorded as "portenable 2 1": the first atom has become the selector.
void *midi_anything(t_object *, t_symbol *s, int32_t ac, t_atom *av)
{
    std::string line = s->s_name;
    ZOL_FALSE_RESTRICT_BEGIN
    for (int32_t i = 0; i < ac; ++i) line += " " + std::to_string(atom_getlong(av + i));
    ZOL_FALSE_RESTRICT_END
    midi_heard.push_back(line);
    return nullptr;
}

TEST(ReceiverMidi, ForwardsToTheMidiSystemObjectWhenBound)
{
    static t_class *c = [] {
        t_class *made = class_new("tst_midi_system", nullptr, nullptr, sizeof(t_object), nullptr,
                                  0);
        class_addmethod(made, as_method(midi_anything), "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_symbol *midi = gensym("#SM");
    // Whatever is bound to this symbol already is kept aside and put back at the end, so the test
    // can show both the unbound and the bound case.
    t_object *saved = midi->s_thing;
    midi->s_thing = nullptr;
    ConsoleCapture console;
    send("midi", {sym_atom("portenable"), long_atom(2)});  // unbound: nothing
    EXPECT_TRUE(console.lines().empty()) << console.joined();

    auto *system = static_cast<t_object *>(object_alloc(c));
    ASSERT_NE(nullptr, system);
    midi->s_thing = system;
    midi_heard.clear();
    send("midi", {sym_atom("portenable"), long_atom(2), long_atom(1)});
    send("midi", {long_atom(3), sym_atom("x")});  // a number first: nothing
    // Neither a leading number nor an empty message can supply a selector, so the record below
    // must hold just the one line from the first send.
    send("midi");
    EXPECT_EQ((std::vector<std::string>{"portenable 2 1"}), midi_heard);
    midi->s_thing = saved;
    object_free(system);
}

TEST(ReceiverFileFormat, DefinesTheFormatAndBindsItsKinds)
{
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
        const char *suffix;
        bool defined;
        uint32_t flags;
        const char *description;
        const char *kind;        // of the format itself
        const char *bound_kind;  // bound beside it, or null
    };
    // A format and the kinds bound to it stay for the process: fresh names each run.
    static int run = 0;
    // The remainder is taken before the addition, so the tag runs from 10 to 99: the first run
    // gives 11, the type "Z111" and the suffix ".zts1_11". A third digit would make the type
    // longer than four letters. Names repeat after 90 runs.
    const std::string tag = std::to_string(10 + ++run % 90);  // two digits
    const std::string suffix = ".zts1_" + tag;
    const std::string type = "Z" + tag + "1";  // four letters
    const std::string kind_a = "tst_kind_a" + tag, kind_b = "tst_kind_b" + tag;
    // The cases hold bare pointers into the strings above, which must therefore live as long as
    // this array. A format needs a suffix and a symbol for its type; flags, description and kinds
    // are optional and default to 0 and empty.
    const Case cases[] = {
        {"six atoms", {sym_atom(suffix.c_str()), sym_atom(type.c_str()), long_atom(3),
                       sym_atom("Test one"), sym_atom(kind_a.c_str()), sym_atom(kind_b.c_str())},
         suffix.c_str(), true, 3, "Test one", kind_a.c_str(), kind_b.c_str()},
        {"two atoms", {sym_atom(".zts2"), sym_atom("ZTS2")}, ".zts2", true, 0, "", "", nullptr},
        {"one atom", {sym_atom(".zts3")}, ".zts3", false, 0, nullptr, nullptr, nullptr},
        {"a number type", {sym_atom(".zts4"), long_atom(4), long_atom(1)}, ".zts4", false, 0,
         nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        send("fileformat", c.atoms);
        const t_fileformat_entry *entry = fileformat_firstentry(c.suffix);
        // An assertion, since the checks below read the entry. The refused cases expect null here
        // and go on to the next case.
        ASSERT_EQ(c.defined, entry != nullptr);
        if (!entry) continue;
        t_fourcc type = fileformat_symboltotype(atom_getsym(&c.atoms[1]));
        EXPECT_EQ(type, fileformat_entry_type(entry));
        EXPECT_EQ(c.flags, fileformat_entry_flags(entry));
        t_symbol *description = fileformat_entry_description(entry);
        // A missing description may be a null symbol, and that counts as empty text.
        EXPECT_STREQ(c.description, description ? description->s_name : "");
        t_symbol *kind = nullptr;
        std::string file = std::string("x") + c.suffix;
        filekind_forsuffix(file.c_str(), type, &kind);
        ASSERT_NE(nullptr, kind);
        EXPECT_STREQ(c.kind, kind->s_name);
        // The fifth atom is the kind of the format itself, looked up by suffix above. The atoms
        // after it are further kinds, looked up by name below.
        if (!c.bound_kind) continue;
        int32_t count = 0;
        t_fourcc *types = nullptr;
        char alloc = 0;
        ASSERT_EQ(0, filekind_getfiletypes(gensym(c.bound_kind), &count, &types, &alloc));
        // The types are copied before the array is freed, and the free depends on the flag the
        // call sets.
        std::vector<t_fourcc> bound(types, types + count);
        if (alloc) sysmem_freeptr(types);
        EXPECT_EQ(std::vector<t_fourcc>{type}, bound);
    }
}

// Kinds past the sixteenth are not bound.
TEST(ReceiverFileFormat, SixteenKindsAtMost)
{
    std::vector<t_atom> atoms = {sym_atom(".zts5"), sym_atom("ZTS5"), long_atom(0),
                                 sym_atom("many")};
    for (int i = 1; i <= 18; ++i)
        atoms.push_back(sym_atom(("tst_many_kind" + std::to_string(i)).c_str()));
    send("fileformat", atoms);
    // Starts at 2 because the first kind listed is the format's own. That one counts towards the
    // sixteen, so kinds 2 to 16 are found and 17 and 18 are not.
    for (int i = 2; i <= 18; ++i) {
        SCOPED_TRACE(i);
        int32_t count = 0;
        t_fourcc *types = nullptr;
        char alloc = 0;
        int32_t found = filekind_getfiletypes(
            gensym(("tst_many_kind" + std::to_string(i)).c_str()), &count, &types, &alloc);
        EXPECT_EQ(i <= 16 ? 0 : -1, found);
        if (alloc) sysmem_freeptr(types);
    }
}

// With two atoms the file name also serves as the help name and the extra name is empty. With a
// class name alone no entry is made, and the lookup answers -1.
TEST(ReceiverObjectFile, RecordsClassFileAndHelpName)
{
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
        const char *classname;
        const char *file, *help, *extra;  // null: no entry
    };
    const Case cases[] = {
        {"help by default", {sym_atom("tst_of_a"), sym_atom("a.zolpat")}, "tst_of_a", "a.zolpat",
         "a.zolpat", ""},
        {"own help and more", {sym_atom("tst_of_b"), sym_atom("b.zolpat"), sym_atom("bhelp"),
                               sym_atom("more")},
         "tst_of_b", "b.zolpat", "bhelp", "more"},
        {"class only", {sym_atom("tst_of_c")}, "tst_of_c", nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        send("objectfile", c.atoms);
        t_symbol *file = nullptr, *help = nullptr, *extra = nullptr;
        int32_t found = nametab_lookup(gensym(c.classname), &file, &help, &extra);
        ASSERT_EQ(c.file ? 0 : -1, found);
        if (found != 0) continue;
        EXPECT_STREQ(c.file, file->s_name);
        EXPECT_STREQ(c.help, help->s_name);
        EXPECT_STREQ(c.extra, extra->s_name);
    }
}

// The arguments are typed: a number where a name belongs is refused with a message and records
// nothing, under either name.
TEST(ReceiverObjectFile, ANumberForANameRecordsNothing)
{
    const std::vector<std::vector<t_atom>> calls = {
        {sym_atom("tst_of_num"), long_atom(5)},
        {long_atom(7), sym_atom("tst_of_num.zolpat")},
        {sym_atom("tst_of_num"), sym_atom("n.zolpat"), float_atom(1.5)},
    };
    for (const std::vector<t_atom> &atoms : calls) {
        ConsoleCapture console;
        send("objectfile", atoms);
        EXPECT_FALSE(console.lines().empty()) << "a refusal is said";
        EXPECT_EQ(-1, nametab_lookup(gensym("tst_of_num"), nullptr, nullptr, nullptr));
        // The second call has the number 7 in the class position, so an entry made from it would
        // be found under the text "7".
        EXPECT_EQ(-1, nametab_lookup(gensym("7"), nullptr, nullptr, nullptr));
    }
}

// A substitution needs a symbol first and at least one atom after it. The lookup returns the
// number of replacement atoms, and 0 stands for no substitution.
TEST(ReceiverSubstitution, NeedsANameAndAReplacement)
{
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
        const char *looked_up;
        size_t count;
    };
    const Case cases[] = {
        {"name and two atoms", {sym_atom("tst_sub_a"), sym_atom("metro"), long_atom(100)},
         "tst_sub_a", 2},
        {"name only", {sym_atom("tst_sub_b")}, "tst_sub_b", 0},
        {"number first", {long_atom(1), sym_atom("tst_sub_c")}, "tst_sub_c", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        send("definesubstitution", c.atoms);
        const t_atom *replacement = nullptr;
        EXPECT_EQ(static_cast<int32_t>(c.count),
                  newobj_substitution(gensym(c.looked_up), &replacement));
    }
    // Asks again after the loop, since the definition stays in force, and checks that the atoms
    // kept their types and order: the symbol metro, then the number 100.
    const t_atom *replacement = nullptr;
    ASSERT_EQ(2, newobj_substitution(gensym("tst_sub_a"), &replacement));
    EXPECT_EQ(gensym("metro"), atom_getsym(replacement));
    EXPECT_EQ(100, atom_getlong(replacement + 1));
}

}  // namespace receiver_engines_test
}  // namespace

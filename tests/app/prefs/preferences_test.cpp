// SPDX-License-Identifier: GPL-3.0-or-later
/* The preferences file: start-up defaults without a file, the one write after changes of saved
   preferences, keys no code defines kept across a save, the four keys never applied, the early
   read's one switch, bad files (kept aside as .bad) and an unwritable folder; and the attribute
   file routines on an object of another class. */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/prefs/prefs_fixture.h"
#include "app/prefs/prefsfile_internal.h"
#include "app/prefs/prefsvalues_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/startup.h"
#include "support/console_capture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {
namespace preferences_test {

namespace {

// Runs the preferences code on a zolpreferences.zolpref in a test folder and checks the values,
// the file's text and the captured console lines. Before each main read the tests call
// preferences_free(), so that values left by earlier steps do not count. A changed preference
// schedules a write that sched_dequeue() carries out, while preferences_write() writes directly.
// The two counters are raised by a file hook and keep growing from test to test, so they are
// compared with a number taken beforehand. The last tests use the attribute file routines on two
// small classes registered here.
int32_t written = 0;  // kind 2 notices heard
int32_t read_notices = 0;

// Hook called with the kind of file event: 1 after a read, 2 after a write. Kind 2 also comes when
// the write failed or was not needed, so it does not prove that the file changed.
void count_notice(int32_t kind, int16_t)
{
    if (kind == 2) ++written;
    if (kind == 1) ++read_notices;
}

// Lets a unique_ptr give a dictionary back through object_free() instead of delete. unique_ptr
// does not call it for a null pointer.
struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};
using Owned = std::unique_ptr<t_dictionary, ObjectFree>;

class Preferences : public PrefsFolder {
protected:
    void SetUp() override
    {
        // SetUp runs before each test, but the hook stays in place for the whole process. The
        // static flag adds it on the first run only.
        static bool added = false;
        if (!added) preferences_addfilehook(count_notice);  // as the layers above add theirs
        added = true;
        PrefsFolder::SetUp();
    }
    void TearDown() override
    {
        // Back to the values every other test expects.
        preferences_setlong("wiggletime", 350);
        // Tests change these preferences freely, so they are set back while the preferences are
        // still loaded, before the state is freed.
        preferences_setlong("export_dpi", 96);
        preferences_setchar("segpatchcords", 0);
        preferences_free();
        PrefsFolder::TearDown();
    }
    // The "preferences" member of the file, or null.
    t_dictionary *saved()
    {
        // Each call parses the file afresh and frees the dictionary of the call before, so a
        // pointer from an earlier call must not be used any more. The result lies inside the
        // dictionary held by this member, and callers do not free it.
        file.reset(dictionary_fromjsontext(text("zolpreferences.zolpref").c_str()));
        t_object *values = nullptr;
        if (!file || dictionary_getdictionary(file.get(), gensym("preferences"), &values) != 0)
            return nullptr;
        return reinterpret_cast<t_dictionary *>(values);
    }
    // The receiver is the object whose class and instance attributes stand for the preferences,
    // which lets tests look at an attribute directly.
    static t_object *app() { return zol_receiver(); }
    Owned file;
};

TEST_F(Preferences, WithoutAFileTheDefaultsApplyAndTheFirstChangeWritesEverySavedOne)
{
    // The test folder holds no preferences file here, so the read has only the built-in defaults
    // to offer.
    preferences_free();
    preferences_read();
    struct Case { const char *name; t_atom_long want; };
    const Case defaults[] = {{"export_dpi", 96}, {"wiggletime", 350}, {"wheelzoomfactor", 75},
                             {"autocompletionspace", 1}, {"vstscanmode", 0}};
    for (const Case &c : defaults) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, preferences_getlong(c.name));
    }
    EXPECT_EQ(gensym("kinora"), preferences_getsym("videoengine"));
    EXPECT_EQ(gensym("gl2"), preferences_getsym("glengine"));
    EXPECT_FLOAT_EQ(0.5f, preferences_getfloat("defaultcachesize"));
    EXPECT_FALSE(has("zolpreferences.zolpref"));

    int32_t before = written;
    preferences_setlong("wiggletime", 400);
    preferences_setlong("export_dpi", 150);
    preferences_setchar("segpatchcords", 1);
    EXPECT_FALSE(has("zolpreferences.zolpref"));  // on the main thread, after the pass
    // Runs the scheduled write. Until this call the file does not exist, although three values
    // have already changed.
    sched_dequeue();
    EXPECT_EQ(before + 1, written);  // three changes, one write

    t_dictionary *values = saved();
    ASSERT_NE(nullptr, values);
    t_atom_long n = 0;
    EXPECT_EQ(0, dictionary_getlong(values, gensym("wiggletime"), &n));
    EXPECT_EQ(400, n);
    EXPECT_EQ(0, dictionary_getlong(values, gensym("segpatchcords"), &n));
    EXPECT_EQ(1, n);
    // None of these was changed above; they are in the file because a write stores all saved
    // preferences, not just the changed ones.
    for (const char *name : {"overdrive", "setinterval", "refreshrate", "glengine",
                             "zolurlproxyname", "jwebremotedebuggingport", "translation"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(dictionary_hasentry(values, gensym(name)));
    }
    for (const char *name : {"vstscan", "eventinterval", "mixerlatency"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(dictionary_hasentry(values, gensym(name)));  // not saved
    }
}

// Only a change of a saved preference schedules a write of the file.
TEST_F(Preferences, OnlyChangesOfSavedPreferencesWriteTheFile)
{
    preferences_free();
    preferences_read();
    struct Case { const char *name; int32_t flags; int32_t writes; };
    const Case cases[] = {{"p04_watched_unsaved", ZOL_PREFS_NOTSAVED, 0},
                          {"p04_watched_saved", 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        preferences_define(c.name, "long", "Watched", nullptr, "Testing", 0, nullptr, nullptr,
                           c.flags);
        // Flushes anything that defining the preference may have scheduled, so that the count
        // taken next covers the change alone.
        sched_dequeue();
        const int32_t before = written;
        // Adding one to the present value makes it a real change, whatever the default is.
        preferences_setlong(c.name, static_cast<int32_t>(preferences_getlong(c.name) + 1));
        sched_dequeue();
        EXPECT_EQ(before + c.writes, written);
    }
}

// The same values give the same text, in name order, and that text is not written again: the
// file is replaced (a new inode) only when a value changed.
TEST_F(Preferences, AnUnchangedFileIsNotWrittenAgain)
{
    // Gives 0 when the file is missing. The assertion on the first result keeps two failed lookups
    // from passing as the same inode.
    auto inode = [this] {
        struct stat status {};
        return stat(home.at("zolpreferences.zolpref").c_str(), &status) == 0 ? status.st_ino
                                                                                : ino_t{0};
    };
    int32_t before = written;
    preferences_write();
    const std::string first = text("zolpreferences.zolpref");
    const ino_t first_inode = inode();
    ASSERT_NE(ino_t{0}, first_inode);
    // Nothing changed since the first write, so the text is the same and the file on disk is left
    // alone.
    preferences_write();
    EXPECT_EQ(first, text("zolpreferences.zolpref"));
    EXPECT_EQ(first_inode, inode());
    EXPECT_EQ(before + 2, written);  // the watchers hear of every write, done or not needed

    t_dictionary *values = saved();
    ASSERT_NE(nullptr, values);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getkeys_ordered(values, &count, &keys));
    ASSERT_GT(count, 1);
    // A strict less-than on neighbouring names proves both the order and that no key appears
    // twice. The order is by byte value, as strcmp compares.
    for (int32_t i = 1; i < count; ++i)
        EXPECT_LT(std::strcmp(keys[i - 1]->s_name, keys[i]->s_name), 0) << keys[i]->s_name;
    // The key array was allocated by dictionary_getkeys_ordered() and has to be given back with
    // its count.
    dictionary_freekeys(values, count, keys);

    preferences_setlong("wiggletime", 401);
    preferences_write();
    EXPECT_NE(first, text("zolpreferences.zolpref"));
    EXPECT_NE(first_inode, inode());
    t_atom_long n = 0;
    // This call's pointer is only compared with null. The next line parses the file again, which
    // frees the dictionary it pointed into.
    ASSERT_NE(nullptr, saved());
    EXPECT_EQ(0, dictionary_getlong(saved(), gensym("wiggletime"), &n));
    EXPECT_EQ(401, n);
}

TEST_F(Preferences, UnknownKeysSurviveASaveAndFourKeysAreNeverApplied)
{
    // Mixes one known preference, four keys that must be ignored and two that no code defines: a
    // number and a list of mixed types.
    home.addFile("zolpreferences.zolpref",
                 R"({"preferences" : {"wiggletime" : 500, "fallback_fontname" : "X",
                 "objectpalette_bgcolor" : [1, 0, 0, 1], "setmixerasyncmode" : 1,
                 "politeautocompletion" : 1, "p04_module_setting" : 7,
                 "p04_module_list" : [1, "two", 3.5]}})");
    preferences_free();
    int32_t heard = read_notices;
    preferences_read();
    EXPECT_EQ(heard + 1, read_notices);
    EXPECT_EQ(500, preferences_getlong("wiggletime"));
    // A key without a definition still becomes readable as a preference, because the read makes an
    // attribute for it.
    EXPECT_EQ(7, preferences_getlong("p04_module_setting"));
    t_class *c = object_class(app());
    for (const char *name : {"fallback_fontname", "objectpalette_bgcolor", "setmixerasyncmode",
                             "politeautocompletion"}) {
        SCOPED_TRACE(name);
        // The ignored keys must not become attributes at all. Without an attribute there is
        // nothing to save, so they also drop out of the next file.
        EXPECT_EQ(nullptr, class_attr_get(c, gensym(name)));
    }
    // The made-up attribute is marked invisible, and the save mark checked next is what carries it
    // into the next write.
    EXPECT_EQ(1, object_attr_attr_getlong(app(), gensym("p04_module_setting"),
                                          gensym("invisible")));
    EXPECT_EQ(1, object_attr_attr_getlong(app(), gensym("p04_module_setting"), gensym("save")));

    // Any change of a saved preference will do here; it makes the program rewrite the file, and
    // the unknown keys have to come through that.
    preferences_setlong("wiggletime", 420);
    sched_dequeue();
    t_dictionary *values = saved();
    ASSERT_NE(nullptr, values);
    t_atom_long n = 0;
    EXPECT_EQ(0, dictionary_getlong(values, gensym("p04_module_setting"), &n));
    EXPECT_EQ(7, n);
    int32_t count = 0;
    t_atom *list = nullptr;
    // The list must keep its length and the type of each entry: the text comes back as a symbol
    // and 3.5 as a float.
    ASSERT_EQ(0, dictionary_getatoms(values, gensym("p04_module_list"), &count, &list));
    ASSERT_EQ(3, count);
    EXPECT_EQ(gensym("two"), atom_getsym(&list[1]));
    EXPECT_DOUBLE_EQ(3.5, atom_getfloat(&list[2]));
    EXPECT_FALSE(dictionary_hasentry(values, gensym("fallback_fontname")));

    // The file as it was read, not the current value.
    t_atom value;
    // The file said 500 and the preference is now 420, so 500 shows that this call looks at the
    // contents kept from the read. After preferences_free() those contents are gone and the same
    // key gives an error.
    ASSERT_EQ(ZOL_ERR_NONE, preferences_getatomforkey(gensym("wiggletime"), &value));
    EXPECT_EQ(500, atom_getlong(&value));
    EXPECT_EQ(ZOL_ERR_GENERIC, preferences_getatomforkey(gensym("no_such_key"), &value));
    preferences_free();
    EXPECT_EQ(ZOL_ERR_GENERIC, preferences_getatomforkey(gensym("wiggletime"), &value));
}

// A text value of the file, with spaces or without, comes out as a symbol, not as the file's
// string object.
TEST_F(Preferences, TheValueReadAtStartUpGivesTextsAsSymbols)
{
    // The three keys belong to no defined preference, so their types come from the file alone.
    home.addFile("zolpreferences.zolpref",
                 R"({"preferences" : {"p04_startup_text" : "two words",
                 "p04_startup_word" : "one", "p04_startup_number" : 2.5}})");
    preferences_free();
    preferences_read();
    struct Case { const char *key; const char *want; };
    const Case cases[] = {{"p04_startup_text", "two words"}, {"p04_startup_word", "one"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        t_atom value;
        ASSERT_EQ(ZOL_ERR_NONE, preferences_getatomforkey(gensym(c.key), &value));
        // The type is checked as well as the value, since callers that test for a symbol would
        // miss a text held in another kind of atom.
        EXPECT_EQ(atomtype_sym, atom_gettype(&value));
        EXPECT_EQ(gensym(c.want), atom_getsym(&value));
    }
    t_atom number;
    ASSERT_EQ(ZOL_ERR_NONE, preferences_getatomforkey(gensym("p04_startup_number"), &number));
    EXPECT_EQ(atomtype_float, atom_gettype(&number));
    EXPECT_DOUBLE_EQ(2.5, atom_getfloat(&number));
}

size_t lines_starting(const ConsoleCapture &capture, const std::string &start)
{
    size_t n = 0;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test;
    // each match adds 1. Counting by prefix also catches extra warnings whose wording a test does
    // not expect.
    for (const CapturedLine &line : capture.lines()) n += line.text.rfind(start, 0) == 0;
    return n;
}

// A file that cannot be used is moved aside under a dated name of its own, said once, and the
// defaults are written in its place at once; a value of the wrong kind leaves its key at the
// default and the other keys still apply.
TEST_F(Preferences, BadFilesGiveTheDefaultsAndAreKeptAside)
{
    struct Case { const char *contents; bool usable; };
    const Case cases[] = {
        {"not json at all", false},
        {R"({"preferences" : {"wiggletime" : 3)", false},
        {R"({"other" : {"wiggletime" : 3}})", false},
        {R"({"preferences" : 3})", false},
        {"[1, 2, 3]", false},
        {R"({"preferences" : {"wiggletime" : "abc", "export_dpi" : 150,
            "zolurlproxyname" : [1, 2]}})", true},
    };
    // Files kept aside pile up in the same folder from case to case. The five unusable files take
    // the count from 0 to 5, and the last, usable case must leave it at 5.
    size_t kept_before = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contents);
        home.addFile("zolpreferences.zolpref", c.contents);
        // Set to a value no case expects, so 96 or 150 afterwards can only come from the read that
        // follows and not from an earlier case.
        preferences_setlong("export_dpi", 72);
        preferences_free();
        ConsoleCapture capture;
        // Both reads run under one capture, in start-up order, so the single message checked below
        // covers the two together.
        preferences_readearly();
        preferences_read();
        const std::vector<std::string> kept = kept_aside(home, "zolpreferences.zolpref");
        if (c.usable) {
            EXPECT_EQ(150, preferences_getlong("export_dpi"));
            EXPECT_EQ(350, preferences_getlong("wiggletime"));
            EXPECT_EQ(kept_before, kept.size());
            // One or two bad values do not make the file bad: its text stays as it was and nothing
            // is moved.
            EXPECT_EQ(c.contents, text("zolpreferences.zolpref"));
        } else {
            EXPECT_EQ(96, preferences_getlong("export_dpi"));  // the defaults again
            ASSERT_EQ(kept_before + 1, kept.size());  // earlier kept files stay
            std::string newest;
            // The dated names cannot be predicted, so the new file is found by its contents. No
            // two cases share the same text, so the match is the file of this case.
            for (const std::string &name : kept) {
                if (text(name) == c.contents) newest = name;
            }
            ASSERT_FALSE(newest.empty());
            EXPECT_EQ(1u, capture.count("zolpreferences.zolpref could not be read; it is kept "
                                        "as " + newest));
            // The reader's own report comes from the main read only.
            EXPECT_GE(1u, capture.debugCount("dictionary_read error in zolpreferences.zolpref:\n"));
            EXPECT_EQ(1u, lines_starting(capture, "zolpreferences.zolpref"));
            // No sched_dequeue() has run since the read, so finding the file here proves that the
            // defaults were written during the read itself.
            t_dictionary *values = saved();  // the defaults, written at once
            ASSERT_NE(nullptr, values);
            t_atom_long n = 0;
            EXPECT_EQ(0, dictionary_getlong(values, gensym("export_dpi"), &n));
            EXPECT_EQ(96, n);
            kept_before = kept.size();
        }
        // Carries out any write still waiting, which could otherwise replace the file that the
        // next case puts down.
        sched_dequeue();
    }
}

// A value that would stop a run or means nothing for its key (null, a dictionary, text, a list,
// out of range) leaves the key at its default with one warning naming it; the next key applies.
TEST_F(Preferences, ValuesOfTheWrongKindOrOutOfRangeKeepTheDefault)
{
    // One character over the limit, the shortest text that must be refused.
    const std::string long_text(PREFS_TEXT_MAX + 1, 'x');
    struct Case { const char *key; std::string value; const char *why; };
    // The reason depends on the key as well as the value: the long text is "not a number" for a
    // numeric key and "text too long" for a text key. 4294967296 is 2 to the power 32, which would
    // turn into 0 if it were cut to 32 bits, so the range has to be checked on the full value.
    const Case cases[] = {
        {"setqueuethrottle", "null", "null, not a number"},
        {"setqueuethrottle", "0", "out of range"},
        {"setqueuethrottle", "-5", "out of range"},
        {"setqueuethrottle", "4294967296", "out of range"},
        {"setqueuethrottle", "{}", "not a number"},
        {"setqueuethrottle", "[1, 2]", "a list, not one value"},
        {"setqueuethrottle", "\"" + long_text + "\"", "not a number"},
        {"setpollthrottle", "0", "out of range"},
        {"setsysqelemthrottle", "null", "null, not a number"},
        {"setinterval", "1e12", "out of range"},
        {"setslop", "-5", "out of range"},
        {"wiggletime", "\"abc\"", "not a number"},
        {"crashrecovery", "{}", "not text"},
        {"externaleditor", "\"" + long_text + "\"", "text too long"},
        {"glengine", "null", "null, not text"},
    };
    for (const Case &c : cases) {
        // Only the first 20 characters of the value go into the trace, which keeps the over-long
        // texts out of a failure report.
        SCOPED_TRACE(std::string(c.key) + " " + c.value.substr(0, 20));
        int32_t count = 0;
        t_atom *before = nullptr;
        // The value before the read serves as the expected default, so the table need not list it.
        // The call allocates the atoms, and the test frees both arrays after comparing them.
        ASSERT_EQ(ZOL_ERR_NONE, preferences_getatoms(c.key, &count, &before));
        // Puts the bad value first and export_dpi last. The first case gives {"preferences" :
        // {"setqueuethrottle" : null, "another_module_setting" : 1, "export_dpi" : 150}}, and 150
        // arriving below shows that the bad key did not end the read.
        home.addFile("zolpreferences.zolpref",
                     std::string(R"({"preferences" : {")") + c.key + "\" : " + c.value +
                         R"(, "another_module_setting" : 1, "export_dpi" : 150}})");
        preferences_free();
        ConsoleCapture capture;
        preferences_read();
        int32_t after_count = 0;
        t_atom *after = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, preferences_getatoms(c.key, &after_count, &after));
        // The counts must agree before the loop, which indexes both arrays with the same number.
        ASSERT_EQ(count, after_count);
        for (int32_t i = 0; i < count; ++i) EXPECT_TRUE(atom_equal(&before[i], &after[i]));
        sysmem_freeptr(before);
        sysmem_freeptr(after);
        EXPECT_EQ(1u, capture.count(std::string("zolpreferences.zolpref: ") + c.key + ": " +
                                    c.why + "; its default stays"));
        EXPECT_EQ(1u, lines_starting(capture, "zolpreferences.zolpref: "));
        EXPECT_EQ(150, preferences_getlong("export_dpi"));
        // Asks the scheduler itself and not the stored preference, so a refused throttle must not
        // have reached it either.
        EXPECT_EQ(100, sched_setqueuethrottle(-1, nullptr));
        EXPECT_TRUE(kept_aside(home, "zolpreferences.zolpref").empty());
        // Puts export_dpi back and lets the write happen now, before the next case replaces the
        // file.
        preferences_setlong("export_dpi", 96);
        sched_dequeue();
    }
}

// What the program writes reads back without a word.
TEST_F(Preferences, AWrittenFileReadsBackWithoutWarnings)
{
    // The file holds what the program itself saves, so a warning on reading it back would mean
    // that writer and reader disagree about some value.
    preferences_write();
    preferences_free();
    ConsoleCapture capture;
    preferences_read();
    EXPECT_EQ(0u, lines_starting(capture, "zolpreferences.zolpref"));
}

// A file bigger than a settings file may be is not read (not even for the early switch): it is
// refused with a warning, kept aside and replaced by the defaults.
TEST_F(Preferences, AFileTooBigIsRefusedAndKeptAside)
{
    // The text is valid JSON with usable values, so size is the only ground for refusing it. Its
    // padding alone is as long as the limit, and the rest takes it over.
    std::string big = R"({"preferences" : {"highdpirendering" : 1, "wiggletime" : 3, "pad" : ")";
    big += std::string(PREFS_FILE_MAX, 'x') + "\"}}";
    home.addFile("zolpreferences.zolpref", big);
    const int32_t was = preferences_highdpi();
    // Cleared first, because the file says 1: if the early read took the file after all, the
    // switch would show it.
    preferences_sethighdpi(0);
    preferences_free();
    ConsoleCapture capture;
    preferences_readearly();
    EXPECT_EQ(0, preferences_highdpi());
    preferences_read();
    EXPECT_EQ(350, preferences_getlong("wiggletime"));
    EXPECT_EQ(1u, capture.count("zolpreferences.zolpref: " + std::to_string(big.size()) +
                                " bytes, more than a settings file may hold (" +
                                std::to_string(PREFS_FILE_MAX) + "); it is not read"));
    const std::vector<std::string> kept = kept_aside(home, "zolpreferences.zolpref");
    ASSERT_EQ(1u, kept.size());
    // The size of the kept file shows that it was moved whole and not cut at the limit.
    EXPECT_EQ(big.size(), std::filesystem::file_size(home.at(kept[0])));
    // The file now in place is far smaller, so it is the newly written one with the defaults.
    EXPECT_LT(text("zolpreferences.zolpref").size(), 100000u);
    // TearDown does not reset this switch, so the test puts it back itself.
    preferences_sethighdpi(was);
}

// A FIFO (or any other file that is not a regular file) in place of the file would hold start-up
// for ever: both reads refuse it at once, one warning says so, the defaults apply, nothing is
// kept aside and the next write puts a regular file in its place.
TEST_F(Preferences, AFileThatIsNoRegularFileIsRefusedAtOnce)
{
    const std::string name = home.at("zolpreferences.zolpref");
    // Opening a FIFO to read normally waits until something opens it to write. Nothing does so
    // here, so a read that simply opened the file would hang the test.
    ASSERT_EQ(0, mkfifo(name.c_str(), 0600)) << std::strerror(errno);
    preferences_free();
    ConsoleCapture capture;
    preferences_readearly();
    preferences_read();
    EXPECT_EQ(350, preferences_getlong("wiggletime"));
    EXPECT_EQ(1u, capture.count("zolpreferences.zolpref is not a regular file; it is not read"))
        << capture.joined();
    EXPECT_EQ(1u, lines_starting(capture, "zolpreferences.zolpref")) << capture.joined();
    EXPECT_TRUE(kept_aside(home, "zolpreferences.zolpref").empty());
    // A change from 350 to 351, so there is a new value to write. The write has to replace the
    // FIFO, since opening it to write would wait for a reader.
    preferences_setlong("wiggletime", 351);
    preferences_write();
    EXPECT_TRUE(std::filesystem::is_regular_file(name));
    ASSERT_NE(nullptr, saved());
}

bool reported_error(const ConsoleCapture &capture)
{
    for (const CapturedLine &line : capture.lines()) {
        // Both parts must be in the same line: "error " at its very start and the file name after
        // it. The text between them is left open, so the test does not depend on one error code.
        if (line.text.rfind("error ", 0) == 0 &&
            line.text.find(" writing zolpreferences.zolpref") != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(Preferences, AWriteOverAFolderFailsAndStillTellsTheWatchers)
{
    // A folder with something in it cannot be replaced by renaming a file over it. Unlike missing
    // permissions, this stops the write for root too.
    home.addFolder("zolpreferences.zolpref/inside");
    int32_t before = written;
    ConsoleCapture capture;
    preferences_write();
    EXPECT_EQ(before + 1, written);
    EXPECT_TRUE(reported_error(capture));
    EXPECT_TRUE(std::filesystem::is_directory(home.at("zolpreferences.zolpref/inside")));
    // The failed write must also clear away the .saving file next to the real one.
    EXPECT_FALSE(std::filesystem::exists(home.at("zolpreferences.zolpref.saving")));
}

TEST_F(Preferences, AFailedWriteKeepsTheOldFileAndStillTellsTheWatchers)
{
    home.addFile("zolpreferences.zolpref", R"({"preferences" : {"wiggletime" : 351}})");
    // Without write permission on the folder no file can be created or renamed in it, while the
    // old file stays readable for the comparison below.
    std::filesystem::permissions(home.path(), std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_exec);
    int32_t before = written;
    ConsoleCapture capture;
    preferences_write();
    // Restored before the checks and the skip, so that no way out of the test leaves the folder
    // read-only.
    std::filesystem::permissions(home.path(), std::filesystem::perms::owner_all);
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders (CTest runs it as an ordinary user)";
    EXPECT_EQ(before + 1, written);
    EXPECT_EQ(R"({"preferences" : {"wiggletime" : 351}})", text("zolpreferences.zolpref"));
    EXPECT_TRUE(reported_error(capture));
}

TEST_F(Preferences, TheEarlyReadAppliesOnlyHighResolutionRendering)
{
    int32_t was = preferences_highdpi();
    struct Case { const char *contents; int32_t want; };
    // The switch carries over between cases: it goes to 1, the second file takes it to 0, and it
    // is still 0 after a file without the key and after text that does not parse. The values 1, 2
    // and 3 for wiggletime would show up if the early read applied more than the one key.
    const Case cases[] = {
        {R"({"preferences" : {"highdpirendering" : 1, "wiggletime" : 1}})", 1},
        {R"({"preferences" : {"highdpirendering" : 0, "wiggletime" : 2}})", 0},
        {R"({"preferences" : {"wiggletime" : 3}})", 0},
        {"broken", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contents);
        home.addFile("zolpreferences.zolpref", c.contents);
        preferences_readearly();
        EXPECT_EQ(c.want, preferences_highdpi());
        EXPECT_EQ(350, preferences_getlong("wiggletime"));
    }
    EXPECT_TRUE(kept_aside(home, "zolpreferences.zolpref").empty());  // the main read keeps it
    preferences_sethighdpi(was);
}

TEST(PreferencesQuit, PreferencesAreWrittenBeforeTheObjectDefaults)
{
    int32_t count = 0;
    const t_startup_step *steps = startup_steps(STARTUP_STAGE_QUIT, &count);
    // Stays -1 when no step has that name.
    int32_t preferences = -1;
    int32_t defaults = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (std::string(steps[i].name) == "write preferences") preferences = i;
        if (std::string(steps[i].name) == "write object defaults") defaults = i;
    }
    ASSERT_GE(preferences, 0);
    // Also fails when the object defaults step is missing: its index is then -1, and no index from
    // 0 up is below that.
    EXPECT_LT(preferences, defaults);
}

/* The attribute file routines on an object of another class */

struct Settings {
    // Has to stay first, because the object system handles a pointer to the struct as a pointer to
    // its t_object.
    t_object ob;
    // Slot that the object system fills in; settings_class() tells the class where it lies.
    struct hashtab *obex;
    t_atom_long a; /* saved */
    t_atom_long b; /* not saved */
    t_atom_long c; /* saved, equal to the prototype */
};

// The class is built and registered on the first call, and later calls return the same pointer.
// Several tests use it, and registering the name again for each of them would not do.
t_class *settings_class()
{
    static t_class *made = [] {
        t_class *c = class_new("p04_settings", nullptr, nullptr, sizeof(Settings), nullptr, 0);
        class_obexoffset_set(c, offsetof(Settings, obex));
        const char *names[] = {"a", "b", "c"};
        const int32_t offsets[] = {offsetof(Settings, a), offsetof(Settings, b),
                                   offsetof(Settings, c)};
        for (int i = 0; i < 3; ++i)
            class_addattr(c, attr_offset_new(names[i], gensym("atom_long"), 0, nullptr, nullptr,
                                             offsets[i]));
        t_atom one;
        atom_setlong(&one, 1);
        // Only a and c get the save mark. b stays without it, which is how the tests tell "saved"
        // from "all".
        class_attr_addattr_atoms(c, "a", "save", gensym("long"), 0, 1, &one);
        class_attr_addattr_atoms(c, "c", "save", gensym("long"), 0, 1, &one);
        // The prototype gets values for b and c but none for a, so a has nothing to be equal to
        // and is never left out on that ground.
        t_dictionary *prototype = dictionary_prototypefromclass(c);
        dictionary_appendlong(prototype, gensym("b"), 9);
        dictionary_appendlong(prototype, gensym("c"), 5);
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

TEST_F(PrefsFolder, BuildingTakesTheSavedOrAllAttributesAndCanLeaveOutPrototypeValues)
{
    auto *x = static_cast<Settings *>(object_alloc(settings_class()));
    ASSERT_NE(nullptr, x);
    x->a = 1;
    // Differs from the prototype's 9, while c below is set to exactly the prototype's 5.
    x->b = 2;
    x->c = 5;
    struct Case { int32_t flags; std::vector<const char *> in, out; };
    // The flags add up: 1 takes all attributes and not only the saved ones, 2 leaves out those
    // equal to the prototype. With 2, b is out as unsaved and c because 5 equals 5, which leaves
    // a. With 3, b comes in because 2 differs from 9, and c is still out.
    const Case cases[] = {
        {0, {"a", "c"}, {"b"}},
        {1, {"a", "b", "c"}, {}},
        {2, {"a"}, {"b", "c"}},
        {3, {"a", "b"}, {"c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        t_handle json = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, prefs_buildattributes(&x->ob, gensym("settings"), &json, c.flags));
        Owned top(dictionary_fromjsontext(*json));
        // The caller owns the handle with the text. It can go once the text is parsed, since the
        // checks use only the dictionary.
        sysmem_freehandle(json);
        t_object *values = nullptr;
        ASSERT_EQ(0, dictionary_getdictionary(top.get(), gensym("settings"), &values));
        auto *d = reinterpret_cast<t_dictionary *>(values);
        for (const char *name : c.in) EXPECT_TRUE(dictionary_hasentry(d, gensym(name))) << name;
        for (const char *name : c.out) EXPECT_FALSE(dictionary_hasentry(d, gensym(name))) << name;
    }
    object_free(x);
}

TEST_F(PrefsFolder, ReadingGivesAnotherObjectInstanceAttributesForUnknownKeys)
{
    auto *x = static_cast<Settings *>(object_alloc(settings_class()));
    ASSERT_NE(nullptr, x);
    int16_t folder = 0;
    ASSERT_EQ(0, preferences_path("", 1, &folder));
    // One key matches an attribute of the class and the other is unknown to it.
    home.addFile("settings.json", R"({"settings" : {"a" : 3, "p04_extra" : 4}})");
    t_dictionary *file = nullptr;
    t_dictionary *values = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, prefs_readattributes(&x->ob, "settings.json", gensym("settings"),
                                                 folder, &file, &values));
    // The caller owns the file dictionary. The values dictionary lies inside it and must not be
    // freed separately.
    Owned owned(file);
    EXPECT_TRUE(dictionary_hasentry(values, gensym("p04_extra")));
    // The known key lands in the struct member itself, the unknown one in an attribute added to
    // this object.
    EXPECT_EQ(3, x->a);
    EXPECT_EQ(4, object_attr_getlong(x, gensym("p04_extra")));
    // The class must stay as it was, or one file read for one object would give the extra
    // attribute to all others of the class.
    EXPECT_EQ(nullptr, class_attr_get(settings_class(), gensym("p04_extra")));
    EXPECT_EQ(1, object_attr_attr_getlong(x, gensym("p04_extra"), gensym("invisible")));

    // Flags 0 writes only saved attributes, so finding p04_extra in the new file shows that the
    // added attribute counts as saved.
    ASSERT_EQ(ZOL_ERR_NONE, prefs_writeattributes(&x->ob, gensym("settings"), "out.json", folder,
                                                  0));
    Owned back(dictionary_fromjsontext(text("out.json").c_str()));
    t_object *saved = nullptr;
    ASSERT_EQ(0, dictionary_getdictionary(back.get(), gensym("settings"), &saved));
    t_atom_long n = 0;
    EXPECT_EQ(0, dictionary_getlong(reinterpret_cast<t_dictionary *>(saved), gensym("p04_extra"),
                                    &n));
    EXPECT_EQ(4, n);

    // The pointer still holds the dictionary from the first read, so the null checked next proves
    // that a failed read clears it. The first dictionary is freed through its owner, not through
    // this pointer.
    EXPECT_EQ(ZOL_ERR_GENERIC, prefs_readattributes(&x->ob, "absent.json", gensym("settings"),
                                                    folder, &file, &values));
    EXPECT_EQ(nullptr, file);
    object_free(x);
}

/* An array attribute of another object takes its list from the file; a null in it is refused */

struct Colours {
    t_object ob;
    double rgba[4];
};

// Built once and shared in the same way as settings_class().
t_class *colours_class()
{
    static t_class *made = [] {
        t_class *c = class_new("prefs_colours", nullptr, nullptr, sizeof(Colours), nullptr, 0);
        class_addattr(c, attr_offset_array_new("rgba", gensym("float64"), 4, 0, nullptr,
                                               nullptr, 0, offsetof(Colours, rgba)));
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

TEST_F(PrefsFolder, ArrayAttributesTakeTheirListAndRefuseANullInIt)
{
    int16_t folder = 0;
    ASSERT_EQ(0, preferences_path("", 1, &folder));
    struct Case { const char *list; double first; size_t warnings; };
    // The second list starts with a good 0.5 but has a null after it. The list is refused as a
    // whole, so the first number stays 0.0 and is not half applied.
    const Case cases[] = {{"[0.5, 0.25, 0.125, 1]", 0.5, 0}, {"[0.5, null, 0.125, 1]", 0.0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        // A new object for each case, or the 0.5 from the first would still be there when the
        // second expects 0.0.
        auto *x = static_cast<Colours *>(object_alloc(colours_class()));
        ASSERT_NE(nullptr, x);
        home.addFile("colours.json", std::string(R"({"colours" : {"rgba" : )") + c.list + "}}");
        ConsoleCapture capture;
        // A refused value gives a warning and not an error code, so the call succeeds in both
        // cases. Null for the last two arguments means that the caller does not want the
        // dictionaries.
        EXPECT_EQ(ZOL_ERR_NONE, prefs_readattributes(&x->ob, "colours.json", gensym("colours"),
                                                     folder, nullptr, nullptr));
        EXPECT_DOUBLE_EQ(c.first, x->rgba[0]);
        EXPECT_EQ(c.warnings, capture.count("colours.json: rgba: null in the list; its default "
                                            "stays"));
        object_free(x);
    }
}

}  // namespace

}  // namespace preferences_test
}  // namespace

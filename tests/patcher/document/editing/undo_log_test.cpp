// SPDX-License-Identifier: GPL-3.0-or-later
/* The crash-recovery log: which steps it holds, its JSON shape and file modes, its name,
   deletion when the document is back at its saved state, the "Never" preference, a folder
   that cannot be made, and restoring: replaying to the crash state, refusing logs that are
   unreadable, not JSON, without "undo", or that hold a message the controller does not
   record. */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstdio>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_prefs.h"

namespace {
namespace undo_log_test {

using namespace patcher_fixture;

namespace {

// The message that the steps and hand-written logs here are made of. SetUp adds it to the messages
// the controller records; without that, restoring would refuse these logs as it refuses "quit".
const char *const edit_message = "zplogtestedit";

// The tests look into this folder, move it and fill it themselves, so the path has to be the one
// the log code uses.
std::string recovery_folder()
{
    return std::string(path_userdataname()) + "/recovery";
}

// A log file of the test's own, in the recovery folder (made on first use).
void write_log(const std::string &name, const std::string &text)
{
    // The name is already a full path; this call is here only so that the folder stands before the
    // file is opened in it.
    undolog_folder();
    write_file(name, text);
}

// True for a folder as well as a file, which the test that moves the recovery folder relies on. A
// failing stat of any kind counts as not there.
bool exists(const std::string &name)
{
    struct stat status;
    return stat(name.c_str(), &status) == 0;
}

// While held, no file of this process may grow past limit bytes: a write beyond it fails, as
// on a full disk, and a log cut there stands for one a crash cut.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error that the log code can handle.
        previous_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        // A copy of the old limits, so that only the soft limit changes. Lowering the hard one
        // could not be taken back without privileges.
        rlimit cut = previous;
        cut.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &cut);
    }
    // The limit is lifted before the signal's old handling returns, so no write can meet the limit
    // with the default action in place. Keep the object's scope small: it binds whatever the
    // process writes.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previous_signal);
    }

private:
    rlimit previous{};
    void (*previous_signal)(int) = SIG_DFL;
};

// A clock that stands still, so that two logs made one after the other fall in the same second.
int64_t fixed_time()
{
    return 1700000000;
}

// Opens a patcher p for each test and sets the crash recovery preference to "Always", so that a
// flush writes a log whatever was chosen before. Tests make steps with edit, place the save with
// set_saved, flush, and then read the log file or the undo manager.
class UndoLog : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        jpatchercontroller_addrecordedmessage(gensym(edit_message));
        // Read before it is overwritten below, so that TearDown can put the old choice back.
        saved_choice = preferences_getsym("crashrecovery");
        preferences_setsym("crashrecovery", gensym("Always"));
        p = open_patcher();
    }
    void TearDown() override
    {
        // When no choice was stored there is no symbol to put back, and "Ask" is set in its place.
        preferences_setsym("crashrecovery", saved_choice ? saved_choice : gensym("Ask"));
        // Null takes away a clock set by a test. Doing it here covers a test that stops early at a
        // failed assertion.
        undolog_setclock(nullptr);
        PatcherTest::TearDown();
    }
    t_object *open_patcher() { return patcher(); }
    static t_object *controller_of(t_object *patcher)
    {
        return static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")));
    }
    static t_object *manager_of(t_object *patcher)
    {
        return jpatchercontroller_getundomanager(controller_of(patcher));
    }
    // One step named name whose do and undo lists each send the edit message once.
    void edit(t_object *patcher, const char *name)
    {
        // The sends go straight into the open step and are not run, so the document itself does
        // not change. Both lists are filled because a step without sends would not be kept. On a
        // new patcher the first step gets serial number 1, the next 2. Tests give neighbouring
        // steps different names, since equal names in quick succession would merge.
        t_object *controller = controller_of(patcher);
        jpatchercontroller_begintransaction(controller, name);
        t_object *step = jpatchercontroller_getopenstep(controller);
        t_atom a;
        atom_setsym(&a, gensym(name));
        // List 0 holds the sends for redo, list 1 those for undo.
        undoable_command_add(step, 0, invocation_new(controller, gensym(edit_message), 1, &a), 0,
                             nullptr, nullptr);
        undoable_command_add(step, 1, invocation_new(controller, gensym(edit_message), 1, &a), 0,
                             nullptr, nullptr);
        jpatchercontroller_endtransaction(controller);
    }
    // Stands in for a save: only the number in the record changes, and no file is written. The log
    // takes notice at the next flush.
    void set_saved(t_object *patcher, t_atom_long serial)
    {
        jpatcher_record(patcher)->savedserialnumber = serial;
    }
    std::string log_of(t_object *patcher)
    {
        const char *name = jpatchercontroller_getlogname(controller_of(patcher));
        // Without a log name the answer is empty and not the folder with a slash after it, which
        // exists would find to be there.
        return *name ? recovery_folder() + "/" + name : std::string();
    }
    // The serial numbers under "undostack" or "redostack" of the log text, in order.
    static std::vector<t_atom_long> serials(const std::string &text, const char *stack)
    {
        std::vector<t_atom_long> out;
        // Has to live until the loop is done, because the steps are read out of this dictionary.
        Dict d(dictionary_fromjsontext(text.c_str()));
        t_dictionary *undo = inner(d.get(), "undo");
        int32_t count = 0;
        t_atom *steps = nullptr;
        // Unreadable text, no "undo" entry and no such stack all give an empty list, so an empty
        // result does not tell them apart.
        if (!undo || dictionary_getatoms(undo, gensym(stack), &count, &steps) != ZOL_ERR_NONE)
            return out;
        for (int32_t i = 0; i < count; ++i) {
            // Stays -1 for a step without a serial number, so the step still shows in the list.
            t_atom_long n = -1;
            dictionary_getlong(static_cast<t_dictionary *>(atom_getobj(&steps[i])),
                               gensym("serialnumber"), &n);
            out.push_back(n);
        }
        return out;
    }
    t_symbol *saved_choice = nullptr;
    t_object *p = nullptr;
};

TEST_F(UndoLog, HoldsTheStepsBetweenTheSaveAndNow)
{
    edit(p, "A");
    edit(p, "B");
    edit(p, "C");
    // The steps are numbered 1 to 3. With the save at 1, only 2 and 3 are needed to get from the
    // saved document to the present one.
    set_saved(p, 1);
    // Writes the log now, so that the test can read it on the next lines.
    undomanager_flushlog(manager_of(p));
    std::string name = log_of(p);
    ASSERT_FALSE(name.empty());
    std::string text = file_contents(name);
    // Newest first, the way the stack lies: 3 before 2.
    EXPECT_EQ((std::vector<t_atom_long>{3, 2}), serials(text, "undostack"));
    EXPECT_FALSE(dictionary_hasentry(inner(Dict(dictionary_fromjsontext(text.c_str())).get(),
                                           "undo"),
                                     gensym("redostack")));
    // Undone past the save: the undone steps come from the redo stack.
    set_saved(p, 3);
    // Two undos from 3 lead to state 1, two steps before the save. The log must now hold 2 and 3
    // as undone steps, the one next to be redone first.
    ASSERT_EQ(ZOL_ERR_NONE, undomanager_undo(manager_of(p)));
    ASSERT_EQ(ZOL_ERR_NONE, undomanager_undo(manager_of(p)));
    undomanager_flushlog(manager_of(p));
    text = file_contents(name);
    EXPECT_EQ((std::vector<t_atom_long>{2, 3}), serials(text, "redostack"));
    // Step 1 is still on the manager's undo stack, but it is older than both the save and the
    // present state, so the log leaves it out.
    EXPECT_TRUE(serials(text, "undostack").empty());
}

TEST_F(UndoLog, FileShapeAndModes)
{
    edit(p, "Move");
    undomanager_flushlog(manager_of(p));
    std::string name = log_of(p);
    ASSERT_FALSE(name.empty());
    Dict d(dictionary_fromjsontext(file_contents(name).c_str()));
    ASSERT_NE(nullptr, d);
    t_dictionary *undo = inner(d.get(), "undo");
    ASSERT_NE(nullptr, undo);
    t_atom_long saved = -1;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(undo, gensym("savedserialnumber"), &saved));
    // This patcher was not saved, so its steps count from 0.
    EXPECT_EQ(0, saved);
    int32_t count = 0;
    t_atom *steps = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(undo, gensym("undostack"), &count, &steps));
    ASSERT_EQ(1, count);
    auto *step = static_cast<t_dictionary *>(atom_getobj(&steps[0]));
    t_symbol *keys_name = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getsym(step, gensym("name"), &keys_name));
    EXPECT_EQ(gensym("Move"), keys_name);
    t_atom *sends = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(step, gensym("do_invocations"), &count, &sends));
    ASSERT_EQ(1, count);
    auto *send = static_cast<t_dictionary *>(atom_getobj(&sends[0]));
    t_symbol **keys = nullptr;
    int32_t keycount = 0;
    // The ordered form gives the keys as they stand in the log, so the comparison below covers
    // their order as well as their names.
    dictionary_getkeys_ordered(send, &keycount, &keys);
    std::vector<std::string> names;
    // Copied into strings, because the key array is given back on the next line.
    for (int32_t i = 0; i < keycount; ++i) names.push_back(keys[i]->s_name);
    if (keys) dictionary_freekeys(send, keycount, keys);
    EXPECT_EQ((std::vector<std::string>{"message", "arguments"}), names);  // no target

    struct stat status;
    ASSERT_EQ(0, stat(recovery_folder().c_str(), &status));
    // The mask keeps the nine permission bits and drops the file type. Folder and log are open to
    // their owner alone.
    EXPECT_EQ(0700u, status.st_mode & 0777u);
    ASSERT_EQ(0, stat(name.c_str(), &status));
    EXPECT_EQ(0600u, status.st_mode & 0777u);
}

// A rewrite cut short leaves the log as it was, whole; the next one replaces it whole and
// keeps it private.
TEST_F(UndoLog, ARewriteCutShortLeavesTheLogWhole)
{
    edit(p, "A");
    undomanager_flushlog(manager_of(p));
    const std::string name = log_of(p);
    ASSERT_FALSE(name.empty());
    const std::string before = file_contents(name);
    // Makes sure that the old log is a whole one with step 1 in it; otherwise the comparison after
    // the failed write would prove little.
    ASSERT_EQ((std::vector<t_atom_long>{1}), serials(before, "undostack"));
    // Each step named apart, so none falls into another; long names, so the log grows.
    for (int i = 0; i < 8; ++i)
        edit(p, ("Step " + std::to_string(i) + " with a long name, so the log grows").c_str());
    {
        // The new log cannot fit: the eight added names have 41 characters each, 328 in all,
        // against 64 bytes to spare. Writing over the old log in place would have destroyed it by
        // the time the limit is met.
        FileSizeLimit limit(before.size() + 64);
        undomanager_flushlog(manager_of(p));
    }
    EXPECT_EQ(before, file_contents(name));
    // The limit is gone with the block above, so the same flush now succeeds. The failed one must
    // not have marked the log as up to date.
    undomanager_flushlog(manager_of(p));
    EXPECT_EQ((std::vector<t_atom_long>{9, 8, 7, 6, 5, 4, 3, 2, 1}),
              serials(file_contents(name), "undostack"));
    struct stat status;
    ASSERT_EQ(0, stat(name.c_str(), &status));
    EXPECT_EQ(0600u, status.st_mode & 0777u);
}

TEST_F(UndoLog, BackAtTheSavedStateTheLogGoes)
{
    edit(p, "A");
    undomanager_flushlog(manager_of(p));
    std::string first = log_of(p);
    ASSERT_TRUE(exists(first));
    // The only step has number 1, so a save at 1 means that nothing lies between the saved
    // document and the present one.
    set_saved(p, 1);
    undomanager_flushlog(manager_of(p));
    EXPECT_FALSE(exists(first));
    // The name is forgotten along with the file, so the next edit starts a new log. That is why
    // the name is asked for again at the end.
    EXPECT_TRUE(log_of(p).empty());
    edit(p, "B");
    undomanager_flushlog(manager_of(p));
    EXPECT_TRUE(exists(log_of(p)));
}

TEST_F(UndoLog, SecondLogInTheSameSecondIsNumbered)
{
    undolog_setclock(fixed_time);
    t_object *q = open_patcher();
    edit(p, "A");
    edit(q, "A");
    undomanager_flushlog(manager_of(p));
    // The order counts: p writes first and gets the plain name, and q finds it taken.
    undomanager_flushlog(manager_of(q));
    std::string a = jpatchercontroller_getlogname(controller_of(p));
    std::string b = jpatchercontroller_getlogname(controller_of(q));
    ASSERT_EQ(0u, a.rfind("stack-", 0));
    // Cuts the four characters of ".log" and puts the number before the ending, so "stack-x.log"
    // becomes "stack-x[1].log".
    EXPECT_EQ(a.substr(0, a.size() - 4) + "[1].log", b);
}

TEST_F(UndoLog, CreatingALogMakesOneEmptyFileOnce)
{
    t_object *controller = controller_of(p);
    // No log exists yet, so the name found below can only come from createlog.
    ASSERT_STREQ("", jpatchercontroller_getlogname(controller));
    jpatchercontroller_createlog(controller);
    const std::string first = log_of(p);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(std::filesystem::exists(first));
    // Creating only claims the name; steps are written by a flush.
    EXPECT_EQ(0u, std::filesystem::file_size(first));
    jpatchercontroller_createlog(controller);  // one log per controller
    EXPECT_EQ(first, log_of(p));
    jpatchercontroller_deletelog(controller, 0);
    EXPECT_FALSE(std::filesystem::exists(first));
}

TEST_F(UndoLog, NeverWritesAndReadsNothing)
{
    // Replaces the "Always" from SetUp. TearDown puts the user's own choice back.
    preferences_setsym("crashrecovery", gensym("Never"));
    edit(p, "A");
    undomanager_flushlog(manager_of(p));
    EXPECT_TRUE(log_of(p).empty());
    // A log named for restoring is not read either.
    std::string name = "stack-never.log";
    write_log(recovery_folder() + "/" + name,
              R"({"undo":{"savedserialnumber":0,"undostack":[{"name":"X","serialnumber":1}]}})");
    t_object *q = open_patcher();
    jpatchercontroller_setlogfile(controller_of(q), name.c_str());
    jpatchercontroller_restore(controller_of(q));
    EXPECT_EQ(0, undomanager_count(manager_of(q), 0));
    std::remove((recovery_folder() + "/" + name).c_str());
}

TEST_F(UndoLog, AFolderThatCannotBeMadeLosesTheLogNotTheEdit)
{
    // Something that is no folder stands where the recovery folder would go.
    std::string folder = recovery_folder();
    std::string moved = folder + ".away";
    // Other tests may have made the folder already. It is moved aside with its contents and put
    // back at the end.
    bool had = exists(folder);
    if (had) {
        ASSERT_EQ(0, std::rename(folder.c_str(), moved.c_str()));
    }
    // The temporary stream closes at the end of the statement. A plain file at this path keeps a
    // folder from being made there.
    std::ofstream(folder) << "not a folder";
    edit(p, "A");
    undomanager_flushlog(manager_of(p));
    EXPECT_TRUE(log_of(p).empty());
    // The step was recorded before the log failed and must stay undoable.
    EXPECT_EQ(1, undomanager_count(manager_of(p), 0));
    EXPECT_EQ(0, std::remove(folder.c_str()));
    if (had) std::rename(moved.c_str(), folder.c_str());
}

TEST_F(UndoLog, RestoreReplaysToTheCrashState)
{
    struct Case {
        const char *name;
        t_atom_long saved;
        const char *stacks;
        // Step counts of the undo and redo stacks after the restore, then the top and the next
        // serial number.
        t_atom_long undo, redo, top, next;
    };
    // In the first case 3 and 4 end on the undo stack: top 4, next 5. In the second the undo stack
    // is empty, so the top falls back to the base 1, and next is 4, one past the highest step
    // read.
    const Case cases[] = {
        // Edited after the save: 3 and 4 are redone, ending on the undo stack.
        {"edited after the save", 2,
         R"("undostack":[{"name":"D","serialnumber":4,"do_invocations":[{"message":"M"}]},
                         {"name":"C","serialnumber":3,"do_invocations":[{"message":"M"}]}])",
         2, 0, 4, 5},
        // Undone past the save: 2 and 3 are undone again, ending on the redo stack.
        {"undone past the save", 3,
         R"("redostack":[{"name":"B","serialnumber":2,"undo_invocations":[{"message":"M"}]},
                         {"name":"C","serialnumber":3,"undo_invocations":[{"message":"M"}]}])",
         0, 2, 1, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = std::string(R"({"undo":{"savedserialnumber":1,)") + c.stacks + "}}";
        std::string::size_type at;
        // Puts the real message in place of each "M". The loop ends because the new text does not
        // contain "M" in quotes.
        while ((at = text.find("\"M\"")) != std::string::npos)
            text.replace(at, 3, std::string("\"") + edit_message + "\"");
        std::string name = std::string("stack-restore-") + std::to_string(c.saved) + ".log";
        write_log(recovery_folder() + "/" + name, text);
        t_object *q = open_patcher();
        set_saved(q, c.saved);
        jpatchercontroller_setlogfile(controller_of(q), name.c_str());
        jpatchercontroller_restore(controller_of(q));
        EXPECT_EQ(c.undo, undomanager_count(manager_of(q), 0));
        EXPECT_EQ(c.redo, undomanager_count(manager_of(q), 1));
        EXPECT_EQ(c.top, undomanager_topserialnumber(manager_of(q)));
        // Both logs say savedserialnumber 1, and the base follows the log and not the 2 or 3 given
        // to set_saved.
        EXPECT_EQ(1, undomanager_baseserialnumber(manager_of(q)));
        EXPECT_EQ(c.next, undomanager_nextserialnumber(manager_of(q)));  // past every step read
        std::remove((recovery_folder() + "/" + name).c_str());
    }
}

// A patcher restored at a saved state that left no log (the log goes when the document is
// back at its saved state) starts its stacks from that state: it is not taken for changed, and
// its next edit comes after the save, so the log holds it.
TEST_F(UndoLog, RestoreWithoutALogStartsFromTheSavedState)
{
    struct Case {
        const char *name;
        const char *log; /* null: the workspace named no log */
    };
    const Case cases[] = {
        {"no log named", nullptr},
        {"a log that is no JSON", "not json"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = recovery_folder() + "/stack-nolog.log";
        // A file left by an earlier run would turn the case without a log into something else.
        std::remove(file.c_str());
        t_object *q = open_patcher();
        set_saved(q, 3);
        if (c.log) {
            write_log(file, c.log);
            jpatchercontroller_setlogfile(controller_of(q), "stack-nolog.log");
        }
        jpatchercontroller_restore(controller_of(q));
        // With no usable log the base is the patcher's own saved number. Base and top are equal,
        // so the patcher does not count as changed.
        EXPECT_EQ(3, undomanager_baseserialnumber(manager_of(q)));
        EXPECT_EQ(3, undomanager_topserialnumber(manager_of(q)));
        EXPECT_EQ(0, object_attr_getlong(q, gensym("dirty")));
        edit(q, "After");
        // The next edit is 4, one past the save, and so belongs in the log. Counted from 0 it
        // would be 1 and seem older than the save at 3.
        EXPECT_EQ(4, undomanager_topserialnumber(manager_of(q)));
        undomanager_flushlog(manager_of(q));
        const std::string name = log_of(q);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ((std::vector<t_atom_long>{4}), serials(file_contents(name), "undostack"));
        // Removes the log that the flush made; the next line removes the one the test wrote.
        jpatchercontroller_deletelog(controller_of(q), 0);
        std::remove(file.c_str());
    }
}

TEST_F(UndoLog, BadLogsRestoreNothing)
{
    struct Case {
        const char *name;
        const char *text; /* null: no file */
        // Null means that the console is not checked for this case, not that it has to stay
        // silent.
        const char *posted;
    };
    // The first send is allowed and only the second is not: one foreign message is enough to
    // refuse the whole log. The string has to outlive the cases, which point into its text.
    const std::string foreign =
        R"({"undo":{"undostack":[{"name":"X","serialnumber":1,"do_invocations":[{"message":")" +
        std::string(edit_message) + R"("},{"message":"quit"}]}]}})";
    const Case cases[] = {
        {"no file", nullptr, nullptr},
        {"not JSON", "undo: yes", nullptr},
        {"no undo entry", R"({"other":{"undostack":[]}})", nullptr},
        {"a message the controller does not record", foreign.c_str(),
         "stack-bad.log: not restored: \"quit\" is no edit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = recovery_folder() + "/stack-bad.log";
        std::remove(file.c_str());
        if (c.text) write_log(file, c.text);
        t_object *q = open_patcher();
        // Set up before the restore, since the refusal is posted while the log is read.
        ConsoleCapture console;
        jpatchercontroller_setlogfile(controller_of(q), "stack-bad.log");
        jpatchercontroller_restore(controller_of(q));
        EXPECT_EQ(0, undomanager_count(manager_of(q), 0));
        EXPECT_EQ(0, undomanager_count(manager_of(q), 1));
        if (c.posted) {
            EXPECT_EQ(1u, console.count(c.posted));
        }
        std::remove(file.c_str());
    }
}

TEST_F(UndoLog, LogNamesStayInTheRecoveryFolder)
{
    // The name is joined to the folder with a slash, so one with a slash or ".." in it could lead
    // elsewhere. Such names and the empty one are refused, and the log name stays empty.
    for (const char *name : {"../escape.log", "a/b.log", "..", ""}) {
        SCOPED_TRACE(name);
        jpatchercontroller_setlogname(controller_of(p), name);
        EXPECT_STREQ("", jpatchercontroller_getlogname(controller_of(p)));
    }
}

TEST_F(UndoLog, ReadingSetsNextAndBaseSerial)
{
    Dict d(dictionary_fromjsontext(
        R"({"undo":{"savedserialnumber":7,"undostack":[{"name":"A","serialnumber":8}]}})"));
    ASSERT_EQ(ZOL_ERR_NONE, undomanager_fromdictionary(manager_of(p), d.get()));
    EXPECT_EQ(7, undomanager_baseserialnumber(manager_of(p)));
    // After reading alone, next follows the saved number 7 and not the step numbered 8 in the
    // list. The edit made after it then gets 8.
    EXPECT_EQ(7, undomanager_nextserialnumber(manager_of(p)));
    edit(p, "B");
    EXPECT_EQ(8, undomanager_topserialnumber(manager_of(p)));
}

}  // namespace

}  // namespace undo_log_test
}  // namespace

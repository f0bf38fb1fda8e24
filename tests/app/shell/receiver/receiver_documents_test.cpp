// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's document messages on real files: "openfile" binds the opened patcher to the
   sender's symbol, refuses a symbol in use and a missing file, and takes an explicit folder
   without a search; "closefile" frees only a live patcher; "openfilefront" opens a document
   once per symbol until its patcher is freed; "reveal" hands a found file to the file
   browser. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/shell/receiver/receiver_handlers_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/receiver/receiver_standin.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "outside/workspace_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/console_capture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {
namespace receiver_documents_test {

// The smallest document these tests need, a patcher with an empty box list. SetUp writes the same
// text to the searched and the hidden file, so the two differ only in name and folder.
const char patcher_text[] = "{ \"patcher\" : { \"boxes\" : [] } }\n";

// Returns a fresh, uniquely named folder, or an empty string when it can't be made, which SetUp
// asserts against. mkdtemp replaces the X characters in place, so the pattern has to be a writable
// string and holds the real name afterwards.
std::string make_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zol-rdoc-XXXXXX");
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Gives each test two folders with real files: one on the search path, one known only by its
// folder id. A file that opens from the second can't have been found by searching. Tests share
// symbols through gensym, so a binding left behind would be seen by the next test.
class ReceiverDocuments : public testing::Test {
protected:
    void SetUp() override
    {
        searched = make_folder();
        hidden = make_folder();
        ASSERT_FALSE(searched.empty());
        ASSERT_FALSE(hidden.empty());
        std::ofstream(searched + "/zrd_doc.zolpat") << patcher_text;
        std::ofstream(hidden + "/zrd_hidden.zolpat") << patcher_text;
        std::ofstream(searched + "/zrd_obj.zolref.xml") << "<reference/>\n";
        searched_path = path_folderid(searched.c_str(), 0);
        hidden_path = path_folderid(hidden.c_str(), 0);
        // The ids must not be 0, because 0 is what send passes to mean that no folder was given.
        ASSERT_NE(0, searched_path);
        ASSERT_NE(0, hidden_path);
        // Only this folder joins the search path; the hidden one has an id and nothing more.
        path_addpath(searched_path, 0, 0);
    }
    // Unbinds the symbols before the documents are closed, so that none keeps the address of a
    // patcher that is gone. Clearing s_thing frees nothing itself. The folder leaves the search
    // path before it is deleted from disk.
    void TearDown() override
    {
        for (const char *name : {"zrd_a", "zrd_b", "zrd_c", "zrd_front"})
            gensym(name)->s_thing = nullptr;
        jpatcher_closedocuments();
        path_removepath(searched_path);
        std::filesystem::remove_all(searched);
        std::filesystem::remove_all(hidden);
    }
    // Sends one message through typed dispatch. Without a file only the symbol goes out; with one,
    // the folder id always follows. So send("closefile", "zrd_a") passes 1 argument, and
    // send("openfile", "zrd_a", "zrd_doc.zolpat") passes 3, the last being 0.
    static void send(const char *selector, const char *bind, const char *file = nullptr,
                     t_atom_long path = 0)
    {
        std::vector<t_atom> atoms(3);
        atom_setsym(&atoms[0], gensym(bind));
        atom_setsym(&atoms[1], gensym(file ? file : ""));
        atom_setlong(&atoms[2], path);
        int32_t count = file ? 3 : 1;
        object_method_typed(zol_receiver(), gensym(selector), count, atoms.data(), nullptr);
    }
    std::string searched, hidden;
    int16_t searched_path = 0, hidden_path = 0;
};

// The document count goes from n to n + 1 and back to n, which shows that closing releases the
// patcher and doesn't merely clear the symbol. Neither message posts anything on success.
TEST_F(ReceiverDocuments, OpenfileBindsThePatcherAndClosefileFreesIt)
{
    int32_t before = jpatcher_documentcount();
    ConsoleCapture console;
    send("openfile", "zrd_a", "zrd_doc.zolpat");
    t_object *patcher = gensym("zrd_a")->s_thing;
    ASSERT_TRUE(jpatcher_is(patcher));
    EXPECT_EQ(before + 1, jpatcher_documentcount());

    send("closefile", "zrd_a");
    EXPECT_EQ(nullptr, gensym("zrd_a")->s_thing);
    EXPECT_EQ(before, jpatcher_documentcount());
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST_F(ReceiverDocuments, OpenfileRefusesABoundSymbolWithoutSearching)
{
    // A dictionary is enough to occupy the symbol: the refusal depends on something being bound,
    // not on it being a patcher.
    t_dictionary *held = dictionary_new();
    gensym("zrd_b")->s_thing = reinterpret_cast<t_object *>(held);
    int32_t before = jpatcher_documentcount();
    ConsoleCapture console;
    // A missing file shows that no search ran: it would be reported as not found.
    send("openfile", "zrd_b", "zrd_missing.zolpat");
    send("openfile", "zrd_b", "zrd_doc.zolpat");
    EXPECT_EQ(2u, console.count("openfile: zrd_b: symbol in use"));
    EXPECT_EQ(0u, console.count("openfile: zrd_missing.zolpat: file not found"));
    EXPECT_EQ(reinterpret_cast<t_object *>(held), gensym("zrd_b")->s_thing);
    EXPECT_EQ(before, jpatcher_documentcount());
    // Unbound before the free, so the symbol never points at a freed object.
    gensym("zrd_b")->s_thing = nullptr;
    object_free(held);
}

// The hidden file is asked for twice under the same name. With folder 0 it is searched for and not
// found; with its own folder id it opens.
TEST_F(ReceiverDocuments, OpenfileLooksUpOnlyWithoutAFolder)
{
    struct Case {
        const char *file;
        bool in_hidden;  // given with the folder that is not on the search path
        bool opens;
    };
    const Case cases[] = {
        {"zrd_doc.zolpat", false, true},
        {"zrd_missing.zolpat", false, false},
        {"zrd_hidden.zolpat", false, false},  // not on the search path
        {"zrd_hidden.zolpat", true, true},    // the folder is taken as given
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.in_hidden ? " in folder" : " searched"));
        ConsoleCapture console;
        send("openfile", "zrd_c", c.file, c.in_hidden ? hidden_path : 0);
        t_object *patcher = gensym("zrd_c")->s_thing;
        EXPECT_EQ(c.opens, jpatcher_is(patcher) != 0);
        std::string missing = std::string("openfile: ") + c.file + ": file not found";
        EXPECT_EQ(c.opens ? 0u : 1u, console.count(missing));
        // Each case reuses zrd_c, so an opened patcher has to go before the next one, which would
        // otherwise be refused as a symbol in use.
        if (patcher) send("closefile", "zrd_c");
    }
}

// Three values get the same error but end differently: null stays null, a live object of another
// class stays bound, and the address of a freed object is cleared from the symbol.
TEST_F(ReceiverDocuments, ClosefileLeavesAnythingButALivePatcherAlone)
{
    t_dictionary *other = dictionary_new();
    t_dictionary *gone = dictionary_new();
    object_free(gone);  // only its address stays behind as a stale value
    struct Case {
        t_object *value;
        bool kept;  // still bound afterwards
    };
    const Case cases[] = {
        {nullptr, false},
        {reinterpret_cast<t_object *>(other), true},
        {reinterpret_cast<t_object *>(gone), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kept ? "live object" : "no live object");
        gensym("zrd_b")->s_thing = c.value;
        ConsoleCapture console;
        send("closefile", "zrd_b");
        EXPECT_EQ(1u, console.count("closefile: no patcher associated with zrd_b"));
        EXPECT_EQ(c.kept ? c.value : nullptr, gensym("zrd_b")->s_thing);
    }
    // The bound dictionary is still whole.
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_appendlong(other, gensym("k"), 1));
    gensym("zrd_b")->s_thing = nullptr;
    object_free(other);
}

TEST_F(ReceiverDocuments, OpenfilefrontOpensOncePerSymbolUntilThePatcherGoes)
{
    int32_t before = jpatcher_documentcount();
    t_symbol *bind = gensym("zrd_front");
    send("openfilefront", "zrd_front", "zrd_doc.zolpat");
    t_object *first = receiver_openfront_lookup(bind);
    ASSERT_TRUE(jpatcher_is(first));
    EXPECT_EQ(nullptr, bind->s_thing);  // the table holds it now
    EXPECT_EQ(bind, object_attr_getsym(first, gensym("openfrontname")));
    EXPECT_EQ(before + 1, jpatcher_documentcount());

    // A second request for the same symbol gives back the same patcher and leaves the count at
    // before + 1, so no second document was opened.
    send("openfilefront", "zrd_front", "zrd_doc.zolpat");
    EXPECT_EQ(first, receiver_openfront_lookup(bind));
    EXPECT_EQ(before + 1, jpatcher_documentcount());

    object_free(first);  // the window closed: the receiver hears of it
    EXPECT_EQ(nullptr, receiver_openfront_lookup(bind));
    EXPECT_EQ(before, jpatcher_documentcount());

    send("openfilefront", "zrd_front", "zrd_doc.zolpat");
    // Checked by class and count, not against first: a new patcher may be allocated at the address
    // the freed one had.
    EXPECT_TRUE(jpatcher_is(receiver_openfront_lookup(bind)));
    EXPECT_EQ(before + 1, jpatcher_documentcount());
}

// Whatever the symbol holds after the open is entered, not only a patcher, and leaves the table
// when it is freed.
TEST_F(ReceiverDocuments, OpenfilefrontEntersTheSymbolsValueWhateverItIs)
{
    // The open is refused because the dictionary already holds the symbol, yet the request still
    // moves that dictionary from the symbol into the table. The error carries the openfile name
    // although openfilefront was sent.
    t_symbol *bind = gensym("zrd_front");
    t_dictionary *held = dictionary_new();
    bind->s_thing = reinterpret_cast<t_object *>(held);
    ConsoleCapture console;
    send("openfilefront", "zrd_front", "zrd_doc.zolpat");
    EXPECT_EQ(1u, console.count("openfile: zrd_front: symbol in use"));
    EXPECT_EQ(reinterpret_cast<t_object *>(held), receiver_openfront_lookup(bind));
    EXPECT_EQ(nullptr, bind->s_thing);
    EXPECT_EQ(bind, object_attr_getsym(held, gensym("openfrontname")));
    object_free(held);
    EXPECT_EQ(nullptr, receiver_openfront_lookup(bind));
}

// The cases run in the order of the checks: no arguments, a symbol with nothing bound, a symbol
// bound to something other than a patcher, and a real patcher that has no view. Each must post
// exactly one error line. The case with zrd_c alone shows that the binding is reported before the
// absent file name.
TEST_F(ReceiverDocuments, ExportimageNamesWhatIsMissing)
{
    send("openfile", "zrd_a", "zrd_doc.zolpat");
    ASSERT_TRUE(jpatcher_is(gensym("zrd_a")->s_thing));
    t_dictionary *held = dictionary_new();
    gensym("zrd_b")->s_thing = reinterpret_cast<t_object *>(held);
    struct Case {
        std::vector<const char *> words;
        const char *error;
    };
    const Case cases[] = {
        {{}, "exportimage: missing arguments"},
        {{"zrd_c"}, "exportimage: no patcher associated with zrd_c"},
        {{"zrd_b", "out.png"}, "exportimage: no patcher associated with zrd_b"},
        {{"zrd_a", "out.png"}, "exportimage: no patcherview for patcher"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<t_atom> atoms(c.words.size());
        for (size_t i = 0; i < c.words.size(); ++i) atom_setsym(&atoms[i], gensym(c.words[i]));
        ConsoleCapture console;
        object_method_typed(zol_receiver(), gensym("exportimage"),
                            static_cast<int32_t>(atoms.size()), atoms.data(), nullptr);
        auto lines = console.lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
        EXPECT_EQ(c.error, lines[0].text);
    }
    gensym("zrd_b")->s_thing = nullptr;
    object_free(held);
    send("closefile", "zrd_a");
}

// A failed open leaves the symbol empty, so there is no value to enter in the table.
TEST_F(ReceiverDocuments, OpenfilefrontOfAMissingFileEntersNothing)
{
    ConsoleCapture console;
    send("openfilefront", "zrd_front", "zrd_missing.zolpat");
    EXPECT_EQ(1u, console.count("openfile: zrd_missing.zolpat: file not found"));
    EXPECT_EQ(nullptr, receiver_openfront_lookup(gensym("zrd_front")));
}

// Messages sent from the other thread are only queued. The join makes sure both have been sent,
// the symbol is still empty at that point, and the open happens when sched_dequeue runs here.
TEST_F(ReceiverDocuments, OpenfileFromAnotherThreadRunsOnTheMainThread)
{
    std::thread sender([] {
        send("openfile", "zrd_a", "zrd_doc.zolpat");
        send("openfilefront", "zrd_front", "zrd_doc.zolpat");
    });
    sender.join();
    EXPECT_EQ(nullptr, gensym("zrd_a")->s_thing);
    sched_dequeue();
    EXPECT_TRUE(jpatcher_is(gensym("zrd_a")->s_thing));
    // The front request had nothing bound when it looked: its patcher stays on the symbol.
    EXPECT_TRUE(jpatcher_is(gensym("zrd_front")->s_thing));
    EXPECT_EQ(nullptr, receiver_openfront_lookup(gensym("zrd_front")));
}

// What the workspace class was asked to start, instead of starting it.
std::vector<std::pair<std::string, std::string>> started;

// Takes the place of the real launcher and reports success with 0. Null arguments are recorded as
// empty strings, since a std::string can't be built from a null pointer.
int32_t record_start(const char *program, const char *argument)
{
    started.emplace_back(program ? program : "", argument ? argument : "");
    return 0;
}

// The workspace class as start-up registers it, its programs recorded for the guard's life.
struct RecordedWorkspace {
    // Clears earlier records so that a test counts only its own launches, and keeps the launcher
    // it replaces. The destructor puts that one back even when a failed ASSERT leaves the test
    // early.
    RecordedWorkspace()
    {
        workspace_initclass();
        started.clear();
        previous = workspace_setlauncher(record_start);
    }
    ~RecordedWorkspace() { workspace_setlauncher(previous); }
    t_workspace_launcher previous;
};

TEST_F(ReceiverDocuments, RevealFindsTheFileAndAsksTheFileBrowser)
{
    RecordedWorkspace workspace;
    t_atom a;
    atom_setsym(&a, gensym("zrd_doc.zolpat"));
    object_method_typed(zol_receiver(), gensym("reveal"), 1, &a, nullptr);
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ("xdg-open", started[0].first);
    // What is passed on is the folder holding the file, not the file itself. Both sides are made
    // canonical so that a symbolic link in the temporary path doesn't make equal folders differ.
    EXPECT_EQ(std::filesystem::canonical(searched).string(),
              std::filesystem::canonical(started[0].second).string());

    started.clear();
    ConsoleCapture console;
    atom_setsym(&a, gensym("zrd_hidden.zolpat"));  // not on the search path
    object_method_typed(zol_receiver(), gensym("reveal"), 1, &a, nullptr);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(1u, console.count("Could not locate file at path zrd_hidden.zolpat"));
}

}  // namespace receiver_documents_test
}  // namespace

namespace {
namespace receiver_documents_test {

std::vector<std::string> shown_docs;

// Records the page it is asked to show. A wrong argument count is stored as a marker text, so it
// fails the path comparison instead of reading an atom that may not be there.
void record_showdoc(t_object *, t_symbol *, int16_t ac, t_atom *av)
{
    shown_docs.push_back(ac == 1 ? atom_getsym(av)->s_name : "(wrong arguments)");
}

TEST_F(ReceiverDocuments, HtmlrefShowsAReferencePageFoundAlongTheSearchPathOrSaysWhy)
{
    ReceiverStandIn stand_in("showdoc", as_method(record_showdoc), ZOL_ARG_GIMME);
    shown_docs.clear();
    ConsoleCapture console;
    // The atom is taken by value, so the address handed to dispatch is that of the lambda's own
    // copy.
    auto htmlref = [](t_atom a) {
        object_method_typed(zol_receiver(), gensym("htmlref"), 1, &a, nullptr);
    };
    t_atom name;
    // Only the bare name is sent; the handler adds the .zolref.xml ending before it searches.
    atom_setsym(&name, gensym("zrd_obj"));
    htmlref(name);
    ASSERT_EQ(1u, shown_docs.size());
    EXPECT_EQ(std::filesystem::path(searched) / "zrd_obj.zolref.xml",
              std::filesystem::path(shown_docs[0]));
    EXPECT_TRUE(console.lines().empty()) << console.joined();

    atom_setsym(&name, gensym("zrd_missing"));
    htmlref(name);
    EXPECT_EQ(1u, console.count("Zol could not locate zrd_missing.zolref.xml"));
    EXPECT_EQ(1u, console.count("Please make sure that the xml object "));
    EXPECT_EQ(1u, console.count("reference is in the Zol search path."));

    atom_setlong(&name, 5);  // not a name: nothing at all
    htmlref(name);
    // The totals are unchanged from the two calls before: three lines from the missing page and
    // one page shown for zrd_obj. The number added to neither.
    EXPECT_EQ(3u, console.lines().size());
    EXPECT_EQ(1u, shown_docs.size());
}

}  // namespace receiver_documents_test
}  // namespace

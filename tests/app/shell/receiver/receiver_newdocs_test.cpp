// SPDX-License-Identifier: GPL-3.0-or-later
/* The File menu's document messages: "open" loads the file chosen in the open dialog outside
   the sender's event, "openastext" shows a chosen text in a text editor, the recent files are
   told to a bound object one message each and looked up without opening anything, "newtext"
   numbers its windows, "newtable" reports itself unsupported, and the rest do nothing. The
   stored recent list runs nothing but its recent lines; the exported lists stay empty until a
   menu reads them; a recent item opens by its file type. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/loading/loaddoc_internal.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/receiver/recent_hooks.h"
#include "app/shell/receiver/recentlist.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/console_capture.h"
#include "support/editors_made.h"
#include "support/filedialog_standin.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "ui/widgets/jed_internal.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "kernel/files/hooks/dialog_hooks.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "zol_prefs.h"
#include "zol_path.h"
#include "zol_fileformat.h"
#include "zol_post.h"
#include "zol_recent.h"
#include "zol_sysmem.h"

namespace {
namespace receiver_newdocs_test {

// The smallest document the tests need, a patcher dictionary with no boxes. Both .zolpat files of
// the fixture hold this same text, so a test tells them apart by file name and never by content.
const char patcher_text[] = "{ \"patcher\" : { \"boxes\" : [] } }\n";

// Gives one title per editor, in the order of editors.made. An editor without a title yields an
// empty string instead of being left out, so it still shows up when the whole vector is compared.
std::vector<std::string> titles(const EditorsMade &editors)
{
    std::vector<std::string> out;
    for (t_object *x : editors.made) {
        t_symbol *title = object_attr_getsym(x, gensym("title"));
        out.push_back(title ? title->s_name : "");
    }
    return out;
}

// Hears every message sent to it, by selector.
struct Listener {
    // Must stay the first member: the pointer from object_alloc is cast to Listener, and the
    // address of this member is what gets bound to a symbol and later freed.
    t_object ob;
    // Not owned. It points at a vector local to the caller, so the listener has to be unbound and
    // freed before that vector goes away.
    std::vector<std::string> *heard;
};

// Notes a message as its selector, a slash and the argument count. A recent file told as a bare
// selector "/tmp/a.zolpat" is kept as "/tmp/a.zolpat/0", so a stray argument would show in the
// comparison. With heard null the message is dropped.
void listener_anything(Listener *x, t_symbol *s, int32_t ac, t_atom *) noexcept
{
    if (x->heard) x->heard->push_back(std::string(s->s_name) + "/" + std::to_string(ac));
}

t_class *listener_class()
{
    // Built on the first call and shared by all later ones. The "anything" method is what lets a
    // listener hear file names, since they arrive as selectors that cannot be registered
    // beforehand.
    static t_class *c = test_class_new("zp_newdocs_listener", sizeof(Listener), [](t_class *made) {
        class_addmethod(made, as_method(listener_anything), "anything", ZOL_ARG_GIMME, 0);
    });
    return c;
}

// While it lives, notes the event context the open dialog is asked in, then lets the dialog
// answer as before.
class ContextAtDialog {
public:
    ContextAtDialog() : kept(dialog_hooks.filedialog_run)
    {
        current() = this;
        dialog_hooks.filedialog_run = [](const t_filedialog_request *request, char *fullname,
                                         size_t size) {
            // Noted before the call is passed on, so it is the context at the moment of asking. A
            // null entry means that the dialog was asked outside any event.
            current()->seen.push_back(eventcontext_get());
            return current()->kept(request, fullname, size);
        };
    }
    ~ContextAtDialog()
    {
        // The hook goes back before the pointer is cleared, because the replacement uses current()
        // without a null check.
        dialog_hooks.filedialog_run = kept;
        current() = nullptr;
    }
    std::vector<t_eventcontext *> seen;

private:
    // There is one slot, so only one of these objects may live at a time. A nested second one
    // would keep the first one's replacement as its own hook and, with the slot now pointing at
    // itself, call it without end.
    static ContextAtDialog *&current()
    {
        static ContextAtDialog *one = nullptr;
        return one;
    }
    decltype(dialog_hooks.filedialog_run) kept;
};

// A home of its own: the recent lists it records are written to its preferences folder.
class ReceiverNewDocs : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_NE(nullptr, zol_receiver());
        // Lists held in memory would otherwise carry over from an earlier test in the same
        // process. After this only the stored file counts.
        recent_forget();
        std::ofstream(folder.at("zpn_doc.zolpat")) << patcher_text;
        std::ofstream(folder.at("zpn_notes.txt")) << "first line\nsecond line\n";
        std::ofstream(folder.at("zpn_other.zolpat")) << patcher_text;
        // The id that open_document searches with. Zero means that the folder could not be turned
        // into a path id, and no lookup after that would tell anything.
        path = path_folderid(folder.path().c_str(), 0);
        ASSERT_NE(0, path);
    }
    void TearDown() override
    {
        // Documents are closed and the lists forgotten before the base class tears down, the
        // reverse of the order in SetUp.
        jpatcher_closedocuments();
        recent_forget();
        TempHomeTest::TearDown();
    }
    // Full name of the stored recent list, which tests write themselves to play the part of an
    // earlier run. The local folder is a path id and hides the fixture's TempFolder of the same
    // name. The checks are EXPECTs, so a failed step is reported but the function still returns
    // what name holds.
    static std::string stored_list()
    {
        int16_t folder = 0;
        char name[ZOL_PATH_MAX] = "";
        EXPECT_EQ(0, preferences_path("", 1, &folder));
        EXPECT_EQ(0, path_toabsolutesystempath(folder, "recentitems.txt", name));
        return name;
    }
    // What "sendrecentlist" tells a bound object, one full name each.
    static std::vector<std::string> told(const char *selector);
    // Takes the atoms by value, so a row of a const table can be sent although the call wants a
    // writable array. The reply is not asked for. Without atoms the message goes out with a count
    // of 0.
    static void send(const char *selector, std::vector<t_atom> atoms = {})
    {
        object_method_typed(zol_receiver(), gensym(selector), static_cast<int32_t>(atoms.size()),
                            atoms.data(), nullptr);
    }
    static std::vector<t_atom> syms(std::initializer_list<const char *> names)
    {
        std::vector<t_atom> atoms;
        for (const char *name : names) {
            t_atom a;
            atom_setsym(&a, gensym(name));
            atoms.push_back(a);
        }
        return atoms;
    }
    // Arguments in the shape of a menu command: a symbol followed by the item number, so item(1)
    // is the pair "zpn_command" 1.
    static std::vector<t_atom> item(t_atom_long id)
    {
        std::vector<t_atom> atoms = syms({"zpn_command"});
        t_atom a;
        atom_setlong(&a, id);
        atoms.push_back(a);
        return atoms;
    }
    // Null when no window shows a file of that name from the fixture's folder, which is how the
    // tests prove that nothing was loaded.
    t_object *open_document(const char *name) const { return wind_findbyfilename(name, path); }
    TempFolder folder;
    int16_t path = 0;
};

TEST_F(ReceiverNewDocs, OpenLoadsTheChosenDocumentOutsideTheSendersEventAndPutsItBack)
{
    for (const char *selector : {"open", "jopen"}) {
        SCOPED_TRACE(selector);
        // Without this the second selector would find the document that the first one opened and
        // pass without loading anything.
        jpatcher_closedocuments();
        FileDialogStandIn dialog;
        dialog.chosen = folder.at("zpn_doc.zolpat");
        ContextAtDialog at_dialog;
        // Plays the sender: the message goes out while this event is still open, so both leaving
        // it for the dialog and returning to it can be seen.
        t_eventcontext *sender = eventcontext_begin(0, 0, 0, nullptr);
        ASSERT_NE(nullptr, sender);
        send(selector);
        EXPECT_EQ(sender, eventcontext_get());
        eventcontext_end();
        EXPECT_EQ(1u, dialog.asked.size());
        // Exactly one entry, and it is null: the dialog was asked once with no context current,
        // although the sender's event had not ended.
        EXPECT_EQ((std::vector<t_eventcontext *>{nullptr}), at_dialog.seen);
        t_object *document = open_document("zpn_doc.zolpat");
        ASSERT_NE(nullptr, document);
        EXPECT_TRUE(jpatcher_is(document));
    }
}

TEST_F(ReceiverNewDocs, ACancelledOpenLoadsNothing)
{
    FileDialogStandIn dialog;
    send("open");
    EXPECT_EQ(1u, dialog.asked.size());
    EXPECT_EQ(nullptr, open_document("zpn_doc.zolpat"));
}

TEST_F(ReceiverNewDocs, RecentFilesAreToldNewestFirstOneMessageEachWithoutArguments)
{
    // The first file is recorded twice, around the second one. The repeat moves it to the front
    // instead of listing it again, so the expected order is zpn_doc, zpn_other with two entries
    // and not three.
    for (const char *name : {"zpn_doc.zolpat", "zpn_other.zolpat", "zpn_doc.zolpat"})
        send("recentfile", syms({folder.at(name).c_str(), "zpn_kind"}));
    // This file does not exist on disk and must not turn up in the list.
    send("recentfile", syms({folder.at("zpn_missing.zolpat").c_str(), "zpn_kind"}));
    // Projects are kept apart from files: this name is the only one in the project list, and it
    // does not move up in the file list.
    send("recentproject", syms({folder.at("zpn_other.zolpat").c_str(), "zpn_kind"}));

    std::vector<std::string> heard;
    auto *listener = static_cast<Listener *>(object_alloc(listener_class()));
    ASSERT_NE(nullptr, listener);
    listener->heard = &heard;
    // Binding works through the symbol: the receiver is given the name "zpn_told" and finds the
    // listener in s_thing.
    gensym("zpn_told")->s_thing = &listener->ob;

    struct Case {
        const char *selector;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"sendrecentlist",
         {folder.at("zpn_doc.zolpat") + "/0", folder.at("zpn_other.zolpat") + "/0"}},
        {"sendrecentprojectlist", {folder.at("zpn_other.zolpat") + "/0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        heard.clear();
        send(c.selector, syms({"zpn_told"}));
        EXPECT_EQ(c.want, heard);
        heard.clear();
        send(c.selector, syms({"zpn_nobody"}));  // nothing bound: nothing told
        EXPECT_TRUE(heard.empty());
    }
    // Unbound before it is freed, or the symbol would go on pointing at a dead object for later
    // tests.
    gensym("zpn_told")->s_thing = nullptr;
    object_free(&listener->ob);
}

TEST_F(ReceiverNewDocs, RecentLookupsOpenNothing)
{
    send("recentfile", syms({folder.at("zpn_doc.zolpat").c_str(), "zpn_kind"}));
    send("recentproject", syms({folder.at("zpn_doc.zolpat").c_str(), "zpn_kind"}));
    FileDialogStandIn dialog;
    // A real document is on offer, so a handler that fell back to the dialog would load it and be
    // caught twice, by the open document and by the dialog's count.
    dialog.chosen = folder.at("zpn_doc.zolpat");
    // Each list holds one file. The rows try item numbers next to that entry (0 and 1), numbers
    // far outside it (-5 and 99999), a symbol where the item pair belongs, no arguments, and
    // lookups by a name that is in the list.
    const std::vector<std::pair<const char *, std::vector<t_atom>>> cases = {
        {"openrecent", item(0)},          {"openrecent", item(1)},
        {"openrecent", item(-5)},         {"openrecent", item(99999)},
        {"openrecent", syms({"x"})},      {"openrecent", {}},
        {"openrecentproject", item(1)},   {"recentbyname", syms({folder.at("zpn_doc.zolpat").c_str()})},
        {"recentbyname", {}},             {"recentprojectbyname", syms({folder.at("zpn_doc.zolpat").c_str()})},
    };
    for (const auto &[selector, atoms] : cases) {
        SCOPED_TRACE(selector);
        send(selector, atoms);
        EXPECT_EQ(nullptr, open_document("zpn_doc.zolpat"));
    }
    EXPECT_TRUE(dialog.asked.empty());
}

// Binds a fresh listener for a single message and returns what it heard without the counts. If the
// listener cannot be made the result is empty, which fails the comparisons since their expected
// lists all have entries.
std::vector<std::string> ReceiverNewDocs::told(const char *selector)
{
    std::vector<std::string> heard;
    auto *listener = static_cast<Listener *>(object_alloc(listener_class()));
    if (!listener) return heard;
    listener->heard = &heard;
    gensym("zpn_told")->s_thing = &listener->ob;
    send(selector, syms({"zpn_told"}));
    gensym("zpn_told")->s_thing = nullptr;
    object_free(&listener->ob);
    // Cuts at the last slash because the name is itself a path: "/tmp/a.zolpat/0" becomes
    // "/tmp/a.zolpat". The listener always writes a slash, so rfind finds one.
    for (std::string &h : heard) h.resize(h.rfind('/'));  // the argument count
    return heard;
}

TEST_F(ReceiverNewDocs, AFileRecordedBeforeAnyListingKeepsTheStoredEntries)
{
    const std::string doc = folder.at("zpn_doc.zolpat"), other = folder.at("zpn_other.zolpat");
    // The stream is a temporary, so the file is closed and complete at the end of the statement,
    // before the lists are read. The quotes keep a path together as one symbol even if it has
    // spaces.
    std::ofstream(stored_list()) << "zol recentfile \"" << doc << "\" zpn_doc.zolpat;\n"
                                 << "zol recentproject \"" << doc << "\" zpn_doc.zolpat;\n";
    struct Case {
        const char *what;  // the first use of the lists after a start
        std::vector<std::string> files, projects;
    };
    // In the second row the new file is recorded while the stored list has not been read yet. The
    // result has to be other, then doc: the stored entry is kept behind the new one, and the
    // project list stays as stored. The third row is the same with the two lists swapped.
    const Case cases[] = {
        {"sendrecentlist", {doc}, {doc}},
        {"recentfile", {other, doc}, {doc}},
        {"recentproject", {doc}, {other, doc}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recent_forget();  // as at a start: only the file is known
        // The first row sends nothing here, since the listing just below is itself the first use
        // it wants to test.
        if (std::string(c.what) != "sendrecentlist")
            send(c.what, syms({other.c_str(), "zpn_other.zolpat"}));
        EXPECT_EQ(c.files, told("sendrecentlist"));
        EXPECT_EQ(c.projects, told("sendrecentprojectlist"));
        recent_forget();  // and after the next start, the file holds the same
        EXPECT_EQ(c.files, told("sendrecentlist"));
        EXPECT_EQ(c.projects, told("sendrecentprojectlist"));
        // Back to the stored entries alone for the next row.
        std::ofstream(stored_list()) << "zol recentfile \"" << doc << "\" zpn_doc.zolpat;\n"
                                     << "zol recentproject \"" << doc << "\" zpn_doc.zolpat;\n";
    }
}

// The lists as outside code asks for them.
std::vector<std::string> exported(int32_t projects)
{
    // Starts at -1, so the null check below is reached only when the call itself reported a count
    // of 0.
    int32_t count = -1;
    t_atom *atoms = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, recent_getlist_kind(&count, &atoms, projects));
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.push_back(atom_getsym(&atoms[i])->s_name);
    if (count == 0) {
        // An empty list comes back as a null array, not as an allocated one of length zero.
        EXPECT_EQ(nullptr, atoms);
    }
    // The array belongs to the caller, who frees it with sysmem_freeptr. The empty case passes
    // null here too.
    sysmem_freeptr(atoms);
    return names;
}

TEST_F(ReceiverNewDocs, TheExportedListsAreEmptyUntilAMenuReadsThem)
{
    const std::string doc = folder.at("zpn_doc.zolpat");
    std::ofstream(stored_list()) << "zol recentfile \"" << doc << "\" zpn_doc.zolpat;\n"
                                 << "zol recentfile \"" << folder.at("zpn_gone.zolpat")
                                 << "\" zpn_gone.zolpat;\n"
                                 << "zol recentproject \"" << doc << "\" zpn_doc.zolpat;\n";
    // The file already has entries, yet both lists are still empty: asking for them does not read
    // the file.
    EXPECT_TRUE(exported(0).empty());
    EXPECT_TRUE(exported(1).empty());
    recent_load();  // what filling a recent menu does first
    EXPECT_EQ(std::vector<std::string>{doc}, exported(0));  // the missing file is not added
    EXPECT_EQ(std::vector<std::string>{doc}, exported(1));
    int32_t count = 0;
    t_atom *atoms = nullptr;
    // These two calls take no kind: the first gives the files, the second the projects.
    ASSERT_EQ(ZOL_ERR_NONE, recent_getlist(&count, &atoms));
    ASSERT_EQ(1, count);
    // Comparing pointers is enough, since gensym gives the same symbol for the same text.
    EXPECT_EQ(gensym(doc.c_str()), atom_getsym(atoms));
    sysmem_freeptr(atoms);
    ASSERT_EQ(ZOL_ERR_NONE, recent_project_getlist(&count, &atoms));
    EXPECT_EQ(1, count);
    sysmem_freeptr(atoms);
    // Both output pointers are required, and leaving out either one gives the same error.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, recent_getlist(nullptr, &atoms));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, recent_getlist(&count, nullptr));
    // Returns 0 and adds nothing: the list read afterwards still holds the one document.
    EXPECT_EQ(0, recent_add());
    EXPECT_EQ(std::vector<std::string>{doc}, exported(0));
}

TEST_F(ReceiverNewDocs, TheStoredListRunsNothingButItsRecentLines)
{
    std::vector<std::string> heard;
    auto *listener = static_cast<Listener *>(object_alloc(listener_class()));
    ASSERT_NE(nullptr, listener);
    listener->heard = &heard;
    // The probe is the target named in three of the lines below, so if one of them ran as a
    // message the listener would hear it.
    gensym("zpn_probe")->s_thing = &listener->ob;
    const std::string doc = folder.at("zpn_doc.zolpat");
    struct Case {
        const char *name, *line;
        size_t least_errors, most_errors;  // one for a line skipped
    };
    const Case cases[] = {
        {"an application message", "zol sendrecentlist zpn_probe;", 1, 1},
        {"a message to another receiver", "zpn_probe hello there;", 1, 1},
        {"quit", "zol quit;", 1, 1},
        {"a recent line without a name", "zol recentfile;", 1, 1},
        {"a recent line with a number", "zol recentproject 12;", 1, 1},
        // The reader's own word on the quote may come too; nothing runs either way.
        {"bad quoting", "zol sendrecentlist \"zpn_probe;", 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Makes recent_load read the file written below instead of keeping the lists of the row
        // before.
        recent_forget();
        // Every file starts with a good line, so a reader that gave up on the whole file because
        // of the bad one would fail the last check of the row.
        std::ofstream(stored_list()) << "zol recentfile \"" << doc << "\" zpn_doc.zolpat;\n"
                                     << c.line << "\n";
        // Starts just before the load, so the counted errors come from reading the list and not
        // from preparing it.
        ConsoleCapture console;
        recent_load();
        EXPECT_TRUE(heard.empty());
        size_t errors = 0;
        for (const CapturedLine &line : console.lines())
            if (line.kind == POST_KIND_ERROR) ++errors;
        EXPECT_LE(c.least_errors, errors) << console.joined();
        EXPECT_GE(c.most_errors, errors) << console.joined();
        // The row with bad quoting allows 0 to 2 errors, so its exact wording is left unchecked.
        // The other rows must report one skipped line, once.
        if (c.least_errors == 1) {
            EXPECT_EQ(1u, console.count(
                          "recentitems.txt: only recentfile and recentproject lines are read; 1 skipped")) << console.joined();
        }
        EXPECT_EQ(std::vector<std::string>{doc}, exported(0));  // the good line still counts
    }
    gensym("zpn_probe")->s_thing = nullptr;
    object_free(&listener->ob);
}

// Records what opening reached for.
struct Opened {
    static std::vector<std::string> &calls()
    {
        static std::vector<std::string> made;
        return made;
    }
    static t_object *project(const char *name, int16_t)
    {
        calls().push_back(std::string("project ") + name);
        return nullptr;
    }
    static t_object *archive(const char *name, int16_t)
    {
        calls().push_back(std::string("archive ") + name);
        return nullptr;
    }
    static t_object *lesson(t_dictionary *d, const char *name, int16_t)
    {
        // The suffix makes a call without a parsed dictionary differ from the expected text, so
        // the row checks the dictionary as well as the name.
        calls().push_back(std::string("lesson ") + name + (d ? "" : " without dictionary"));
        return nullptr;
    }
};

TEST_F(ReceiverNewDocs, ARecentItemOpensByItsFileType)
{
    std::ofstream(folder.at("zpn_tour.zollesson")) << "{ \"lesson\" : 1 }\n";
    // Not a dictionary, so parsing fails and the lesson hook must not be reached.
    std::ofstream(folder.at("zpn_bad.zollesson")) << "no dictionary here\n";
    const auto saved_project = project_hooks.project_open;
    const auto saved_archive = project_hooks.project_openarchive;
    const auto saved_lesson = recent_hooks.lesson_open;
    project_hooks.project_open = Opened::project;
    project_hooks.project_openarchive = Opened::archive;
    recent_hooks.lesson_open = Opened::lesson;
    struct Case {
        const char *name;
        uint32_t type;
        std::vector<std::string> calls;
        const char *error;  // part of the one error posted, or null for none
        bool document;      // the patcher is open afterwards
    };
    // The same zpn_doc.zolpat goes to the project hook, the archive hook or the patcher loader
    // depending on the type alone. For zpn_tour.zollesson the name counts too: with type TEXT it
    // still opens as a lesson. Type 0 opens nothing and posts no error, whatever the name, and
    // zpn_nocoll is a file that was never written.
    const Case cases[] = {
        {"zpn_doc.zolpat", ZOL_FOURCC('z', 'P', 'r', 'j'), {"project zpn_doc.zolpat"}, nullptr, false},
        {"zpn_doc.zolpat", ZOL_FOURCC('z', 'Z', 'i', 'p'), {"archive zpn_doc.zolpat"}, nullptr, false},
        {"zpn_nocoll", ZOL_FOURCC('z', 'o', 'l', 'c'), {}, "zpn_nocoll: error opening file", false},
        {"zpn_nocoll", ZOL_FOURCC('z', 'x', '@', 'c'), {}, "zpn_nocoll: error opening file", false},
        {"zpn_tour.zollesson", ZOL_FOURCC('z', 'L', 's', 'n'), {"lesson zpn_tour.zollesson"}, nullptr, false},
        {"zpn_tour.zollesson", ZOL_FOURCC('T', 'E', 'X', 'T'), {"lesson zpn_tour.zollesson"}, nullptr, false},
        {"zpn_bad.zollesson", ZOL_FOURCC('z', 'L', 's', 'n'), {}, "lesson zpn_bad.zollesson: can't open", false},
        {"zpn_tour.zollesson", 0, {}, nullptr, false},
        {"zpn_doc.zolpat", 0, {}, nullptr, false},
        {"zpn_doc.zolpat", ZOL_FOURCC('J', 'S', 'O', 'N'), {}, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.type));
        Opened::calls().clear();
        ConsoleCapture console;
        recent_openitem(c.name, path, c.type);
        EXPECT_EQ(c.calls, Opened::calls());
        size_t errors = 0;
        for (const CapturedLine &line : console.lines()) {
            if (line.kind != POST_KIND_ERROR) continue;
            ++errors;
            if (c.error) {
                EXPECT_NE(std::string::npos, line.text.find(c.error)) << line.text;
            }
        }
        // Counts every error, so a second message beside the expected one fails the row, as does
        // any error in a row that expects none.
        EXPECT_EQ(c.error ? 1u : 0u, errors);
        EXPECT_EQ(c.document, open_document(c.name) != nullptr);
        // The next row may use the same file and expects to find it closed.
        jpatcher_closedocuments();
    }
    project_hooks.project_open = saved_project;
    project_hooks.project_openarchive = saved_archive;
    recent_hooks.lesson_open = saved_lesson;
}

TEST_F(ReceiverNewDocs, NewTextWindowsAreNumberedFromOne)
{
    EditorsMade editors;
    send("newtext");
    // Shares one counter with "newtext": it takes the number between the two, and its argument
    // does not end up in the title.
    send("runtime_newtext", syms({"anything"}));
    send("newtext");
    EXPECT_EQ((std::vector<std::string>{"Untitled1", "Untitled2", "Untitled3"}), titles(editors));
}

TEST_F(ReceiverNewDocs, OpenAsTextShowsTheChosenTextTitledByItsName)
{
    EditorsMade editors;
    FileDialogStandIn dialog;
    dialog.chosen = folder.at("zpn_notes.txt");
    ContextAtDialog at_dialog;
    t_eventcontext *sender = eventcontext_begin(0, 0, 0, nullptr);
    send("openastext");
    EXPECT_EQ(sender, eventcontext_get());
    eventcontext_end();
    EXPECT_EQ((std::vector<t_eventcontext *>{nullptr}), at_dialog.seen);
    ASSERT_EQ(1u, dialog.asked.size());
    // The file types handed to the dialog, compared in order, so adding or moving one has to be
    // repeated here.
    EXPECT_EQ((std::vector<std::string>{"JSON", "zolb", "TEXT", "QubX", "zPrj", "zZip", "zLsn",
                                        "zPak"}),
              dialog.asked[0].types);
    // The title is the file name without its folder. This is an ASSERT because the next line reads
    // the first editor.
    ASSERT_EQ((std::vector<std::string>{"zpn_notes.txt"}), titles(editors));
    EXPECT_STREQ("first line\nsecond line\n", jed_gettext(editors.made[0]));

    dialog.chosen.clear();  // cancelled: no window
    send("openastext");
    EXPECT_EQ(1u, editors.made.size());
}

TEST_F(ReceiverNewDocs, NewTableIsReportedAsABugAndTheAcceptedCommandsDoNothing)
{
    EditorsMade editors;
    FileDialogStandIn dialog;
    ConsoleCapture console;
    send("newtable", syms({"x"}));
    std::vector<CapturedLine> lines = console.lines();
    // Exactly one line, posted as a bug and not as an error. The ASSERT protects the access to
    // lines[0].
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("zol_newtable: no longer supported", lines[0].text);
    EXPECT_EQ(POST_KIND_BUG, lines[0].kind);

    // Each one is sent bare and then with the name of a document that exists, so a handler that
    // started to act on its argument would open something.
    for (const char *selector : {"newproj", "newtimeline", "newfromclipboard", "template",
                                 "templatebyname"}) {
        SCOPED_TRACE(selector);
        send(selector);
        send(selector, syms({"zpn_doc.zolpat", "more"}));
    }
    // The capture has run since before "newtable", so the one line is still that message and the
    // commands posted nothing of their own.
    EXPECT_EQ(1u, console.lines().size());
    EXPECT_TRUE(editors.made.empty());
    EXPECT_TRUE(dialog.asked.empty());
    EXPECT_EQ(nullptr, open_document("zpn_doc.zolpat"));
}

}  // namespace receiver_newdocs_test
}  // namespace

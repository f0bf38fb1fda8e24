// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening files in text editors: a text file shows its text under its own name (Mac Roman text
   turned into UTF-8), a binary patcher its message text under an untitled name so that a save
   cannot overwrite it, a file that cannot be read says so and makes no editor; asking first
   offers the eight document types and keeps the chosen folder under the key "otxt". */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/files/dialogs/dialogpaths_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/editors_made.h"
#include "support/filedialog_standin.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "ui/widgets/jed_internal.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {
namespace jed_open_test {

// Reads the attribute back as a plain string, so that a test can compare it or search it for a
// prefix. A null symbol becomes "", which then fails a comparison with a real name instead of
// being dereferenced.
std::string title_of(t_object *editor)
{
    t_symbol *title = object_attr_getsym(editor, gensym("title"));
    return title ? title->s_name : "";
}

// The id of the folder the editor says its file is in. "getpath" writes through the pointer it is
// given, so the answer comes back in the local variable and not as a message result.
int16_t path_of(t_object *editor)
{
    // Differs from 0, the id expected of an editor without a file; were the message not taken, the
    // variable would keep -99 and the check for 0 would fail rather than pass by accident.
    int16_t path = -99;
    object_method(editor, gensym("getpath"), &path);
    return path;
}

// The message text a binary patcher of these messages shows.
std::string write_binary_patcher(const std::string &name, int16_t folder, const char *messages)
{
    t_binbuf *b = binbuf_new();
    // binbuf_text takes the address of a char pointer, so it needs a variable of its own; the cast
    // only drops the const of the literal to fit that parameter.
    char *text = const_cast<char *>(messages);
    EXPECT_EQ(0, binbuf_text(b, &text, static_cast<t_atom_long>(std::string(messages).size())));
    EXPECT_EQ(0, binbuf_write(b, name.c_str(), folder, 1));
    t_handle h = sysmem_newhandle(0);
    t_ptr_size size = 0;
    // The expected text comes from the buffer itself and not from the literal: turning messages
    // back into text may set spaces and line breaks in its own way, and the editor has to show
    // that form.
    EXPECT_EQ(0, binbuf_totext(b, h, &size));
    // Built with the size that was reported, so the copy does not depend on a closing zero byte,
    // and made before the handle is freed.
    std::string shown(*h, size);
    sysmem_freehandle(h);
    object_free(b);
    return shown;
}

// Gives each test a new temporary folder and the path id the editor calls need. The files are
// written through the folder's full path, while the editor is asked for them by bare name plus
// this id.
class JedOpen : public testing::Test {
protected:
    void SetUp() override
    {
        path = path_folderid(folder.path().c_str(), 0);
        // An id of 0 means no folder here. As a fatal failure in SetUp it also keeps the test body
        // from running, so the tests may use the id unchecked.
        ASSERT_NE(0, path);
    }
    TempFolder folder;
    int16_t path = 0;
};

// Opens one file per case and checks text, title and folder together. The title and the folder id
// go in pairs: either both point to the file, or the title is an untitled one and the id is 0.
TEST_F(JedOpen, EachFileShowsItsTextUnderTheNameThatCannotOverwriteIt)
{
    write_file(folder.at("notes.txt"), "first line\nsecond line\n");
    write_file(folder.at("roman.txt"), "caf\x8e \xa5");  // Mac Roman e acute, bullet
    write_file(folder.at("empty.txt"), "");
    // The same helper writes both patchers with the same last argument, so the name's suffix is
    // what separates them: "saved.zxp" has to open untitled, "kept.pat" under its own name.
    const std::string binary = write_binary_patcher("saved.zxp", path, "zpj one 1 2.5; zpj two;");
    // An empty expected text would match an editor that shows nothing, so the cases are worth
    // running only when there is text to find.
    ASSERT_FALSE(binary.empty());
    // This suffix is also one of text, so the file may keep the text that is saved.
    const std::string textual = write_binary_patcher("kept.pat", path, "zpj three;");
    struct Case {
        const char *name;
        std::string text;
        // True when title and path must name the file itself, so that a save goes back to it;
        // false when the editor must not be tied to the file it was read from.
        bool titled_by_file;
    };
    // In "roman.txt" two single bytes grow: 0x8e becomes the two bytes c3 a9 and 0xa5 the three
    // bytes e2 80 a2, so six bytes in the file are nine in the editor. The empty file still has to
    // give an editor, with empty text.
    const Case cases[] = {
        {"notes.txt", "first line\nsecond line\n", true},
        {"roman.txt", "caf\xc3\xa9 \xe2\x80\xa2", true},
        {"empty.txt", "", true},
        {"saved.zxp", binary, false},
        {"kept.pat", textual, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both recorders must exist before the file is opened, and being made inside the loop they
        // start empty for each case; that is why exactly one editor can be asked for below.
        EditorsMade editors;
        ConsoleCapture console;
        EXPECT_EQ(0, jed_openfile(c.name, path));
        // Fatal, because the next line takes the first element.
        ASSERT_EQ(1u, editors.made.size());
        t_object *editor = editors.made[0];
        EXPECT_EQ(c.text, std::string(jed_gettext(editor)));
        if (c.titled_by_file) {
            EXPECT_EQ(c.name, title_of(editor));
            EXPECT_EQ(path, path_of(editor));
        } else {
            // rfind with position 0 can match only at the very start, so a result of 0 means the
            // title begins with "Untitled"; whatever follows that word is left open.
            EXPECT_EQ(0u, title_of(editor).rfind("Untitled", 0)) << title_of(editor);
            EXPECT_EQ(0, path_of(editor));  // no file: a save asks where
        }
        EXPECT_TRUE(console.lines().empty());
    }
}

// Covers two ways to fail: "gone.txt" is not written at all, and "broken.zxp" exists with the
// suffix of a binary patcher but holds plain words. Both must answer -1, post an error and leave
// no editor behind.
TEST_F(JedOpen, AFileThatCannotBeReadSaysSoAndMakesNoEditor)
{
    write_file(folder.at("broken.zxp"), "not a binary patcher at all");
    struct Case {
        const char *name;
        // Compared only as a prefix, because the error number that ends the message is not fixed
        // by this test.
        const char *says;  // the start of the error
    };
    const Case cases[] = {
        {"gone.txt", "gone.txt: can't open, error "},
        {"broken.zxp", "broken.zxp: read failed error "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorsMade editors;
        ConsoleCapture console;
        EXPECT_EQ(-1, jed_openfile(c.name, path));
        EXPECT_TRUE(editors.made.empty());
        bool said = false;
        // One matching line is enough. It must be of the error kind and begin with the expected
        // words; other lines beside it do no harm.
        for (const CapturedLine &line : console.lines())
            said = said || (line.kind == POST_KIND_ERROR && line.text.rfind(c.says, 0) == 0);
        EXPECT_TRUE(said);
    }
    // An empty name and a null one are refused in the same way as a missing file. This recorder
    // spans both calls, so neither may have made an editor.
    EditorsMade editors;
    EXPECT_EQ(-1, jed_openfile("", path));
    EXPECT_EQ(-1, jed_openfile(nullptr, path));
    EXPECT_TRUE(editors.made.empty());
}

TEST_F(JedOpen, AskingOffersTheDocumentTypesAndKeepsTheFolderUnderItsKey)
{
    write_file(folder.at("notes.txt"), "words");
    // The key under which the dialog's folder is remembered; the last check looks the folder up
    // with it.
    const t_fourcc key = ZOL_FOURCC('o', 't', 'x', 't');
    // Compared as a whole vector, so the order of the types counts as well as their presence.
    const std::vector<std::string> types = {"JSON", "zolb", "TEXT", "QubX",
                                            "zPrj", "zZip", "zLsn", "zPak"};
    {
        // The first round has a scope of its own, so that its recorders are gone before the second
        // round makes new ones. With no file chosen the dialog counts as cancelled: the types were
        // still offered, but no editor is made.
        EditorsMade editors;
        FileDialogStandIn dialog;  // cancelled
        jed_askopenfile();
        ASSERT_EQ(1u, dialog.asked.size());
        EXPECT_EQ(types, dialog.asked[0].types);
        EXPECT_TRUE(editors.made.empty());
    }
    EditorsMade editors;
    FileDialogStandIn dialog;
    // The choice is a full path, yet the editor's title has to be the bare file name "notes.txt".
    dialog.chosen = folder.at("notes.txt");
    jed_askopenfile();
    ASSERT_EQ(1u, dialog.asked.size());
    EXPECT_EQ(types, dialog.asked[0].types);
    ASSERT_EQ(1u, editors.made.size());
    EXPECT_EQ("notes.txt", title_of(editors.made[0]));
    EXPECT_EQ("words", std::string(jed_gettext(editors.made[0])));
    // The folder of the chosen file must come back as the same id that the fixture got for it.
    EXPECT_EQ(path, dialog_getfolderfortype(key));
}


// An owner that may take the text to save itself ("edsave" answering its flag) and records
// what it hears.
struct SaveOwner {
    // Must stay the first member: the pointer from object_alloc is used as a SaveOwner, and the
    // address of this member is what the editor receives as its owner.
    t_object ob;
    // What "edsave" answers: 1 says the owner has saved the text itself and no file is to be
    // written, 0 lets the editor write it.
    t_atom_long takes;
    // Belongs to the test and must live until the editor is freed, because freeing it still sends
    // "edclose" here.
    std::vector<std::string> *heard;
    int16_t closeanswer;  // -1: "okclose" leaves the answer
};

// Notes the answer as the editor proposed it before changing it, so a test can check the proposal
// and the final answer apart.
void *saveowner_okclose(SaveOwner *x, const char *prompt, int16_t *answer) noexcept
{
    x->heard->push_back("okclose " + std::string(prompt ? prompt : "") + " " +
                        std::to_string(*answer));
    if (x->closeanswer >= 0) *answer = x->closeanswer;
    return nullptr;
}

// The text comes as a handle with a length and is copied within the call; the list keeps no
// pointer to the editor's data.
void *saveowner_edclose(SaveOwner *x, t_handle h, t_atom_long length, t_object *) noexcept
{
    x->heard->push_back("edclose " + std::string(*h, static_cast<size_t>(length)));
    return nullptr;
}

// The flag travels as the message's pointer-sized result, hence the cast from a number to a
// pointer.
void *saveowner_edsave(SaveOwner *x, t_handle h, t_atom_long length, const char *name,
                       t_atom_long) noexcept
{
    x->heard->push_back("edsave " + std::string(*h, static_cast<size_t>(length)) + " " + name);
    return reinterpret_cast<void *>(x->takes);
}

void *saveowner_eddidsave(SaveOwner *x, const char *name, t_atom_long) noexcept
{
    x->heard->push_back(std::string("eddidsave ") + name);
    return nullptr;
}

// The static local makes the class once, on the first call, and later owners share it. The methods
// are added as ZOL_ARG_CANT since they take raw C arguments and not atoms.
t_class *saveowner_class()
{
    static t_class *c = test_class_new("jed_test_saveowner", sizeof(SaveOwner), [](t_class *k) {
        class_addmethod(k, as_method(saveowner_edsave), "edsave", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(saveowner_eddidsave), "eddidsave", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(saveowner_okclose), "okclose", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(saveowner_edclose), "edclose", ZOL_ARG_CANT, 0);
    });
    return c;
}

// An untyped message passes pointer-sized arguments, so the 16-bit id is widened through
// t_atom_long first, and the result is cast back the same way: 0 for a save that worked, -1 for
// one that failed.
t_atom_long save_to(t_object *editor, const std::string &name, int16_t path)
{
    return reinterpret_cast<t_atom_long>(object_method(
        editor, gensym("saveto"), name.c_str(), reinterpret_cast<void *>(static_cast<t_atom_long>(path))));
}

// After a save the editor must be in the same state whether it wrote the file or the owner took
// the text: clean, titled by the new name, in the new folder and with that name's syntax.
TEST_F(JedOpen, SavingWritesTheFileOrLetsTheOwnerTakeItAndFollowsTheNewName)
{
    struct Case {
        const char *name;
        int owner;  // 0 none, 1 an owner that saves itself, 2 one that lets the file be written
        const char *syntax;
        bool file_written;
        // In the order heard. "eddidsave" follows "edsave" even when the owner took the text, and
        // "edclose" comes last, from freeing the editor.
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"plain.txt", 0, "", true, {}},
        {"code.cp", 0, ".cpp", true, {}},
        {"code.js", 0, ".js", true, {}},
        {"taken.js", 1, ".js", false,
         {"edsave a = 1;\nb taken.js", "eddidsave taken.js", "edclose a = 1;\nb"}},
        {"given.lua", 2, ".lua", true,
         {"edsave a = 1;\nb given.lua", "eddidsave given.lua", "edclose a = 1;\nb"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> heard;
        SaveOwner *owner = nullptr;
        if (c.owner) {
            owner = static_cast<SaveOwner *>(object_alloc(saveowner_class()));
            ASSERT_NE(nullptr, owner);
            owner->takes = c.owner == 1 ? 1 : 0;
            owner->heard = &heard;
        }
        t_object *editor = jed_new(owner ? &owner->ob : nullptr, 0);
        ASSERT_NE(nullptr, editor);
        object_method(editor, gensym("settext"), "a = 1;\nb", gensym("utf-8"));
        // Set by hand, so that the 0 read after the save shows that the save cleared it.
        object_attr_setchar(editor, gensym("dirty"), 1);
        ConsoleCapture console;
        EXPECT_EQ(0, save_to(editor, c.name, path)) << console.joined();
        // Checks both ways: for "taken.js" the file must not exist, since its owner answered 1.
        EXPECT_EQ(c.file_written, std::filesystem::exists(folder.at(c.name)));
        if (c.file_written) {
            // The line break is widened only in the file: the eight bytes "a = 1;\nb" become nine
            // there, while the owner in the cases above hears the text with the plain LF.
            EXPECT_EQ("a = 1;\r\nb", file_contents(folder.at(c.name))) << "text files break lines with CR LF";
        }
        EXPECT_EQ(0, object_attr_getchar(editor, gensym("dirty")));
        EXPECT_EQ(c.name, title_of(editor));
        EXPECT_EQ(path, path_of(editor));
        EXPECT_EQ(gensym(c.syntax), object_attr_getsym(editor, gensym("syntax")));
        EXPECT_EQ(0u, console.lines().size()) << console.joined();
        // Freed before the lists are compared, because "edclose" is sent at this point; the owner
        // has to outlive the editor to hear it.
        object_free(editor);
        EXPECT_EQ(c.heard, heard);
        if (owner) object_free(&owner->ob);
    }
}

// The editor first proposes an answer, 3 for a scratch editor and 0 otherwise, and then the owner
// may replace it. So {1, true, 0, 0} proposes 3 and ends at 0, and {0, true, 3, 3} goes the other
// way.
TEST(JedClose, AScratchEditorClosesWithoutAskingUnlessItsOwnerSaysOtherwise)
{
    struct Case {
        char scratch;
        bool owner;
        int16_t owneranswer;  // -1: the owner leaves it
        int16_t answer;
    };
    const Case cases[] = {
        {0, false, -1, 0}, {1, false, -1, 3}, {1, true, -1, 3}, {1, true, 0, 0}, {0, true, 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.scratch, c.owner, c.owneranswer}));
        std::vector<std::string> heard;
        SaveOwner *owner = nullptr;
        if (c.owner) {
            owner = static_cast<SaveOwner *>(object_alloc(saveowner_class()));
            ASSERT_NE(nullptr, owner);
            owner->heard = &heard;
            owner->closeanswer = c.owneranswer;
        }
        t_object *editor = jed_new(owner ? &owner->ob : nullptr, 0);
        ASSERT_NE(nullptr, editor);
        object_attr_setchar(editor, gensym("scratch"), c.scratch);
        // Neither 0 nor 3, so an answer that was not written shows up as a failure.
        int16_t answer = 99;
        object_method(editor, gensym("okclose"), "Save?", &answer);
        EXPECT_EQ(c.answer, answer);
        if (c.owner) {
            // Compared before the editor is freed, since freeing it adds an "edclose" entry to the
            // same list.
            EXPECT_EQ((std::vector<std::string>{"okclose Save? " + std::to_string(c.scratch ? 3 : 0)}),
                      heard);
        }
        object_free(editor);
        if (owner) object_free(&owner->ob);
    }
}

// Saves once with success, then once to a place that cannot be written. Everything the first save
// settled has to survive the second: title, syntax, file contents and the dirty mark.
TEST_F(JedOpen, ASaveThatFailsKeepsTheOldFileTheNameAndTheDirtyState)
{
    write_file(folder.at("kept.txt"), "old text");
    t_object *editor = jed_new(nullptr, 0);
    ASSERT_NE(nullptr, editor);
    // Gives the editor its name and folder without reading the file, so "old text" stays on disk
    // until the save below replaces it.
    object_method(editor, gensym("filename"), "kept.txt", reinterpret_cast<void *>(static_cast<t_atom_long>(path)));
    object_method(editor, gensym("settext"), "new text", gensym("utf-8"));
    ASSERT_EQ(0, save_to(editor, "kept.txt", path));
    EXPECT_EQ("new text", file_contents(folder.at("kept.txt")));
    object_method(editor, gensym("settext"), "newer text", gensym("utf-8"));
    object_attr_setchar(editor, gensym("dirty"), 1);
    // A folder that is not there: nothing can be made in it.
    const std::string nowhere = folder.at("missing/elsewhere.js");
    ConsoleCapture console;
    // The name is a full path here, so the folder id is 0.
    EXPECT_EQ(-1, save_to(editor, nowhere, 0));
    EXPECT_EQ(1u, console.count(nowhere + ": error -1 creating file")) << console.joined();
    EXPECT_EQ(1, object_attr_getchar(editor, gensym("dirty")));
    EXPECT_EQ("kept.txt", title_of(editor));
    EXPECT_EQ(gensym(""), object_attr_getsym(editor, gensym("syntax")));
    EXPECT_EQ("new text", file_contents(folder.at("kept.txt")));
    EXPECT_EQ(-1, save_to(editor, "", path)) << "no name";
    object_free(editor);
}

}  // namespace jed_open_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening files in text editors: a text file shows its text under its own name (Mac Roman text
   turned into UTF-8), a binary patcher its message text under an untitled name so that a save
   cannot overwrite it, a file that cannot be read says so and makes no editor; asking first
   offers the eight document types and keeps the chosen folder under the key "otxt". */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/files/dialogs/dialogpaths_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/console_capture.h"
#include "support/editors_made.h"
#include "support/filedialog_standin.h"
#include "support/temp_folder.h"
#include "ui/widgets/jed_internal.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {
namespace jed_open_test {

std::string title_of(t_object *editor)
{
    t_symbol *title = object_attr_getsym(editor, gensym("title"));
    return title ? title->s_name : "";
}

int16_t path_of(t_object *editor)
{
    int16_t path = -99;
    object_method(editor, gensym("getpath"), &path);
    return path;
}

// The message text a binary patcher of these messages shows.
std::string write_binary_patcher(const std::string &name, int16_t folder, const char *messages)
{
    t_binbuf *b = binbuf_new();
    char *text = const_cast<char *>(messages);
    EXPECT_EQ(0, binbuf_text(b, &text, static_cast<t_atom_long>(std::string(messages).size())));
    EXPECT_EQ(0, binbuf_write(b, name.c_str(), folder, 1));
    t_handle h = sysmem_newhandle(0);
    t_ptr_size size = 0;
    EXPECT_EQ(0, binbuf_totext(b, h, &size));
    std::string shown(*h, size);
    sysmem_freehandle(h);
    object_free(b);
    return shown;
}

class JedOpen : public testing::Test {
protected:
    void SetUp() override
    {
        path = path_folderid(folder.path().c_str(), 0);
        ASSERT_NE(0, path);
    }
    TempFolder folder;
    int16_t path = 0;
};

TEST_F(JedOpen, EachFileShowsItsTextUnderTheNameThatCannotOverwriteIt)
{
    write_file(folder.at("notes.txt"), "first line\nsecond line\n");
    write_file(folder.at("roman.txt"), "caf\x8e \xa5");  // Mac Roman e acute, bullet
    write_file(folder.at("empty.txt"), "");
    const std::string binary = write_binary_patcher("saved.zxp", path, "zpj one 1 2.5; zpj two;");
    ASSERT_FALSE(binary.empty());
    // This suffix is also one of text, so the file may keep the text that is saved.
    const std::string textual = write_binary_patcher("kept.pat", path, "zpj three;");
    struct Case {
        const char *name;
        std::string text;
        bool titled_by_file;
    };
    const Case cases[] = {
        {"notes.txt", "first line\nsecond line\n", true},
        {"roman.txt", "caf\xc3\xa9 \xe2\x80\xa2", true},
        {"empty.txt", "", true},
        {"saved.zxp", binary, false},
        {"kept.pat", textual, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorsMade editors;
        ConsoleCapture console;
        EXPECT_EQ(0, jed_openfile(c.name, path));
        ASSERT_EQ(1u, editors.made.size());
        t_object *editor = editors.made[0];
        EXPECT_EQ(c.text, std::string(jed_gettext(editor)));
        if (c.titled_by_file) {
            EXPECT_EQ(c.name, title_of(editor));
            EXPECT_EQ(path, path_of(editor));
        } else {
            EXPECT_EQ(0u, title_of(editor).rfind("Untitled", 0)) << title_of(editor);
            EXPECT_EQ(0, path_of(editor));  // no file: a save asks where
        }
        EXPECT_TRUE(console.lines().empty());
    }
}

TEST_F(JedOpen, AFileThatCannotBeReadSaysSoAndMakesNoEditor)
{
    write_file(folder.at("broken.zxp"), "not a binary patcher at all");
    struct Case {
        const char *name;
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
        for (const CapturedLine &line : console.lines())
            said = said || (line.kind == POST_KIND_ERROR && line.text.rfind(c.says, 0) == 0);
        EXPECT_TRUE(said);
    }
    EditorsMade editors;
    EXPECT_EQ(-1, jed_openfile("", path));
    EXPECT_EQ(-1, jed_openfile(nullptr, path));
    EXPECT_TRUE(editors.made.empty());
}

TEST_F(JedOpen, AskingOffersTheDocumentTypesAndKeepsTheFolderUnderItsKey)
{
    write_file(folder.at("notes.txt"), "words");
    const t_fourcc key = ZOL_FOURCC('o', 't', 'x', 't');
    const std::vector<std::string> types = {"JSON", "zolb", "TEXT", "QubX",
                                            "zPrj", "zZip", "zLsn", "zPak"};
    {
        EditorsMade editors;
        FileDialogStandIn dialog;  // cancelled
        jed_askopenfile();
        ASSERT_EQ(1u, dialog.asked.size());
        EXPECT_EQ(types, dialog.asked[0].types);
        EXPECT_TRUE(editors.made.empty());
    }
    EditorsMade editors;
    FileDialogStandIn dialog;
    dialog.chosen = folder.at("notes.txt");
    jed_askopenfile();
    ASSERT_EQ(1u, dialog.asked.size());
    EXPECT_EQ(types, dialog.asked[0].types);
    ASSERT_EQ(1u, editors.made.size());
    EXPECT_EQ("notes.txt", title_of(editors.made[0]));
    EXPECT_EQ("words", std::string(jed_gettext(editors.made[0])));
    EXPECT_EQ(path, dialog_getfolderfortype(key));
}

}  // namespace jed_open_test
}  // namespace

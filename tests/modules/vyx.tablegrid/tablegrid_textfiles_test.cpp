// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid box's text files: what a write holds, a file read back into another grid, only the
   grid's own lines taken from a file, a file that cannot be read, the read-only guard on
   reading, the dialogs and their names, and a name no folder holds. */
#include <filesystem>

#include "modules/vyx.tablegrid/definitions.h"
#include "support/filedialog_standin.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "tablegrid_grid.h"

namespace tablegrid_textfiles_test {

using namespace tablegrid_grid;

namespace {

// The test framework builds a new fixture object for each test, so each test has its own
// TempFolder and no file written by one is seen by another.
class TablegridTextFiles : public GridTest {
protected:
    /* A grid with a cell definition, a row definition and two cells. */
    tablegrid *filled()
    {
        // Gives null instead of asserting, because a fatal assertion is only allowed in a function
        // returning void; the caller has to check the result.
        tablegrid *x = grid();
        if (!x) return nullptr;
        // The row definition is there to be left out: a written file holds cell definitions and
        // cells but no line definitions.
        feed(object(x), {"cell 1 2 label hello", "cell 1 2 just 2", "row 3 height 30"});
        set_cell(x, 2, 3, {integer(1), name_atom("foo")});
        set_cell(x, 0, 0, {real(2.5)});
        return x;
    }
    // The result is a temporary string, so a pointer from at(...).c_str() is good only within the
    // statement that makes it.
    std::string at(const char *file) const { return folder.path() + "/" + file; }
    TempFolder folder;
};

TEST_F(TablegridTextFiles, AWrittenFileHoldsDefinitionsThenCells)
{
    tablegrid *x = filled();
    ASSERT_NE(nullptr, x);
    send(x, "write", {name_atom(at("grid.txt").c_str())});
    std::string text = file_contents(at("grid.txt"));
    // Position 0 means the definition opens the file, with nothing ahead of it.
    EXPECT_EQ(0u, text.find("#X cell 1 2 layout hello 1 ")) << text;
    size_t cells = text.find("#X set 2 3 1 foo;");
    EXPECT_NE(std::string::npos, cells) << text;
    EXPECT_NE(std::string::npos, text.find("#X set 0 0 2.5")) << text;
    EXPECT_EQ(std::string::npos, text.find("height")) << "no line definitions";
    // The value is 2 after a write; the read-back test expects 1 after a read.
    EXPECT_EQ(2, x->lastfileop);
    // A name given with the message is used as it stands, unlike one from the save dialog, which
    // gets .txt added if it lacks it.
    send(x, "write", {name_atom(at("plain").c_str())});
    EXPECT_NE(std::string::npos, file_contents(at("plain")).find("#X set 2 3 1 foo;"))
        << "a given name gets no extension";
}

TEST_F(TablegridTextFiles, AFileReadBackRestoresCellDefinitionsAndCells)
{
    tablegrid *x = filled();
    ASSERT_NE(nullptr, x);
    send(x, "write", {name_atom(at("grid.txt").c_str())});
    // A second, empty grid does the reading, so what is found in it can only have come from the
    // file.
    tablegrid *y = grid();
    ASSERT_NE(nullptr, y);
    send(y, "read", {name_atom(at("grid.txt").c_str())});
    EXPECT_EQ(1, y->lastfileop);
    EXPECT_EQ("1 foo", cell(y, 2, 3));
    EXPECT_EQ("2.5", cell(y, 0, 0));
    // Looked up by column, then row. A cell without a definition gives null, hence the fatal check
    // before attrs is used.
    auto *d = static_cast<celldef *>(y->celldefs->operations.getcell(y->celldefs, 1, 2));
    ASSERT_NE(nullptr, d);
    EXPECT_STREQ("hello", d->attrs.label->s_name);
    EXPECT_EQ(2, d->attrs.just);
    // The first grid had a definition for row 3, but the file did not carry it, so the reader has
    // none.
    EXPECT_EQ(nullptr, y->rowdefs->operations.getcell(y->rowdefs, 3, 0));
}

TEST_F(TablegridTextFiles, OnlyTheGridsOwnLinesAreRead)
{
    // The path goes into the file's own write line; if that line were carried out as a message, a
    // file would turn up here.
    const std::string elsewhere = at("elsewhere.txt");
    write_file(at("mixed.txt"), "#X set 0 0 1 2;\n"
                                "zol_tablegrid_bystander hello 1;\n"
                                "#X write " + elsewhere + ";\n"
                                "#X cell 1 1 label hi;\n"
                                "#X set 3 3 4;\n");
    t_symbol *bystander = gensym("zol_tablegrid_bystander");
    Listener heard;
    // With a listener bound to the name, the second line would be heard if it were sent on as an
    // ordinary message.
    bystander->s_thing = reinterpret_cast<t_object *>(heard.make());
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    ConsoleCapture console;
    send(x, "read", {name_atom(at("mixed.txt").c_str())});
    // The symbol outlives the test while the listener is a local, so the binding is undone as soon
    // as the read is over.
    bystander->s_thing = nullptr;
    EXPECT_EQ("1 2", cell(x, 0, 0));
    EXPECT_EQ("4", cell(x, 3, 3));
    auto *d = static_cast<celldef *>(x->celldefs->operations.getcell(x->celldefs, 1, 1));
    ASSERT_NE(nullptr, d);
    EXPECT_STREQ("hi", d->attrs.label->s_name);
    EXPECT_EQ(std::vector<std::string>{}, heard.take()) << "no other receiver is reached";
    EXPECT_FALSE(std::filesystem::exists(elsewhere)) << "no other message of the box";
    // Of the five lines, the two set lines and the cell line are taken. The bystander and write
    // lines are skipped and share one console report.
    EXPECT_EQ(1u, console.lines().size());
    EXPECT_EQ(1u, posted(console, "skipped 2 lines that are not grid cells"));
}

TEST_F(TablegridTextFiles, AFileThatCannotBeReadChangesNothing)
{
    // Chosen in the open dialog, a file of no text type is read in the binary form, which
    // these lines are not.
    write_file(at("cells.data"), "#X set 0 0 1 2;\n");
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    FileDialogStandIn dialog;
    dialog.chosen = at("cells.data");
    ConsoleCapture console;
    send(x, "read", {});
    ASSERT_EQ(1u, dialog.asked.size());
    // The report gives the file's name without its folder.
    EXPECT_EQ(1u, posted(console, "error reading cells.data"));
    EXPECT_EQ("?", cell(x, 0, 0));
    // The binary form picked for this file stays recorded even though the read failed.
    EXPECT_EQ(1, x->filebinary);
}

TEST_F(TablegridTextFiles, AReadOnlyGridReadsNoCells)
{
    write_file(at("one.txt"), "#X set 0 0 1 2;\n");
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    object_attr_setlong(x, gensym("readonly"), 1);
    send(x, "read", {name_atom(at("one.txt").c_str())});
    EXPECT_EQ("?", cell(x, 0, 0));
    object_attr_setlong(x, gensym("readonly"), 0);
    // The same file is read once the attribute is cleared, which shows that the guard, not the
    // file, stopped the first read.
    send(x, "read", {name_atom(at("one.txt").c_str())});
    EXPECT_EQ("1 2", cell(x, 0, 0));
}

TEST_F(TablegridTextFiles, AGridShowingASourceWritesAnEmptyFile)
{
    tablegrid *x = filled();
    ASSERT_NE(nullptr, x);
    // Set by hand with no source attached, and put back to 0 straight after the write.
    x->referenced = 1;
    send(x, "write", {name_atom(at("empty.txt").c_str())});
    x->referenced = 0;
    EXPECT_EQ("", file_contents(at("empty.txt")));
}

TEST_F(TablegridTextFiles, TheSaveDialogGivesTheNameItsExtension)
{
    struct Case {
        const char *chosen, *written;
    };
    // The extension match is case-sensitive and looks at the end of the name only: data.TXT and
    // data.txt.bak both get .txt added, while data.txt is left alone.
    const Case cases[] = {{"data.TXT", "data.TXT.txt"}, {"data.txt", "data.txt"},
                          {"data", "data.txt"}, {"data.txt.bak", "data.txt.bak.txt"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        tablegrid *x = filled();
        ASSERT_NE(nullptr, x);
        FileDialogStandIn dialog;
        dialog.chosen = at(c.chosen);
        send(x, "write", {});
        ASSERT_EQ(1u, dialog.asked.size());
        EXPECT_EQ("Untitled.txt", dialog.asked[0].proposed);
        EXPECT_NE(std::string::npos, file_contents(at(c.written)).find("#X set 2 3 1 foo;"));
        // After a dialog the grid keeps the bare file name with its extension; after a write by
        // full path it keeps the full path.
        EXPECT_STREQ(c.written, x->filename->s_name);
        send(x, "writeagain", {});
        EXPECT_EQ(1u, dialog.asked.size()) << "the stored name is used again";
    }
}

TEST_F(TablegridTextFiles, WriteagainAfterAReadAsksForAName)
{
    tablegrid *x = filled();
    ASSERT_NE(nullptr, x);
    send(x, "write", {name_atom(at("grid.txt").c_str())});
    send(x, "read", {name_atom(at("grid.txt").c_str())});
    // The write had stored a name, but the read that followed means writeagain must ask instead of
    // reusing it.
    FileDialogStandIn dialog;  // answers as cancelled
    send(x, "writeagain", {});
    EXPECT_EQ(1u, dialog.asked.size());
    // The check above does not stop the test when it fails, so emptiness is tested first to keep
    // asked[0] in range.
    EXPECT_TRUE(dialog.asked.empty() || dialog.asked[0].save);
}

TEST_F(TablegridTextFiles, ANameNoFolderHoldsIsReportedAndForgotten)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    ConsoleCapture console;
    send(x, "read", {name_atom("zol_tablegrid_nowhere.txt")});
    EXPECT_EQ(1u, posted(console, "can't find file zol_tablegrid_nowhere.txt"));
    // The name that was not found is not kept: the stored name is the empty symbol again.
    EXPECT_STREQ("", x->filename->s_name);
    FileDialogStandIn dialog;
    send(x, "read", {});
    EXPECT_EQ(1u, dialog.asked.size()) << "no name: the open dialog";
    EXPECT_TRUE(walk(x->cells).empty()) << "a cancelled dialog reads nothing";
}

TEST_F(TablegridTextFiles, ABareNameIsWrittenIntoTheDefaultFolder)
{
    // The default folder is shared by the whole process, so it is saved here and restored after
    // the last case.
    const int16_t kept = path_getdefault();
    path_setdefault_plain(id_of(folder.path()));
    struct Case {
        const char *name;
    };
    // The last name would get .txt added by the save dialog; given with the message, it is written
    // unchanged.
    const Case cases[] = {{"bare.txt"}, {"bare"}, {"bare.txt.bak"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tablegrid *x = filled();
        ASSERT_NE(nullptr, x);
        send(x, "write", {name_atom(c.name)});
        EXPECT_NE(std::string::npos, file_contents(at(c.name)).find("#X set 2 3 1 foo;"))
            << "no extension added";
        EXPECT_EQ(0, x->filepath);
    }
    path_setdefault_plain(kept);
}

TEST_F(TablegridTextFiles, AFileFoundByNameThatCannotBeReadIsReported)
{
    // Found along the path as a binary document (by its extension), whose header these bytes
    // are not.
    const int16_t kept = path_getdefault();
    path_setdefault_plain(id_of(folder.path()));
    // The text starts with a zero byte, so building the string from the pointer alone would give
    // an empty one. The explicit length keeps all 20 bytes and drops the closing null that sizeof
    // counts.
    const char bytes[] = "\0\1\2\3#X set 0 0 1 2;\n";
    write_file(at("zol_tablegrid_broken.pat"), std::string(bytes, sizeof bytes - 1));
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    ConsoleCapture console;
    send(x, "read", {name_atom("zol_tablegrid_broken.pat")});
    path_setdefault_plain(kept);
    EXPECT_EQ(1u, posted(console, "error reading zol_tablegrid_broken.pat"))
        << console.joined();
    // Being unreadable and not being found are separate reports, and only the first may appear
    // here.
    EXPECT_EQ(0u, posted(console, "can't find file"));
    EXPECT_EQ("?", cell(x, 0, 0)) << "nothing was evaluated";
}

TEST_F(TablegridTextFiles, ACancelledSaveDialogWritesNothingAndKeepsTheName)
{
    tablegrid *x = filled();
    ASSERT_NE(nullptr, x);
    send(x, "write", {name_atom(at("kept.txt").c_str())});
    ASSERT_TRUE(std::filesystem::exists(at("kept.txt")));
    // With the earlier file gone, the folder is empty, and anything the cancelled write produced
    // would show.
    std::filesystem::remove(at("kept.txt"));
    {
        FileDialogStandIn dialog;  // answers as cancelled
        ConsoleCapture console;
        send(x, "write", {});
        EXPECT_EQ(1u, dialog.asked.size());
        // Cancelling is no error, so nothing is posted.
        EXPECT_EQ("", console.joined());
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "nothing written";
    EXPECT_EQ(at("kept.txt"), x->filename->s_name);
    send(x, "writeagain", {});
    EXPECT_NE(std::string::npos, file_contents(at("kept.txt")).find("#X set 2 3 1 foo;"))
        << "the kept name is written again";
}

TEST_F(TablegridTextFiles, ColoursPrecisionAndReadOnlyComeBackFromAFile)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    // Cell 1 1 has every attribute changed; cell 2 0 leaves its colours alone, so the default
    // flags are tested on the way through the file too.
    feed(object(x), {"cell 1 1 frgb 255 0 0", "cell 1 1 brgb 0 0 255 51", "cell 1 1 precision 3",
                     "cell 1 1 readonly 1", "cell 2 0 readonly 0", "cell 2 0 precision 7"});
    send(x, "write", {name_atom(at("looks.txt").c_str())});
    tablegrid *y = grid();
    ASSERT_NE(nullptr, y);
    send(y, "read", {name_atom(at("looks.txt").c_str())});
    struct Case {
        int col, row;
    };
    for (const Case c : {Case{1, 1}, Case{2, 0}}) {
        SCOPED_TRACE(std::to_string(c.col) + " " + std::to_string(c.row));
        auto *written = static_cast<celldef *>(x->celldefs->operations.getcell(x->celldefs,
                                                                              c.col, c.row));
        auto *read = static_cast<celldef *>(y->celldefs->operations.getcell(y->celldefs, c.col,
                                                                           c.row));
        ASSERT_NE(nullptr, written);
        ASSERT_NE(nullptr, read);
        const definition_attrs &w = written->attrs, &r = read->attrs;
        EXPECT_EQ(w.fg_default, r.fg_default);
        EXPECT_EQ(w.bg_default, r.bg_default);
        // Pointers to members let the same four comparisons run for the foreground and then the
        // background. They allow a small difference because the numbers pass through text.
        for (auto colour : {&definition_attrs::fg, &definition_attrs::bg}) {
            EXPECT_NEAR((w.*colour).red, (r.*colour).red, 1e-6);
            EXPECT_NEAR((w.*colour).green, (r.*colour).green, 1e-6);
            EXPECT_NEAR((w.*colour).blue, (r.*colour).blue, 1e-6);
            EXPECT_NEAR((w.*colour).alpha, (r.*colour).alpha, 1e-6);
        }
        EXPECT_EQ(w.precision, r.precision);
        EXPECT_EQ(w.readonly, r.readonly);
    }
    // Comparing the two grids would also pass if both had ignored a message, so the expected
    // values are checked outright: 255 of 255 is 1.0, and the alpha of 51 of 255 is 0.2.
    const definition_attrs &one = static_cast<celldef *>(
        y->celldefs->operations.getcell(y->celldefs, 1, 1))->attrs;
    EXPECT_EQ(0, one.fg_default);
    EXPECT_DOUBLE_EQ(1.0, one.fg.red);
    EXPECT_DOUBLE_EQ(1.0, one.bg.blue);
    EXPECT_NEAR(0.2, one.bg.alpha, 1e-6);
    EXPECT_EQ(3, one.precision);
    EXPECT_EQ(1, one.readonly);
    EXPECT_EQ(1, tablegrid_cellreadonly(y, 1, 1));
    EXPECT_EQ(0, tablegrid_cellreadonly(y, 2, 0));
    EXPECT_EQ(7, static_cast<celldef *>(y->celldefs->operations.getcell(y->celldefs, 2, 0))
                     ->attrs.precision);
}

}  // namespace

}  // namespace tablegrid_textfiles_test

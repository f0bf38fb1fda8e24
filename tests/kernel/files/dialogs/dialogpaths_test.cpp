// SPDX-License-Identifier: GPL-3.0-or-later
/* Remembered dialog folders: set through the receiver's "setdialogpath", written to
   zoldialogpaths.txt at quit and read back at start-up through the same message. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "app/shell/receiver/receiver_internal.h"
#include "kernel/files/dialogs/dialogpaths_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/temp_folder.h"
#include "zol_path.h"
#include "zol_prefs.h"

namespace {
namespace dialogpaths_test {

namespace {

// Goes through object_method_typed instead of calling dialog_setfolderfortype, so the tests cover
// how the message takes its arguments too. Key and folder each travel as one symbol atom, which
// keeps a folder name with blanks in one piece.
void setdialogpath(const char *key, const std::string &folder)
{
    t_atom args[2];
    atom_setsym(&args[0], gensym(key));
    atom_setsym(&args[1], gensym(folder.c_str()));
    object_method_typed(zol_receiver(), gensym("setdialogpath"), 2, args, nullptr);
}

// Answers an empty string when either step fails; stat() then fails too, and the inode helper
// below turns that into 0.
std::string prefs_file_name()
{
    int16_t folder = 0;
    char name[ZOL_PATH_MAX];
    // The order matters: preferences_path fills in the folder id that path_topathname joins with
    // the file name, and || skips the second call when the first fails.
    if (preferences_path("", 0, &folder) != 0 ||
        path_topathname(folder, "zoldialogpaths.txt", name) != 0)
        return "";
    return name;
}

std::string prefs_file_text()
{
    return file_contents(prefs_file_name());
}

// The remembered folders outlive a single test, so they are cleared on both sides of each one. The
// file is not removed here, which is why the tests save before they look at its text.
class DialogPaths : public ::testing::Test {
protected:
    void SetUp() override { dialog_forgetpaths(); }
    void TearDown() override { dialog_forgetpaths(); }
};

TEST_F(DialogPaths, SurviveARestartThroughTheFile)
{
    TempFolder a;
    TempFolder b;
    TempFolder gone;
    a.addFolder("with space");
    // The blank in this name must survive being written as text and split into atoms again.
    const std::string spaced = a.at("with space");
    setdialogpath("TEXT", a.path());
    setdialogpath("JSON", spaced);
    setdialogpath("TEXT", b.path());   // a key keeps one folder: the last
    setdialogpath("TE T", b.path());   // written up to its blank
    setdialogpath("GONE", gone.path());
    setdialogpath("NONE", a.at("missing"));  // names no folder: not remembered
    EXPECT_EQ(0, dialog_getfolderfortype(ZOL_FOURCC('N', 'O', 'N', 'E')));
    // Removed after it was accepted but before the save, so the line is still written and it is
    // the reading that has to drop it.
    std::filesystem::remove_all(gone.path());

    ASSERT_EQ(0, dialog_savepaths());
    std::string text = prefs_file_text();
    EXPECT_NE(std::string::npos, text.find("setdialogpath TEXT")) << text;
    EXPECT_NE(std::string::npos, text.find("setdialogpath TE /")) << text;
    EXPECT_NE(std::string::npos, text.find("GONE")) << text;  // dropped only when read

    // Emptying the memory stands for the restart: whatever dialog_initpaths brings back below can
    // then have come from the file alone.
    dialog_forgetpaths();
    EXPECT_EQ(0, dialog_getfolderfortype(ZOL_FOURCC('T', 'E', 'X', 'T')));
    dialog_initpaths();

    struct Case { t_fourcc key; std::string folder; };
    // The key "TE T" is written as TE, which reads back padded with blanks: b's folder is found
    // under 'TE  ', while 'TE T' answers 0. An empty folder here means that nothing may be
    // remembered.
    const Case cases[] = {
        {ZOL_FOURCC('T', 'E', 'X', 'T'), b.path()},
        {ZOL_FOURCC('J', 'S', 'O', 'N'), spaced},
        {ZOL_FOURCC('T', 'E', ' ', ' '), b.path()},
        {ZOL_FOURCC('T', 'E', ' ', 'T'), ""},
        {ZOL_FOURCC('G', 'O', 'N', 'E'), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        int16_t path = dialog_getfolderfortype(c.key);
        if (c.folder.empty()) {
            EXPECT_EQ(0, path);
            continue;
        }
        // Folders are compared by id, so the expected name is turned into its id first.
        EXPECT_EQ(path_folderid(c.folder.c_str(), 0), path);
    }
}

// A save replaces the file by a new one (a new inode); one that would write the same bytes again
// leaves the file as it is.
TEST_F(DialogPaths, UnchangedPathsLeaveTheFileAlone)
{
    TempFolder a;
    TempFolder b;
    setdialogpath("TEXT", a.path());
    ASSERT_EQ(0, dialog_savepaths());
    // Answers 0 when the file cannot be examined, so the ASSERT_NE below also proves that the
    // first save made a file.
    auto inode = [] {
        struct stat status = {};
        return stat(prefs_file_name().c_str(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    const ino_t first = inode();
    ASSERT_NE(ino_t{0}, first);
    const std::string text = prefs_file_text();
    EXPECT_NE(std::string::npos, text.find(";\r\n")) << text;  // lines end in CR LF

    ASSERT_EQ(0, dialog_savepaths());
    EXPECT_EQ(first, inode());
    EXPECT_EQ(text, prefs_file_text());

    // A second key changes the bytes to be written, so this save has to put a new file in place.
    setdialogpath("JSON", b.path());
    ASSERT_EQ(0, dialog_savepaths());
    const ino_t second = inode();
    EXPECT_NE(first, second);
    const std::string both = prefs_file_text();
    EXPECT_NE(std::string::npos, both.find("setdialogpath JSON")) << both;

    // The temporary stream closes at the end of the statement, so the extra byte is on disk before
    // the save. No remembered folder has changed since the last one, so the new inode shows that a
    // save compares with the file's real contents.
    std::ofstream(prefs_file_name(), std::ios::app) << "x";  // the file changed outside
    ASSERT_EQ(0, dialog_savepaths());
    EXPECT_NE(second, inode());
    EXPECT_EQ(both, prefs_file_text());
}

TEST_F(DialogPaths, BadMessagesRememberNothing)
{
    t_atom one;
    atom_setsym(&one, gensym("TEXT"));
    object_method_typed(zol_receiver(), gensym("setdialogpath"), 1, &one, nullptr);
    // Each call has one null argument beside a usable one, so the null alone must be what makes it
    // refused.
    dialog_setfolderfortype(nullptr, gensym("/"));
    dialog_setfolderfortype(gensym("TEXT"), nullptr);
    EXPECT_EQ(0, dialog_getfolderfortype(ZOL_FOURCC('T', 'E', 'X', 'T')));
    ASSERT_EQ(0, dialog_savepaths());
    // Also needs a save with nothing remembered to clear out lines that an earlier save left in
    // the file.
    EXPECT_EQ(std::string::npos, prefs_file_text().find("setdialogpath"));
}

}  // namespace

}  // namespace dialogpaths_test
}  // namespace

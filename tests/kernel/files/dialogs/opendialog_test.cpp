// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "support/console_capture.h"
#include "support/filedialog_standin.h"
#include "zol_fileformat.h"
#include "zol_path.h"

namespace {
namespace opendialog_test {

namespace {

const t_fourcc text_type = ZOL_FOURCC('T', 'E', 'X', 'T');
const t_fourcc json_type = ZOL_FOURCC('J', 'S', 'O', 'N');

class OpenDialog : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        folder.addFile("notes.txt", "some words");
        folder.addFile("song.zolpat", "{}");
        folder.addFolder("inner");
    }
    // Suppression and the dialog key are settings outside the fixture; resetting them here covers
    // a test that stops early at a failed ASSERT.
    void TearDown() override
    {
        dialog_setsuppressed(0);
        dialog_setkey(0);
    }
    // Turns a full name into the id that dialogs answer with; a failed lookup is recorded as a
    // test failure.
    int16_t folder_of(const std::string &fullname)
    {
        int16_t id = 0;
        EXPECT_EQ(0, path_frompathname(fullname.c_str(), &id, nullptr));
        return id;
    }
    FileDialogStandIn dialogs;
};

// An open dialog of two or more types starts on their combined row; a choice comes back as
// folder, name and type.
TEST_F(OpenDialog, AChoiceBecomesFolderNameAndType)
{
    struct Case {
        std::vector<t_fourcc> types;
        const char *chosen;  // relative to the folder
        int32_t row;  // the starting row
        t_fourcc type;
    };
    // With no type or a single one the dialog starts on row 1; with two, on row 2, the combined
    // one. The first case lists no types and still gets TEXT back, so the answer does not depend
    // on the list.
    const Case cases[] = {
        {{}, "notes.txt", 1, text_type},
        {{text_type}, "notes.txt", 1, text_type},
        {{text_type, json_type}, "song.zolpat", 2, json_type},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        dialogs.asked.clear();
        dialogs.chosen = folder.at(c.chosen);
        char name[ZOL_PATH_MAX] = "";
        int16_t path = 0;
        t_fourcc type = 0;
        // The case is const, so a copy provides the non-const pointer handed to open_dialog.
        std::vector<t_fourcc> types = c.types;
        ASSERT_EQ(0, open_dialog(name, &path, &type, types.data(),
                                 static_cast<int16_t>(types.size())));
        EXPECT_STREQ(c.chosen, name);
        // The local path hides the fixture's member of the same name, hence this->: the member is
        // the id of the temp folder holding the chosen file.
        EXPECT_EQ(this->path, path);
        EXPECT_EQ(c.type, type);
        ASSERT_EQ(1u, dialogs.asked.size());
        EXPECT_FALSE(dialogs.asked[0].folder);
        EXPECT_EQ(c.row, dialogs.asked[0].row);
        EXPECT_FALSE(dialogs.asked[0].save);
        EXPECT_EQ(types.size(), dialogs.asked[0].types.size());
    }
}

// Cancel, suppression and a choice that names nothing all answer 1 and leave the outputs.
TEST_F(OpenDialog, CancelSuppressionAndMissingFilesAnswerOne)
{
    struct Case {
        const char *name;
        int32_t suppress;
        std::string chosen;
        size_t asked;
    };
    // The suppressed case has a valid file ready, yet no dialog may be asked for it. In the last
    // two the dialog does open, and its answer is refused afterwards.
    const Case cases[] = {
        {"cancelled", 0, "", 1},
        {"suppressed", 1, folder.at("notes.txt"), 0},
        {"missing", 0, folder.at("gone.txt"), 1},
        {"a folder", 0, folder.at("inner"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.asked.clear();
        dialog_setsuppressed(c.suppress);
        dialogs.chosen = c.chosen;
        // These starting values differ from anything a successful choice would give, so a stray
        // write to an output shows up.
        char name[ZOL_PATH_MAX] = "before";
        int16_t path = 7;
        t_fourcc type = 9;
        EXPECT_EQ(1, open_dialog(name, &path, &type, nullptr, 0));
        EXPECT_STREQ("before", name);
        EXPECT_EQ(7, path);
        EXPECT_EQ(9u, type);
        EXPECT_EQ(c.asked, dialogs.asked.size());
    }
}

// A dialog that fails, unlike one cancelled, says so; both answer 1 and forget the key.
TEST_F(OpenDialog, AFailedDialogIsReportedACancelledOneIsNot)
{
    struct Case {
        const char *name;
        bool fail;
        size_t posted;
    };
    const Case cases[] = {{"cancelled", false, 0}, {"failed", true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the failed dialog's message out of another case's
        // count.
        ConsoleCapture console;
        dialogs.fail = c.fail;
        // Nothing is chosen in either case, so the fail switch alone separates a failure from a
        // cancel.
        dialogs.chosen.clear();
        // Set again for each case, because a dialog that ends forgets the key; otherwise the check
        // for 0 below would prove nothing.
        dialog_setkey(text_type);
        char name[ZOL_PATH_MAX] = "";
        int16_t path = 0;
        t_fourcc type = 0;
        EXPECT_EQ(1, open_dialog(name, &path, &type, nullptr, 0));
        // The message may be captured with or without its line end, so both spellings are added
        // up: 1 for the failed dialog, 0 for the cancelled one.
        EXPECT_EQ(c.posted, console.count("Error in file open dialog!\n") +
                                console.count("Error in file open dialog!"));
        // Counts every captured line, so any other message posted along the way fails the test as
        // well.
        EXPECT_EQ(c.posted, console.lines().size()) << console.joined();
        EXPECT_EQ(0u, dialog_getkey());
    }
    dialogs.fail = false;
}

// The title set is shown by every later open dialog until replaced; the message is only kept.
TEST_F(OpenDialog, TheTitleSetIsShownTheMessageKept)
{
    open_messageset("a message");
    EXPECT_STREQ("a message", dialog_openmessage());
    // The null entry comes last: it must bring back an empty title, and it leaves no title set for
    // later tests.
    const char *titles[] = {"Choose a patcher", "Another", nullptr};
    for (const char *title : titles) {
        SCOPED_TRACE(title ? title : "(none)");
        open_promptset(title);
        dialogs.asked.clear();
        char name[ZOL_PATH_MAX] = "";
        int16_t path = 0;
        open_dialog(name, &path, nullptr, nullptr, 0);
        open_dialog(name, &path, nullptr, nullptr, 0);
        ASSERT_EQ(2u, dialogs.asked.size());
        EXPECT_EQ(title ? title : "", dialogs.asked[0].title);
        EXPECT_EQ(title ? title : "", dialogs.asked[1].title);
    }
    open_messageset(nullptr);
}

TEST_F(OpenDialog, FolderDialogAnswers)
{
    struct Case {
        const char *name;
        int32_t suppress;
        std::string chosen;
        int16_t result;
        bool found;  // the path is the chosen folder's
    };
    // Three results are told apart: 0 for a folder chosen, -1 for a cancel or a choice that is no
    // folder, and 1 when suppressed.
    const Case cases[] = {
        {"chosen", 0, folder.at("inner"), 0, true},
        {"cancelled", 0, "", -1, false},
        {"a file", 0, folder.at("notes.txt"), -1, false},
        {"suppressed", 1, folder.at("inner"), 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialog_setsuppressed(c.suppress);
        dialogs.chosen = c.chosen;
        int16_t path = 7;
        EXPECT_EQ(c.result, getfolder(&path));
        if (c.found) {
            EXPECT_EQ(folder_of(folder.at("inner")), path);
        } else {
            // Starting from 7, a suppressed call leaves the path at 7, while a cancel or a chosen
            // file sets it to 0. So, unlike open_dialog, getfolder does write its output when
            // nothing usable was chosen.
            EXPECT_EQ(c.suppress ? 7 : 0, path);
        }
    }
}

}  // namespace

}  // namespace opendialog_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The folder set for the next save dialog: taken when forced, or unforced while the
   application's dialog-to-file-path switch is on; the dialog opens there once. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/files/dialogs/dialogpaths_internal.h"
#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/dialogs/savedialog.h"
#include "support/console_capture.h"
#include "support/filedialog_standin.h"
#include "zol_fileformat.h"
#include "zol_path.h"

namespace {
namespace savedialog_test {

namespace {

class SaveDialog : public TempFolderTest {
protected:
    void TearDown() override
    {
        dialog_setdlgtofilepath(1);
        saveasdialog_pathset(0, 1);
        dialog_setkey(0);
        dialog_forgetpaths();
    }
    // The folder the next save dialog is proposed, 0 for its own choice.
    int16_t proposed()
    {
        dialogs.asked.clear();
        char name[ZOL_PATH_MAX] = "untitled";
        int16_t where = 0;
        t_fourcc type = 0;
        t_fourcc types[] = {ZOL_FOURCC('T', 'E', 'X', 'T')};
        saveasdialog_extended(name, &where, &type, types, 1);
        return dialogs.asked.size() == 1 ? dialogs.asked[0].proposed_path : -1;
    }
    FileDialogStandIn dialogs;
};

TEST_F(SaveDialog, TheFolderSetOpensTheNextDialogOnceWhenForcedOrSwitchedOn)
{
    struct Case {
        const char *name;
        int32_t dlgtofilepath;
        int16_t force;
        bool taken;
    };
    const Case cases[] = {
        {"switch on, not forced", 1, 0, true},
        {"switch on, forced", 1, 1, true},
        {"switch off, forced", 0, 1, true},
        {"switch off, not forced", 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialog_setdlgtofilepath(c.dlgtofilepath);
        saveasdialog_pathset(path, c.force);
        EXPECT_EQ(c.taken ? path : 0, proposed());
        EXPECT_EQ(0, proposed());  // once only
    }
}

// A dialog key: its folder opens a save dialog that has no folder set; the folder chosen in
// either dialog is remembered under it; every ended dialog forgets the key.
TEST_F(SaveDialog, TheKeysFolderOpensTheDialogAndKeepsTheChosenOne)
{
    const t_fourcc key = ZOL_FOURCC('z', 's', 'd', 'k');
    folder.addFolder("chosen");
    int16_t chosen = 0;
    ASSERT_EQ(0, path_frompathname(folder.at("chosen").c_str(), &chosen, nullptr));
    struct Case {
        const char *name;
        bool open;          // the open dialog rather than the save dialog
        bool remembered;    // the key holds the temp folder beforehand
        bool setfolder;     // a folder is set for the save dialog (the chosen one)
        bool choose;        // a file is chosen, else cancelled
        int16_t start;      // the dialog's start folder
        int16_t after;      // the key's folder afterwards
    };
    const Case cases[] = {
        {"save, remembered, cancelled", false, true, false, false, path, path},
        {"save, nothing remembered, chosen", false, false, false, true, 0, chosen},
        {"save, remembered, chosen elsewhere", false, true, false, true, path, chosen},
        {"save, a set folder wins", false, true, true, false, chosen, path},
        {"open, chosen", true, false, false, true, 0, chosen},
        {"open, remembered, cancelled", true, true, false, false, path, path},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialog_forgetpaths();
        if (c.remembered) dialog_rememberfolder(key, path);
        if (c.setfolder) saveasdialog_pathset(chosen, 1);
        dialogs.asked.clear();
        dialogs.chosen = c.choose ? folder.at("chosen/picked.txt") : "";
        if (c.choose && c.open) folder.addFile("chosen/picked.txt", "x");
        dialog_setkey(key);
        char name[ZOL_PATH_MAX] = "untitled.txt";
        int16_t where = 0;
        t_fourcc type = 0;
        t_fourcc types[] = {ZOL_FOURCC('T', 'E', 'X', 'T')};
        int16_t result = c.open ? open_dialog(name, &where, &type, types, 1)
                                : saveasdialog_extended(name, &where, &type, types, 1);
        EXPECT_EQ(c.choose ? 0 : 1, result);
        ASSERT_EQ(1u, dialogs.asked.size());
        EXPECT_EQ(c.start, dialogs.asked[0].proposed_path);
        EXPECT_EQ(c.after, dialog_getfolderfortype(key));
        EXPECT_EQ(0u, dialog_getkey());
    }
}

const t_fourcc text = ZOL_FILETYPE_TEXT;
const t_fourcc json = ZOL_FILETYPE_JSON;
const t_fourcc binary = ZOL_FILETYPE_BINARY_PATCHER;

// What the dialog offers and starts on, and what the caller gets back: the chosen name's type
// is its suffix's, whatever row was showing.
TEST_F(SaveDialog, OffersStartsOnAndAnswersTheChosenNamesType)
{
    struct Case {
        const char *name;
        std::vector<t_fourcc> types;
        t_fourcc given;        // the caller's type in
        t_fourcc selected;     // saveas_setselectedtype before, 0: none
        const char *proposed;
        const char *chosen;    // in the folder; empty: cancel
        std::vector<std::string> offered;
        int32_t row;
        const char *extension;
        int16_t result;
        t_fourcc type;         // the caller's type out
    };
    const Case cases[] = {
        {"JSON preferred by the caller", {text, json}, json, 0, "song.zolpat", "song.zolpat",
         {"TEXT", "JSON"}, 3, "zolpat", 0, json},
        {"no type given: the first listed", {text, json}, 0, 0, "song", "song.txt",
         {"TEXT", "JSON"}, 2, "", 0, text},
        {"the selected type wins over the caller's", {text, json}, text, json, "song.txt",
         "song.zolpat", {"TEXT", "JSON"}, 3, "txt", 0, json},
        {"an unregistered suffix chosen", {text, json}, text, 0, "song.txt", "song.weird",
         {"TEXT", "JSON"}, 2, "txt", 0, 0},
        {"no types: text offered, the caller's type left", {}, binary, 0, "notes.txt",
         "notes.zolpat", {"TEXT"}, 2, "txt", 0, binary},
        {"cancelled; the caller's type not listed", {text}, binary, 0, "notes.txt", "",
         {"TEXT"}, 1, "txt", 1, binary},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.asked.clear();
        dialogs.chosen = *c.chosen ? folder.at(c.chosen) : "";
        saveas_setselectedtype(c.selected);
        char name[ZOL_PATH_MAX];
        std::snprintf(name, sizeof name, "%s", c.proposed);
        int16_t where = 0;
        t_fourcc type = c.given;
        std::vector<t_fourcc> types = c.types;
        EXPECT_EQ(c.result, saveasdialog_extended(name, &where, &type, types.data(),
                                                  static_cast<int16_t>(types.size())));
        ASSERT_EQ(1u, dialogs.asked.size());
        EXPECT_TRUE(dialogs.asked[0].save);
        EXPECT_EQ(c.proposed, dialogs.asked[0].proposed);
        EXPECT_EQ(c.offered, dialogs.asked[0].types);
        EXPECT_EQ(c.row, dialogs.asked[0].row);
        EXPECT_EQ(c.extension, dialogs.asked[0].extension);
        EXPECT_EQ(c.type, type);
        if (c.result == 0) {
            EXPECT_STREQ(c.chosen, name);
            EXPECT_EQ(path, where);
        } else {
            EXPECT_STREQ(c.proposed, name);
        }
    }
    // The row showing when the dialog ended does not decide: a suffix that names no type gives
    // 0, one that names a type gives that type.
    for (const char *chosen : {"song.weird", "song.txt"}) {
        SCOPED_TRACE(chosen);
        dialogs.chosen = folder.at(chosen);
        dialogs.chosen_type = json;
        char name[ZOL_PATH_MAX] = "song";
        int16_t where = 0;
        t_fourcc type = text;
        t_fourcc types[] = {text, json};
        EXPECT_EQ(0, saveasdialog_extended(name, &where, &type, types, 2));
        EXPECT_EQ(std::string(chosen) == "song.txt" ? text : t_fourcc{0}, type);
    }
    dialogs.chosen_type = 0;
    // The selected type served one dialog only.
    dialogs.asked.clear();
    char name[ZOL_PATH_MAX] = "song.txt";
    int16_t where = 0;
    t_fourcc type = text;
    t_fourcc types[] = {text, json};
    saveasdialog_extended(name, &where, &type, types, 2);
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_EQ(2, dialogs.asked[0].row);
}

// With a flag the dialog offers the binary patcher and text, preferring the binary one while
// the flag is on, and answers 2 for a binary patcher's name; without one it offers text only.
TEST_F(SaveDialog, TheBinaryFlagChoosesTheOfferAndTheAnswer)
{
    struct Case {
        const char *name;
        bool flagged;
        int16_t flag;
        const char *chosen;
        std::vector<std::string> offered;
        int32_t row;
        int16_t result;
    };
    const Case cases[] = {
        {"binary preferred, a binary name", true, 1, "p.pat", {"zolb", "TEXT"}, 2, 2},
        {"text preferred, a text name", true, 0, "p.txt", {"zolb", "TEXT"}, 3, 0},
        {"text preferred, a binary name", true, 0, "p.zxp", {"zolb", "TEXT"}, 3, 2},
        {"binary preferred, an unregistered name", true, 1, "p.weird", {"zolb", "TEXT"}, 2, 0},
        {"no flag", false, 0, "p.pat", {"TEXT"}, 2, 0},
        {"cancelled", true, 1, "", {"zolb", "TEXT"}, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.asked.clear();
        dialogs.chosen = *c.chosen ? folder.at(c.chosen) : "";
        char name[ZOL_PATH_MAX] = "p";
        int16_t where = 0;
        int16_t flag = c.flag;
        EXPECT_EQ(c.result, saveas_dialog(name, &where, c.flagged ? &flag : nullptr));
        ASSERT_EQ(1u, dialogs.asked.size());
        EXPECT_EQ(c.offered, dialogs.asked[0].types);
        EXPECT_EQ(c.row, dialogs.asked[0].row);
    }
}

// Suppressed: nothing is shown, 1 at once, the key kept. A failed dialog says so, a cancelled
// one does not; both forget the key.
TEST_F(SaveDialog, SuppressedFailedAndCancelledDialogs)
{
    const t_fourcc key = ZOL_FOURCC('z', 's', 'd', 'f');
    struct Case {
        const char *name;
        int32_t suppress;
        bool fail;
        size_t asked;
        size_t posted;
        t_fourcc key_after;
    };
    const Case cases[] = {
        {"suppressed", 1, false, 0, 0, key},
        {"cancelled", 0, false, 1, 0, 0},
        {"failed", 0, true, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        dialogs.asked.clear();
        dialogs.chosen.clear();
        dialogs.fail = c.fail;
        dialog_setsuppressed(c.suppress);
        dialog_setkey(key);
        char name[ZOL_PATH_MAX] = "kept.txt";
        int16_t where = 0;
        t_fourcc type = 0;
        t_fourcc types[] = {text};
        EXPECT_EQ(1, saveasdialog_extended(name, &where, &type, types, 1));
        dialog_setsuppressed(0);
        EXPECT_STREQ("kept.txt", name);
        EXPECT_EQ(c.asked, dialogs.asked.size());
        EXPECT_EQ(c.posted, console.count("Error in save dialog!\n") +
                                console.count("Error in save dialog!"))
            << console.joined();
        EXPECT_EQ(c.key_after, dialog_getkey());
    }
    dialogs.fail = false;
    dialog_setkey(0);
}

// The save title is shown by every later save dialog until replaced; the message only kept.
TEST_F(SaveDialog, TheTitleSetIsShownTheMessageKept)
{
    saveas_messageset("kept");
    EXPECT_STREQ("kept", dialog_savemessage());
    saveas_autoextension(1);
    for (const char *title : {"Save the patcher", "Save again"}) {
        SCOPED_TRACE(title);
        saveas_promptset(title);
        dialogs.asked.clear();
        EXPECT_EQ(title, std::string(dialog_savetitle()));
        char name[ZOL_PATH_MAX] = "a.txt";
        int16_t where = 0;
        t_fourcc type = 0;
        t_fourcc types[] = {text};
        saveasdialog_extended(name, &where, &type, types, 1);
        ASSERT_EQ(1u, dialogs.asked.size());
        EXPECT_EQ(title, dialogs.asked[0].title);
    }
    saveas_promptset(nullptr);
    saveas_messageset(nullptr);
}

TEST_F(SaveDialog, TheKeySetterIsFoundByName)
{
    dialog_initpaths();
    auto setter = reinterpret_cast<void (*)(t_fourcc)>(
        reinterpret_cast<void *>(gensym("dialog_setkey")->s_thing));
    ASSERT_NE(nullptr, setter);
    setter(ZOL_FOURCC('z', 's', 'd', 'n'));
    EXPECT_EQ(ZOL_FOURCC('z', 's', 'd', 'n'), dialog_getkey());
}

}  // namespace

}  // namespace savedialog_test
}  // namespace

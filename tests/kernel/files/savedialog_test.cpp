// SPDX-License-Identifier: GPL-3.0-or-later
/* The folder set for the next save dialog: taken when forced, or unforced while the
   application's dialog-to-file-path switch is on; the dialog opens there once. */
#include <gtest/gtest.h>

#include "kernel/files/dialogpaths_internal.h"
#include "kernel/files/dialogsettings_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/savedialog.h"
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
        int16_t start;      // the save dialog's start folder
        int16_t after;      // the key's folder afterwards
    };
    const Case cases[] = {
        {"save, remembered, cancelled", false, true, false, false, path, path},
        {"save, nothing remembered, chosen", false, false, false, true, 0, chosen},
        {"save, remembered, chosen elsewhere", false, true, false, true, path, chosen},
        {"save, a set folder wins", false, true, true, false, chosen, path},
        {"open, chosen", true, false, false, true, 0, chosen},
        {"open, cancelled", true, true, false, false, 0, path},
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
        if (!c.open) {
            EXPECT_EQ(c.start, dialogs.asked[0].proposed_path);
        }
        EXPECT_EQ(c.after, dialog_getfolderfortype(key));
        EXPECT_EQ(0u, dialog_getkey());
    }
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

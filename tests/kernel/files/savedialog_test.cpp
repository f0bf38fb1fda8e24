// SPDX-License-Identifier: GPL-3.0-or-later
/* The folder set for the next save dialog: taken when forced, or unforced while the
   application's dialog-to-file-path switch is on; the dialog opens there once. */
#include <gtest/gtest.h>

#include "kernel/files/dialogsettings_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/savedialog_internal.h"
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

}  // namespace

}  // namespace savedialog_test
}  // namespace

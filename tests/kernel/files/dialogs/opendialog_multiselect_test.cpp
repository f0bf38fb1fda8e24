// SPDX-License-Identifier: GPL-3.0-or-later
/* The open dialog of several items: the chosen names come back as items of folder, name and
   type in the dialog's order; the flags ask for a folder or for several files; a cancelled,
   failed or suppressed dialog answers -1 and leaves the caller's list alone; a name that is no
   path of ours stays an empty item. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "support/filedialog_standin.h"
#include "zol_fileformat.h"
#include "zol_linklist.h"
#include "zol_path.h"

namespace {
namespace opendialog_multiselect_test {

class OpenDialogMany : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        folder.addFile("one.txt", "some words");
        folder.addFile("two.zolpat", "{}");
        folder.addFile("three.txt", "{}");
    }
    void TearDown() override { dialog_setsuppressed(0); }
    std::string at(const char *name) const { return folder.path() + "/" + name; }
    FileDialogStandIn dialogs;
};

std::vector<t_opendialog_item> items_of(t_linklist *list)
{
    std::vector<t_opendialog_item> items;
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i)
        items.push_back(*static_cast<t_opendialog_item *>(linklist_getindex(list, i)));
    return items;
}

TEST_F(OpenDialogMany, ThreeChosenFilesComeBackInTheDialogsOrder)
{
    dialogs.chosen_many = {at("two.zolpat"), at("one.txt"), at("three.txt")};
    t_linklist *list = nullptr;
    ASSERT_EQ(0, open_dialog_multiselect(nullptr, nullptr, &list, nullptr, nullptr, nullptr, 18));
    ASSERT_NE(nullptr, list);
    struct Want {
        const char *name;
        t_fourcc type;
    };
    const Want want[] = {{"two.zolpat", ZOL_FILETYPE_JSON},
                         {"one.txt", ZOL_FILETYPE_TEXT},
                         {"three.txt", ZOL_FILETYPE_TEXT}};
    const std::vector<t_opendialog_item> items = items_of(list);
    ASSERT_EQ(3u, items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(path, items[i].path);
        EXPECT_STREQ(want[i].name, items[i].name);
        EXPECT_EQ(want[i].type, items[i].type);
    }
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_FALSE(dialogs.asked[0].folder);
    EXPECT_TRUE(dialogs.asked[0].several);
    object_free(list);  // frees the items with it (the sanitizer build sees a leak otherwise)
}

TEST_F(OpenDialogMany, TheFlagsAskForAFolderOrForSeveralFiles)
{
    struct Case {
        int32_t flags;
        bool folder, several;
    };
    const Case cases[] = {{18, false, true}, {0x20, true, false}, {0x22, true, true},
                          {0, false, false}, {0x1d, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        dialogs.asked.clear();
        dialogs.chosen_many = {folder.path()};
        t_linklist *list = nullptr;
        ASSERT_EQ(0, open_dialog_multiselect(nullptr, nullptr, &list, nullptr, nullptr, nullptr,
                                             c.flags));
        ASSERT_EQ(1u, dialogs.asked.size());
        EXPECT_EQ(c.folder, dialogs.asked[0].folder);
        EXPECT_EQ(c.several, dialogs.asked[0].several);
        ASSERT_EQ(1, linklist_getsize(list));
        object_free(list);
    }
}

TEST_F(OpenDialogMany, NoChoiceLeavesTheListAloneAndABadNameStaysEmpty)
{
    struct Case {
        const char *name;
        std::vector<std::string> chosen;
        bool fail;
        int32_t suppressed;
    };
    const Case cases[] = {
        {"cancelled", {}, false, 0},
        {"failed", {at("one.txt")}, true, 0},
        {"suppressed", {at("one.txt")}, false, 1},
    };
    t_linklist *const untouched = reinterpret_cast<t_linklist *>(0x1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.chosen_many = c.chosen;
        dialogs.fail = c.fail;
        dialog_setsuppressed(c.suppressed);
        t_linklist *list = untouched;
        EXPECT_EQ(-1, open_dialog_multiselect(nullptr, nullptr, &list, nullptr, nullptr, nullptr, 18));
        EXPECT_EQ(untouched, list);
    }
    dialogs.fail = false;
    dialog_setsuppressed(0);
    EXPECT_EQ(-1, open_dialog_multiselect(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 18));

    // A name that is no path here ("C:" names a volume this system has not): an empty item,
    // in its place between the others.
    dialogs.chosen_many = {at("one.txt"), "C:/Windows/win.ini", at("two.zolpat")};
    t_linklist *list = nullptr;
    ASSERT_EQ(0, open_dialog_multiselect(nullptr, nullptr, &list, nullptr, nullptr, nullptr, 18));
    const std::vector<t_opendialog_item> items = items_of(list);
    ASSERT_EQ(3u, items.size());
    EXPECT_STREQ("one.txt", items[0].name);
    EXPECT_EQ(0, items[1].path);
    EXPECT_STREQ("", items[1].name);
    EXPECT_EQ(0u, items[1].type);
    EXPECT_STREQ("two.zolpat", items[2].name);
    object_free(list);
}

}  // namespace opendialog_multiselect_test
}  // namespace

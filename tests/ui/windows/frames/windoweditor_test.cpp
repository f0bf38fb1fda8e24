// SPDX-License-Identifier: GPL-3.0-or-later
/* The external editor and the file manager: a window whose document has a file in a known
   folder asks the workspace class to start the editor with the file's full name, or the file
   manager with its folder; any other document starts nothing. The programs are recorded, not
   started. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kernel/files/paths/specialfolders_internal.h"
#include "outside/workspace_internal.h"
#include "support/temp_folder.h"
#include "tests/ui/windows/frames/close_owner.h"
#include "tests/ui/windows/window_owner.h"
#include "zol_path.h"
#include "zol_prefs.h"

namespace {
namespace windoweditor_test {

using namespace close_owner;
using Started = std::vector<std::pair<std::string, std::string>>;

// Shared by the whole file because the launcher is a plain function with no argument of its own to
// carry a destination. SetUp empties it, and the table test does so again before each case.
Started started;

// Takes the place of the real launcher and reports success. A null program or argument is stored
// as an empty string, since a std::string can't be built from null.
int32_t record_start(const char *program, const char *argument)
{
    started.emplace_back(program ? program : "", argument ? argument : "");
    return 0;
}

class WindowEditor : public window_owner::WindowTest {
protected:
    void SetUp() override
    {
        window_owner::WindowTest::SetUp();
        // A skipped test installs no recorder, so previous stays null and TearDown leaves the
        // launcher as it is.
        if (IsSkipped()) return;
        workspace_initclass();
        // The launcher is shared by the program, so the one in place is kept and put back after
        // the test.
        previous = workspace_setlauncher(record_start);
        started.clear();
    }
    void TearDown() override
    {
        if (previous) workspace_setlauncher(previous);
        previous = nullptr;
        window_owner::WindowTest::TearDown();
    }
    t_workspace_launcher previous = nullptr;
};

// Makes two spellings of one path comparable, for instance when the temporary folder is reached
// through a link. The weak form also accepts a path whose last parts don't exist.
std::string canonical(const std::string &name)
{
    return std::filesystem::weakly_canonical(name).string();
}

TEST_F(WindowEditor, AFileInAKnownFolderStartsTheEditorOrTheFileManager)
{
    TempFolder folder;
    const std::string file = folder.at("zwe doc.txt");
    path_folderid(folder.path().c_str(), 0);  // the folder becomes known
    t_symbol *editor = preferences_getsym("externaleditor");
    const std::string editor_name = editor ? editor->s_name : "";
    struct Case {
        const char *name;
        std::string filepath;
        const char *message;
        Started want;
    };
    // The editor case follows the preference as it stands in this run: with a name set, one start
    // with that name and the file is expected; with none, no start at all.
    const Case cases[] = {
        {"show in the file manager", file, "showinfinder", {{"xdg-open", folder.path()}}},
        {"editor", file, "openexternaleditor",
         editor_name.empty() ? Started{} : Started{{editor_name, file}}},
        {"unknown folder, file manager", "/zwe-no-such-folder/doc.txt", "showinfinder", {}},
        {"unknown folder, editor", "/zwe-no-such-folder/doc.txt", "openexternaleditor", {}},
        {"bare name", "doc.txt", "showinfinder", {}},
        {"no file", "", "showinfinder", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        CloseOwner owner(false);
        ASSERT_NE(nullptr, owner.open());
        owner->filepath = gensym(c.filepath.c_str());
        EXPECT_EQ(nullptr, object_method(owner.window(), gensym(c.message)));
        // The sizes must agree before the loop below, which indexes the wanted list by the number
        // of recorded starts.
        ASSERT_EQ(c.want.size(), started.size());
        for (size_t i = 0; i < started.size(); ++i) {
            EXPECT_EQ(c.want[i].first, started[i].first);
            EXPECT_EQ(canonical(c.want[i].second), canonical(started[i].second));
        }
        // Nothing may reach the window's owner on the way, whether a program was started or not.
        EXPECT_TRUE(owner.take().empty());
    }
}

TEST_F(WindowEditor, TheEditorPreferenceNamesTheProgram)
{
    TempFolder folder;
    const std::string file = folder.at("zwe_edit.txt");
    path_folderid(folder.path().c_str(), 0);
    t_symbol *before = preferences_getsym("externaleditor");
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setsym("externaleditor", gensym("zwe-editor")));
    CloseOwner owner(false);
    ASSERT_NE(nullptr, owner.open());
    owner->filepath = gensym(file.c_str());
    object_method(owner.window(), gensym("openexternaleditor"));
    // Put back before the assertions on the recorded start, so that a failure in one of them
    // doesn't leave the test's editor name in the preferences for later tests.
    preferences_setsym("externaleditor", before ? before : gensym(""));
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ("zwe-editor", started[0].first);
    EXPECT_EQ(canonical(file), canonical(started[0].second));
}

}  // namespace windoweditor_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit controller's free, called by name: it lets go of the open step and the undo manager,
   deletes the undo log file, does nothing more when called again, and ignores what is no
   controller. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_prefs.h"

namespace {
namespace jpatchercontroller_free_test {

using namespace patcher_fixture;

namespace {

class ControllerFree : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        saved_choice = preferences_getsym("crashrecovery");
        preferences_setsym("crashrecovery", gensym("Always"));
    }
    void TearDown() override
    {
        preferences_setsym("crashrecovery", saved_choice ? saved_choice : gensym("Ask"));
        PatcherTest::TearDown();
    }
    t_symbol *saved_choice = nullptr;
};

}  // namespace

TEST_F(ControllerFree, LetsGoOfItsStepsAndDeletesItsLog)
{
    t_object *p = patcher();
    auto *controller = static_cast<t_object *>(object_attr_getobj(p, gensym("controller")));
    ASSERT_NE(nullptr, controller);
    jpatchercontroller_createlog(controller);
    const std::string name = jpatchercontroller_getlogname(controller);
    ASSERT_FALSE(name.empty());
    const std::string file = std::string(path_userdataname()) + "/recovery/" + name;
    ASSERT_TRUE(std::filesystem::exists(file));
    jpatchercontroller_begintransaction(controller, "tst_free_open");
    ASSERT_NE(nullptr, jpatchercontroller_getopenstep(controller));
    ASSERT_NE(nullptr, jpatchercontroller_getundomanager(controller));

    jpatchercontroller_free(controller);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_STREQ("", jpatchercontroller_getlogname(controller));
    EXPECT_EQ(0, jpatchercontroller_getlogpath(controller));
    EXPECT_EQ(nullptr, jpatchercontroller_getopenstep(controller));
    EXPECT_EQ(nullptr, jpatchercontroller_getundomanager(controller));

    jpatchercontroller_free(controller);  // again: nothing left to let go
    jpatchercontroller_free(p);           // no controller: nothing
    jpatchercontroller_free(nullptr);
    EXPECT_NE(nullptr, object_attr_getobj(p, gensym("controller")));
}

}  // namespace jpatchercontroller_free_test
}  // namespace

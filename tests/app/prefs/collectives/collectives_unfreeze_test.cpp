// SPDX-License-Identifier: GPL-3.0-or-later
/* Unfreezing a device into its project's folder: refused with nothing written while a conflict
   is unresolved; otherwise the zipped folders are unpacked there, the device lets go of its
   collective, the entries are written and the device may be saved. */
#include "tests/app/prefs/collectives/collectives_merge_fixture.h"

namespace {
namespace collectives_unfreeze_test {

using namespace merge_fixture;

class Unfreeze : public MergeTest {
protected:
    t_xpcoll *frozen()
    {
        onDisk("shared.txt", "disk", when + day);
        publish();
        makeProject("proj");
        makeDevice("My Device");
        return collective({{"shared.txt", text_type, "device", when, 0},
                           {"media/zipfolder", ZOL_FILETYPE_FOLDER, zipped("media/clip.wav", "RIFF"),
                            when, 0},
                           {"own.txt", text_type, "own", when, 0}});
    }
};

TEST_F(Unfreeze, UnresolvedConflictRefusesAndWritesNothing)
{
    t_xpcoll *x = frozen();
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    ASSERT_EQ(ZOL_ERR_NONE, xpcentry_setmergeaction(as_object(x), gensym("shared.txt"), 0));
    ConsoleCapture capture;
    EXPECT_EQ(-1, xpcoll_unfreezedevice(as_object(x), device, project));
    EXPECT_EQ(1u, posted(capture, POST_KIND_POST, "unfreezing device..."));
    EXPECT_EQ(1u, posted(capture, POST_KIND_ERROR,
                         "My Device has new unresolved conflicts and cannot be unfrozen"));
    EXPECT_TRUE(std::filesystem::is_empty(projects.at("proj")));
    EXPECT_TRUE(device_log().empty());
    EXPECT_EQ(0, reinterpret_cast<Device *>(device)->cansave);
}

// A project whose folder the device chose ("devpathtype" above 0) unfreezes the same way. The
// type is stored as a device's project file gives it: set by hand, a project that is no device
// keeps 0.
class UnfreezeByPathType : public Unfreeze, public testing::WithParamInterface<t_atom_long> {};

TEST_P(UnfreezeByPathType, WritesIntoTheProjectFolder)
{
    t_xpcoll *x = frozen();
    ASSERT_NE(nullptr, x);
    reinterpret_cast<t_project *>(project)->devpathtype = GetParam();
    ASSERT_EQ(GetParam(), object_attr_getlong(project, gensym("devpathtype")));
    ConsoleCapture capture;
    EXPECT_EQ(0, xpcoll_unfreezedevice(as_object(x), device, project));
    EXPECT_EQ(std::vector<std::string>{"setcoll null"}, device_log());
    EXPECT_EQ("RIFF", file_contents(projects.at("proj/media/clip.wav")));
    EXPECT_EQ("own", file_contents(projects.at("proj/own.txt")));
    // The disk copy lies outside the project folder: the entry goes into the project.
    EXPECT_EQ("device", file_contents(projects.at("proj/shared.txt")));
    EXPECT_EQ("disk", file_contents(disk.at("shared.txt")));
    EXPECT_EQ(1, reinterpret_cast<Device *>(device)->cansave);
    EXPECT_EQ(1u, posted(capture, POST_KIND_POST, "folder written to " + projects.at("proj/media")));
    EXPECT_EQ(1u, posted(capture, POST_KIND_POST, "unfreeze complete"));
}

INSTANTIATE_TEST_SUITE_P(DevicePathTypes, UnfreezeByPathType, testing::Values(0, 1));

// A project without a folder has nowhere to take the files: a failure, not a silent success.
TEST_F(Unfreeze, AProjectWithoutAFolderRefusesAndTheDeviceKeepsItsCollective)
{
    project = static_cast<t_object *>(object_new(gensym("nobox"), gensym("project"),
                                                 gensym("nowhere"), nullptr, nullptr));
    ASSERT_NE(nullptr, project);
    current_project() = project;
    project_hooks.project_fromcontext = project_of_context;
    project_hooks.project_locatefile = project_search;
    makeDevice("My Device");
    t_xpcoll *x = collective({{"own.txt", text_type, "own", when, 0}});
    ASSERT_NE(nullptr, x);
    ConsoleCapture capture;
    EXPECT_EQ(-1, xpcoll_unfreezedevice(as_object(x), device, project));
    EXPECT_EQ(1u, posted(capture, POST_KIND_ERROR,
                         "My Device cannot be unfrozen: its project has no folder"));
    EXPECT_EQ(0u, posted(capture, POST_KIND_POST, "unfreeze complete"));
    EXPECT_TRUE(device_log().empty());
    EXPECT_EQ(0, reinterpret_cast<Device *>(device)->cansave);
    EXPECT_TRUE(std::filesystem::is_empty(projects.path()));
}

TEST_F(Unfreeze, RefusesWhatIsNoCollective)
{
    makeProject("proj");
    makeDevice("dev");
    EXPECT_EQ(-1, xpcoll_unfreezedevice(device, device, project));
    EXPECT_EQ(-1, xpcoll_unfreezedevice(nullptr, device, project));
}

}  // namespace collectives_unfreeze_test
}  // namespace

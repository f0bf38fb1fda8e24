// SPDX-License-Identifier: GPL-3.0-or-later
/* A downloaded project archive opened through the projects' hook: unpacked into the user's
   projects folder and opened as a project, left unopened when "openzolzip" is 0, and refused
   whole when an entry would land outside the projects folder. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/files/paths/specialfolders.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_attr.h"
#include "zol_path.h"

namespace {
namespace receiver_openarchive_test {

namespace fs = std::filesystem;

// One entry of an archive to be written. With link set the entry becomes a symbolic link, and
// bytes is then its target instead of a file's contents.
struct Entry {
    std::string name;
    std::string bytes;
    bool link = false;
};

// Empty for path id 0 and for an id that has no path, so callers can test one value for both.
std::string folder_of(int16_t path)
{
    char full[ZOL_PATH_MAX];
    return path && path_toabsolutesystempath(path, "", full) == 0 ? full : "";
}

bool write_archive(const std::string &file, const std::vector<Entry> &entries)
{
    int error = 0;
    zip_t *zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return false;
    for (const Entry &e : entries) {
        // With the last argument 0 libzip neither copies nor frees the bytes, and it reads them
        // only in zip_close. The entries must therefore stay alive and unchanged until then.
        zip_source_t *source = zip_source_buffer(zip, e.bytes.data(), e.bytes.size(), 0);
        zip_int64_t index = source ? zip_file_add(zip, e.name.c_str(), source, 0) : -1;
        if (index < 0) {
            zip_discard(zip);
            return false;
        }
        // For Unix entries the upper 16 bits of the external attributes hold the file mode, hence
        // the shift. S_IFLNK there is what marks the entry as a link.
        if (e.link)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0,
                                              ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    // The archive is written here, so a disk error shows up only in this result.
    return zip_close(zip) == 0;
}

struct Case {
    const char *label;
    std::vector<Entry> entries;
    t_atom_long openzolzip;
    bool opened;
    const char *written;  // relative to the projects folder, or null for nothing
};

class ReceiverOpenArchive : public testing::TestWithParam<Case> {};

TEST_P(ReceiverOpenArchive, UnpacksIntoTheProjectsFolderAndOpensWhenAsked)
{
    const Case &c = GetParam();
    ASSERT_NE(nullptr, zol_receiver());
    std::string user = folder_of(path_userzolfolder());
    ASSERT_FALSE(user.empty());
    fs::create_directories(fs::path(user) / "Projects");
    int16_t projects = 0;
    project_hooks.projects_userfolders(&projects, nullptr);
    ASSERT_NE(0, projects);
    const fs::path root = folder_of(projects);
    // The process id keeps runs that share a home or temporary folder apart: in process 1234,
    // "NAME/NAME.zolproj" becomes "Arch1234/Arch1234.zolproj".
    const std::string tag = "Arch" + std::to_string(getpid());
    std::vector<Entry> entries = c.entries;
    for (Entry &e : entries)
        for (auto at = e.name.find("NAME"); at != std::string::npos; at = e.name.find("NAME"))
            e.name.replace(at, 4, tag);
    const std::string archive = tag + ".zolzip";
    ASSERT_TRUE(write_archive(folder_of(path_tempfolder()) + "/" + archive, entries));
    const t_atom_long before = object_attr_getlong(zol_receiver(), gensym("openzolzip"));
    object_attr_setlong(zol_receiver(), gensym("openzolzip"), c.openzolzip);

    t_object *project = project_hooks.project_openarchive(archive.c_str(), path_tempfolder());

    // Put back before the checks, so the attribute is restored whatever they find.
    object_attr_setlong(zol_receiver(), gensym("openzolzip"), before);
    EXPECT_EQ(c.opened, project != nullptr) << c.label;
    if (project) {
        EXPECT_STREQ(tag.c_str(), object_attr_getsym(project, gensym("name"))->s_name);
        object_free(project);
    }
    if (c.written) {
        std::string written = c.written;
        for (auto at = written.find("NAME"); at != std::string::npos; at = written.find("NAME"))
            written.replace(at, 4, tag);
        EXPECT_TRUE(fs::exists(root / written)) << c.label;
    }
    // This is where the entry "../NAME.zolproj" would land, one level above the projects folder.
    // It must be absent in every row.
    EXPECT_FALSE(fs::exists(root.parent_path() / (tag + ".zolproj"))) << c.label;
    // In rows that expect nothing written, even the folder of the archive must be missing. For
    // "escapes" this means that the good first entry leaves no trace either.
    EXPECT_FALSE(fs::exists(root / tag) && !c.written) << c.label;
    // Also clears what a failed row may have left behind.
    fs::remove_all(root / tag);
    fs::remove(root.parent_path() / (tag + ".zolproj"));
    fs::remove(folder_of(path_tempfolder()) + "/" + archive);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverOpenArchive,
    testing::Values(
        Case{"opens", {{"NAME/NAME.zolproj", "{}"}, {"NAME/patchers/a.zolpat", "{}"}}, 1, true,
             "NAME/NAME.zolproj"},
        Case{"openzolzip off", {{"NAME/NAME.zolproj", "{}"}}, 0, false, "NAME/NAME.zolproj"},
        Case{"no project file", {{"NAME/readme.txt", "hi"}}, 1, false, "NAME/readme.txt"},
        Case{"escapes", {{"NAME/NAME.zolproj", "{}"}, {"../NAME.zolproj", "{}"}}, 1, false,
             nullptr},
        Case{"absolute", {{"/tmp/NAME.zolproj", "{}"}}, 1, false, nullptr},
        Case{"link", {{"NAME/NAME.zolproj", "/etc", true}}, 1, false, nullptr}),
    [](const auto &info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "openzolzip
        // off" becomes "openzolzip_off". The cast is needed because isalnum is undefined for
        // negative char values.
        std::string name = info.param.label;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace receiver_openarchive_test
}  // namespace

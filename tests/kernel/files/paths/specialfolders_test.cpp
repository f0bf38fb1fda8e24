// SPDX-License-Identifier: GPL-3.0-or-later
/* The user's folders from the environment, the private temporary folder (emptied at the first
   call of a run, its name cut from the executable's) and copies made into it that quit
   deletes. */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/files/paths/path_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/console_capture.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "zol_fileformat.h"
#include "zol_path.h"

namespace {
namespace specialfolders_test {

namespace {

// The folders are worked out once: each change of a variable, and putting them back, forgets them.
class Environment {
public:
    // The variables go back first and the cached folders are forgotten after that, so the next
    // question is answered from the restored environment and not from this test's values.
    ~Environment()
    {
        variables.restore();
        specialfolders_forget();
    }
    // Tests pass null for a variable that should be missing. An empty string is a different case,
    // which the table of settings and data folders tries with XDG_DATA_HOME.
    void set(const std::string &name, const char *value)
    {
        variables.set(name, value);
        specialfolders_forget();
    }

private:
    ScopedEnv variables;
};

// Puts a fixture install's program in place of the test program for one test.
class Executable {
public:
    // The named program doesn't have to exist: no test here creates the file it passes. The
    // lookups under test work from its name and from the folders around it.
    explicit Executable(const std::string &fullname)
    {
        specialfolders_setexecutable(fullname.c_str());
    }
    // Null ends the replacement. The temporary folder test expects the test program's own name, so
    // a fixture name left behind would make its result depend on the order of the tests.
    ~Executable() { specialfolders_setexecutable(nullptr); }
};

// Turns a path id back into the folder's full name. An id without a record gives an empty string,
// so a failed lookup shows up as a text mismatch and not as a null dereference.
std::string folder_name(int16_t path)
{
    const t_pathrecord *record = path_indexlookup(path);
    return record ? record->name : "";
}

TEST(SpecialFolders, SettingsAndDataFollowTheEnvironment)
{
    struct Case {
        const char *zol_home, *config, *data, *home;
        const char *want_settings, *want_data;
    };
    // ZOL_HOME wins for both folders and is taken as it stands, while the XDG folders get "/Zol"
    // added. A relative or empty XDG value counts as unset: "relative" with HOME "/h" gives
    // "/h/.config/Zol". With nothing set both names are empty strings, not null.
    const Case cases[] = {
        {"/z/home", "/x/config", "/x/data", "/h", "/z/home", "/z/home"},
        {nullptr, "/x/config", "/x/data", "/h", "/x/config/Zol", "/x/data/Zol"},
        {nullptr, nullptr, nullptr, "/h", "/h/.config/Zol", "/h/.local/share/Zol"},
        {nullptr, "relative", "", "/h", "/h/.config/Zol", "/h/.local/share/Zol"},
        {nullptr, nullptr, nullptr, nullptr, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want_settings);
        // Made anew for each row and given all four variables, so neither the machine's own
        // settings nor the row before can reach the answer.
        Environment environment;
        environment.set("ZOL_HOME", c.zol_home);
        environment.set("XDG_CONFIG_HOME", c.config);
        environment.set("XDG_DATA_HOME", c.data);
        environment.set("HOME", c.home);
        EXPECT_STREQ(c.want_settings, path_usersettingsname());
        EXPECT_STREQ(c.want_data, path_userdataname());
    }
}

TEST(SpecialFolders, TemporaryFolderIsPrivateEmptiedOnceAndNamedAfterTheExecutable)
{
    TempFolder home;
    Environment environment;
    environment.set("ZOL_HOME", home.path().c_str());

    // The folder is made inside the settings folder, which ZOL_HOME places in the fixture, so the
    // user's real temporary folder is not the one emptied here.
    int16_t temp = path_tempfolder();
    ASSERT_NE(0, temp);
    std::string name = folder_name(temp);
    // The test program's name, zol_tests_kernel_files, is 22 characters: 19 are kept.
    EXPECT_EQ(home.at("temp64-zol_tests_kernel_fi"), name);
    struct stat info;
    ASSERT_EQ(0, stat(name.c_str(), &info));
    // The mask 077 picks out the permission bits of group and others. Mode 0700 leaves 0 and
    // passes; 0755 would leave 055 and fail.
    EXPECT_EQ(0u, info.st_mode & 077);

    // The unnamed stream is destroyed at the end of the statement, so the file is closed and on
    // disk before the next call could empty the folder.
    std::ofstream(name + "/kept.txt") << "x";
    EXPECT_EQ(temp, path_tempfolder());  // later calls keep the contents
    EXPECT_TRUE(std::filesystem::exists(name + "/kept.txt"));

    specialfolders_forget();  // as a new run would start
    // The same folder keeps its id across the forget; what changes is that this call counts as the
    // first again and clears the contents.
    EXPECT_EQ(temp, path_tempfolder());
    EXPECT_FALSE(std::filesystem::exists(name + "/kept.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(name));
}

TEST(SpecialFolders, NoTemporaryFolderWithoutASettingsFolder)
{
    // The settings folder comes from these three variables. XDG_DATA_HOME is left as the machine
    // has it, because a data folder doesn't stand in for a missing settings folder.
    Environment environment;
    environment.set("ZOL_HOME", nullptr);
    environment.set("XDG_CONFIG_HOME", nullptr);
    environment.set("HOME", nullptr);
    EXPECT_EQ(0, path_tempfolder());
}

TEST(SpecialFolders, CopiesToTheTemporaryFolderKeepTheSuffixAndGoAtQuit)
{
    TempFolder home;
    TempFolder source;
    Environment environment;
    environment.set("ZOL_HOME", home.path().c_str());
    source.addFile("notes.draft.txt", "draft");
    source.addFile("plain", "p");
    int16_t from = 0;
    char ignored[ZOL_PATH_MAX];
    // Wanted for the folder's id alone, which the copies below start from; the file name part is
    // thrown away.
    ASSERT_EQ(0, path_frompathname(source.at("notes.draft.txt").c_str(), &from, ignored));

    struct Case { const char *name; const char *suffix; };
    // The suffix runs from the last dot, so "notes.draft.txt" gives ".txt" and not ".draft.txt". A
    // name without a dot gives a copy that ends in a bare ".".
    const Case cases[] = {{"notes.draft.txt", ".txt"}, {"plain", "."}};
    std::vector<std::string> copies;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int16_t newpath = 0;
        char newname[ZOL_PATH_MAX] = "";
        ASSERT_EQ(0, path_copytotempfile(from, c.name, &newpath, newname));
        EXPECT_EQ(path_tempfolder(), newpath);
        std::string made = newname;
        // The name needs at least one character before its suffix. The check also protects the
        // subtractions below, which are unsigned and would wrap round for a shorter name.
        ASSERT_GT(made.size(), std::strlen(c.suffix));
        EXPECT_EQ(c.suffix, made.substr(made.size() - std::strlen(c.suffix)));
        // Nothing before the suffix may hold a dot, so the ".draft" of the source name must not
        // turn up in the copy's name.
        EXPECT_EQ(std::string::npos, made.substr(0, made.size() - std::strlen(c.suffix)).find('.'));
        // Full names are collected because the files are checked again after the deletion, when
        // the loop's own variables are gone.
        copies.push_back(folder_name(newpath) + "/" + made);
        EXPECT_TRUE(std::filesystem::exists(copies.back()));
    }

    int16_t newpath = 0;
    char newname[ZOL_PATH_MAX];
    EXPECT_EQ(-1, path_copytotempfile(from, "missing.txt", &newpath, newname));
    EXPECT_EQ(path_tempfolder(), newpath);  // set even when the copy fails

    // Called directly in place of a real quit. It has to remove both copies, though they were made
    // by separate calls.
    path_deletetempfiles();
    for (const std::string &copy : copies) EXPECT_FALSE(std::filesystem::exists(copy)) << copy;
}

// Each role folder from the environment: present, missing, and what a missing one says.
TEST(SpecialFolders, RoleFoldersFromTheEnvironment)
{
    TempFolder home;
    // Some folders exist for what they lack: "docs2" and "emptyconfig" are there but hold no
    // program's, maker's or runtime folder, which is a different case from "nothere", which is
    // never made.
    for (const char *folder : {"Documents/MyTool", "Desktop", "docs2", "desk2", "config/Orvane",
                               "share/MyTool", "emptyconfig", ".local/share/Zol", "data/Zol",
                               "userdirs"})
        home.addFolder(folder);
    // One entry starts with $HOME and the other is a full name, so the reader of this file has to
    // expand the first and take the second unchanged.
    home.addFile("userdirs/user-dirs.dirs", "# written by the desktop\n"
                                            "XDG_DESKTOP_DIR=\"$HOME/desk2\"\n"
                                            "XDG_DOCUMENTS_DIR=\"" +
                                                home.at("docs2") + "\"\n");
    // The program's name without ".exe" is what the shared folder is looked up by, hence
    // "share/MyTool".
    Executable program(home.at("install/MyTool.exe"));
    using Finder = int16_t (*)();
    struct Case {
        const char *what;
        Finder finder;
        // Variables a row doesn't list are unset while it runs.
        std::vector<std::pair<const char *, std::string>> variables;
        std::string want;         // "" for 0
        const char *error;        // console error, or null
        const char *debug;        // debugger line, or null
    };
    std::string h = home.path();
    // Documents and Desktop differ when their XDG variable names a missing folder: Documents
    // answers 0 with a console error, Desktop falls back to the home without a word. With HOME set
    // and no such folder inside it, both give the home itself. A data folder that exists but has
    // no "Zol" in it gives 0 and no message.
    const Case cases[] = {
        {"documents", path_userdocfolder, {{"HOME", h}}, home.at("Documents"), nullptr, nullptr},
        {"documents xdg", path_userdocfolder,
         {{"HOME", h}, {"XDG_DOCUMENTS_DIR", home.at("docs2")}},
         home.at("docs2"), nullptr, nullptr},
        {"documents missing: the home", path_userdocfolder, {{"HOME", home.at("Desktop")}},
         home.at("Desktop"), nullptr, nullptr},
        {"documents xdg missing", path_userdocfolder,
         {{"HOME", h}, {"XDG_DOCUMENTS_DIR", home.at("nothere")}}, "",
         "error -1 getting path to user-domain Documents folder", nullptr},
        {"documents no home", path_userdocfolder, {}, "",
         "error locating user-domain Documents folder", nullptr},
        {"user runtime folder", path_userzolfolder, {{"HOME", h}}, home.at(".local/share/Zol"),
         nullptr, nullptr},
        {"user runtime folder xdg", path_userzolfolder,
         {{"HOME", h}, {"XDG_DATA_HOME", home.at("data")}}, home.at("data/Zol"), nullptr, nullptr},
        {"user runtime folder override", path_userzolfolder,
         {{"HOME", h}, {"ZOL_HOME", home.at("docs2")}}, home.at("docs2"), nullptr, nullptr},
        {"user runtime folder missing", path_userzolfolder,
         {{"HOME", h}, {"XDG_DATA_HOME", home.at("docs2")}}, "", nullptr, nullptr},
        {"profile", path_userprofilefolder, {{"HOME", h}}, h, nullptr, nullptr},
        {"profile missing", path_userprofilefolder, {}, "", nullptr,
         "Zol cannot find the user profile directory\n"},
        {"desktop", path_desktopfolder, {{"HOME", h}}, home.at("Desktop"), nullptr, nullptr},
        {"desktop xdg", path_desktopfolder, {{"HOME", h}, {"XDG_DESKTOP_DIR", home.at("desk2")}},
         home.at("desk2"), nullptr, nullptr},
        {"desktop missing: the home, quietly", path_desktopfolder, {{"HOME", home.at("docs2")}},
         home.at("docs2"), nullptr, nullptr},
        {"desktop xdg missing: the home", path_desktopfolder,
         {{"HOME", home.at("docs2")}, {"XDG_DESKTOP_DIR", home.at("nothere")}}, home.at("docs2"),
         nullptr, nullptr},
        {"desktop from the user's folder file", path_desktopfolder,
         {{"HOME", h}, {"XDG_CONFIG_HOME", home.at("userdirs")}}, home.at("desk2"), nullptr,
         nullptr},
        {"documents from the user's folder file", path_userdocfolder,
         {{"HOME", h}, {"XDG_CONFIG_HOME", home.at("userdirs")}}, home.at("docs2"), nullptr,
         nullptr},
        {"desktop no home", path_desktopfolder, {}, "", nullptr,
         "Zol cannot find the Desktop directory!\n"},
        {"maker's folder", path_appdatafolder, {{"XDG_CONFIG_HOME", home.at("config")}},
         home.at("config/Orvane"), nullptr, nullptr},
        {"maker's folder missing", path_appdatafolder,
         {{"XDG_CONFIG_HOME", home.at("emptyconfig")}}, "", nullptr, nullptr},
        {"configuration folder missing", path_appdatafolder, {}, "", nullptr,
         "Zol couldn't locate AppData/Roaming folder\n"},
        {"program data", path_programdatafolder,
         {{"XDG_DATA_DIRS", home.at("share") + ":/usr/share"}}, home.at("share"), nullptr,
         nullptr},
        {"program data missing", path_programdatafolder, {{"XDG_DATA_DIRS", home.at("nothere")}},
         "", nullptr, "Zol could not locate ProgramData folder\n"},
        {"shared", path_sharedfolder, {{"XDG_DATA_DIRS", home.at("share")}},
         home.at("share/MyTool"), nullptr, nullptr},
        {"shared missing", path_sharedfolder, {{"XDG_DATA_DIRS", home.at("docs2")}}, "", nullptr,
         nullptr},
        {"examples", path_examplesfolder, {{"HOME", h}}, "", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Environment environment;
        // All seven are cleared before the row's own are set, so a desktop session's real XDG
        // values can't decide a row.
        for (const char *name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR", "XDG_CONFIG_HOME",
                                 "XDG_DATA_DIRS", "XDG_DATA_HOME", "ZOL_HOME"})
            environment.set(name, nullptr);
        for (const auto &[name, value] : c.variables) environment.set(name, value.c_str());
        // Started once the environment is ready, so it holds the messages of the one finder call
        // below.
        ConsoleCapture capture;
        int16_t got = c.finder();
        EXPECT_EQ(c.want, got ? folder_name(got) : std::string());
        // An expected error must come exactly once, since a second one would mean the folder was
        // looked for and reported twice. A row without an error allows no console line at all.
        if (c.error) {
            EXPECT_EQ(1u, capture.count(c.error));
        } else {
            EXPECT_TRUE(capture.lines().empty()) << capture.joined();
        }
        // Debugger output is compared just for the rows that name a line.
        if (c.debug) {
            EXPECT_EQ(1u, capture.debugCount(c.debug));
        }
    }
    // Without the variable the default is tried; a machine without it is told so.
    Environment environment;
    environment.set("XDG_DATA_DIRS", nullptr);
    // Asked before the capture starts. It is 0 on a machine without this folder, and the two
    // checks below then expect 0 and one debugger line instead of an id and none.
    const int16_t standard = path_folderid("/usr/local/share", 0);
    ConsoleCapture capture;
    EXPECT_EQ(standard, path_programdatafolder());
    EXPECT_EQ(standard ? 0u : 1u, capture.debugCount("Zol could not locate ProgramData folder\n"));
}

// The examples the program brings: in its support folder, else beside it; none is none.
TEST(SpecialFolders, TheExamplesFolderIsTheProgramsOwn)
{
    TempFolder install;
    struct Case {
        const char *what;
        std::vector<const char *> folders;
        std::string want;  // "" for 0
    };
    const Case cases[] = {
        {"none", {}, ""},
        {"beside the program", {"examples"}, install.at("examples")},
        {"in the support folder first", {"resources/examples"}, install.at("resources/examples")},
    };
    // The rows share one install and build on each other, so their order matters. By the third row
    // "examples" from the second is still there, which is what shows that "resources/examples"
    // wins.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *folder : c.folders) install.addFolder(folder);
        Executable program(install.at("zolrt"));
        const int16_t got = path_examplesfolder();
        EXPECT_EQ(c.want, got ? folder_name(got) : std::string());
    }
}

TEST(SpecialFolders, SharedFolderKeepsItsFirstAnswer)
{
    TempFolder home;
    home.addFolder("share");
    Executable program(home.at("install/Tool.exe"));
    Environment environment;
    environment.set("XDG_DATA_DIRS", home.at("share").c_str());
    EXPECT_EQ(0, path_sharedfolder());
    home.addFolder("share/Tool");
    // A 0 is remembered like a found folder, so creating the folder later changes nothing until
    // the answers are forgotten.
    EXPECT_EQ(0, path_sharedfolder());  // made on disk after the first question
    specialfolders_forget();
    EXPECT_EQ(home.at("share/Tool"), folder_name(path_sharedfolder()));

    // A second object on top of the first. They are destroyed in reverse order, so the variable
    // steps back through the "share" value before the first one restores it.
    Environment missing;
    missing.set("XDG_DATA_DIRS", home.at("nothere").c_str());
    ConsoleCapture capture;
    EXPECT_EQ(0, path_sharedfolder());
    // The error belongs to a missing data folder. A data folder that exists without the program's
    // own folder inside gives 0 quietly, as above.
    EXPECT_EQ(1u, capture.count("could not locate shared folder"));
}

TEST(SpecialFolders, NamesCutFromTheExecutable)
{
    TempFolder home;
    Environment environment;
    environment.set("ZOL_HOME", home.path().c_str());
    struct Case { const char *program; const char *folder_name; const char *temp; };
    // The two names are cut differently. The application's folder name loses ".exe" but keeps
    // other suffixes, while the temporary name loses its last suffix whatever it is: "notes.v2.sh"
    // gives "notes.v2.sh" and "temp64-notes.v2". A name of up to 20 characters is kept whole and a
    // longer one is cut to 19, so 20 characters stay 20 but 21 become 19.
    const Case cases[] = {
        {"MyPatchApplicationBuild2024.exe", "MyPatchApplicationBuild2024",
         "temp64-MyPatchApplicationB"},
        {"Tool.exe", "Tool", "temp64-Tool"},
        {"zolrt", "zolrt", "temp64-zolrt"},
        {"twenty-characters-ab", "twenty-characters-ab", "temp64-twenty-characters-ab"},
        {"twenty-one-characters", "twenty-one-characters", "temp64-twenty-one-characte"},
        {"notes.v2.sh", "notes.v2.sh", "temp64-notes.v2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        Executable program(home.at(std::string("install/") + c.program));
        // Without this the temporary folder worked out for the previous row's program could be
        // given again.
        specialfolders_forget();
        EXPECT_EQ(home.at(std::string("install/") + c.program), path_appexecutable());
        char name[512];
        path_appfoldername(name);
        EXPECT_STREQ(c.folder_name, name);
        EXPECT_EQ(home.at(c.temp), folder_name(path_tempfolder()));
    }
}

TEST(SpecialFolders, SpecialAndUnmanagedFolders)
{
    TempFolder tree;
    for (const char *folder : {"install/resources", "Desktop", "Documents", "plain/sub",
                               "proj/inner", ".local/share/Zol/Projects/p1",
                               ".local/share/Zol/other"})
        tree.addFolder(folder);
    fileformat_add(gensym(".zolproj"), gensym("zPrj"), 0, nullptr, nullptr);
    tree.addFile("proj/thing.zolproj", "{}");
    Executable program(tree.at("install/Tool.exe"));
    Environment environment;
    environment.set("HOME", tree.path().c_str());
    // A folder that doesn't exist, so the shared data folder can't be found; this is where the
    // messages allowed at the end come from.
    environment.set("XDG_DATA_DIRS", tree.at("nothere").c_str());
    environment.set("XDG_DATA_HOME", nullptr);
    environment.set("XDG_DESKTOP_DIR", nullptr);  // the Desktop inside HOME
    environment.set("ZOL_HOME", nullptr);
    struct Case {
        const char *folder;
        int32_t special, holds_project, project_folder, unmanaged;
    };
    // In these rows a folder is unmanaged when it is neither a project folder nor inside the
    // user's runtime folder. "Projects/p1" has no project file and is a project folder by its
    // place alone, while "other" beside "Projects" is no project folder yet still managed.
    const Case cases[] = {
        // Special folders are no project folders; nothing here caches them.
        {"install", 1, 0, 0, 1},
        {"install/resources", 1, 0, 0, 1},
        {"Desktop", 1, 0, 0, 1},
        {"", 1, 0, 0, 1},  // the profile
        {"Documents", 1, 0, 0, 1},
        {"plain", 0, 0, 0, 1},
        {"plain/sub", 0, 0, 0, 1},
        {"proj", 0, 1, 1, 0},
        {"proj/inner", 0, 0, 1, 0},  // its parent holds the project
        {".local/share/Zol/Projects/p1", 0, 0, 1, 0},
        {".local/share/Zol/other", 0, 0, 0, 0},  // in the user's runtime folder
    };
    ConsoleCapture capture;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        // The empty name stands for the tree itself, which HOME points to.
        std::string name = c.folder[0] ? tree.at(c.folder) : tree.path();
        int16_t id = path_folderid(name.c_str(), 0);
        ASSERT_NE(0, id);
        EXPECT_EQ(c.special, path_isspecialfolder(id));
        EXPECT_EQ(c.holds_project, path_holdsproject(id));
        EXPECT_EQ(c.project_folder, path_isprojectfolder(id));
        EXPECT_EQ(c.unmanaged, path_isunmanaged(id));
    }
    // Only the missing shared-data folder is told of (when the answer is not kept from before).
    for (const std::string &text : capture.debugTexts())
        EXPECT_EQ("Zol could not locate ProgramData folder\n", text);
    for (const CapturedLine &line : capture.lines())
        EXPECT_EQ("could not locate shared folder", line.text);
    // Id 0, no folder at all, answers no to both questions, so unmanaged is not simply the
    // opposite of managed.
    EXPECT_EQ(0, path_isspecialfolder(0));
    EXPECT_EQ(0, path_isunmanaged(0));
}

TEST(SpecialFolders, InstallWithoutTheMainProgramIsBroken)
{
    TempFolder tree;
    tree.addFolder("a/b");
    tree.addFile("a/b/helper", "#!/bin/sh\n");
    // The execute permission matters: the script has to be turned down for what it contains, not
    // because it can't be run.
    std::filesystem::permissions(tree.at("a/b/helper"), std::filesystem::perms::owner_all);
    Executable program(tree.at("a/b/MyApp"));
    char name[ZOL_PATH_MAX] = "unchanged";
    ConsoleCapture capture;
    EXPECT_EQ(-1, path_qdr_getapppath(name));
    // A failed search empties the buffer, so the caller doesn't go on with the old text in it.
    EXPECT_STREQ("", name);
    EXPECT_EQ(1u, capture.debugCount(
                      "Could not locate the Zol executable. The Zol installation is probably "
                      "broken.\n"));
}

// A 64-bit little-endian ELF file holding only a ".zolprops" section with the text props.
void write_program(const std::string &fullname, const std::string &props, bool runnable)
{
    // The length is given because the text holds zeros, where a plain constructor would stop at
    // once. Counted from its start, ".shstrtab" is at 1 and ".zolprops" at 11, the numbers used
    // for the sections below.
    const std::string names("\0.shstrtab\0.zolprops\0", 21);
    std::string body = names + props + '\0';
    std::string file(64, '\0');
    file += body;
    while (file.size() % 8) file += '\0';
    // The table starts at a multiple of 8. With a 30-character record the body is 21 + 30 + 1 = 52
    // bytes, so the file has 116 bytes, is padded to 120, and the table begins there.
    const uint64_t table = file.size();
    // Writes a number lowest byte first, so 62 in two bytes becomes 3e 00. It overwrites bytes
    // that exist and never lengthens the file.
    auto put = [&file](size_t at, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    };
    file[0] = 0x7f;
    file[1] = 'E';
    file[2] = 'L';
    file[3] = 'F';
    file[4] = 2;  // 64-bit
    file[5] = 1;  // little-endian
    file[6] = 1;
    put(16, 2, 2);       // an executable
    put(18, 62, 2);      // x86-64
    put(20, 1, 4);
    put(40, table, 8);   // section table
    put(52, 64, 2);      // header size
    put(58, 64, 2);      // section entry size
    put(60, 3, 2);       // sections
    put(62, 1, 2);       // the names section
    // Room for three zeroed entries, added before any is filled in. The first stays zero, as the
    // ELF format reserves entry 0.
    file += std::string(3 * 64, '\0');
    // Fills one 64-byte entry: name, type, offset, size and an alignment of 1. The fields it skips
    // stay zero.
    auto section = [&](int index, uint32_t name, uint32_t type, uint64_t offset, uint64_t size) {
        size_t at = table + static_cast<size_t>(index) * 64;
        put(at, name, 4);
        put(at + 4, type, 4);
        put(at + 24, offset, 8);
        put(at + 32, size, 8);
        put(at + 48, 1, 8);
    };
    // Type 3 is a string table and type 1 plain program data. The names lie right after the
    // 64-byte header and the record follows them at 64 + 21 = 85, its closing zero counted in its
    // size.
    section(1, 1, 3, 64, names.size());
    section(2, 11, 1, 64 + names.size(), props.size() + 1);
    std::ofstream(fullname, std::ios::binary) << file;
    // These permissions replace the ones the file was created with, so a file that isn't runnable
    // has no execute bit left.
    std::filesystem::permissions(fullname, runnable ? std::filesystem::perms::owner_all
                                                    : std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write);
}

TEST(SpecialFolders, MainProgramIsFoundUpwardsByItsVersionRecord)
{
    TempFolder tree;
    tree.addFolder("a/b");
    // Both files in the program's own folder fail on one point each: the decoy can be run but
    // names another program, the other names the right one but can't be run.
    write_program(tree.at("a/b/decoy"), R"({"OriginalFilename" : "other"})", true);
    write_program(tree.at("a/b/not-runnable"), R"({"OriginalFilename" : "zolrt"})", false);
    // One folder up and under an unrelated file name, so it can be recognised by its record alone.
    write_program(tree.at("a/main-program"), R"({"OriginalFilename" : "zolrt"})", true);
    tree.addFile("a/b/script", "#!/bin/sh\n");
    Executable program(tree.at("a/b/MyApp"));
    char name[ZOL_PATH_MAX] = "";
    ConsoleCapture capture;
    EXPECT_EQ(0, path_qdr_getapppath(name));
    EXPECT_EQ(tree.at("a/main-program"), name);
    EXPECT_TRUE(capture.debugTexts().empty());
}

}  // namespace

}  // namespace specialfolders_test
}  // namespace

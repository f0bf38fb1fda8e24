// SPDX-License-Identifier: GPL-3.0-or-later
/* The object prototype table: folders of the application and its packages, class folders
   directly or inside the edition folders, nested folders, the first file of a name winning,
   accepted types, reading by class or by name alone, the sink for older prototypes, and folders
   that link back into themselves. Files that cannot be read give -1, with a console line only
   when the file is there but is no JSON dictionary. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/prefs/packages/packages_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/search/pathlist_internal.h"
#include "params/proto_internal.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "zol_dictionary.h"

namespace {

// Lays prototype files out in a temporary application folder and finds out which one answers a
// lookup by reading the "tag" stored in it. The prototype table and the package registry outlive a
// single test, so the fixture clears both before and after each one. A table that has found
// folders is kept, so tests put their files in place before the first lookup. add writes a tagged
// file and tag_of reads the tag back through proto_read.
class Prototypes : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        packages_forgetregistry();
        proto_reset();
        int16_t id = 0;
        ASSERT_EQ(0, path_frompathname(app.path().c_str(), &id, nullptr));
        // From here until TearDown the temporary folder stands in as the application's folder, so
        // scans look there.
        application = std::make_unique<AsApplicationFolder>(id);
    }
    void TearDown() override
    {
        proto_reset();
        application.reset();
        packages_forgetregistry();
        TempHomeTest::TearDown();
    }
    // A prototype file whose "tag" tells where it came from.
    void add(const std::string &folder, const std::string &file, const std::string &tag) const
    {
        app.addFolder(folder);
        // The tag is pasted into the JSON as it is, so it must not hold quotes or backslashes.
        app.addFile(folder + "/" + file, "{\"tag\": \"" + tag + "\"}");
    }
    // Gives "" when the read fails or the file has no tag, so cases use "" to mean not found. A
    // null classname is passed on as null and asks for any class.
    std::string tag_of(const char *classname, const char *name)
    {
        t_dictionary *d = nullptr;
        if (proto_read(classname ? gensym(classname) : nullptr, gensym(name), &d) != 0 || !d)
            return "";
        t_symbol *tag = nullptr;
        dictionary_getsym(d, gensym("tag"), &tag);
        // The dictionary belongs to the caller and is freed here; the symbol is used afterwards
        // because it does not belong to the dictionary.
        object_free(d);
        return tag ? tag->s_name : "";
    }
    TempFolder app;
    std::unique_ptr<AsApplicationFolder> application;
};

TEST_F(Prototypes, TheFirstFileOfANameWinsAndEditionFoldersHoldClasses)
{
    add("object-prototypes/metro", "fast.zolproto", "application");
    add("packages/alpha/object-prototypes/metro", "fast.zolproto", "alpha");
    add("packages/alpha/object-prototypes/metro", "slow.zolproto", "alpha slow");
    add("packages/beta/object-prototypes/metro", "slow.zolproto", "beta slow");
    add("packages/beta/object-prototypes/zol/line", "ramp.zolproto", "edition");
    add("packages/beta/object-prototypes/z4l/line", "step.zolproto", "other edition");
    add("packages/beta/object-prototypes/Zol", "upper.zolproto", "a class named Zol");
    add("packages/beta/object-prototypes/zol2", "two.zolproto", "a class named zol2");
    add("packages/beta/object-prototypes/metro/deep/er", "nested.zolproto", "nested");
    struct Case {
        const char *classname;
        const char *name;
        const char *want;
    };
    // "zol" and "z4l" are passed through, so the folder below them names the class: "ramp" belongs
    // to "line", and asking for class "zol" finds nothing. The match is exact, which leaves "Zol"
    // and "zol2" as ordinary classes. Folders below a class folder add to that class however deep,
    // so "nested" is found under "metro". For "slow", alpha is scanned before beta and wins.
    const Case cases[] = {
        {"metro", "fast", "application"},
        {"metro", "slow", "alpha slow"},
        {"line", "ramp", "edition"},
        {"line", "step", "other edition"},
        {"Zol", "upper", "a class named Zol"},
        {"zol2", "two", "a class named zol2"},
        {"metro", "nested", "nested"},
        {"zol", "ramp", ""},
        {"line", "two", ""},
        {"metro", "ramp", ""},
        {"nosuchclass", "fast", ""},
        {nullptr, "ramp", "edition"},  // any class
        {nullptr, "none", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.classname ? c.classname : "(any)") + " " + c.name);
        EXPECT_EQ(c.want, tag_of(c.classname, c.name));
    }
}

TEST_F(Prototypes, OnlyAcceptedTypesAreListedAndOnlyJsonFilesAreRead)
{
    add("object-prototypes/metro", "plain.zolproto", "json");
    app.addFile("object-prototypes/metro/old.txt", "#N vpatcher 10 10 200 200;");
    app.addFile("object-prototypes/metro/module.zxt64", "not a prototype");
    // Being listed does not mean being readable: the old text format gets a record, but proto_read
    // refuses it below.
    const t_proto_record *old = proto_find(gensym("metro"), gensym("old"));
    ASSERT_NE(nullptr, old);
    EXPECT_STREQ("old.txt", old->file->s_name);
    // Starts as a non-null pointer that must never be followed, to prove that a failed read sets
    // it to null.
    t_dictionary *d = reinterpret_cast<t_dictionary *>(1);
    EXPECT_EQ(-1, proto_read(gensym("metro"), gensym("old"), &d));
    EXPECT_EQ(nullptr, d);
    // A type that is not accepted gets no record at all.
    EXPECT_EQ(nullptr, proto_find(gensym("metro"), gensym("module")));
    const t_proto_record *plain = proto_find(gensym("metro"), gensym("plain"));
    ASSERT_NE(nullptr, plain);
    EXPECT_STREQ("plain.zolproto", plain->file->s_name);
    t_symbol *file = nullptr;
    int16_t folder = 0;
    // Unlike proto_read, this returns 1 for found and 0 for not found.
    EXPECT_EQ(1, proto_file(gensym("metro"), gensym("plain"), &file, &folder));
    EXPECT_EQ(plain->file, file);
    EXPECT_EQ(plain->folder, folder);
    EXPECT_EQ(0, proto_file(gensym("metro"), gensym("gone"), &file, &folder));
}

TEST_F(Prototypes, MessagesToTheOlderSinkAreIgnored)
{
    add("object-prototypes/metro", "fast.zolproto", "application");
    proto_init();
    // proto_init binds the sink object to this symbol, so it has to run before s_thing is read.
    t_object *sink = gensym("#XXX")->s_thing;
    ASSERT_NE(nullptr, sink);
    t_atom a;
    atom_setlong(&a, 1);
    // A message the sink has no special knowledge of must still return no error.
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(sink, gensym("anything"), 1, &a, nullptr));
}

TEST_F(Prototypes, WithoutFoldersThereIsNoTable)
{
    t_dictionary *d = nullptr;
    // This first lookup runs while there are no prototype folders; the later one depends on its
    // not having fixed an empty table.
    EXPECT_EQ(-1, proto_read(gensym("metro"), gensym("fast"), &d));
    EXPECT_EQ(nullptr, proto_find(gensym("metro"), gensym("fast")));
    // Folders that appear later are seen, since no scan found any yet.
    add("object-prototypes/metro", "fast.zolproto", "late");
    EXPECT_EQ("late", tag_of("metro", "fast"));
}

}  // namespace

namespace {

TEST_F(Prototypes, TwoFilesCutToOneNameGiveTheFirstInSortedOrder)
{
    struct Case {
        const char *first;   // sorts before second
        const char *second;
        const char *file;    // the one listed
        t_zol_err read;
    };
    // The extension decides the order, compared letter by letter: "txt" sorts before "zolproto",
    // "zolpat" before "zolproto", and "zolproto" before "zxp". Where the winner is not of a type
    // that is read, the read fails although its content is JSON and a readable file of the same
    // name lies beside it: there is no falling back to the second.
    const Case cases[] = {
        {"same.txt", "same.zolproto", "same.txt", ZOL_ERR_GENERIC},
        {"half.zolpat", "half.zolproto", "half.zolpat", ZOL_ERR_GENERIC},
        {"whole.zolproto", "whole.zxp", "whole.zolproto", ZOL_ERR_NONE},
    };
    for (const Case &c : cases) {
        // Made in the reverse of sorted order: the listing, not the disk, decides.
        add("object-prototypes/metro", c.second, "second");
        add("object-prototypes/metro", c.first, "first");
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        // Cuts the name at its first dot, so "same.txt" is looked up as "same".
        const std::string name(c.first, std::strchr(c.first, '.'));
        const t_proto_record *r = proto_find(gensym("metro"), gensym(name.c_str()));
        ASSERT_NE(nullptr, r);
        EXPECT_STREQ(c.file, r->file->s_name);
        t_dictionary *d = reinterpret_cast<t_dictionary *>(1);
        EXPECT_EQ(c.read, proto_read(gensym("metro"), gensym(name.c_str()), &d));
        // The dictionary is set exactly when the read succeeds.
        EXPECT_EQ(c.read == ZOL_ERR_NONE, d != nullptr);
        if (d) object_free(d);
    }
}

TEST_F(Prototypes, WithoutAClassTheFirstClassInTableOrderAnswers)
{
    // The application's folder is scanned first, so its class comes first in the table even
    // though the package's class name sorts before it.
    add("object-prototypes/zzz", "shared.zolproto", "application zzz");
    add("packages/alpha/object-prototypes/aaa", "shared.zolproto", "alpha aaa");
    add("packages/alpha/object-prototypes/aaa", "own.zolproto", "alpha own");
    EXPECT_EQ("application zzz", tag_of(nullptr, "shared"));
    EXPECT_EQ("alpha aaa", tag_of("aaa", "shared"));
    // Asking without a class goes on past the first class when that one lacks the name.
    EXPECT_EQ("alpha own", tag_of(nullptr, "own"));
}

TEST_F(Prototypes, TheScanLeavesTheSearchPathAlone)
{
    add("object-prototypes/metro", "fast.zolproto", "application");
    add("packages/alpha/object-prototypes/metro", "slow.zolproto", "alpha");
    int16_t first = 0, application_id = 0;
    ASSERT_EQ(0, path_frompathname(app.at("object-prototypes").c_str(), &first, nullptr));
    ASSERT_EQ(0, path_frompathname(app.path().c_str(), &application_id, nullptr));
    path_build(pathlist_searchlist(), application_id, 1);
    // The folder has to be in the search list before the scan, or finding it there afterwards
    // would prove nothing.
    ASSERT_NE(nullptr, pathlist_find(pathlist_searchlist(), first));
    proto_init();
    EXPECT_EQ("application", tag_of("metro", "fast"));
    EXPECT_NE(nullptr, pathlist_find(pathlist_searchlist(), first));
    char name[] = "fast.zolproto";
    int16_t found = 0;
    t_fourcc type = 0;
    // An ordinary file search must still reach the prototype through the search path after the
    // scan.
    EXPECT_EQ(0, locatefile_extended(name, &found, &type, nullptr, 0));
    // Takes out what path_build added, since the search list is shared and would carry over into
    // later tests.
    path_removefromlist(pathlist_searchlist(), application_id);
}

TEST_F(Prototypes, FoldersLinkedIntoThemselvesAreWalkedOnce)
{
    // Two links back up at every level: without remembering where it has been, the walk would
    // branch twice per level down to its depth limit.
    add("object-prototypes/metro", "fast.zolproto", "application");
    add("object-prototypes/metro/inner", "deep.zolproto", "inner");
    // With an error code the call does not throw, so the assertion can report the message.
    std::error_code error;
    std::filesystem::create_directory_symlink(app.at("object-prototypes/metro"),
                                              app.at("object-prototypes/metro/inner/up"), error);
    ASSERT_FALSE(error) << error.message();
    std::filesystem::create_directory_symlink(app.at("object-prototypes/metro"),
                                              app.at("object-prototypes/metro/inner/again"), error);
    ASSERT_FALSE(error) << error.message();
    // This link leads to a folder that does not exist; the scan must pass over it without making a
    // class "ghost".
    std::filesystem::create_directory_symlink(app.at("nowhere"),
                                              app.at("object-prototypes/ghost"), error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ("application", tag_of("metro", "fast"));
    // Remembering visited folders must not cost the real subfolder: its file still counts for
    // "metro".
    EXPECT_EQ("inner", tag_of("metro", "deep"));
    EXPECT_EQ(nullptr, proto_find(gensym("ghost"), gensym("fast")));
}

TEST_F(Prototypes, UnreadableFilesGiveMinusOneAndOnlyBadJsonIsTold)
{
    add("object-prototypes/metro", "gone.zolproto", "soon gone");
    app.addFile("object-prototypes/metro/broken.zolproto", "{\"tag\": ");
    app.addFile("object-prototypes/metro/list.zolproto", "[1, 2, 3]");
    app.addFile("object-prototypes/metro/empty.zolproto", "");
    // The scan has to come before the removal, so that "gone" is in the table and fails only when
    // it is read.
    proto_init();
    std::filesystem::remove(app.at("object-prototypes/metro/gone.zolproto"));
    struct Case {
        const char *name;
        bool told;
    };
    // "list" is valid JSON but not a dictionary, and "empty" holds no JSON at all; both count as
    // bad content. Only the missing file stays silent.
    const Case cases[] = {{"gone", false}, {"broken", true}, {"list", true}, {"empty", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that only lines from this read are counted.
        ConsoleCapture console;
        t_dictionary *d = reinterpret_cast<t_dictionary *>(1);
        EXPECT_EQ(-1, proto_read(gensym("metro"), gensym(c.name), &d));
        EXPECT_EQ(nullptr, d);
        size_t told = 0;
        for (const CapturedLine &line : console.lines())
            if (line.text.find(std::string("prototype ") + c.name) != std::string::npos) ++told;
        // Exactly one line is expected for bad content, so a message printed twice fails as well.
        EXPECT_EQ(c.told ? 1u : 0u, told) << console.joined();
    }
}

}  // namespace

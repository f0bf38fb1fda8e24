// SPDX-License-Identifier: GPL-3.0-or-later
/* The object prototype table: folders of the application and its packages, class folders
   directly or inside the edition folders, nested folders, the first file of a name winning,
   accepted types, reading by class or by name alone, and the sink for older prototypes. */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/prefs/packages/packages_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "params/proto_internal.h"
#include "support/application_folder.h"
#include "zol_dictionary.h"

namespace {

class Prototypes : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        packages_forgetregistry();
        proto_reset();
        int16_t id = 0;
        ASSERT_EQ(0, path_frompathname(app.path().c_str(), &id, nullptr));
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
        app.addFile(folder + "/" + file, "{\"tag\": \"" + tag + "\"}");
    }
    std::string tag_of(const char *classname, const char *name)
    {
        t_dictionary *d = nullptr;
        if (proto_read(classname ? gensym(classname) : nullptr, gensym(name), &d) != 0 || !d)
            return "";
        t_symbol *tag = nullptr;
        dictionary_getsym(d, gensym("tag"), &tag);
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
    add("packages/beta/object-prototypes/metro/deep/er", "nested.zolproto", "nested");
    struct Case {
        const char *classname;
        const char *name;
        const char *want;
    };
    const Case cases[] = {
        {"metro", "fast", "application"},
        {"metro", "slow", "alpha slow"},
        {"line", "ramp", "edition"},
        {"line", "step", "other edition"},
        {"Zol", "upper", "a class named Zol"},
        {"metro", "nested", "nested"},
        {"zol", "ramp", ""},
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
    const t_proto_record *old = proto_find(gensym("metro"), gensym("old"));
    ASSERT_NE(nullptr, old);
    EXPECT_STREQ("old.txt", old->file->s_name);
    t_dictionary *d = reinterpret_cast<t_dictionary *>(1);
    EXPECT_EQ(-1, proto_read(gensym("metro"), gensym("old"), &d));
    EXPECT_EQ(nullptr, d);
    EXPECT_EQ(nullptr, proto_find(gensym("metro"), gensym("module")));
    const t_proto_record *plain = proto_find(gensym("metro"), gensym("plain"));
    ASSERT_NE(nullptr, plain);
    EXPECT_STREQ("plain.zolproto", plain->file->s_name);
    t_symbol *file = nullptr;
    int16_t folder = 0;
    EXPECT_EQ(1, proto_file(gensym("metro"), gensym("plain"), &file, &folder));
    EXPECT_EQ(plain->file, file);
    EXPECT_EQ(plain->folder, folder);
    EXPECT_EQ(0, proto_file(gensym("metro"), gensym("gone"), &file, &folder));
}

TEST_F(Prototypes, MessagesToTheOlderSinkAreIgnored)
{
    add("object-prototypes/metro", "fast.zolproto", "application");
    proto_init();
    t_object *sink = gensym("#XXX")->s_thing;
    ASSERT_NE(nullptr, sink);
    t_atom a;
    atom_setlong(&a, 1);
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(sink, gensym("anything"), 1, &a, nullptr));
}

TEST_F(Prototypes, WithoutFoldersThereIsNoTable)
{
    t_dictionary *d = nullptr;
    EXPECT_EQ(-1, proto_read(gensym("metro"), gensym("fast"), &d));
    EXPECT_EQ(nullptr, proto_find(gensym("metro"), gensym("fast")));
    // Folders that appear later are seen, since no scan found any yet.
    add("object-prototypes/metro", "fast.zolproto", "late");
    EXPECT_EQ("late", tag_of("metro", "fast"));
}

}  // namespace

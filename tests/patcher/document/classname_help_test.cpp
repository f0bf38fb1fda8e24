// SPDX-License-Identifier: GPL-3.0-or-later
/* The help and reference lookups of a class name: which help name the help call settles on
   (the recorded one, the file name recorded without one, the loaded box class's file, the name
   itself), its console error, and a reference lookup that posts and opens nothing. */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "kernel/files/hooks/userdb_hooks.h"
#include "patcher/boxes/box_fixture.h"
#include "zol_eventcontext.h"
#include "kernel/object/classes/class_internal.h"
#include "support/console_capture.h"
#include "zol_patcher.h"

namespace {
namespace classname_help_test {

namespace {

// The object name table as this test sets it: class name to file and help names.
std::map<std::string, std::pair<const char *, const char *>> &table()
{
    static std::map<std::string, std::pair<const char *, const char *>> entries;
    return entries;
}

int32_t table_lookup(t_symbol *classname, t_symbol **file, t_symbol **help, t_symbol **extra)
{
    auto found = table().find(classname->s_name);
    if (found == table().end()) return -1;
    if (file) *file = gensym(found->second.first);
    if (help) *help = gensym(found->second.second);
    if (extra) *extra = gensym("");
    return 0;
}

// A box class registered while the module file "tst_helpmodule" loads.
void register_loaded_class()
{
    static bool done = false;
    if (done) return;
    done = true;
    class_loading_begin(gensym("tst_helpmodule"), 0);
    t_class *c = class_new("tst_helploaded", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_register(gensym("box"), c);
    class_loading_end();
}

class ClassnameHelp : public testing::Test {
protected:
    void SetUp() override
    {
        saved = userdb_hooks.nametab_lookup;
        userdb_hooks.nametab_lookup = table_lookup;
        table() = {
            {"tst_helprecorded", {"tst_recorded.zxt64", "tst_recorded_help"}},
            {"tst_helpfileonly", {"tst_fileonly", ""}},
            {"tst_helploaded", {"tst_loaded_entry", "tst_loaded_help"}},
        };
        register_loaded_class();
    }
    void TearDown() override
    {
        userdb_hooks.nametab_lookup = saved;
        table().clear();
    }
    int32_t (*saved)(t_symbol *, t_symbol **, t_symbol **, t_symbol **) = nullptr;
};

}  // namespace

TEST_F(ClassnameHelp, HelpPostsTheHelpNameItFound)
{
    const std::string long_name(1500, 'q');
    struct Case { std::string name; std::string helpname; };
    const Case cases[] = {
        {"tst_helprecorded", "tst_recorded_help"},  // recorded help name
        {"tst_helpfileonly", "tst_fileonly"},       // the file name serves
        {"tst_helploaded", "tst_loaded_help"},      // the table comes before the class
        {"tst_helpnobody", "tst_helpnobody"},       // neither: the name itself
        {long_name, long_name.substr(0, 1023)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40));
        ConsoleCapture console;
        classname_openhelp(c.name.c_str());
        EXPECT_EQ(1u, console.count("no help file found for " + c.helpname)) << console.joined();
        EXPECT_EQ(1u, console.lines().size());
    }
}

TEST_F(ClassnameHelp, HelpOfALoadedClassWithoutEntryNamesItsFile)
{
    table().erase("tst_helploaded");
    ConsoleCapture console;
    classname_openhelp("tst_helploaded");
    EXPECT_EQ(1u, console.count("no help file found for tst_helpmodule")) << console.joined();
}

TEST_F(ClassnameHelp, ReferencePagePostsNothing)
{
    for (const char *name : {"tst_helprecorded", "tst_helploaded", "tst_helpnobody", ""}) {
        SCOPED_TRACE(name);
        ConsoleCapture console;
        classname_openrefpage(name);
        EXPECT_TRUE(console.lines().empty()) << console.joined();
    }
}

// What the box messages leave behind: the event context the help lookup ran in, and the
// reference page names asked for.
struct Seen {
    int32_t kind = -1;
    t_object *data = nullptr;
    int refpages = 0;
};
Seen &seen()
{
    static Seen s;
    return s;
}

int32_t noting_lookup(t_symbol *, t_symbol **, t_symbol **, t_symbol **)
{
    if (t_eventcontext *c = eventcontext_get()) {
        seen().kind = c->kind;
        seen().data = c->data;
    }
    return -1;
}

void *noting_refpagename(t_object *, char *page) noexcept
{
    if (page && page[0] == '\0' && page[1023] == '\0') ++seen().refpages;
    return nullptr;
}

void with_refpage(t_class *c)
{
    class_addmethod(c, as_method(noting_refpagename), "refpagename", ZOL_ARG_CANT, 0);
}

class BoxHelp : public box_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        box_fixture::PatcherTest::SetUp();
        saved = userdb_hooks.nametab_lookup;
        userdb_hooks.nametab_lookup = noting_lookup;
        seen() = {};
    }
    void TearDown() override
    {
        userdb_hooks.nametab_lookup = saved;
        box_fixture::PatcherTest::TearDown();
    }
    int32_t (*saved)(t_symbol *, t_symbol **, t_symbol **, t_symbol **) = nullptr;
};

TEST_F(BoxHelp, HelpAndReferenceLookUpTheBoxsClass)
{
    box_fixture::box_classes();
    box_fixture::box_class("zphelpbox", 0, 0, with_refpage);
    t_object *p = patcher();
    t_dictionary *d = box_fixture::box_dictionary("zphelpbox");
    box_fixture::put_numbers(d, "patching_rect", {10, 20, 50, 20});
    auto *box = reinterpret_cast<t_object *>(box_fixture::make_ui(p, d));
    ASSERT_NE(nullptr, box);
    t_eventcontext *before = eventcontext_get();
    {
        ConsoleCapture console;
        object_method(box, gensym("help"));
        EXPECT_EQ(1u, console.count("no help file found for zphelpbox")) << console.joined();
    }
    EXPECT_EQ(12, seen().kind);
    EXPECT_EQ(box, seen().data);
    EXPECT_EQ(before, eventcontext_get());
    {
        ConsoleCapture console;
        object_method(box, gensym("reference"));
        EXPECT_TRUE(console.lines().empty()) << console.joined();
    }
    EXPECT_EQ(1, seen().refpages);
}

}  // namespace classname_help_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The "scriptobj" module loaded in this process: when its engine's full collections run. The
   module keeps its count of collections; it is read through the module's own library. */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/message_fixture.h"
#include "support/temp_folder.h"
#include "zol_object.h"

namespace scriptobj_collection_test {

namespace {

using namespace message_fixture;

using count_function = uint64_t (*)();

// The module's count of full collections; loads the module first by making one box.
class ScriptobjCollections : public ObjectTableTest {
protected:
    void SetUp() override
    {
        ObjectTableTest::SetUp();
        ASSERT_NE(nullptr, object_from(p, "scriptobj"));
        void *module = dlopen(ZOL_SCRIPTOBJ_MODULE, RTLD_LAZY | RTLD_NOLOAD);
        ASSERT_NE(nullptr, module) << dlerror();
        collections = reinterpret_cast<count_function>(dlsym(module, "_Z15jsport_gc_countv"));
        dlclose(module);
        ASSERT_NE(nullptr, collections);
    }
    count_function collections = nullptr;
};

TEST_F(ScriptobjCollections, ABoxFreedAloneCollectsOnce)
{
    t_object *box = make_box(p, "scriptobj 1 2");
    ASSERT_NE(nullptr, box);
    const uint64_t before = collections();
    object_free(box);
    EXPECT_EQ(before + 1, collections());
}

TEST_F(ScriptobjCollections, ClosingAPatcherOfManyBoxesCollectsOnce)
{
    t_object *closing = patcher_new_empty();
    ASSERT_NE(nullptr, closing);
    for (int i = 0; i < 100; ++i) ASSERT_NE(nullptr, object_from(closing, "scriptobj"));
    const uint64_t before = collections();
    object_free(closing);
    EXPECT_EQ(before + 1, collections());
}

// Every 102nd call is followed by a collection, wherever the count stood: 204 calls, two.
TEST_F(ScriptobjCollections, EveryHundredAndSecondCallCollects)
{
    t_object *x = object_from(p, "scriptobj");
    ASSERT_NE(nullptr, x);
    const uint64_t before = collections();
    for (int i = 0; i < 204; ++i) object_method(x, gensym("bang"));
    EXPECT_EQ(before + 2, collections());
}

// None while a box is made; four around a compile after that, one when it goes.
TEST_F(ScriptobjCollections, CompileCollectsFourTimesOutsideConstruction)
{
    TempFolder folder;
    folder.addFile("c.js", "var kept = 1;\nfunction bang() { outlet(0, kept); }\n");
    const uint64_t before = collections();
    t_object *box = make_box(p, "scriptobj " + folder.at("c.js"));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(before, collections());
    t_object *x = jbox_get_object(box);
    ASSERT_NE(nullptr, x);
    object_method(x, gensym("compile"), gensym(""));
    EXPECT_EQ(before + 4, collections());
    object_free(box);
    EXPECT_EQ(before + 5, collections());
}

// A second copy of the module (another loader of the same code) adopts the published engine:
// what it collects is counted by the first copy's engine, and it starts none of its own.
TEST_F(ScriptobjCollections, SecondModuleEntryAdoptsThePublishedEngine)
{
    t_object *published = gensym("__SCRIPTOBJ_INIT_GLOBAL_VARS__")->s_thing;
    ASSERT_NE(nullptr, published);
    // One copy for the process, loaded once: it stays loaded to its end.
    static TempFolder folder;
    static void *second = [] {
        const std::string copy = folder.at("scriptobj_copy.zxt64");
        std::filesystem::copy_file(ZOL_SCRIPTOBJ_MODULE, copy);
        return dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    }();
    ASSERT_NE(nullptr, second) << dlerror();
    auto entry = reinterpret_cast<void (*)(void *)>(dlsym(second, "ext_main"));
    auto second_gc = reinterpret_cast<void (*)()>(dlsym(second, "_Z9jsport_gcv"));
    auto second_count = reinterpret_cast<count_function>(dlsym(second, "_Z15jsport_gc_countv"));
    ASSERT_TRUE(entry && second_gc && second_count);
    static bool entered = false;
    if (!entered) {
        EXPECT_EQ(0u, second_count());  // its own engine, never started
    }
    entered = true;
    entry(second);
    EXPECT_EQ(published, gensym("__SCRIPTOBJ_INIT_GLOBAL_VARS__")->s_thing);
    const uint64_t before = collections();
    EXPECT_EQ(before, second_count());
    second_gc();
    EXPECT_EQ(before + 1, collections());
    // Its boxes are the first copy's class still: the name was taken.
    ASSERT_NE(nullptr, object_from(p, "scriptobj"));
}

}  // namespace

}  // namespace scriptobj_collection_test

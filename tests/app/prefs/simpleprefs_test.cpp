// SPDX-License-Identifier: GPL-3.0-or-later
/* Simple preferences: stores are saved on the main thread, several stores in one write; a
   removal waits for the next store; a file deleted while running is written whole again; an
   unreadable file is kept aside; watcher functions added late hear only writes. */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/prefs/prefs_fixture.h"
#include "support/console_capture.h"
#include "zol_dictionary.h"

namespace {
namespace simpleprefs_test {

namespace {

struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};

class SimplePrefs : public PrefsFolder {
protected:
    void SetUp() override
    {
        PrefsFolder::SetUp();
        simpleprefs_free();
    }
    void TearDown() override
    {
        simpleprefs_free();
        PrefsFolder::TearDown();
        simpleprefs_init();  // the program's own, from its own folder
    }
    // The saved value of key, or -999 when the file or the key is missing.
    t_atom_long saved(const char *key)
    {
        std::unique_ptr<t_dictionary, ObjectFree> d(
            dictionary_fromjsontext(text("zolsimplepreferences.json").c_str()));
        t_atom_long value = -999;
        if (d) dictionary_getlong(d.get(), gensym(key), &value);
        return d && dictionary_hasentry(d.get(), gensym(key)) ? value : -999;
    }
    t_dictionary *dict() { return simpleprefs_dictionary(); }
};

TEST_F(SimplePrefs, TwoStoresBeforeThePassWriteOnceWithTheSecondValue)
{
    simpleprefs_init();
    ASSERT_NE(nullptr, dict());
    dictionary_appendlong(dict(), gensym("size"), 1);
    dictionary_appendlong(dict(), gensym("size"), 2);
    EXPECT_FALSE(has("zolsimplepreferences.json"));  // written on the main thread
    sched_dequeue();
    EXPECT_EQ(2, saved("size"));
    std::filesystem::remove(home.at("zolsimplepreferences.json"));
    sched_dequeue();
    EXPECT_FALSE(has("zolsimplepreferences.json"));  // the two stores queued one write
}

TEST_F(SimplePrefs, ARemovalIsSavedWithTheNextStoreAndADeletedFileIsWrittenWhole)
{
    home.addFile("zolsimplepreferences.json", R"({"a" : 1, "b" : 2})");
    simpleprefs_init();
    t_atom_long a = 0;
    ASSERT_EQ(0, dictionary_getlong(dict(), gensym("a"), &a));
    EXPECT_EQ(1, a);
    dictionary_deleteentry(dict(), gensym("a"));
    sched_dequeue();
    EXPECT_EQ(1, saved("a"));  // not written for the removal alone
    std::filesystem::remove(home.at("zolsimplepreferences.json"));
    dictionary_appendlong(dict(), gensym("c"), 3);
    sched_dequeue();
    EXPECT_EQ(-999, saved("a"));
    EXPECT_EQ(2, saved("b"));  // the whole dictionary, not only the new key
    EXPECT_EQ(3, saved("c"));
}

TEST_F(SimplePrefs, AnUnreadableFileStartsEmptyAndIsKeptAside)
{
    home.addFile("zolsimplepreferences.json", "{broken");
    ConsoleCapture capture;
    simpleprefs_init();
    ASSERT_NE(nullptr, dict());
    EXPECT_EQ(0, dictionary_getentrycount(dict()));
    const std::vector<std::string> kept = kept_aside(home, "zolsimplepreferences.json");
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ("{broken", text(kept[0]));
    EXPECT_EQ(1u, capture.count("zolsimplepreferences.json could not be read; it is kept as " +
                                kept[0]));
    dictionary_appendlong(dict(), gensym("fresh"), 1);
    sched_dequeue();
    EXPECT_EQ(1, saved("fresh"));
    EXPECT_EQ("{broken", text(kept[0]));
}

std::vector<int32_t> late_kinds;

void late_watcher(int32_t kind, int16_t)
{
    late_kinds.push_back(kind);
}

TEST_F(PrefsFolder, AWatcherAddedAfterStartUpHearsOnlyWrites)
{
    static bool added = false;
    if (!added) prefwatchers_add(late_watcher);
    added = true;
    late_kinds.clear();
    preferences_write();
    preferences_write();
    EXPECT_EQ((std::vector<int32_t>{2, 2}), late_kinds);
}

}  // namespace

}  // namespace simpleprefs_test
}  // namespace

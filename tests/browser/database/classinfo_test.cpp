// SPDX-License-Identifier: GPL-3.0-or-later
/* The class-information provider: made by start-up once, freed by shutdown, made again after;
   its cache empties on "invalidaterefcache" and on an "update" notice of what it listens to,
   at once on the main thread and through the main thread's queue from another; it forgets
   what it listened to when that is freed. */
#include <gtest/gtest.h>

#include <thread>

#include "app/shell/receiver/receiver_internal.h"
#include "browser/database/classinfo_internal.h"
#include "support/console_capture.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "kernel/sched/queue_internal.h"
#include "zol_sched.h"

namespace {

t_atom_long cached()
{
    return hashtab_getsize(classinfo_provider_getcache());
}

void fill()
{
    hashtab_store(classinfo_provider_getcache(), gensym("zcimeter"),
                  reinterpret_cast<t_object *>(dictionary_new()));
}

TEST(ClassInfo, StartUpMakesOneProviderAndShutdownFreesIt)
{
    t_object *provider = classinfo_provider_get();
    ASSERT_NE(nullptr, provider);
    EXPECT_EQ(gensym("classinfo_provider"), object_classname(provider));
    classinfo_provider_init();
    EXPECT_EQ(provider, classinfo_provider_get());

    ConsoleCapture console;
    classinfo_provider_shutdown();
    EXPECT_EQ(nullptr, classinfo_provider_get());
    classinfo_provider_shutdown();
    classinfo_provider_init();
    EXPECT_NE(nullptr, classinfo_provider_get());
    // The application object forgot its jargon each time: nothing to warn of.
    EXPECT_EQ(0u, console.count("method killjargon called on invalid object")) << console.joined();
}

TEST(ClassInfo, ShutdownWithoutTheApplicationObjectWarns)
{
    t_symbol *zol = gensym("zol");
    t_object *application = zol->s_thing;
    zol->s_thing = nullptr;
    ConsoleCapture console;
    classinfo_provider_shutdown();
    zol->s_thing = application;
    classinfo_provider_init();
    EXPECT_EQ(1u, console.count("method killjargon called on invalid object")) << console.joined();
}

TEST(ClassInfo, InvalidatingTheCacheEmptiesIt)
{
    fill();
    ASSERT_EQ(1, cached());
    object_method_typed(zol_receiver(), gensym("invalidaterefcache"), 0, nullptr, nullptr);
    EXPECT_EQ(0, cached());
}

TEST(ClassInfo, AnUpdateEmptiesTheCacheOnTheMainThread)
{
    t_object *source = reinterpret_cast<t_object *>(dictionary_new());
    object_register(gensym("zci_space"), gensym("zci_source"), source);
    ASSERT_EQ(0, classinfo_provider_attach(source));
    fill();
    object_notify(source, gensym("update"), nullptr);
    EXPECT_EQ(0, cached());  // at once: this is the main thread

    fill();
    std::thread([source] { object_notify(source, gensym("update"), nullptr); }).join();
    EXPECT_EQ(1, cached());  // handed over
    sched_dequeue();  // the main thread's queue runs it
    EXPECT_EQ(0, cached());

    // Freed, it is forgotten: another object under its name is not listened to.
    object_free(source);
    t_object *other = reinterpret_cast<t_object *>(dictionary_new());
    object_register(gensym("zci_space"), gensym("zci_source"), other);
    fill();
    object_notify(other, gensym("update"), nullptr);
    EXPECT_EQ(1, cached());
    object_free(other);
    classinfo_provider_clear(classinfo_provider_get());
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The facade's method cache: empty while the outside classes are missing, filled once from
   them, untouched by a second call until forgotten. The two classes here are test stand-ins. */
#include <gtest/gtest.h>

#include "browser/database/database_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_object.h"

namespace {

void execstring_a(t_object *) noexcept {}
void execstring_b(t_object *) noexcept {}
void numrecords(t_object *) noexcept {}

t_class *make_class(const char *name)
{
    t_class *c = class_new(name, nullptr, nullptr, sizeof(t_object), nullptr, ZOL_ARG_NOTHING);
    return c;
}

TEST(Database, MethodsAreCachedOnceFromTheOutsideClasses)
{
    ASSERT_EQ(nullptr, class_findbyname(gensym("nobox"), gensym("sqlite")));
    db_initmethods();
    EXPECT_EQ(nullptr, db_cachedmethod(gensym("execstring")));

    t_class *database = make_class("sqlite");
    t_class *result = make_class("sqlite_result");
    ASSERT_TRUE(database && result);
    class_addmethod(database, as_method(execstring_a), "execstring", ZOL_ARG_NOTHING);
    class_addmethod(result, as_method(numrecords), "numrecords", ZOL_ARG_NOTHING);
    class_register(gensym("nobox"), database);
    class_register(gensym("nobox"), result);
    db_initmethods();

    struct Case { const char *name; method want; };
    const Case cases[] = {
        {"execstring", as_method(execstring_a)},
        {"numrecords", as_method(numrecords)},
        {"createview", nullptr},      // the class lacks it
        {"dispose", nullptr},         // not one of the facade's
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, db_cachedmethod(gensym(c.name)));
    }
    EXPECT_EQ(nullptr, db_cachedmethod(nullptr));

    // Filled once: a later change to the class does not reach the cache.
    class_addmethod(database, as_method(execstring_b), "execstring", ZOL_ARG_NOTHING);
    db_initmethods();
    EXPECT_EQ(as_method(execstring_a), db_cachedmethod(gensym("execstring")));

    // Forgotten, it is filled again from what the classes hold now.
    db_forgetmethods();
    EXPECT_EQ(nullptr, db_cachedmethod(gensym("execstring")));
    db_initmethods();
    EXPECT_EQ(as_method(execstring_b), db_cachedmethod(gensym("execstring")));

    db_forgetmethods();  // the classes go: the next run starts from none
    class_free(result);
    class_free(database);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The video engine's hooks: an object of the engine's kind (class marker "VYX!") is answered by
   the engine's hooks once the object bound to "vyxel" has all twelve of them, and by the older
   lookup until then; a half-made engine gets no call. The engine and its object are stood in
   for by small test classes. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/hooks/vyx_hooks_internal.h"
#include "support/test_class.h"
#include "zol_object.h"

namespace {
namespace vyx_hooks_test {

namespace {

struct Heard {
    void *x = nullptr;
    t_symbol *s = nullptr;
    void *first = nullptr;
    void *last = nullptr;
};
Heard heard;
int engine_answer_token = 0;  // the engine's answers point here

void *engine_object_method(void *x, t_symbol *s, void *p1, void *, void *, void *, void *,
                           void *, void *, void *p8)
{
    heard = {x, s, p1, p8};
    return &engine_answer_token;
}

void *engine_function(void *)
{
    return &engine_answer_token;
}

method engine_getmethod(void *, t_symbol *)
{
    return reinterpret_cast<method>(engine_function);
}

void *engine_other(void *)
{
    return nullptr;
}

void *own_method(void *)
{
    return nullptr;
}

// Adds the first count hooks to an engine class, by name.
void add_hooks(t_class *c, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        method m = reinterpret_cast<method>(engine_other);
        if (i == 0) m = reinterpret_cast<method>(engine_object_method);
        if (i == 1) m = reinterpret_cast<method>(engine_getmethod);
        class_addmethod(c, m, vyx_hooks_name(i), ZOL_ARG_CANT, 0);
    }
}

// An engine class with every hook, or with all but the last.
t_class *engine_class(const char *name, bool whole)
{
    if (whole)
        return test_class_new(name, sizeof(t_object),
                              [](t_class *c) { add_hooks(c, ZOL_VYX_HOOK_COUNT); });
    return test_class_new(name, sizeof(t_object),
                          [](t_class *c) { add_hooks(c, ZOL_VYX_HOOK_COUNT - 1); });
}

class VyxHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = gensym("vyxel")->s_thing;
        vyx_hooks_forget();
        heard = {};
        static t_class *kind = test_class_new("zol_test_vyx_object", sizeof(t_object),
                                              [](t_class *c) {
            class_addmethod(c, reinterpret_cast<method>(own_method), "own", ZOL_ARG_CANT, 0);
        });
        vyx_object = static_cast<t_object *>(object_alloc(kind));
        std::memcpy(kind->c_messlist[0].m_type, "VYX!", 4);
        kind_of_object = kind;
    }
    void TearDown() override
    {
        std::memcpy(kind_of_object->c_messlist[0].m_type, "obex", 4);
        object_free(vyx_object);
        gensym("vyxel")->s_thing = saved;
        vyx_hooks_forget();
    }
    void *call(t_symbol *s)
    {
        return object_method(vyx_object, s, reinterpret_cast<void *>(11), nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, reinterpret_cast<void *>(88));
    }
    t_object *saved = nullptr;
    t_object *vyx_object = nullptr;
    t_class *kind_of_object = nullptr;
};

TEST_F(VyxHooks, AllTwelveHooksTakeTheEnginesObjectsCalls)
{
    ASSERT_NE(nullptr, vyx_object);
    static t_class *whole = engine_class("zol_test_vyx_engine", true);
    t_object *engine = static_cast<t_object *>(object_alloc(whole));
    gensym("vyxel")->s_thing = engine;
    t_symbol *message = gensym("zol_vyx_message");
    EXPECT_EQ(&engine_answer_token, call(message));
    EXPECT_EQ(vyx_object, heard.x);
    EXPECT_EQ(message, heard.s);
    EXPECT_EQ(reinterpret_cast<void *>(11), heard.first);
    EXPECT_EQ(reinterpret_cast<void *>(88), heard.last);
    EXPECT_EQ(reinterpret_cast<method>(engine_function), object_getmethod(vyx_object, message));
    ASSERT_NE(nullptr, vyx_hooks_get());
    EXPECT_EQ(reinterpret_cast<method>(engine_other), vyx_hooks_get()->others[0]);
    gensym("vyxel")->s_thing = saved;
    object_free(engine);
}

TEST_F(VyxHooks, WithoutEveryHookTheOlderLookupAnswersAndBindingIsTriedAgain)
{
    ASSERT_NE(nullptr, vyx_object);
    struct Case {
        const char *what;
        t_class *engine;  // null: nothing bound to "vyxel"
    };
    static t_class *partial = engine_class("zol_test_vyx_engine_partial", false);
    const Case cases[] = {{"no engine", nullptr}, {"eleven hooks", partial}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        t_object *engine = k.engine ? static_cast<t_object *>(object_alloc(k.engine)) : nullptr;
        gensym("vyxel")->s_thing = engine;
        heard = {};
        EXPECT_EQ(nullptr, call(gensym("zol_vyx_message")));
        EXPECT_EQ(nullptr, heard.s);
        EXPECT_EQ(reinterpret_cast<method>(own_method),
                  object_getmethod(vyx_object, gensym("own")));
        EXPECT_EQ(nullptr, vyx_hooks_get());
        gensym("vyxel")->s_thing = saved;
        if (engine) object_free(engine);
    }
    // The engine completed later is bound on the next call.
    static t_class *whole = engine_class("zol_test_vyx_engine_later", true);
    t_object *engine = static_cast<t_object *>(object_alloc(whole));
    gensym("vyxel")->s_thing = engine;
    EXPECT_EQ(&engine_answer_token, call(gensym("zol_vyx_message")));
    gensym("vyxel")->s_thing = saved;
    object_free(engine);
}

}  // namespace

}  // namespace vyx_hooks_test
}  // namespace

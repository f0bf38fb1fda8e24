// SPDX-License-Identifier: GPL-3.0-or-later
/* Global symbols: references before and after a bind, the notices referencing objects get,
   entries going away when nothing refers to them or is bound, the class conflict of keys that
   join to the same text, and symbol objects. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/globalsymbol_internal.h"
#include "kernel/object/method_cast.h"
#include "tests/support/console_capture.h"

namespace {

struct Notice {
    t_object *client;
    std::string message;
    void *data;
};
std::vector<Notice> notices;

void client_notify(t_object *x, t_symbol *, t_symbol *message, void *, void *data)
{
    if (std::string(message->s_name).rfind("globalsymbol_", 0) == 0)
        notices.push_back({x, message->s_name, data});
}

t_class *make_class(const char *name)
{
    t_class *c = class_new(name, nullptr, nullptr, sizeof(t_object), nullptr, ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(client_notify), "notify", ZOL_ARG_CANT, ZOL_ARG_NOTHING);
    class_register(gensym("nobox"), c);
    return c;
}

t_class *client_class()
{
    static t_class *c = make_class("zol_gs_client");
    return c;
}

t_class *other_class()
{
    static t_class *c = make_class("b_c");
    return c;
}

t_object *make(t_class *c)
{
    return static_cast<t_object *>(object_alloc(c));
}

TEST(GlobalSymbol, ReferenceBeforeBindHearsTheBinding)
{
    notices.clear();
    t_object *client = make(client_class());
    t_object *server = make(client_class());
    EXPECT_EQ(nullptr, globalsymbol_reference(client, "gs_one", "zol_gs_client"));
    ASSERT_EQ(ZOL_ERR_NONE, globalsymbol_bind(server, "gs_one", 0));
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(client, notices[0].client);
    EXPECT_EQ("globalsymbol_binding", notices[0].message);
    EXPECT_EQ(server, notices[0].data);
    EXPECT_EQ(server, globalsymbol_reference(client, "gs_one", "zol_gs_client"));

    globalsymbol_unbind(server, "gs_one", 0);
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ("globalsymbol_unbinding", notices.back().message);
    // Two references: the entry outlives the unbind and the first dereference.
    EXPECT_EQ(nullptr, globalsymbol_reference(nullptr, "gs_one", "zol_gs_client"));
    globalsymbol_dereference(client, "gs_one", "zol_gs_client");
    globalsymbol_dereference(client, "gs_one", "zol_gs_client");
    globalsymbol_dereference(nullptr, "gs_one", "zol_gs_client");
    object_free(client);
    object_free(server);
}

TEST(GlobalSymbol, BindAndUnbindWithoutReferencesFreesTheEntry)
{
    notices.clear();
    t_object *server = make(client_class());
    t_object *client = make(client_class());
    ASSERT_EQ(ZOL_ERR_NONE, globalsymbol_bind(server, "gs_two", 0));
    EXPECT_TRUE(notices.empty());  // nobody attached yet
    globalsymbol_unbind(server, "gs_two", 0);
    // A fresh entry: nothing bound.
    EXPECT_EQ(nullptr, globalsymbol_reference(client, "gs_two", "zol_gs_client"));
    globalsymbol_dereference(client, "gs_two", "zol_gs_client");
    EXPECT_EQ(ZOL_ERR_GENERIC, globalsymbol_bind(server, "", 0));
    EXPECT_EQ(nullptr, globalsymbol_reference(client, "", "zol_gs_client"));
    object_free(server);
    object_free(client);
}

TEST(GlobalSymbol, KeysJoiningToOneTextConflict)
{
    t_object *first = make(client_class());
    t_object *second = make(other_class());
    // The pairs (gs_a_b, c) and (gs_a, b_c) share the key gs_a_b_c.
    ASSERT_EQ(ZOL_ERR_NONE, globalsymbol_bind(second, "gs_a", 0));  // key gs_a_b_c
    EXPECT_EQ(second, globalsymbol_reference(nullptr, "gs_a_b", "c"));
    ConsoleCapture capture;
    t_class *c_class = make_class("c");
    t_object *third = make(c_class);
    EXPECT_EQ(ZOL_ERR_GENERIC, globalsymbol_bind(third, "gs_a_b", 0));
    EXPECT_EQ(1u, capture.count("gs_a_b: already bound to a b_c"));
    globalsymbol_dereference(nullptr, "gs_a_b", "c");  // another class: ignored
    EXPECT_EQ(second, globalsymbol_reference(nullptr, "gs_a", "b_c"));
    globalsymbol_dereference(nullptr, "gs_a", "b_c");
    globalsymbol_unbind(second, "gs_a", 0);
    object_free(first);
    object_free(second);
    object_free(third);
}

TEST(GlobalSymbol, SymbolObjects)
{
    t_symobject *empty = symobject_new(nullptr);
    t_symobject *named = symobject_new(gensym("here"));
    ASSERT_TRUE(empty && named);
    EXPECT_EQ(gensym(""), empty->sym);
    EXPECT_EQ(0, named->flags);
    EXPECT_EQ(nullptr, named->thing);
    EXPECT_EQ(1, symobject_linklist_match(named, gensym("here")));
    EXPECT_EQ(0, symobject_linklist_match(named, gensym("there")));
    EXPECT_EQ(0, symobject_linklist_match(nullptr, gensym("here")));
    object_free(empty);
    object_free(named);
}

}  // namespace

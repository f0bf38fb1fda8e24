// SPDX-License-Identifier: GPL-3.0-or-later
/* The global event notifier exists once, bound to its symbol, and its clients hear what it
   announces. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/system/keystate_internal.h"
#include "kernel/object/classes/method_cast.h"

namespace {
namespace eventnotifier_test {

// Shared at namespace level because client_notify is a plain function with no access to the test's
// locals.
std::vector<std::string> heard;

void client_notify(t_object *, t_symbol *, t_symbol *message, void *, void *)
{
    heard.emplace_back(message->s_name);
}

TEST(EventNotifier, OneInstanceBoundAndHeardByItsClients)
{
    // Returns 1 for an existing notifier too; the pointer comparison after the second call is what
    // shows that no new one replaced it.
    ASSERT_EQ(1, eventnotifier_init());  // start-up made it already
    t_object *notifier = gensym("##eventnotifier##")->s_thing;
    ASSERT_NE(nullptr, notifier);
    EXPECT_TRUE(object_classname_compare(notifier, gensym("##global_eventnotifier##")));
    EXPECT_EQ(1, eventnotifier_init());
    EXPECT_EQ(notifier, gensym("##eventnotifier##")->s_thing);

    t_class *c = class_new("zol_notifier_client", nullptr, nullptr, sizeof(t_object), nullptr,
                           ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(client_notify), "notify", ZOL_ARG_CANT, ZOL_ARG_NOTHING);
    class_register(gensym("nobox"), c);
    auto *client = static_cast<t_object *>(object_alloc(c));
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, notifier));
    // Emptied after attaching, so that only the announcement below counts.
    heard.clear();
    // The list is checked right after this call without running any queue, so clients must be
    // called before it returns.
    object_notify(notifier, gensym("key"), nullptr);
    EXPECT_EQ(std::vector<std::string>{"key"}, heard);
    // Detached while both objects still exist; the notifier outlives this test, the client
    // doesn't.
    object_detach_byptr(client, notifier);
    object_free(client);
}

}  // namespace eventnotifier_test
}  // namespace

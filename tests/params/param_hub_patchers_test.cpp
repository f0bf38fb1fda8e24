// SPDX-License-Identifier: GPL-3.0-or-later
/* The hub in real patchers: hubs made for sub-patchers before they joined their holder are
   dropped at "loadbang_start" when the holder's hub was made during a load, else from the
   queue; and the patcher finds a parameter by long name in its hub's name table. */
#include <gtest/gtest.h>

#include "params/fake_owner.h"
#include "params/param_hub_internal.h"
#include "params/param_object_internal.h"
#include "patcher/document/parameters/jpatcher_parameter_lookup.h"
#include "patcher/document/patcher_fixture.h"
#include "support/queue_fixture.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"

namespace {
namespace param_hub_patchers_test {

using namespace patcher_fixture;
using owned_object::Owned;

class HubPatchers : public PatcherTest {
protected:
    // A top patcher with one sub-patcher that carries a hub of its own.
    void make(bool during_load)
    {
        top = patcher();
        t_object *box = make_box(top, "zpsub");
        ASSERT_NE(nullptr, box);
        sub = jbox_get_object(box);
        ASSERT_TRUE(jpatcher_is(sub));
        ASSERT_EQ(top, jpatcher_get_hubholder(sub));
        Owned<fake_owner::Owner> any{fake_owner::owner_new()};
        ASSERT_NE(nullptr, param_hub_get(&any->ob, 1));  // the hub class exists
        if (during_load) eventcontext_begin(ZOL_EVENT_LOADING, 0, 0, top);
        auto *own = static_cast<t_object *>(object_new(gensym("nobox"), gensym("param_hub"), sub));
        ASSERT_NE(nullptr, own);
        object_obex_store(sub, gensym("_parameter_hub"), own);
        ASSERT_NE(nullptr, param_hub_get(top, 1));
        if (during_load) eventcontext_end();
    }
    bool sub_has_hub()
    {
        t_object *hub = nullptr;
        return object_obex_lookup(sub, gensym("_parameter_hub"), &hub) == ZOL_ERR_NONE && hub;
    }
    t_object *top = nullptr;
    t_object *sub = nullptr;
};

TEST_F(HubPatchers, AHubMadeDuringALoadDropsTheSubHubsAtLoadbangStart)
{
    make(true);
    queue_fixture::drain();
    EXPECT_TRUE(sub_has_hub());  // the load is not over yet
    object_notify(top, gensym("loadbang_start"), nullptr);
    EXPECT_FALSE(sub_has_hub());
}

TEST_F(HubPatchers, AHubMadeOutsideALoadDropsThemFromTheQueue)
{
    make(false);
    EXPECT_TRUE(sub_has_hub());
    queue_fixture::drain();
    EXPECT_FALSE(sub_has_hub());
}

TEST_F(HubPatchers, ThePatcherFindsAParameterInItsHubsNameTable)
{
    t_object *p = patcher();
    Owned<fake_owner::Owner> owner{fake_owner::owner_new()};
    object_obex_storeflags(&owner->ob, gensym("#P"), p, ZOL_OBJ_FLAG_REF);
    Owned<t_param_object> record{param_object_new(&owner->ob)};
    ASSERT_NE(nullptr, record);
    record->parameter_longname = gensym("cutoff");
    ASSERT_EQ(ZOL_ERR_NONE, param_object_loadfn(record.get()));
    EXPECT_EQ(&record->ob, jpatcher_parameter_byname(p, gensym("cutoff")));
    EXPECT_EQ(nullptr, jpatcher_parameter_byname(p, gensym("resonance")));
    record.reset();
    EXPECT_EQ(nullptr, jpatcher_parameter_byname(p, gensym("cutoff")));
}

}  // namespace param_hub_patchers_test
}  // namespace

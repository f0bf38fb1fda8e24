// SPDX-License-Identifier: GPL-3.0-or-later
/* A module's box written in C against the exported box record: the box code fills the record,
   the module's own fields after it keep their values, and the box takes its lets from itself. */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "patcher/boxes/box_fixture.h"

namespace {
namespace jbox_module_test {

namespace {

using namespace box_fixture;

/* The module's record as it declares it. */
struct UiBox {
    t_jbox box;
    double level;
    t_atom_long clicks;
    t_outlet *out;
};

void load_uibox()
{
    static bool loaded = [] {
        std::string file = std::string(ZOL_TEST_MODULE_DIR) + "/zol_uibox.zxt64";
        void *module = dlopen(file.c_str(), RTLD_NOW);
        if (!module) return false;
        auto entry = reinterpret_cast<void (*)(void *)>(dlsym(module, "ext_main"));
        if (!entry) return false;
        entry(module);
        return true;
    }();
    ASSERT_TRUE(loaded);
}

class ModuleBox : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
    }
};

TEST_F(ModuleBox, OwnFieldsFollowTheRecord)
{
    load_uibox();
    t_object *p = patcher();
    t_dictionary *d = box_dictionary("zol_uibox");
    put_numbers(d, "patching_rect", {5, 6, 40, 30});
    put_numbers(d, "level", {0.25});
    dictionary_appendsym(d, gensym("varname"), gensym("dial"));
    auto *x = reinterpret_cast<UiBox *>(make_ui(p, d));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(42, x->clicks);
    EXPECT_EQ(0.25, x->level);
    EXPECT_EQ(p, x->box.b_patcher);
    EXPECT_EQ(gensym("dial"), x->box.b_varname);
    EXPECT_EQ((std::vector<double>{5, 6, 40, 30}), rect_of(x, "patching_rect"));
    EXPECT_EQ(1, jbox_countinlets(&x->box));
    EXPECT_EQ(1, jbox_countoutlets(&x->box));
    EXPECT_EQ(x->out, jbox_getoutlet(&x->box, 0));
    EXPECT_EQ(ZOL_ERR_NONE, set_numbers(x, "color", {5}));
    EXPECT_EQ(42, x->clicks);
    EXPECT_EQ(0.25, x->level);
    EXPECT_EQ(&x->box.b_ob, object_method(p, gensym("getnamedbox"), gensym("dial")));
}

}  // namespace

}  // namespace jbox_module_test
}  // namespace

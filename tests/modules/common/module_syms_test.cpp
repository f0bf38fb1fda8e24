// SPDX-License-Identifier: GPL-3.0-or-later
/* The glue every module links: two modules loaded side by side keep the one table of the
   runtime, and interning the boxes' names fills every variable with its own name's symbol,
   the same on a second run. */
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <string>

#include "zol_commonsyms.h"

namespace module_syms_test {

namespace {

struct Glue {
    explicit Glue(const char *file)
    {
        handle = dlopen((std::string(ZOL_TEST_MODULE_DIR) + "/" + file).c_str(),
                        RTLD_NOW | RTLD_LOCAL);
    }
    ~Glue()
    {
        if (handle) dlclose(handle);
    }
    template <class F>
    F *function(const char *name)
    {
        return reinterpret_cast<F *>(handle ? dlsym(handle, name) : nullptr);
    }
    void *handle = nullptr;
};

constexpr int names = 188;

TEST(ModuleGlue, TwoModulesKeepTheOneTable)
{
    Glue a("zol_glue_a.zxt64"), b("zol_glue_b.zxt64");
    ASSERT_NE(nullptr, a.handle) << dlerror();
    ASSERT_NE(nullptr, b.handle) << dlerror();
    auto *table_a = a.function<t_common_symbols_table *()>("glue_table");
    auto *table_b = b.function<t_common_symbols_table *()>("glue_table");
    ASSERT_NE(nullptr, table_a);
    ASSERT_NE(nullptr, table_b);
    ASSERT_NE(nullptr, common_symbols_gettable());
    EXPECT_EQ(common_symbols_gettable(), table_a());
    EXPECT_EQ(table_a(), table_b());
}

TEST(ModuleGlue, InterningTwiceGivesEveryNameItsOwnSymbol)
{
    Glue a("zol_glue_a.zxt64"), b("zol_glue_b.zxt64");
    ASSERT_NE(nullptr, a.handle) << dlerror();
    ASSERT_NE(nullptr, b.handle) << dlerror();
    auto *same_a = a.function<int()>("glue_syms_same_twice");
    auto *unset_b = b.function<int()>("glue_syms_unset");
    ASSERT_NE(nullptr, same_a);
    ASSERT_NE(nullptr, unset_b);
    int unset_before = unset_b();
    EXPECT_EQ(names, same_a());
    // Each module's variables are its own: interning in one leaves the other's as they were.
    EXPECT_EQ(unset_before, unset_b());
}

}  // namespace

}  // namespace module_syms_test

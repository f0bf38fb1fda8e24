// SPDX-License-Identifier: GPL-3.0-or-later
/* The class-information provider: made by start-up once, freed by shutdown, made again after. */
#include <gtest/gtest.h>

#include "browser/database/classinfo_internal.h"
#include "zol_object.h"

namespace {

TEST(ClassInfo, StartUpMakesOneProviderAndShutdownFreesIt)
{
    t_object *provider = classinfo_provider_get();
    ASSERT_NE(nullptr, provider);
    EXPECT_EQ(gensym("classinfo_provider"), object_classname(provider));
    classinfo_provider_init();
    EXPECT_EQ(provider, classinfo_provider_get());

    classinfo_provider_shutdown();
    EXPECT_EQ(nullptr, classinfo_provider_get());
    classinfo_provider_shutdown();
    classinfo_provider_init();
    EXPECT_NE(nullptr, classinfo_provider_get());
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute defaults that follow named theme colours: the patcher class registers its cord
   and inlet colours as it is built; refused registrations. */
#include <gtest/gtest.h>

#include "params/parameter_defaults_internal.h"
#include "patcher/document/jpatcher_internal.h"

namespace {

TEST(ParameterDefaults, PatcherColoursFollowTheirThemeColours)
{
    jpatcher_initclass();
    struct Case {
        const char *key;
        const char *colour;  // null: not registered
    };
    const Case cases[] = {
        {"jpatcher_default_plcolor", "control_fg"},
        {"jpatcher_locked_iocolor", "contrast_frame"},
        {"jpatcher_unlocked_iocolor", "contrast_frame"},
        {"jpatcher_default_sigplcolor", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        t_symbol *got = parameter_default_colorname(gensym(c.key));
        EXPECT_EQ(got, c.colour ? gensym(c.colour) : nullptr);
    }
}

TEST(ParameterDefaults, RefusesMissingArguments)
{
    jpatcher_initclass();
    t_class *c = class_findbyname(gensym("nobox"), gensym("jpatcher"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(class_parameter_register_default(nullptr, gensym("a"), gensym("b"), 0),
              ZOL_ERR_INVALID_PTR);
    EXPECT_EQ(class_parameter_register_default(c, nullptr, gensym("b"), 0), ZOL_ERR_INVALID_PTR);
    EXPECT_EQ(class_parameter_register_default(c, gensym("a"), nullptr, 0), ZOL_ERR_INVALID_PTR);
    EXPECT_EQ(parameter_default_colorname(nullptr), nullptr);
}

}  // namespace

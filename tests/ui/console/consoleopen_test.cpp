// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening the console records in its model where it opens and whose lines it shows. */
#include <gtest/gtest.h>

#include <string>

#include "ui/console/consolemodel_internal.h"
#include "ui/console/consoleopen_internal.h"
#include "zol_dictionary.h"

namespace {

// An object without a "postname" answer: the console names it by its class.
t_class *plain_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_consoleopen_plain", nullptr, nullptr, sizeof(t_object),
                                  nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST(ConsoleOpen, RecordsWhereAndWhoseLines)
{
    auto *plain = static_cast<t_object *>(object_alloc(plain_class()));
    ASSERT_NE(nullptr, plain);
    t_object *patcher = plain;  // only its presence matters
    struct Case { t_object *patcher; t_object *only; t_atom_long sidebar; const char *filter; };
    const Case cases[] = {
        {nullptr, nullptr, 0, ""},
        {patcher, plain, 1, "tst_consoleopen_plain"},
        {nullptr, nullptr, 0, ""},  // opening the window again shows every line
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        console_open(c.patcher, c.only);
        t_dictionary *model = console_model_settings();
        ASSERT_NE(nullptr, model);
        t_atom_long open = 0, sidebar = -1;
        t_symbol *filter = nullptr;
        dictionary_getlong(model, gensym("open"), &open);
        dictionary_getlong(model, gensym("sidebar"), &sidebar);
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getsym(model, gensym("filter"), &filter));
        EXPECT_EQ(1, open);
        EXPECT_EQ(c.sidebar, sidebar);
        EXPECT_STREQ(c.filter, filter->s_name);
    }
    console_model_free();
    object_free(plain);
}

}  // namespace

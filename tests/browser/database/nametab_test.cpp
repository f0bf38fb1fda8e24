// SPDX-License-Identifier: GPL-3.0-or-later
/* The object name table's matches: its entries and the registered box classes that begin with
   or contain a text, case-sensitive, each once, in name order; nothing for a text shorter than
   two characters. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/database/nametab_internal.h"
#include "zol_object.h"
#include "zol_sysmem.h"

namespace {
namespace nametab_test {

void fill_once()
{
    static const bool filled = [] {
        for (const char *name : {"zntmeter", "zntMeter", "zntlimeter", "zntmetro"})
            nametab_add(gensym(name), gensym("zntfile"), gensym(""), nullptr);
        // Registered and in the table both: one name.
        t_class *c = class_new("zntmetro", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("box"), c);
        c = class_new("zntmetronome", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("box"), c);
        // Another namespace is not the table's.
        c = class_new("zntmetrolist", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("zntspace"), c);
        return true;
    }();
    (void)filled;
}

std::vector<std::string> matches(const char *text, int32_t prefix)
{
    int32_t count = -1;
    t_symbol **found = reinterpret_cast<t_symbol **>(1);
    nametab_getmatches(text, &count, &found, prefix);
    std::vector<std::string> names;
    if (count == -1) {
        EXPECT_EQ(reinterpret_cast<t_symbol **>(1), found);  // nothing written
        return {"(untouched)"};
    }
    for (int32_t i = 0; i < count; ++i) names.push_back(found[i]->s_name);
    if (count == 0) {
        EXPECT_EQ(nullptr, found);
    }
    sysmem_freeptr(found);
    return names;
}

TEST(NameTableMatches, BeginningOrContainingOnceEachInNameOrder)
{
    fill_once();
    using Names = std::vector<std::string>;
    struct Case {
        const char *text;
        int32_t prefix;
        Names want;
    } cases[] = {
        {"zntme", 1, {"zntmeter", "zntmetro", "zntmetronome"}},
        {"zntM", 1, {"zntMeter"}},
        {"meter", 0, {"zntlimeter", "zntmeter"}},
        {"meter", 1, {}},
        {"ntmetr", 0, {"zntmetro", "zntmetronome"}},
        {"z", 1, {"(untouched)"}},
        {"", 0, {"(untouched)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.prefix ? " at the start" : " anywhere"));
        EXPECT_EQ(c.want, matches(c.text, c.prefix));
    }
}

}  // namespace nametab_test
}  // namespace

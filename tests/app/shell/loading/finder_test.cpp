// SPDX-License-Identifier: GPL-3.0-or-later
/* The class category list through the receiver's "oblist" and "findertest": case-insensitive
   order, stable for equal names, duplicates kept. One test builds the list from empty and
   checks each step; it is cleared before and after. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/loading/finder_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "support/console_capture.h"
#include "zol_app.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {
namespace finder_test {

void oblist(const char *category, const char *classname)
{
    t_atom av[3];
    atom_setsym(&av[0], gensym(category));
    atom_setsym(&av[1], gensym(classname));
    // An argument beyond category and class name; no listing expected below contains "ignored", so
    // it must have no effect.
    atom_setsym(&av[2], gensym("ignored"));
    typedmess(zol_receiver(), gensym("oblist"), 3, av);
}

std::vector<std::string> findertest()
{
    // The capture has to exist before the message is sent, because the listing comes back only as
    // posted console lines.
    ConsoleCapture console;
    typedmess(zol_receiver(), gensym("findertest"), 0, nullptr);
    std::vector<std::string> texts;
    for (const CapturedLine &line : console.lines()) {
        EXPECT_EQ(POST_KIND_POST, line.kind);
        texts.push_back(line.text);
    }
    return texts;
}

// Takes over the array: it copies the names out and then frees it, so a caller must not read the
// array again afterwards.
std::vector<std::string> names(int32_t count, t_symbol **array)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i) out.emplace_back(array[i]->s_name);
    sysmem_freeptr(array);
    return out;
}

class Finder : public testing::Test {
protected:
    // The list outlives a single test, so entries left by other code would otherwise show up in
    // the exact comparisons below.
    void SetUp() override { finder_clear(); }
    void TearDown() override { finder_clear(); }
};

TEST_F(Finder, CategoriesAndClassesKeepCaseInsensitiveArrivalOrder)
{
    EXPECT_TRUE(findertest().empty());  // before any "oblist"
    // Starts at -1 so that the 0 expected below can only have been written by the call.
    int32_t count = -1;
    t_symbol **array = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, finder_getcategories(&count, &array));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, array);
    finder_addclass("Ignored", "ignored");  // modules' call changes nothing
    EXPECT_TRUE(findertest().empty());

    struct Step { const char *category; const char *classname; };
    // "lists" arrives after "Lists" and equals it apart from case, so it stays behind it as a
    // category of its own. Under "Math", b, A, a, b becomes A, a, b, b: "A" came before "a", and
    // the second "b" is kept.
    const Step steps[] = {
        {"Lists", "zl"}, {"Control", "gate"}, {"lists", "coll"}, {"Math", "b"}, {"Math", "A"},
        {"Math", "a"},   {"Math", "b"},
    };
    for (const Step &step : steps) oblist(step.category, step.classname);
    const std::vector<std::string> want = {"cat: Control", " gate", "cat: Lists", " zl",
                                           "cat: lists",   " coll", "cat: Math",  " A",
                                           " a",           " b",    " b"};
    EXPECT_EQ(want, findertest());

    ASSERT_EQ(ZOL_ERR_NONE, finder_getcategories(&count, &array));
    EXPECT_EQ((std::vector<std::string>{"Control", "Lists", "lists", "Math"}),
              names(count, array));
    ASSERT_EQ(ZOL_ERR_NONE, finder_getclasses(gensym("Math"), &count, &array));
    EXPECT_EQ((std::vector<std::string>{"A", "a", "b", "b"}), names(count, array));
    // The array still holds the pointer that names() freed, so the null expected below shows that
    // an unknown category resets the output.
    ASSERT_EQ(ZOL_ERR_NONE, finder_getclasses(gensym("MATH"), &count, &array));
    EXPECT_EQ(0, count);  // categories are told apart by their exact name
    EXPECT_EQ(nullptr, array);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, finder_getclasses(gensym("Math"), nullptr, &array));
}

}  // namespace finder_test
}  // namespace

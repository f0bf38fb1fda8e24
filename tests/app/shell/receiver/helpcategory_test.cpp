// SPDX-License-Identifier: GPL-3.0-or-later
/* Help categories sent to the application receiver: the help entries of a box come from the
   categories of its class, of its text's first word and of a patcher's tag, in that order, and
   each category gives the entries "categoryhelp" attached to it, in the order attached. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/receiver/helpcategory.h"
#include "app/shell/receiver/receiver_internal.h"
#include "support/atoms.h"
#include "support/patcher_new.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace {
namespace helpcategory_test {

using Texts = std::vector<std::string>;

void send(const char *selector, const std::string &a, const std::string &b)
{
    t_atom atoms[2] = {sym_atom(a), sym_atom(b)};
    object_method_typed(zol_receiver(), gensym(selector), 2, atoms, nullptr);
}

void attach(const std::string &category, const std::string &key, const std::string &text)
{
    t_atom atoms[3] = {sym_atom(category), sym_atom(key), sym_atom(text)};
    object_method_typed(zol_receiver(), gensym("categoryhelp"), 3, atoms, nullptr);
}

// The tables only grow, so each run of a test names its own classes, words and categories.
std::string fresh(const char *stem)
{
    static int runs = 0;
    return std::string(stem) + std::to_string(++runs);
}

t_class *made_class = nullptr;  // the class plain_new makes an instance of

void *plain_new()
{
    return object_alloc(made_class);
}

// A box class of a new name.
std::string fresh_class()
{
    const std::string name = fresh("zhcclass");
    made_class = class_new(name.c_str(), reinterpret_cast<method>(plain_new), nullptr,
                           sizeof(t_object), nullptr, 0);
    class_register(gensym("box"), made_class);
    return name;
}

Texts entries_of(t_object *box, int32_t *counted = nullptr)
{
    int32_t count = -1;
    t_symbol **texts = nullptr;
    helpcategory_menuitems(box, &count, nullptr, &texts);
    if (counted) *counted = count;
    Texts out;
    for (int32_t i = 0; i < count && texts; ++i) out.push_back(texts[i]->s_name);
    sysmem_freeptr(texts);
    return out;
}

class HelpCategory : public testing::Test {
protected:
    void SetUp() override
    {
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
    }
    void TearDown() override { object_free(patcher); }
    t_object *patcher = nullptr;
};

TEST_F(HelpCategory, AClassWithTwoCategoriesGivesTheirEntriesInTheOrderAttached)
{
    const std::string name = fresh_class();
    const std::string levels = fresh("zhc_levels"), meters = fresh("zhc_meters");
    send("classnamehelpcategory", name, levels);
    send("classnamehelpcategory", name, meters);
    send("classnamehelpcategory", name, fresh("zhc_silent"));  // a category with no entries
    attach(meters, "zhc_m", "About meters");
    attach(levels, "zhc_l", "About levels");
    t_object *box = newobject_fromboxtext(patcher, name.c_str());
    ASSERT_NE(nullptr, box);
    ASSERT_NE(box, jbox_get_object(box));
    int32_t count = -1;
    EXPECT_EQ(Texts({"About levels", "About meters"}), entries_of(box, &count));
    EXPECT_EQ(2, count);
    // The count alone, without an array.
    count = -1;
    helpcategory_menuitems(box, &count, nullptr, nullptr);
    EXPECT_EQ(2, count);
}

TEST_F(HelpCategory, TheFirstWordOfTheTextAndThePatchersTagAddTheirCategories)
{
    const std::string word = fresh("zhcword"), words = fresh("zhc_words");
    send("texthelpcategory", word, words);
    attach(words, "zhc_w", "About words");
    // No class has that name: the box keeps its text with no object inside.
    t_object *box = newobject_fromboxtext(patcher, (word + " 1 2").c_str());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Texts({"About words"}), entries_of(box));

    const std::string tag = fresh("zhctag"), tagged = fresh("zhc_tagged");
    send("taghelpcategory", tag, tagged);
    attach(tagged, "zhc_t", "About the tag");
    t_object *patch = patcher_new_empty();
    ASSERT_NE(nullptr, patch);
    object_attr_setsym(patch, gensym("tags"), gensym(tag.c_str()));
    EXPECT_EQ(Texts({"About the tag"}), entries_of(patch));
    object_free(patch);
}

TEST_F(HelpCategory, NothingAppliesToABoxWithoutCategoriesOrToNoBox)
{
    t_object *box = newobject_fromboxtext(patcher, fresh("zhcnothing").c_str());
    ASSERT_NE(nullptr, box);
    int32_t count = -1;
    EXPECT_TRUE(entries_of(box, &count).empty());
    EXPECT_EQ(0, count);
    EXPECT_TRUE(entries_of(nullptr, &count).empty());
    EXPECT_EQ(0, count);
}

}  // namespace helpcategory_test
}  // namespace

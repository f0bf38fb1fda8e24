// SPDX-License-Identifier: GPL-3.0-or-later
/* The text editor object: each "inserttext" adds its text after what is there, "paste" the
   clipboard's; it keeps a title; outside the windowed application it has no window; freeing it
   is safe at any time. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/widgets/jed_internal.h"
#include "zol_attr.h"
#include "zol_object.h"

namespace {
namespace jed_test {

namespace {

void insert(t_object *editor, const char *text)
{
    object_method(editor, gensym("inserttext"), text, gensym(""));
}

TEST(Jed, InsertedTextsFollowEachOther)
{
    struct Case {
        std::vector<const char *> inserts;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{"77 84 "}, "77 84 "},
        {{"a", "", "b\n", "c"}, "ab\nc"},
        {{"x", nullptr, "y"}, "xy"},  // no text adds nothing
        {{"\xc3\xa9t\xc3\xa9"}, "\xc3\xa9t\xc3\xa9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        t_object *editor = jed_new(nullptr, 0);
        ASSERT_NE(nullptr, editor);
        EXPECT_EQ(gensym("jed"), object_classname(editor));
        EXPECT_EQ(0, jed_haswindow(editor));  // no windowed application here
        for (const char *text : c.inserts) insert(editor, text);
        EXPECT_EQ(c.text, std::string(jed_gettext(editor)));
        object_free(editor);
    }
}

TEST(Jed, EditorsAreIndependent)
{
    t_object *first = jed_new(nullptr, 0);
    t_object *second = jed_new(nullptr, 0);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    insert(first, "one");
    insert(second, "two");
    object_free(first);
    EXPECT_EQ("two", std::string(jed_gettext(second)));
    object_free(second);
}

TEST(Jed, PasteInsertsTheClipboardsTextAndATitleIsKept)
{
    auto *clip = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
    ASSERT_NE(nullptr, clip);
    static const char words[] = "pasted words";
    object_method(clip, gensym("setdata"), reinterpret_cast<void *>(sizeof words - 1),
                  reinterpret_cast<void *>(1), const_cast<char *>(words));
    object_free(clip);
    t_object *editor = jed_new(nullptr, 0);
    ASSERT_NE(nullptr, editor);
    insert(editor, "before ");
    object_method(editor, gensym("paste"));
    EXPECT_EQ("before pasted words", std::string(jed_gettext(editor)));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setsym(editor, gensym("title"), gensym("Untitled7")));
    EXPECT_EQ(gensym("Untitled7"), object_attr_getsym(editor, gensym("title")));
    object_free(editor);
}

}  // namespace

}  // namespace jed_test
}  // namespace

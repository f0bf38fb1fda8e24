// SPDX-License-Identifier: GPL-3.0-or-later
/* A message of one word to a box's text field reaches what object_method would reach: the
   method the field's class has, else its delegate's, else nothing. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/boxes/jbox_internal.h"
#include "support/console_capture.h"

namespace {
namespace jbox_fieldmethod_test {

namespace {

struct Field {
    t_object ob;
    t_object *delegate;
};

std::vector<std::string> heard;  // receiver's class and the word, in order

// Returns the receiver, so a test can tell from the answer which object handled the word, not just
// that one did.
void *m_settext(Field *x, const char *text) noexcept
{
    heard.push_back(std::string(object_classname(&x->ob)->s_name) + " " + text);
    return x;
}

// Answers with the delegate; a class that has this method and no "settext" passes the word on to
// that object.
void *m_decorator(Field *x, t_symbol *) noexcept
{
    return x->delegate;
}

// With both flags false the class has neither method, which is the case where a word reaches
// nothing.
t_class *field_class(const char *name, bool answers, bool delegates)
{
    t_class *c = class_new(name, nullptr, nullptr, sizeof(Field), nullptr, 0);
    if (answers)
        class_addmethod(c, reinterpret_cast<method>(m_settext), "settext", ZOL_ARG_CANT, 0);
    if (delegates)
        class_addmethod(c, reinterpret_cast<method>(m_decorator), "decorator", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

TEST(JboxFieldMethod, ReachesWhatObjectMethodReaches)
{
    // The classes are static, so a repeated run of the test in one process does not register the
    // same names again.
    static t_class *answering = field_class("zbfield_answering", true, false);
    static t_class *delegating = field_class("zbfield_delegating", false, true);
    static t_class *silent = field_class("zbfield_silent", false, false);
    auto *plain = static_cast<Field *>(object_alloc(answering));
    auto *front = static_cast<Field *>(object_alloc(delegating));
    auto *mute = static_cast<Field *>(object_alloc(silent));
    ASSERT_TRUE(plain && front && mute);
    // The link must stand before the first message, since m_decorator reads it at the time of the
    // call.
    front->delegate = &plain->ob;
    struct Case {
        Field *field;
        std::vector<std::string> want;
        void *answer;
    };
    // For front the word arrives at plain: both the class name heard and the returned pointer are
    // plain's, although the message was sent to front.
    const Case cases[] = {
        {plain, {"zbfield_answering hello"}, plain},
        {front, {"zbfield_answering hello"}, plain},  // the delegate hears it
        {mute, {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(object_classname(&c.field->ob)->s_name);
        heard.clear();
        EXPECT_EQ(c.answer, jbox_fieldmethod(&c.field->ob, gensym("settext"), "hello"));
        EXPECT_EQ(c.want, heard);
    }
    // front goes before plain, so its delegate pointer never outlives the object it points to.
    object_free(front);
    object_free(plain);
    object_free(mute);
}

TEST(JboxFieldMethod, NoFieldIsReportedAsObjectMethodReportsIt)
{
    // Made before the call, so that the message posted by the call is captured.
    ConsoleCapture capture;
    EXPECT_EQ(nullptr, jbox_fieldmethod(nullptr, gensym("settext"), "hello"));
    EXPECT_NE(std::string::npos, capture.joined().find("method settext called on invalid object"))
        << capture.joined();
}

}  // namespace

}  // namespace jbox_fieldmethod_test
}  // namespace

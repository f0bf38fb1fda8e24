// SPDX-License-Identifier: GPL-3.0-or-later
/* The "eventreporter" box: the "event" message it sends for the current event context. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/eventreporter_internal.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "zol_eventcontext.h"
#include "zol_inout.h"
#include "support/false_restrict.h"

namespace {
namespace eventreporter_test {

namespace {

// A message travels from the reporter's first outlet to the listener object, whose method turns it
// into one line of text and appends it here. The fixture makes both objects and the connection for
// each test. A test opens an event context, calls report() and compares the line. All tests share
// this vector, so it is emptied before each report.
std::vector<std::string> heard;

struct Listener {
    t_object ob;
};

void listener_anything(Listener *, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    heard.push_back(message_words(s, ac, av));
}

t_class *listener_class()
{
    // The lambda runs on the first call only, so the class is registered once however many tests
    // ask for it.
    static t_class *c = [] {
        t_class *made = class_new("tst_eventlistener", nullptr, nullptr, sizeof(Listener),
                                  nullptr, ZOL_ARG_NOTHING);
        class_addmethod(made, as_method(listener_anything), "anything", ZOL_ARG_GIMME,
                        ZOL_ARG_NOTHING);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class EventReporter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers the class that object_new looks up by name below, so it has to come first.
        eventreporter_classinit();
        // The loop below closes contexts still open, or WithoutContextPostsAndSendsNone would find
        // one.
        heard.clear();
        while (eventcontext_get()) eventcontext_end();
        reporter = static_cast<t_object *>(object_new(gensym("box"), gensym("eventreporter")));
        listener = static_cast<t_object *>(object_alloc(listener_class()));
        ASSERT_NE(nullptr, reporter);
        ASSERT_NE(nullptr, listener);
        ASSERT_EQ(0, outlet_add(outlet_nth(reporter, 0), listener));
    }
    void TearDown() override
    {
        object_free(reporter);
        object_free(listener);
    }
    std::string report(const char *selector = "bang")
    {
        heard.clear();
        object_method_typed(reporter, gensym(selector), 0, nullptr, nullptr);
        // Exactly one message is expected. Two would give "(2 messages)", which matches no wanted
        // text and shows the count in the failure.
        ZOL_FALSE_RESTRICT_BEGIN
        return heard.size() == 1 ? heard[0] : "(" + std::to_string(heard.size()) + " messages)";
        ZOL_FALSE_RESTRICT_END
    }
    t_object *reporter = nullptr;
    t_object *listener = nullptr;
};

TEST_F(EventReporter, NamesKindVariantAndValue)
{
    struct Case { int32_t kind; int32_t variant; t_ptr_int value; const char *want; };
    // Class and variant are named independently: ZOL_EVENT_BACKGROUND falls back to class_other,
    // yet its variant is still variant_none.
    const Case cases[] = {
        {ZOL_EVENT_UI, ZOL_EVENT_VARIANT_MOUSE, 7,
         "event class_ui variant_mouse 7 <none> <none> <none>"},
        {ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_LOADBANG, 0,
         "event class_loading variant_loadbang 0 <none> <none> <none>"},
        {ZOL_EVENT_UNKNOWN, ZOL_EVENT_VARIANT_AZOD, -3,
         "event class_unknown variant_azod -3 <none> <none> <none>"},
        {ZOL_EVENT_TEMPO, 5, 1, "event class_other variant_other 1 <none> <none> <none>"},
        {ZOL_EVENT_BACKGROUND, ZOL_EVENT_VARIANT_NONE, 2,
         "event class_other variant_none 2 <none> <none> <none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        eventcontext_begin(c.kind, c.variant, c.value, nullptr);
        EXPECT_EQ(c.want, report());
        // The selector makes no difference: an unknown message reports the same as bang.
        EXPECT_EQ(c.want, report("whatever"));
        eventcontext_end();
    }
}

TEST_F(EventReporter, DataObjectOutsideAPatcherGivesItsClassOnly)
{
    // The listener sits in no patcher, so only the first of the three object fields is filled.
    eventcontext_begin(ZOL_EVENT_QUEUE, ZOL_EVENT_VARIANT_NONE, 0, listener);
    EXPECT_EQ("event class_queue variant_none 0 tst_eventlistener <none> <none>", report());
    eventcontext_end();
}

TEST_F(EventReporter, WithoutContextPostsAndSendsNone)
{
    ConsoleCapture capture;
    EXPECT_EQ("event <none> <none> 0 <none> <none> <none>", report());
    EXPECT_EQ(1u, capture.count("no event context"));
}

}  // namespace

}  // namespace eventreporter_test
}  // namespace

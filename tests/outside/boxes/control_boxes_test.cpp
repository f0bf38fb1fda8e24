// SPDX-License-Identifier: GPL-3.0-or-later
/* The toggle, the two buttons, the number boxes and the comment in a patch: what each sends for
   what comes in, what "set" keeps silent, the lets each has, the boxes the older box messages
   and the control-box request make, their settings saved and read back, and the comment's text
   colour, which its style chain gives until one is set on it. */
#include "tests/outside/boxes/uibox_fixture.h"

#include <algorithm>
#include <memory>

#include "patcher/boxes/jbox_internal.h"
#include "support/style_chain.h"

namespace {
namespace control_boxes_test {

using message_fixture::Listener;
using uibox_fixture::document;

class ControlBoxes : public uibox_fixture::UIBoxTest {
protected:
    t_object *one(const char *zolclass, const std::string &members = "")
    {
        t_object *p = from_text(document({{"obj-1", zolclass, members}}));
        return p ? box(p, "obj-1") : nullptr;
    }
};

TEST_F(ControlBoxes, EachSendsWhatItHoldsForWhatComesIn)
{
    struct Case {
        const char *zolclass;
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        {"toggle", {"bang", "bang", "bang"}, {"int 1", "int 0", "int 1"}},
        {"toggle", {"5", "0", "-2", "0.5"}, {"int 1", "int 0", "int 1", "int 1"}},
        {"toggle", {"set 1", "set 0", "set 1", "bang"}, {"int 0"}},  // set is silent
        {"button", {"bang", "7", "anything 1 2", "1 2"}, {"bang", "bang", "bang", "bang"}},
        {"textbutton", {"bang"}, {"bang"}},
        {"number", {"5", "2.7", "-3.9", "bang"}, {"int 5", "int 2", "int -3", "int -3"}},
        {"number", {"set 12", "bang"}, {"int 12"}},
        {"flonum", {"5", "2.75", "bang"}, {"float 5.0", "float 2.75", "float 2.75"}},
        {"flonum", {"set -0.5", "bang"}, {"float -0.5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zolclass) + " " + c.in.front());
        t_object *b = one(c.zolclass);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(gensym(c.zolclass), object_classname(b));
        Listener heard;
        heard.listen(b, 0, -1);
        message_fixture::feed(b, c.in);
        EXPECT_EQ(c.out, heard.take());
    }
}

TEST_F(ControlBoxes, TheCommentHasNoLetsAndTheOthersOneInletAndOneOutlet)
{
    struct Case {
        const char *zolclass;
        int32_t inlets, outlets;
    };
    const Case cases[] = {{"comment", 0, 0}, {"message", 1, 1}, {"toggle", 1, 1},
                          {"button", 1, 1},  {"textbutton", 1, 1}, {"number", 1, 1},
                          {"flonum", 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zolclass);
        t_object *b = one(c.zolclass, R"("text": "a note")");
        ASSERT_NE(nullptr, b);
        auto *record = reinterpret_cast<t_jbox *>(b);
        EXPECT_EQ(0, record->b_placeholder);
        EXPECT_EQ(c.inlets, jbox_countinlets(record));
        EXPECT_EQ(c.outlets, jbox_countoutlets(record));
    }
}

TEST_F(ControlBoxes, TheOlderBoxMessagesAndTheControlRequestMakeRealBoxes)
{
    t_object *p = patcher();
    for (const char *selector : {"toggle", "message", "comment", "button", "number", "flonum"}) {
        SCOPED_TRACE(selector);
        const std::vector<t_object *> before = patcher_fixture::boxes_of(p);
        t_atom args[2];
        atom_setlong(&args[0], 10);
        atom_setlong(&args[1], 20);
        object_method_typed(p, gensym(selector), 2, args, nullptr);
        std::vector<t_object *> made;
        for (t_object *b : patcher_fixture::boxes_of(p))
            if (std::find(before.begin(), before.end(), b) == before.end()) made.push_back(b);
        ASSERT_EQ(1u, made.size());
        EXPECT_EQ(gensym(selector), object_classname(made[0]));
        EXPECT_EQ(0, reinterpret_cast<t_jbox *>(made[0])->b_placeholder);
    }
    // A control for "bang", "int" and "float" of a box: a button, a number and a flonum,
    // each sending into the box (whose test object takes integers).
    for (const char *name : {"bang", "int", "float"}) {
        SCOPED_TRACE(name);
        t_object *q = from_text(document({{"obj-1", "newobj", R"("text": "zptest")"}}));
        ASSERT_NE(nullptr, q);
        t_object *target = box(q, "obj-1");
        jbox_createcontrolbox(target, nullptr, gensym(name));
        t_object *made = nullptr;
        for (t_object *b : patcher_fixture::boxes_of(q))
            if (b != target) made = b;
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(0, reinterpret_cast<t_jbox *>(made)->b_placeholder);
        EXPECT_EQ(gensym(name[0] == 'b' ? "button" : name[0] == 'i' ? "number" : "flonum"),
                  object_classname(made));
        // 30 above the box it drives, at its class's own size.
        double r[4] = {};
        object_attr_getdouble_array(made, gensym("patching_rect"), 4, r);
        EXPECT_EQ((std::vector<double>{20, -10}), (std::vector<double>{r[0], r[1]}));
        const std::vector<double> size =
            name[0] == 'b' ? std::vector<double>{24, 24} : std::vector<double>{50, 22};
        EXPECT_EQ(size, (std::vector<double>{r[2], r[3]}));
        if (name[0] != 'i') continue;
        patcher_fixture::events().clear();
        message_fixture::send_text(made, "7");
        EXPECT_EQ(std::vector<std::string>{"? int 7"}, patcher_fixture::events());
    }
}

TEST_F(ControlBoxes, SettingsAreSavedAndReadBackAndValuesAreNot)
{
    t_object *p = from_text(document({
        {"obj-1", "comment",
         R"("text": "A note, with a comma; and more", "textcolor": [0.8, 0.8, 0.8, 1.0])"},
        {"obj-2", "toggle", R"("bgcolor": [0.1, 0.2, 0.3, 1.0])"},
        {"obj-3", "textbutton",
         R"("text": "Press me", "selectioncolor": [0.5, 0.5, 0.5, 1.0],)"
         R"( "textcolor": [1, 0, 0, 1])"},
        {"obj-4", "number", R"("bgcolor": [0.0, 0.0, 0.5, 1.0], "textcolor": [0, 1, 0, 1])"},
        {"obj-5", "flonum", ""},
        {"obj-6", "button", R"("blinkcolor": [1.0, 0.0, 0.0, 1.0])"},
    }));
    ASSERT_NE(nullptr, p);
    message_fixture::send_text(box(p, "obj-2"), "1");
    message_fixture::send_text(box(p, "obj-4"), "42");
    t_object *again = saved_and_read(p);
    ASSERT_NE(nullptr, again);
    struct Case {
        const char *id, *key, *want;
    };
    const Case cases[] = {
        {"obj-1", "zolclass", "comment"},
        {"obj-1", "text", "A note, with a comma;\r\nand more"},  // the writer's line break
        {"obj-1", "textcolor", "0.8 0.8 0.8 1."},
        {"obj-2", "zolclass", "toggle"},
        {"obj-2", "bgcolor", "0.1 0.2 0.3 1."},
        {"obj-3", "text", "Press me"},
        {"obj-3", "selectioncolor", "0.5 0.5 0.5 1."},
        {"obj-3", "textcolor", "1. 0. 0. 1."},
        {"obj-4", "bgcolor", "0. 0. 0.5 1."},
        {"obj-4", "textcolor", "0. 1. 0. 1."},
        {"obj-5", "zolclass", "flonum"},
        {"obj-6", "blinkcolor", "1. 0. 0. 1."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.key);
        EXPECT_EQ(c.want, saved_value(c.id, c.key));
    }
    Listener toggle, number;
    toggle.listen(box(again, "obj-2"), 0, -1);
    number.listen(box(again, "obj-4"), 0, -1);
    message_fixture::send_text(box(again, "obj-2"), "bang");
    message_fixture::send_text(box(again, "obj-4"), "bang");
    EXPECT_EQ(std::vector<std::string>{"int 1"}, toggle.take());  // started at 0
    EXPECT_EQ(std::vector<std::string>{"int 0"}, number.take());
    EXPECT_EQ(gensym("Press me"), object_attr_getsym(box(again, "obj-3"), gensym("text")));
}

// A comment's text colour comes from the style chain under "textcolor", innermost first: the
// patcher's own "textcolor" (every comment of the patcher that sets none shows it), the
// patcher's style, the default style (a theme's, or the built-in black for the light patcher
// ground). One set on the comment, by a message or from its file, is its own: it alone is
// saved, as it was read.
TEST_F(ControlBoxes, TheCommentsTextColourFollowsTheStyleChainUntilSetOnIt)
{
    using style_chain::ThemedKey;
    const double theme[4] = {0.9, 0.9, 0.85, 1.0};
    const double of_patcher[4] = {0.1, 0.5, 0.9, 1.0};
    const double of_style[4] = {0.3, 0.7, 0.3, 1.0};
    struct Case {
        const char *name;
        const double *theme;       // the default style's value, or null for the built-in one
        const double *style;       // the patcher's style's value, or null for no style
        const double *of_patcher;  // the patcher's own value, or null
        const char *members;       // the comment's entry in its file
        const char *message;       // sent to the comment after loading, or null
        std::string want;          // "textcolor" read back
        std::string saved;         // what the saved entry holds
    };
    const Case cases[] = {
        {"built-in style", nullptr, nullptr, nullptr, "", nullptr, "0. 0. 0. 1.", "<none>"},
        {"theme", theme, nullptr, nullptr, "", nullptr, "0.9 0.9 0.85 1.", "<none>"},
        {"patcher style", theme, of_style, nullptr, "", nullptr, "0.3 0.7 0.3 1.", "<none>"},
        {"patcher's own", theme, of_style, of_patcher, "", nullptr, "0.1 0.5 0.9 1.",
         "<none>"},
        {"from its file", theme, of_style, of_patcher, R"("textcolor": [0.25, 0.5, 0.75, 1.0])",
         nullptr, "0.25 0.5 0.75 1.", "0.25 0.5 0.75 1."},
        {"by a message", nullptr, nullptr, of_patcher, "", "textcolor 0.5 0.25 0. 1.",
         "0.5 0.25 0. 1.", "0.5 0.25 0. 1."},
        {"by a message, equal to the style's", nullptr, nullptr, nullptr, "",
         "textcolor 0. 0. 0. 1.", "0. 0. 0. 1.", "0. 0. 0. 1."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ThemedKey> themed(c.theme ? new ThemedKey("textcolor", c.theme) : nullptr);
        t_object *p = from_text(document({{"obj-1", "comment", std::string(R"("text": "a note")") +
                                                                  (*c.members ? ", " : "") +
                                                                  c.members}}));
        ASSERT_NE(nullptr, p);
        t_object *comment = box(p, "obj-1");
        ASSERT_NE(nullptr, comment);
        if (c.style) style_chain::give_patcher_style(p, "zcpaper", "textcolor", c.style);
        if (c.of_patcher) {
            double rgba[4] = {c.of_patcher[0], c.of_patcher[1], c.of_patcher[2], 1.0};
            object_attr_setdouble_array(p, gensym("textcolor"), 4, rgba);
        }
        if (c.message) message_fixture::send_text(comment, c.message);
        int32_t ac = 0;
        t_atom *av = nullptr;
        t_atom_long size = 0;
        char *text = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(comment, gensym("textcolor"), &ac, &av));
        atom_gettext(ac, av, &size, &text, 0);
        EXPECT_EQ(c.want, text ? text : "");
        sysmem_freeptr(text);
        sysmem_freeptr(av);
        ASSERT_NE(nullptr, saved_and_read(p));
        EXPECT_EQ(c.saved, saved_value("obj-1", "textcolor"));
    }
}

}  // namespace control_boxes_test
}  // namespace

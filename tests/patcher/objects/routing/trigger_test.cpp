// SPDX-License-Identifier: GPL-3.0-or-later
/* "trigger": every kind of entry against every kind of message, right to left; the typed
   outlets a box saves; the defaults without arguments; help texts. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/message_fixture.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {
namespace trigger_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

// Adds nothing to its base and gives these tests a suite of their own. Each one builds an object
// in the patcher p, then checks its output, outlet types or help texts.
class Trigger : public ObjectTableTest {};

TEST_F(Trigger, EachEntryConvertsTheMessageRightToLeft)
{
    struct Case {
        const char *text;
        const char *input;
        Lines out;
    };
    // Outputs are listed in order of arrival, so the highest outlet comes first. A number entry
    // reads just the first item: "1.5 x" gives float 1.5, then int 1, while "x 1" gives 0.0 and 0
    // although a number follows. A constant such as 4 or hello comes out whatever arrives. "#1"
    // keeps one number of "1.5 2" but passes "x y" whole.
    const Case cases[] = {
        {"t b i f", "3", {"2: float 3.0", "1: int 3", "0: bang"}},
        {"t b i f", "2.7", {"2: float 2.7", "1: int 2", "0: bang"}},
        {"t b i f", "bang", {"2: float 0.0", "1: int 0", "0: bang"}},
        {"t #1 b 4 2.5 hello", "bang",
         {"4: hello", "3: float 2.5", "2: int 4", "1: bang", "0: bang"}},
        {"t i f", "1.5 x", {"1: float 1.5", "0: int 1"}},
        {"t i f", "x 1", {"1: float 0.0", "0: int 0"}},
        {"t i f", "symbol foo", {"1: float 0.0", "0: int 0"}},
        {"t i f", "list x 2", {"1: float 0.0", "0: int 0"}},
        {"t s", "5", {"0: ''"}},
        {"t s", "2.5", {"0: ''"}},
        {"t s", "foo 1 2", {"0: foo 1 2"}},
        {"t s", "bang", {"0: bang"}},
        {"t s", "1 2", {"0: '' 1 2"}},
        {"t s l #1", "symbol foo", {"2: symbol foo", "1: symbol foo", "0: symbol foo"}},
        {"t l", "list 1 2", {"0: list 1 2"}},
        {"t l", "foo", {"0: foo"}},
        {"t l", "foo 3", {"0: foo 3"}},
        {"t l", "7", {"0: int 7"}},
        {"t l", "bang", {"0: bang"}},
        {"t #1", "5", {"0: int 5"}},
        {"t #1", "1.5 2", {"0: float 1.5"}},
        {"t #1", "x y", {"0: x y"}},
        {"t #1", "list x y", {"0: '' x y"}},
        {"t hello", "3", {"0: hello"}},
        {"t hello", "foo 1", {"0: hello"}},
        {"t hello", "bang", {"0: hello"}},
        {"t getit", "1 2", {"0: getit"}},
        {"t 4 2.5", "foo", {"1: float 2.5", "0: int 4"}},
        {"t a x", "1", {"1: x", "0: a"}},  // only one-letter codes: a and x are constants
        {"t", "2.7", {"1: int 2", "0: int 2"}},
        {"t b b", "list", {}},  // an empty list produces nothing at all
        {"trigger b", "1", {"0: bang"}},
        {"t b b b", "bang", {"2: bang", "1: bang", "0: bang"}},
        {"t b b", "2.5", {"1: bang", "0: bang"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " <- " + c.input);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        // The listener has to be attached before the message is sent, as take() is read straight
        // after it.
        heard.listen(x);
        send_text(x, c.input);
        EXPECT_EQ(c.out, heard.take());
    }
}

TEST_F(Trigger, OutletsAreTypedByTheirEntry)
{
    struct Case {
        const char *text;
        Lines types;
    };
    // A number constant types its outlet as int or float and the word hello gives its own name,
    // but getter, l, s and #1 leave the type empty.
    const Case cases[] = {
        {"t i f b", {"int", "float", "bang"}},
        {"t 3 1.5", {"int", "float"}},
        {"t l s #1", {"", "", ""}},
        {"t hello getter", {"hello", ""}},
        {"t", {"", ""}},  // as i i, but both untyped
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The outlet types are read from the box, so the test needs the box and not the object
        // inside it.
        t_object *box = make_box(p, c.text);
        int32_t ac = 0;
        t_atom *av = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(box, gensym("outlettype"), &ac, &av));
        Lines got;
        for (int32_t i = 0; i < ac; ++i) got.push_back(atom_getsym(&av[i])->s_name);
        // The array filled in by the getter is the caller's to free; the names were copied into
        // strings first.
        if (av) sysmem_freeptr(av);
        EXPECT_EQ(c.types, got);
    }
}

TEST_F(Trigger, HelpTexts)
{
    t_object *x = object_from(p, "t 7 2.5 hello #1 i f s l b");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("Message to be Fanned to Multiple Outputs", assist(x, 1, 0));
    // The order number counts from the right: with nine entries outlet i shows 9 - i, so outlet 0,
    // the last to send, shows 9. The float constant prints with six decimals.
    const char *outlets[] = {
        "Output Order 9 (7)",        "Output Order 8 (2.500000)", "Output Order 7 (hello)",
        "Output Order 6 (anything)", "Output Order 5 (int)",      "Output Order 4 (float)",
        "Output Order 3 (symbol)",   "Output Order 2 (list)",     "Output Order 1 (bang)",
    };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outlets[i], assist(x, 2, i));
    }
}

TEST_F(Trigger, AnArgumentThatIsNoNumberNorSymbolMakesNoEntry)
{
    // The arguments are built as atoms so that the middle one can hold an object pointer.
    t_atom args[3];
    atom_setsym(&args[0], gensym("i"));
    atom_setobj(&args[1], p);
    atom_setsym(&args[2], gensym("b"));
    auto *x = static_cast<t_object *>(
        object_new_typed(gensym("box"), gensym("trigger"), 3, args));
    ASSERT_NE(nullptr, x);
    // The object argument leaves no gap: i is outlet 0 and b moves up to outlet 1.
    EXPECT_EQ(2, outlet_count(x));
    Listener heard;
    heard.listen(x);
    send_text(x, "4");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Lines{"1: bang", "0: int 4"}), heard.take());
    EXPECT_EQ("Output Order 1 (bang)", assist(x, 2, 1));
    // This object was made directly with object_new_typed, so the test frees it itself; a failed
    // EXPECT above does not skip this.
    object_free(x);
}

}  // namespace

}  // namespace trigger_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* Sends down an outlet's lone cord and out of outlets without cords, which the send path serves
   without its frame: they must see every change of the cords, even one made by the receiver in
   the middle of the send, and answer as a framed send would. */
#include "inout_fixture.h"

#include "kernel/object/messages/outlet_internal.h"
#include "zol_inout.h"
#include "zol_object.h"

namespace {
namespace outlet_lone_test {

using namespace inout;

namespace {

enum class Kind { bang, integer, real };

int32_t send(t_outlet *x, Kind kind)
{
    switch (kind) {
    case Kind::bang: return outlet_bang(x);
    case Kind::integer: return outlet_int(x, 5);
    case Kind::real: return outlet_float(x, 2.5);
    }
    return -1;
}

// The form a method ends in: 1 when it answered null as a method does, else -1.
int32_t send_last(t_outlet *x, Kind kind)
{
    void *answer = kind == Kind::bang ? outlet_bang_last(x) : outlet_int_last(x, 5);
    return answer == nullptr ? 1 : -1;
}

const char *type_of(Kind kind)
{
    return kind == Kind::bang ? "bang" : kind == Kind::integer ? "int" : "float";
}

/* Counts what it receives. On its first message it cuts the cord named by `through` and sends
   the same kind out of that outlet again; every message goes on out of `onward`. */
struct Hopper {
    t_object ob;
    t_outlet *through;
    t_outlet *onward;
    int received;
    int32_t resent;  /* what the send after the cut returned; -2 before */
    int32_t passed;  /* what the last send out of onward returned; -2 before */
    bool closing;    /* sends out of onward in the form a method ends in */
    t_atom_long value; /* the last int received */
};

void hop(Hopper *x, Kind kind)
{
    ++x->received;
    if (t_outlet *cut = x->through) {
        x->through = nullptr;
        outlet_rm(cut, x);
        x->resent = send(cut, kind);
    }
    if (x->onward) x->passed = x->closing ? send_last(x->onward, kind) : send(x->onward, kind);
}

void *hopper_bang(Hopper *x)
{
    hop(x, Kind::bang);
    return nullptr;
}
void *hopper_int(Hopper *x, t_atom_long n)
{
    x->value = n;
    hop(x, Kind::integer);
    return nullptr;
}
void *hopper_float(Hopper *x, double)
{
    hop(x, Kind::real);
    return nullptr;
}

t_class *hopper_class()
{
    if (t_class *found = class_findbyname(gensym("nobox"), gensym("tst_lone_hopper")))
        return found;
    t_class *c = class_new("tst_lone_hopper", nullptr, nullptr, sizeof(Hopper), nullptr, 0);
    class_addmethod(c, as_method(hopper_bang), "bang", 0);
    class_addmethod(c, as_method(hopper_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(hopper_float), "float", ZOL_ARG_FLOAT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

class OutletLone : public InOutTest {
protected:
    Hopper *hopper()
    {
        auto *x = keep(static_cast<Hopper *>(object_alloc(hopper_class())));
        x->resent = -2;
        x->passed = -2;
        return x;
    }
    // Sends kind into a hopper that passes it on out of source (in the form a method ends in
    // when closing), so that source's send is a nested one; answers that hopper.
    Hopper *send_nested(t_outlet *source, Kind kind, bool closing = false)
    {
        Hopper *starter = hopper();
        starter->onward = source;
        starter->closing = closing;
        t_outlet *feeder = outlet_new(hopper(), type_of(kind));
        EXPECT_EQ(0, outlet_add(feeder, starter));
        EXPECT_EQ(1, send(feeder, kind));
        return starter;
    }
};

// The receiver cuts the very cord it was reached through and sends out of that outlet again:
// the second send finds no cord, reaches nobody and still counts as sent.
TEST_F(OutletLone, ReceiverMayCutItsOwnCordAndSendAgain)
{
    for (Kind kind : {Kind::bang, Kind::integer, Kind::real}) {
        for (bool nested : {false, true}) {
            SCOPED_TRACE(std::string(type_of(kind)) + (nested ? " nested" : " outermost"));
            Hopper *cutter = hopper();
            t_outlet *source = outlet_new(hopper(), type_of(kind));
            ASSERT_EQ(0, outlet_add(source, cutter));
            cutter->through = source;
            if (nested) {
                Hopper *starter = send_nested(source, kind);
                EXPECT_EQ(1, starter->received);
                EXPECT_EQ(1, starter->passed);
            } else {
                EXPECT_EQ(1, send(source, kind));
            }
            EXPECT_EQ(1, cutter->received);
            EXPECT_EQ(1, cutter->resent);
            EXPECT_EQ(nullptr, outlet_firstreceiver(source));
            EXPECT_EQ(1, send(source, kind));  // and once more from outside
            EXPECT_EQ(1, cutter->received);
        }
    }
}

// Each send call reaches the receiver's method for its own message, whatever the type of the
// outlet: no send takes the short way of a lone cord of another type, outermost or nested.
TEST_F(OutletLone, EachSendReachesTheMethodOfItsOwnMessage)
{
    for (Kind type : {Kind::bang, Kind::integer, Kind::real}) {
        for (Kind kind : {Kind::bang, Kind::integer, Kind::real}) {
            for (bool nested : {false, true}) {
                SCOPED_TRACE(std::string(type_of(kind)) + " out of a " + type_of(type) +
                             " outlet" + (nested ? ", nested" : ""));
                Probe *receiver = probe("R");
                t_outlet *source = outlet_new(hopper(), type_of(type));
                ASSERT_EQ(0, outlet_add(source, receiver));
                probe_log.clear();
                if (nested) {
                    EXPECT_EQ(1, send_nested(source, kind)->passed);
                } else {
                    EXPECT_EQ(1, send(source, kind));
                }
                const char *heard = kind == Kind::bang      ? "R bang"
                                    : kind == Kind::integer ? "R int 5 in 0 at 0"
                                                            : "R float 2.5";
                ASSERT_EQ(1u, probe_log.size());
                EXPECT_EQ(heard, probe_log.front());
            }
        }
    }
}

// An outlet without cords delivers nothing, as the outermost send or a nested one: it answers
// 1, or 0 once disabled, whatever its type; a cord added afterwards is served.
TEST_F(OutletLone, OutletWithoutCordsAnswersAsAFramedSend)
{
    struct Case {
        const char *type;  // null: untyped
        Kind kind;
        bool disabled;
        int32_t want;
    };
    const Case cases[] = {
        {"bang", Kind::bang, false, 1},     {"int", Kind::integer, false, 1},
        {"float", Kind::real, false, 1},    {nullptr, Kind::integer, false, 1},
        {nullptr, Kind::bang, false, 1},    {"int", Kind::integer, true, 0},
        {"bang", Kind::bang, true, 0},      {nullptr, Kind::real, true, 0},
    };
    for (const Case &c : cases) {
        for (bool nested : {false, true}) {
            SCOPED_TRACE(std::string(c.type ? c.type : "untyped") + " " + type_of(c.kind) +
                         (c.disabled ? " disabled" : "") + (nested ? " nested" : " outermost"));
            t_outlet *empty = outlet_new(hopper(), c.type);
            ASSERT_NE(nullptr, empty);
            Hopper *later = hopper();
            ASSERT_EQ(0, outlet_add(empty, later));
            outlet_rm(empty, later);  // empty again, after having had a lone cord
            if (c.disabled) outlet_disable(empty);
            if (nested) {
                EXPECT_EQ(c.want, send_nested(empty, c.kind)->passed);
            } else {
                EXPECT_EQ(c.want, send(empty, c.kind));
            }
            EXPECT_EQ(0, later->received);
            if (!c.disabled) {
                ASSERT_EQ(0, outlet_add(empty, later));
                EXPECT_EQ(1, send(empty, c.kind));
                EXPECT_EQ(1, later->received);
            }
        }
    }
}

// A method's closing send (bang and int) delivers as the send call would, through a typed lone
// cord, an untyped one, none at all or a disabled outlet, as the outermost send or a nested one,
// and answers null as a method does.
TEST_F(OutletLone, ClosingSendDeliversAsTheSendCall)
{
    struct Case {
        const char *type;  // null: untyped
        Kind kind;
        bool cord;
        bool disabled;
        int want;  // messages the receiver gets
    };
    const Case cases[] = {
        {"bang", Kind::bang, true, false, 1},      {"int", Kind::integer, true, false, 1},
        {nullptr, Kind::bang, true, false, 1},     {nullptr, Kind::integer, true, false, 1},
        {"int", Kind::integer, false, false, 0},   {"bang", Kind::bang, true, true, 0},
        {nullptr, Kind::integer, true, true, 0},
    };
    for (const Case &c : cases) {
        for (bool nested : {false, true}) {
            SCOPED_TRACE(std::string(c.type ? c.type : "untyped") + " " + type_of(c.kind) +
                         (c.cord ? "" : " no cord") + (c.disabled ? " disabled" : "") +
                         (nested ? " nested" : " outermost"));
            t_outlet *out = outlet_new(hopper(), c.type);
            Hopper *receiver = hopper();
            if (c.cord) {
                ASSERT_EQ(0, outlet_add(out, receiver));
            }
            if (c.disabled) outlet_disable(out);
            if (nested) {
                EXPECT_EQ(1, send_nested(out, c.kind, true)->passed);
            } else {
                EXPECT_EQ(1, send_last(out, c.kind));
            }
            EXPECT_EQ(c.want, receiver->received);
            if (c.want && c.kind == Kind::integer) {
                EXPECT_EQ(5, receiver->value);
            }
        }
    }
}

}  // namespace

}  // namespace outlet_lone_test
}  // namespace

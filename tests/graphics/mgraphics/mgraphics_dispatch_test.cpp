// SPDX-License-Identifier: GPL-3.0-or-later
/* The scriptable drawing object's dispatcher: its three refusals and their order, how atoms
   become numbers (symbols read as numbers, out-of-range values zeroed), and which shapes fill
   at once with autofill on. */
#include <cmath>
#include <limits>

#include "tests/graphics/mgraphics/mgraphics_fixture.h"

namespace {
namespace mgraphics_dispatch_test {

using namespace mgraphics_fixture;

using MgraphicsDispatch = MgraphicsTest;

// Sends the dispatcher good and bad messages and checks what it posts and what reaches the drawing
// context. A message passes the argument count check first and the context check second; its atoms
// are turned into doubles for the drawing call. Refusals show up as console lines, so tests that
// look at several messages clear the capture in between. Drawing effects are read from the current
// path, the context's state and the surface's pixels, on a new object for each case.
TEST_F(MgraphicsDispatch, TooFewArgumentsAreRefusedAndChangeNothing)
{
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
    };
    // Several rows are a single number short: curve_to has five of six, rectangle three of four,
    // move_to one of two. Missing numbers are not filled in with defaults here.
    const Case cases[] = {
        {"set_source_rgba", atom_list({1, 0})},
        {"move_to", atom_list({1})},
        {"curve_to", atom_list({1, 2, 3, 4, 5})},
        {"rectangle", atom_list({1, 2, 3})},
        {"set_dash", atom_list({4})},
        {"transform", atom_list({1, 0, 0, 1, 5})},
        {"show_text", {}},
        {"set_line_width", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        t_mgraphics *x = make(atom_list({10}));
        console.clear();
        send(x, c.selector, c.atoms);
        EXPECT_EQ(1u, console.count(std::string("mgraphics: not enough arguments for ") +
                                    c.selector))
            << console.joined();
        EXPECT_EQ(0, path_elements(x));
        t_jmatrix m;
        jgraphics_get_matrix(x->jgraphics, &m);
        // The transform row's fifth number is 5, the x offset, so a partly applied matrix would
        // show up here as 5.
        EXPECT_EQ(0.0, m.x0);
        EXPECT_EQ(1.0, jgraphics_get_line_width(x->jgraphics));
    }
    // The refused colour is not the source: painting stays the default opaque black.
    t_mgraphics *x = make(atom_list({10}));
    // Had the first number been used, red would read 1 below instead of 0.
    send(x, "set_source_rgba", atom_list({1, 0}));
    send(x, "paint");
    const Rgba p = pixel(x, 5, 5);
    EXPECT_NEAR(0.0, p.r, 0.01);
    EXPECT_NEAR(1.0, p.a, 0.01);
}

TEST_F(MgraphicsDispatch, AnUnknownSelectorIsNamed)
{
    t_mgraphics *x = make();
    // Calls the dispatcher directly, so the result does not depend on how send looks up a message.
    mgraphics_dispatch(x, gensym("draw_a_unicorn"), 0, nullptr);
    EXPECT_EQ(1u, console.count("mgraphics: draw_a_unicorn is an unrecognized method"))
        << console.joined();
}

TEST_F(MgraphicsDispatch, WithoutAContextNothingIsDrawnAndCountsAreCheckedFirst)
{
    t_mgraphics *standalone = make();
    // The owner has a context, but the bound object does not borrow it.
    t_mgraphics *x = make({obj_atom(standalone)});
    send(x, "line_to", atom_list({1, 2}));
    EXPECT_EQ(1u, console.count("mgraphics: no jgraphics context")) << console.joined();
    console.clear();
    // This message is wrong in both ways, too short and without a context. Just the count error
    // appears, which fixes the order of the two checks.
    send(x, "line_to", atom_list({1}));
    EXPECT_EQ(1u, console.count("mgraphics: not enough arguments for line_to"));
    EXPECT_EQ(0u, console.count("mgraphics: no jgraphics context"));
    // Handler messages need the context as well.
    console.clear();
    send(x, "set_line_cap", atom_list({"round"}));
    EXPECT_EQ(1u, console.count("mgraphics: no jgraphics context"));
}

TEST_F(MgraphicsDispatch, AtomsBecomeNumbers)
{
    // 2 to the power 1023 is the first magnitude turned into 0; the next smaller double passes
    // unchanged, as the nextafter row shows.
    const double huge = std::ldexp(1.0, 1023);
    struct Case {
        t_atom atom;
        double want;
        const char *warning;  // null: none
    };
    // A warning needs a symbol with no leading number: "12abc" quietly gives 12, while "abc" gives
    // 0 and a warning. "1e300" does parse, but exceeds the single-precision range of about 3.4e38,
    // becomes infinite and is zeroed without a warning.
    const Case cases[] = {
        {long_atom(3), 3.0, nullptr},
        {long_atom(-7), -7.0, nullptr},
        {float_atom(2.25), 2.25, nullptr},
        {sym_atom("0.5"), 0.5, nullptr},
        {sym_atom("-12.5"), -12.5, nullptr},
        {sym_atom("12abc"), 12.0, nullptr},
        {sym_atom("0.1"), static_cast<double>(0.1f), nullptr},  // read in single precision
        {sym_atom("abc"), 0.0, "abc: bad number"},
        {sym_atom(""), 0.0, ": bad number"},
        {sym_atom("1e300"), 0.0, nullptr},  // infinite as a single-precision float
        {float_atom(std::numeric_limits<double>::infinity()), 0.0, nullptr},
        {float_atom(-std::numeric_limits<double>::infinity()), 0.0, nullptr},
        {float_atom(std::numeric_limits<double>::quiet_NaN()), 0.0, nullptr},
        {float_atom(huge), 0.0, nullptr},
        {float_atom(-huge), 0.0, nullptr},
        {float_atom(std::nextafter(huge, 0.0)), std::nextafter(huge, 0.0), nullptr},
        {obj_atom(nullptr), 0.0, nullptr},
        {tag_atom(atomtype_semi), 0.0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(typed_text(c.atom));
        console.clear();
        // Starts at -1 so that an expected 0 proves the value was written.
        double out = -1.0;
        mgraphics_args_to_doubles(1, &c.atom, &out);
        // The comparison is exact, because 0.1 read in single precision differs from the double
        // 0.1 by only about 1.5e-9.
        EXPECT_EQ(c.want, out);
        if (c.warning) {
            EXPECT_EQ(1u, console.count(c.warning)) << console.joined();
            ASSERT_EQ(1u, console.lines().size());
            EXPECT_EQ(POST_KIND_WARNING, console.lines()[0].kind);
        } else {
            EXPECT_EQ(0u, console.lines().size()) << console.joined();
        }
    }
}

TEST_F(MgraphicsDispatch, SymbolArgumentsDrawAsTheirNumbers)
{
    t_mgraphics *x = make(atom_list({20}));
    // The count check passes because symbols count as arguments. "abc" then becomes 0 with a
    // warning, and the move is still carried out.
    send(x, "move_to", atom_list({"2.5", "abc"}));
    double px = -1, py = -1;
    current_point(x, &px, &py);
    EXPECT_DOUBLE_EQ(2.5, px);
    EXPECT_DOUBLE_EQ(0.0, py);
    EXPECT_EQ(1u, console.count("abc: bad number"));
}

TEST_F(MgraphicsDispatch, ShapesFillAtOnceOnlyWithAutofill)
{
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        bool fills;
    };
    // Every shape except move_to surrounds pixel 10, 10, so a fill would be seen there. The arcs
    // run from 0 to 6.3, just over a full turn of about 6.283, and still must not fill.
    const Case cases[] = {
        {"rectangle", atom_list({4, 4, 12, 12}), true},
        {"ellipse", atom_list({4, 4, 12, 12}), true},
        {"rectangle_rounded", atom_list({4, 4, 12, 12, 2, 2}), true},
        {"move_to", atom_list({10, 10}), false},
        {"arc", atom_list({10, 10, 6, 0, 6.3}), false},
        {"ovalarc", atom_list({10, 10, 6, 4, 0, 6.3}), false},
    };
    for (const Case &c : cases) {
        for (int autofill : {0, 1}) {
            SCOPED_TRACE(std::string(c.selector) + " autofill " + std::to_string(autofill));
            t_mgraphics *x = make(atom_list({20}));
            object_attr_setlong(x, gensym("autofill"), autofill);
            send(x, c.selector, c.atoms);
            const bool filled = autofill && c.fills;
            EXPECT_EQ(filled, opaque(x, 10, 10));
            // Filling uses up the path, so it is empty exactly when the shape was filled.
            // Otherwise its elements stay for a later fill or stroke.
            EXPECT_EQ(filled, path_elements(x) == 0);
        }
    }
}

}  // namespace mgraphics_dispatch_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The accessors that differ from their families, and the runtime's own look-ups beside them:
   fixed answers, sign-extended versions, grid sizes and cord ends, the obsolete hint calls and
   what they post, "understands" answers, owning boxes and parent patchers through stale
   pointers, and a view's own conversion methods. */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "patcher/document/attributes/jpatcher_accessors.h"
#include "patcher/document/queries/jpatcher_boxpath_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/attributes/given_attribute.h"
#include "patcher/document/patcher_fixture.h"
#include "patcher/document/script_doubles.h"
#include "support/console_capture.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace {
namespace jpatcher_accessor_members_test {

using namespace script_doubles;

// An object that takes attributes of its own, answers "understands" with the atom it was
// given, and converts between screen and canvas by fixed offsets.
struct Member {
    // Has to stay the first field: member() casts the allocation to Member while the tests pass
    // &x->ob to the accessors, and both must be the same address.
    t_object ob;
    // Slot for the attributes added with give(), made known to the class through
    // class_obexoffset_set.
    void *obex;
    // The reply to "understands", which a test sets before it asks. Being a plain atom, it can
    // carry a long, a float or a symbol, so one class covers every kind of answer.
    t_atom answer;
};

t_class *member_class();

// The reply goes back through rv, as ZOL_ARG_GIMMEBACK in member_class() calls for; the returned
// pointer carries nothing.
void *member_understands(Member *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    if (rv) *rv = x->answer;
    return nullptr;
}

// Takes 100 from x and 50 from y, so screen 130, 80 becomes canvas 30, 30. The odd return value 11
// lets the test see that the accessor hands back the method's own result.
void *member_screentocanvas(Member *, t_ptr_int x, t_ptr_int y, t_pt *out) noexcept
{
    if (out) *out = {static_cast<double>(x) - 100.0, static_cast<double>(y) - 50.0};
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(11));
}

// The inverse of member_screentocanvas: canvas 30, 30 becomes screen 130, 80. It returns 12, not
// 11, so that a call sent to the wrong one of the two methods is noticed.
void *member_canvastoscreen(Member *, double x, double y, int32_t *sx, int32_t *sy) noexcept
{
    if (sx) *sx = static_cast<int32_t>(x) + 100;
    if (sy) *sy = static_cast<int32_t>(y) + 50;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(12));
}

// Answers "dragtarget" with itself only when the flag is set.
void *member_dragtarget(Member *x, t_ptr_int flag) noexcept
{
    return flag ? x : nullptr;
}

// Built and registered once, on the first call, and shared by all later tests. There is no
// constructor; the tests allocate instances directly from the class pointer.
t_class *member_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpmember", nullptr, nullptr, sizeof(Member), nullptr, 0);
        class_obexoffset_set(made, offsetof(Member, obex));
        // Only "understands" passes its arguments and its answer as atoms. The three methods below
        // take plain integers, doubles and pointers, so their parameter lists must agree with what
        // the accessors pass.
        class_addmethod(made, as_method(member_understands), "understands",
                        ZOL_ARG_GIMMEBACK, 0);
        class_addcodemethod(made, as_method(member_screentocanvas), "screentocanvas");
        class_addcodemethod(made, as_method(member_canvastoscreen), "canvastoscreen");
        class_addcodemethod(made, as_method(member_dragtarget), "dragtarget");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

using given_attribute::give;

// Mixes small Member objects, which carry just the attribute or method under test, with real
// patchers and boxes where a look-up needs true structure.
class AccessorMembers : public PatcherTest {
protected:
    // The class is registered before the test body runs, because atom_getobj_ofclass is asked for
    // "zpmember" by name.
    void SetUp() override
    {
        PatcherTest::SetUp();
        install();
        member_class();
    }
    // Members are freed while the base fixture is still up; the base goes down last.
    void TearDown() override
    {
        for (t_object *x : owned) object_free(x);
        owned.clear();
        PatcherTest::TearDown();
    }
    // The fixture frees what this returns. A test that has to free an object halfway calls
    // object_alloc itself, as the stale pointer tests do, since an object listed here would be
    // freed twice.
    Member *member()
    {
        auto *x = static_cast<Member *>(object_alloc(member_class()));
        owned.push_back(&x->ob);
        return x;
    }
    std::vector<t_object *> owned;
};

// The version is cut to its low byte and widened with its sign. 0x17f gives 0x7f, or 127; 0x180
// gives 0x80, or -128; 0x1ff gives -1; 0x200 gives 0, the same answer as for a null object or a
// missing attribute.
TEST_F(AccessorMembers, FileVersionsSignExtendTheLowByte)
{
    EXPECT_EQ(1, jpatcher_get_currentfileversion());
    struct Case {
        t_atom_long stored;
        t_atom_long want;
    };
    const Case cases[] = {{1, 1}, {0x17f, 127}, {0x180, -128}, {0x1ff, -1}, {0x200, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        Member *x = member();
        give(&x->ob, "fileversion", {atom_fromlong(c.stored)});
        EXPECT_EQ(c.want, jpatcher_get_fileversion(&x->ob));
    }
    EXPECT_EQ(0, jpatcher_get_fileversion(nullptr));
    EXPECT_EQ(0, jpatcher_get_fileversion(&member()->ob));
}

// Either pointer may be null, even both, and the call still succeeds and fills in whatever was
// asked for. Setting and reading run on a real patcher; only the short attribute needs a Member.
TEST_F(AccessorMembers, GridSizeWritesOnlyThroughGivenPointers)
{
    t_object *p = patcher();
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_set_gridsize(p, 12, 18));
    double x = -1, y = -1;
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_get_gridsize(p, &x, nullptr));
    EXPECT_EQ(12.0, x);
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_get_gridsize(p, nullptr, &y));
    EXPECT_EQ(18.0, y);
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_get_gridsize(p, nullptr, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_get_gridsize(nullptr, &x, &y));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_set_gridsize(nullptr, 1, 1));
    Member *one = member();
    give(&one->ob, "gridsize", {atom_fromfloat(5)});
    // Reset because x holds 12 from the earlier read. With a single value stored the call must
    // fail and leave the -1 in place, unlike the box position getters, which write x before they
    // fail.
    x = -1;
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_get_gridsize(&one->ob, &x, &y));
    EXPECT_EQ(-1.0, x);
}

// Stricter than the grid size: both output pointers are required as well as two stored values, so
// passing null for y is an error here.
TEST_F(AccessorMembers, CordEndsNeedExactlyTwoValues)
{
    struct Case {
        const char *name;
        t_zol_err (*get)(t_object *, double *, double *);
        const char *attribute;
    };
    const Case cases[] = {{"startpoint", jpatchline_get_startpoint, "startpoint"},
                          {"endpoint", jpatchline_get_endpoint, "endpoint"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Member *two = member();
        give(&two->ob, c.attribute, {atom_fromfloat(3), atom_fromfloat(4)});
        double x = 0, y = 0;
        EXPECT_EQ(ZOL_ERR_NONE, c.get(&two->ob, &x, &y));
        EXPECT_EQ((std::vector<double>{3, 4}), (std::vector<double>{x, y}));
        Member *one = member();
        give(&one->ob, c.attribute, {atom_fromfloat(3)});
        EXPECT_EQ(ZOL_ERR_GENERIC, c.get(&one->ob, &x, &y));
        EXPECT_EQ(ZOL_ERR_GENERIC, c.get(nullptr, &x, &y));
        EXPECT_EQ(ZOL_ERR_GENERIC, c.get(&two->ob, &x, nullptr));
    }
}

// The order is left, top, right, bottom. With 1 to 4 stored and null given for right, the others
// read 1, 2 and 4; after 5 to 8 are written, right alone reads 7. Null outputs are skipped, but a
// null object is an error.
TEST_F(AccessorMembers, TextMarginsAreFourValues)
{
    Member *x = member();
    give(&x->ob, "textmargins", {atom_fromfloat(1), atom_fromfloat(2), atom_fromfloat(3),
                                 atom_fromfloat(4)});
    double left = 0, top = 0, bottom = 0;
    EXPECT_EQ(ZOL_ERR_NONE, textfield_get_textmargins(&x->ob, &left, &top, nullptr, &bottom));
    EXPECT_EQ((std::vector<double>{1, 2, 4}), (std::vector<double>{left, top, bottom}));
    EXPECT_EQ(ZOL_ERR_NONE, textfield_set_textmargins(&x->ob, 5, 6, 7, 8));
    double right = 0;
    EXPECT_EQ(ZOL_ERR_NONE, textfield_get_textmargins(&x->ob, nullptr, nullptr, &right, nullptr));
    EXPECT_EQ(7.0, right);
    EXPECT_EQ(ZOL_ERR_GENERIC, textfield_get_textmargins(nullptr, &left, &top, &right, &bottom));
    EXPECT_EQ(ZOL_ERR_GENERIC, textfield_set_textmargins(nullptr, 1, 2, 3, 4));
}

// Switching tracking off succeeds silently, while any other flag, -1 included, is refused with one
// message.
TEST_F(AccessorMembers, ObsoleteHintTrackingSaysSo)
{
    t_object *p = patcher();
    t_object *box = toggle_box(p, nullptr);
    struct Case {
        int8_t flag;
        t_zol_err want;
        size_t posted;
    };
    const Case cases[] = {{0, ZOL_ERR_NONE, 0}, {1, ZOL_ERR_GENERIC, 1}, {-1, ZOL_ERR_GENERIC, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flag));
        // A fresh capture for every case, so the counts belong to one call. Checking both the
        // matching lines and the total rules out any further message.
        ConsoleCapture console;
        EXPECT_EQ(c.want, jbox_set_hinttrack(box, c.flag));
        EXPECT_EQ(c.posted, console.count("jbox_set_hintrack: no longer supported"));
        EXPECT_EQ(c.posted, console.lines().size());
    }
    ConsoleCapture console;
    // The getter posts on every call, even for a null box, hence two lines after two calls, and
    // answers 0 each time.
    EXPECT_EQ(0, jbox_get_hinttrack(box));
    EXPECT_EQ(0, jbox_get_hinttrack(nullptr));
    EXPECT_EQ(2u, console.count("jbox_get_hintrack: no longer supported"));
}

// The caller's buffer is changed after the call, and the hint must still read with its small t. A
// null text is an error that leaves the earlier hint standing.
TEST_F(AccessorMembers, HintTextIsACopyAndANullTextIsRefused)
{
    t_object *p = patcher();
    t_object *box = toggle_box(p, nullptr);
    std::string text = "turns it on";
    EXPECT_EQ(ZOL_ERR_NONE, jbox_set_hintstring(box, text.c_str()));
    text[0] = 'T';
    EXPECT_EQ(gensym("turns it on"), jbox_get_hintstring(box));
    EXPECT_EQ(ZOL_ERR_GENERIC, jbox_set_hintstring(box, nullptr));
    EXPECT_EQ(gensym("turns it on"), jbox_get_hintstring(box));
    EXPECT_EQ(ZOL_ERR_GENERIC, jbox_set_hintstring(nullptr, "x"));
}

// One box goes through the rows in order, so each row depends on the one before: the refused null
// must still read "first". The empty string is a valid text and replaces it.
TEST_F(AccessorMembers, AnnotationTextIsACopyTheAttributeReads)
{
    t_object *p = patcher();
    t_object *box = toggle_box(p, nullptr);
    struct Case {
        const char *text;  // null: refused
        t_zol_err want;
        const char *reads;
    };
    const Case cases[] = {{"first", ZOL_ERR_NONE, "first"},
                          {nullptr, ZOL_ERR_GENERIC, "first"},
                          {"", ZOL_ERR_NONE, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(c.want, jbox_set_annotation_text(box, c.text));
        EXPECT_EQ(gensym(c.reads), object_attr_getsym(box, gensym("annotation")));
    }
    EXPECT_EQ(ZOL_ERR_GENERIC, jbox_set_annotation_text(nullptr, "x"));
}

// The reply is turned into an integer and then into 0 or 1. So 0.5 is cut to 0, while 2.5 is cut
// to 2 and counts as 1. A symbol is read as a number: "3" gives 1, and "abc" gives 0 along with a
// message.
TEST_F(AccessorMembers, UnderstandsReadsTheAnswerAtom)
{
    struct Case {
        const char *name;
        t_atom answer;
        int32_t want;
        const char *posted;  // the one line posted, or empty
    };
    const Case cases[] = {
        {"long 1", atom_fromlong(1), 1, ""},
        {"long 0", atom_fromlong(0), 0, ""},
        {"float 0.5", atom_fromfloat(0.5), 0, ""},
        {"float 2.5", atom_fromfloat(2.5), 1, ""},
        {"symbol 3", atom_fromsym(gensym("3")), 1, ""},
        {"symbol 0", atom_fromsym(gensym("0")), 0, ""},
        {"symbol abc", atom_fromsym(gensym("abc")), 0, "abc: bad number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Member *x = member();
        x->answer = c.answer;
        ConsoleCapture console;
        EXPECT_EQ(c.want, object_understands(&x->ob, gensym("bang")));
        // Compares only the start of what was posted. For rows that expect no message this holds
        // for any output, so the line count below is what proves the silence.
        EXPECT_EQ(std::string(c.posted), console.joined().substr(0, std::string(c.posted).size()));
        EXPECT_EQ(*c.posted ? 1u : 0u, console.lines().size());
    }
    ConsoleCapture console;
    EXPECT_EQ(0, object_understands(nullptr, gensym("bang")));
    EXPECT_EQ(1u, console.count("method understands called on invalid object"));
}

// object_is_boxclass goes by the "classnamespace" attribute. A missing or empty one counts as a
// box, so a Member without it answers 1 although its class is registered under "nobox". A null
// object also answers 1.
TEST_F(AccessorMembers, ClassChecks)
{
    t_object *p = patcher();
    t_object *box = toggle_box(p, nullptr);
    EXPECT_EQ(1, jpatcher_is_patcher(p));
    EXPECT_EQ(0, jpatcher_is_patcher(box));
    EXPECT_EQ(0, jpatcher_is_patcher(nullptr));
    EXPECT_EQ(box, jbox_get_object(box));  // a user-interface box is its own object

    struct Case {
        const char *space;  // null: no attribute
        int32_t want;
    };
    const Case cases[] = {{nullptr, 1}, {"", 1}, {"box", 1}, {"nobox", 0}, {"zpspace", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.space ? c.space : "(none)");
        Member *x = member();
        if (c.space) give(&x->ob, "classnamespace", {atom_fromsym(gensym(c.space))});
        EXPECT_EQ(c.want, object_is_boxclass(&x->ob));
    }
    EXPECT_EQ(1, object_is_boxclass(nullptr));
}

// The look-up answers null for the wrong class, for an atom that is not an object, and for
// pointers to things no longer or never registered. Callers may therefore pass an atom whose
// object might already be gone.
TEST_F(AccessorMembers, AtomOfAClassChecksTheLiveRegistry)
{
    Member *x = member();
    t_atom a = atom_fromobj(&x->ob);
    EXPECT_EQ(&x->ob, atom_getobj_ofclass(&a, gensym("zpmember")));
    EXPECT_EQ(nullptr, atom_getobj_ofclass(&a, gensym("jpatcher")));
    t_atom number = atom_fromlong(3);
    EXPECT_EQ(nullptr, atom_getobj_ofclass(&number, gensym("zpmember")));
    auto *gone = static_cast<t_object *>(object_alloc(member_class()));
    t_atom stale = atom_fromobj(gone);
    object_free(gone);
    EXPECT_EQ(nullptr, atom_getobj_ofclass(&stale, gensym("zpmember")));
    // Ordinary memory that never was an object. The look-up has to reject it by its address, since
    // its contents do not form an object header.
    long long not_an_object[4] = {};
    t_atom foreign = atom_fromobj(not_an_object);
    EXPECT_EQ(nullptr, atom_getobj_ofclass(&foreign, gensym("zpmember")));
}

// An unknown message gives a null pointer, so the result can be tested before it is called.
TEST_F(AccessorMembers, MethodLookupTurnsThePlaceholderIntoNull)
{
    Member *x = member();
    EXPECT_NE(nullptr, object_getmethod_real(&x->ob, gensym("understands")));
    EXPECT_EQ(nullptr, object_getmethod_real(&x->ob, gensym("zpnosuchmessage")));
}

// Takes the three sources in turn, each on a patcher where the earlier ones have nothing to offer:
// a subpatcher inside a box, a box stored under "###box###", and the box kept in the patcher's
// record.
TEST_F(AccessorMembers, OwningBoxTriesBoxThenTableThenStoredParent)
{
    t_object *top = patcher();
    t_object *holder = named_box(top, "zpsub inner", "holder");
    t_object *inner = jpatcher_boxsubpatcher(holder);
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(holder, patcher_get_owningbox(inner));

    t_object *loose = patcher();
    EXPECT_EQ(nullptr, patcher_get_owningbox(loose));
    Member *registered = member();
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_store(loose, gensym("###box###"), &registered->ob));
    EXPECT_EQ(&registered->ob, patcher_get_owningbox(loose));

    t_object *stored = patcher();
    t_jpatcher *record = jpatcher_record(stored);
    // Allocated outside member() because the test frees it itself, to see the stored reference go
    // stale.
    auto *box = static_cast<t_object *>(object_alloc(member_class()));
    record->loadparent = top;
    record->loadparentbox = box;
    EXPECT_EQ(box, patcher_get_owningbox(stored));
    object_free(box);  // the stored reference goes stale: never read
    EXPECT_EQ(nullptr, patcher_get_owningbox(stored));
    // Both fields are cleared before the test ends, so that later clean-up of this patcher does
    // not come across the freed box.
    record->loadparent = nullptr;
    record->loadparentbox = nullptr;
    EXPECT_EQ(nullptr, patcher_get_owningbox(nullptr));
}

// Tried in order of source: the box around a subpatcher, then the owner of a poly~ instance, which
// sits in no box of its own, and last the parent stored in the record, as long as that is still
// alive.
TEST_F(AccessorMembers, ParentPatcherThroughBoxOwnerThenLiveStoredParent)
{
    t_object *top = patcher();
    t_object *holder = named_box(top, "zpsub inner", "holder");
    EXPECT_EQ(top, jpatcher_get_parentpatcher(jpatcher_boxsubpatcher(holder)));

    t_object *poly = named_box(top, "poly~ 1 voice", "poly");
    t_object *instance = nullptr;
    int32_t index = 0;
    instance = object_subpatcher(jbox_get_object(poly), &index, nullptr);
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(top, jpatcher_get_parentpatcher(instance));  // the owner's "parentpatcher"

    // Made with patcher_new_empty and not patcher(), because the test frees this one itself before
    // the fixture is taken down.
    t_object *parent = patcher_new_empty();
    t_object *child = patcher();
    jpatcher_record(child)->loadparent = parent;
    EXPECT_EQ(parent, jpatcher_get_parentpatcher(child));
    object_free(parent);  // gone: the stored reference is not followed
    EXPECT_EQ(nullptr, jpatcher_get_parentpatcher(child));
    jpatcher_record(child)->loadparent = nullptr;
    EXPECT_EQ(nullptr, jpatcher_get_parentpatcher(nullptr));
}

// The two attributes get different colours. After the accessor writes, blue is 0.75 in
// "locked_bgcolor" and still 0.1 in "bgcolor", and the getter reads the locked one back.
TEST_F(AccessorMembers, BackgroundColourPairIsTheLockedOne)
{
    t_object *p = patcher();
    t_jrgba before = {0.1, 0.1, 0.1, 1};
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setcolor(p, gensym("bgcolor"), &before));
    t_jrgba c = {0.25, 0.5, 0.75, 1};
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_set_bgcolor(p, &c));
    t_jrgba locked = {}, editing = {}, got = {};
    object_attr_getcolor(p, gensym("locked_bgcolor"), &locked);
    object_attr_getcolor(p, gensym("bgcolor"), &editing);
    EXPECT_EQ(0.75, locked.blue);
    EXPECT_EQ(0.1, editing.blue);
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_get_bgcolor(p, &got));
    EXPECT_EQ(0.5, got.green);
}

TEST_F(AccessorMembers, RuntimeFlagsAndNames)
{
    t_object *p = patcher();
    object_attr_setlong(p, gensym("locked"), 1);
    EXPECT_EQ(1, jpatcher_get_locked(p));
    EXPECT_EQ(0, jpatcher_get_locked(nullptr));
    t_object *box = make_box(p, "zptest a");
    object_attr_setsym(box, gensym("fontname"), gensym("Arial"));
    object_attr_setfloat(box, gensym("fontsize"), 13.5);
    EXPECT_EQ(gensym("Arial"), object_get_fontname(box));
    // 13.5 is exact as a float, so narrowing the stored double loses nothing and equality holds.
    EXPECT_EQ(13.5f, object_get_fontsize(box));
    EXPECT_EQ(0.0f, object_get_fontsize(nullptr));
    Member *x = member();
    // 257 is 0x101, so the 1 expected below is its low byte.
    give(&x->ob, "imprint", {atom_fromlong(257)});
    give(&x->ob, "wiretap", {atom_fromobj(p)});
    give(&x->ob, "collective", {atom_fromobj(box)});
    give(&x->ob, "presentation", {atom_fromlong(0)});
    EXPECT_EQ(1, object_get_imprint(&x->ob));
    EXPECT_EQ(p, jpatchline_get_wiretap(&x->ob));
    EXPECT_EQ(box, jpatcher_get_collective(&x->ob));
    EXPECT_EQ(0, jbox_get_presentation(&x->ob));
    EXPECT_EQ(ZOL_ERR_NONE, patcherview_set_presentation(&x->ob, 1));
    EXPECT_EQ(1, jbox_get_presentation(&x->ob));
    // Writing four doubles replaces the single flag with four values. Reading with a capacity of 0
    // and no buffer copies nothing and returns the count, 4. With a null object there is no result
    // to check; the call just has to return.
    object_attr_set_4doubles(&x->ob, gensym("presentation"), 1, 2, 3, 4);
    EXPECT_EQ(4, object_attr_getdouble_array(&x->ob, gensym("presentation"), 0, nullptr));
    object_attr_set_4doubles(nullptr, gensym("presentation"), 1, 2, 3, 4);
}

// An object without a "dragtarget" method yields the object its box holds, which for the toggle is
// the box itself. Where the method exists its answer is final: flag 0 makes it return null, and
// null is passed on without falling back to the object.
TEST_F(AccessorMembers, DragTargetIsTheHeldObjectWithoutAMethod)
{
    t_object *p = patcher();
    t_object *toggle = toggle_box(p, nullptr);
    t_object *box = make_box(p, "zptest a");
    EXPECT_EQ(toggle, jbox_get_dragtarget(toggle, 0));
    EXPECT_EQ(jbox_get_object(box), jbox_get_dragtarget(box, 1));
    Member *own = member();  // an object with the method answers for itself
    EXPECT_EQ(&own->ob, jbox_get_dragtarget(&own->ob, 1));
    EXPECT_EQ(nullptr, jbox_get_dragtarget(&own->ob, 0));
}

// Points and return values come straight from the Member's methods: 130 - 100 and 80 - 50 give 30,
// 30, and the way back gives 130, 80. A patcher, which does not answer the conversion, and a null
// view both give null.
TEST_F(AccessorMembers, ViewConversionsCallTheViewsOwnMethods)
{
    Member *view = member();
    t_pt canvas = {};
    EXPECT_EQ(reinterpret_cast<void *>(11), patcherview_screen_to_canvas(&view->ob, 130, 80,
                                                                         &canvas));
    EXPECT_EQ((std::vector<double>{30, 30}), (std::vector<double>{canvas.x, canvas.y}));
    int32_t sx = 0, sy = 0;
    EXPECT_EQ(reinterpret_cast<void *>(12),
              patcherview_canvas_to_screen(&view->ob, 30.0, 30.0, &sx, &sy));
    EXPECT_EQ((std::vector<int32_t>{130, 80}), (std::vector<int32_t>{sx, sy}));
    t_object *p = patcher();
    EXPECT_EQ(nullptr, patcherview_screen_to_canvas(p, 1, 1, &canvas));
    EXPECT_EQ(nullptr, patcherview_canvas_to_screen(nullptr, 1, 1, &sx, &sy));
}

}  // namespace jpatcher_accessor_members_test
}  // namespace

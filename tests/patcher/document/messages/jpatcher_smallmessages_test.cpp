// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's small code-only messages: the project of the outermost patcher, the cord
   between two objects, the device-host queries, what the inspector asks, the box settings, the
   latency a device defines, and the messages passed to every object inside. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/objects/object_heap.h"
#include "kernel/sched/sysmem_internal.h"
#include "patcher/document/groups/jpatcher_boxgroups.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/views/jpatcher_window_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/temp_folder.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_smallmessages_test {

using namespace patcher_fixture;

namespace {

class PatcherSmallMessages : public PatcherTest {
protected:
    // Two boxes joined by a cord and grouped.
    t_object *grouped_pair()
    {
        t_object *source = patcher();
        t_object *a = make_box(source, "zptest a");
        t_object *b = make_box(source, "zptest b", 0, 50);
        EXPECT_EQ(ZOL_ERR_NONE, send_typed(source, "connect", atom_list({0, 0, 1, 0})));
        std::vector<t_atom> both = {obj_atom(a), obj_atom(b)};
        EXPECT_EQ(ZOL_ERR_NONE, jpatcher_boxgroups_create(source, 2, both.data()));
        return source;
    }
};

struct Plain {
    t_object ob;
};

t_class *plain_class(const char *name)
{
    t_class *c = class_findbyname(gensym("nobox"), gensym(name));
    if (c) return c;
    c = class_new(name, nullptr, nullptr, sizeof(Plain), nullptr, 0);
    class_register(gensym("nobox"), c);
    return c;
}

TEST_F(PatcherSmallMessages, ProjectComesFromTheOutermostPatcher)
{
    t_object *top = patcher();
    t_object *box = make_box(top, "zpsub a");
    ASSERT_NE(box, nullptr);
    t_object *sub = jbox_get_object(box);
    auto *project = static_cast<t_object *>(object_alloc(plain_class("zp_projectdouble")));
    jpatcher_record(top)->project = project;
    EXPECT_EQ(object_method(sub, gensym("getproject")), project);
    EXPECT_EQ(object_method(top, gensym("getproject")), project);
    jpatcher_record(top)->project = nullptr;
    EXPECT_EQ(object_method(sub, gensym("getproject")), nullptr);
    object_free(project);
}

TEST_F(PatcherSmallMessages, LineFromObjectsMatchesEveryEnd)
{
    t_object *p = patcher();
    t_object *a = make_box(p, "zptest a");
    t_object *b = make_box(p, "zptest b", 0, 50);
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", atom_list({0, 1, 1, 1})));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Which box is the source depends on how connect counts boxes: ask the cord.
    auto *cord = static_cast<t_object *>(object_attr_getobj(p, gensym("firstline")));
    ASSERT_NE(cord, nullptr);
    t_object *oa = jbox_get_object(jpatchline_box1_of(cord));
    t_object *ob = jbox_get_object(jpatchline_box2_of(cord));
    ASSERT_NE(oa, ob);
    struct Case {
        t_object *from, *to;
        t_atom_long outlet, inlet;
        bool found;
    };
    const Case cases[] = {
        {oa, ob, 1, 1, true}, {oa, ob, 1, 0, false}, {oa, ob, 0, 1, false},
        {ob, oa, 1, 1, false}, {oa, oa, 1, 1, false},
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(row++);
        void *found = object_method(p, gensym("linefromobjects"), c.from, c.to, c.outlet, c.inlet);
        EXPECT_EQ(found, c.found ? cord : nullptr);
    }
}

// The cord between two objects, asked for every pair of ends, lets and boxes while cords are
// made, cut, moved in the list and boxes deleted: always the first such cord of the list.
TEST_F(PatcherSmallMessages, LineFromObjectsFollowsCordsAndBoxesAsTheyChange)
{
    t_object *p = patcher();
    std::vector<t_object *> boxes;
    for (int i = 0; i < 4; ++i)
        boxes.push_back(make_box(p, "zptest " + std::to_string(i), 0, 50.0 * i));
    auto first_listed = [&](t_object *from, t_object *to, t_atom_long outlet,
                            t_atom_long inlet) -> void * {
        for (auto *cord = static_cast<t_object *>(object_attr_getobj(p, gensym("firstline")));
             cord; cord = static_cast<t_object *>(object_attr_getobj(cord, gensym("nextline")))) {
            if (jbox_get_object(jpatchline_box1_of(cord)) == from &&
                jbox_get_object(jpatchline_box2_of(cord)) == to &&
                jpatchline_outletnum_of(cord) == outlet && jpatchline_inletnum_of(cord) == inlet)
                return cord;
        }
        return nullptr;
    };
    auto check_all = [&](const char *step) {
        SCOPED_TRACE(step);
        size_t found = 0;
        for (t_object *a : boxes) {
            for (t_object *b : boxes) {
                for (t_atom_long outlet : {0, 1}) {
                    for (t_atom_long inlet : {0, 1}) {
                        t_object *from = a ? jbox_get_object(a) : nullptr;
                        t_object *to = b ? jbox_get_object(b) : nullptr;
                        if (!from || !to) continue;
                        void *want = first_listed(from, to, outlet, inlet);
                        EXPECT_EQ(want, object_method(p, gensym("linefromobjects"), from, to,
                                                      outlet, inlet));
                        found += want ? 1 : 0;
                    }
                }
            }
        }
        return found;
    };
    // Box numbers of "connect" count as the box list does; every pair of lets, both ways.
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            if (from == to) continue;
            const t_atom_long outlet = (from + to) % 2, inlet = from % 2;
            ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", atom_list({from, outlet, to, inlet})));
        }
    }
    EXPECT_EQ(12u, check_all("connected"));
    auto *first = static_cast<t_object *>(object_attr_getobj(p, gensym("firstline")));
    ASSERT_NE(nullptr, first);
    object_free(first);  // as deleting it does
    EXPECT_EQ(11u, check_all("one cut"));
    first = static_cast<t_object *>(object_attr_getobj(p, gensym("firstline")));
    ASSERT_NE(nullptr, first);
    jpatcher_movecord(p, first, nullptr);  // to the end of the list
    EXPECT_EQ(11u, check_all("one moved"));
    object_free(boxes[2]);
    boxes[2] = nullptr;
    size_t listed = 0;
    for (auto *cord = static_cast<t_object *>(object_attr_getobj(p, gensym("firstline"))); cord;
         cord = static_cast<t_object *>(object_attr_getobj(cord, gensym("nextline"))))
        ++listed;
    EXPECT_LT(listed, 11u);  // its cords went with it
    EXPECT_EQ(listed, check_all("a box deleted"));
    // An object that is not in any box, and a box given for its object, find nothing.
    EXPECT_EQ(nullptr, object_method(p, gensym("linefromobjects"), p, jbox_get_object(boxes[1]),
                                     t_atom_long{0}, t_atom_long{0}));
    EXPECT_EQ(nullptr, object_method(p, gensym("linefromobjects"), boxes[0],
                                     jbox_get_object(boxes[1]), t_atom_long{0}, t_atom_long{0}));
}

TEST_F(PatcherSmallMessages, DeviceHostQueriesReadTheHubHoldersDevice)
{
    struct Case {
        const char *device_class;  // null: no device
        void *instage;
    };
    const Case cases[] = {{nullptr, nullptr},
                          {"zp_otherdevice", nullptr},
                          {"stageowner", reinterpret_cast<void *>(1)},
                          {"qdr_device", reinterpret_cast<void *>(1)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device_class ? c.device_class : "none");
        t_object *top = patcher();
        t_object *sub = jbox_get_object(make_box(top, "zpsub a"));
        t_object *device = c.device_class
                               ? static_cast<t_object *>(object_alloc(plain_class(c.device_class)))
                               : nullptr;
        if (device)
            object_obex_storeflags(top, gensym("##plugdevice##"), device, ZOL_OBJ_FLAG_REF);
        EXPECT_EQ(object_method(sub, gensym("isinstage")), c.instage);
        t_object *out = reinterpret_cast<t_object *>(1);
        EXPECT_EQ(object_method(sub, gensym("getplugdevice"), &out), device);
        EXPECT_EQ(out, device);
        object_free(top);  // before its device: the table holds a reference only
        if (device) object_free(device);
    }
}

TEST_F(PatcherSmallMessages, InspectorAnswersAndExtension)
{
    t_object *p = patcher();
    object_method(p, gensym("setname"), gensym("song"));
    t_symbol *title = nullptr;
    object_method(p, gensym("inspector_title"), &title);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->s_name, "song inspector");
    double r[4] = {};
    object_method(p, gensym("inspector_rect"), &r[0], &r[1], &r[2], &r[3]);
    EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{100, 100, 560, 500}));
    t_symbol *names[3] = {};
    object_method(p, gensym("inspector_fontattr"), &names[0], &names[1], &names[2]);
    ASSERT_NE(names[2], nullptr);
    EXPECT_STREQ(names[2]->s_name, "default_fontface");
    t_symbol *toolbar = nullptr;
    object_method(p, gensym("inspector_toolbarid"), &toolbar);
    EXPECT_EQ(toolbar, gensym("patcherinspector"));
    struct Case {
        t_atom_long length;
        const char *want;
    };
    for (const Case &c : {Case{8, ".zolpat"}, Case{7, ""}, Case{64, ".zolpat"}}) {
        SCOPED_TRACE(c.length);
        char buffer[64] = "junk";
        object_method(p, gensym("extension"), buffer, c.length);
        EXPECT_STREQ(buffer, c.want);
    }
}

// The integer is kept as given, for every patcher of the process.
TEST_F(PatcherSmallMessages, DontShowSubpatcherIsProcessWide)
{
    t_object *a = patcher();
    t_object *b = patcher();
    for (t_atom_long value : {3, -2, 1, 0}) {
        SCOPED_TRACE(value);
        object_method(a, gensym("setdontshowsubpatcher"), value);
        EXPECT_EQ(object_method(b, gensym("getdontshowsubpatcher")),
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(value)));
        EXPECT_EQ(jpatcher_subpatchers_shown(), value == 0 ? 1 : 0);
    }
}

TEST_F(PatcherSmallMessages, DefinedLatencyReadsZeroAndIsSavedAsZero)
{
    t_object *p = patcher();
    t_object *target = patcher();
    object_method(p, gensym("defineattributes"), target);
    EXPECT_EQ(object_attr_getlong(target, gensym("latency")), 0);
    EXPECT_EQ(object_attr_setlong(target, gensym("latency"), 25), ZOL_ERR_NONE);
    EXPECT_EQ(object_attr_getlong(target, gensym("latency")), 0);
    EXPECT_EQ(object_attr_attr_getlong(target, gensym("latency"), gensym("invisible")), 1);
    Dict d(dictionary_new());
    object_method(p, gensym("saveattributes"), target, d.get());
    t_atom_long latency = -1;
    EXPECT_EQ(dictionary_getlong(d.get(), gensym("latency"), &latency), ZOL_ERR_NONE);
    EXPECT_EQ(latency, 0);
}

std::vector<std::string> heard;

void *heard_notifypreview(Plain *, t_atom_long n) noexcept
{
    heard.push_back("notifypreview " + std::to_string(n));
    return nullptr;
}

void *heard_enable(Plain *, t_atom_long n) noexcept
{
    heard.push_back("enable " + std::to_string(n));
    return nullptr;
}

void *listener_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *listener_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zplisten", as_method(listener_new), nullptr, sizeof(Plain),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(heard_notifypreview), "notifypreview", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(heard_enable), "enable", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *listener_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(listener_class());
}

// A top patcher reaches every object at any depth; a sub-patcher passes nothing on.
TEST_F(PatcherSmallMessages, NotifypreviewAndSetrockReachTheObjects)
{
    listener_class();
    t_object *top = patcher();
    make_box(top, "zplisten");
    t_object *sub = jbox_get_object(make_box(top, "zpsub x"));
    ASSERT_NE(sub, nullptr);
    make_box(sub, "zplisten");
    heard.clear();
    object_method(sub, gensym("notifypreview"), static_cast<t_atom_long>(4));
    EXPECT_TRUE(heard.empty());
    object_method(top, gensym("notifypreview"), static_cast<t_atom_long>(4));
    EXPECT_EQ(heard, (std::vector<std::string>{"notifypreview 4", "notifypreview 4"}));
    heard.clear();
    object_method(top, gensym("setrock"), static_cast<t_atom_long>(0), static_cast<t_atom_long>(0));
    EXPECT_EQ(heard, (std::vector<std::string>{"enable 0"}));
    heard.clear();
    object_method(top, gensym("setrock"), static_cast<t_atom_long>(1), static_cast<t_atom_long>(1));
    EXPECT_EQ(heard, (std::vector<std::string>{"enable 1", "enable 1"}));
}

}  // namespace

namespace {

std::vector<t_object *> visited;
t_object *stop_at = nullptr;

int32_t visit(t_object *patcher, void *) noexcept
{
    visited.push_back(patcher);
    return patcher == stop_at ? 7 : 0;
}

TEST_F(PatcherSmallMessages, TraverseVisitsThePatcherThenItsSubpatchersUntilStopped)
{
    t_object *top = patcher();
    t_object *middle = jbox_get_object(make_box(top, "zpsub sub:x"));
    ASSERT_NE(middle, nullptr);
    t_object *inner = jbox_get_object(boxes_of(middle).at(0));
    struct Case {
        t_object *stop;
        t_atom_long result;
        std::vector<t_object *> seen;
    };
    const Case cases[] = {{nullptr, 0, {top, middle, inner}},
                          {middle, 7, {top, middle}},
                          {top, 7, {top}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seen.size());
        visited.clear();
        stop_at = c.stop;
        t_atom_long result = -1;
        object_method(top, gensym("traverse"), reinterpret_cast<void *>(visit), nullptr,
                      &result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(visited, c.seen);
    }
    stop_at = nullptr;
}

t_atom_long take(void *wanted, t_object *target) noexcept
{
    return target == wanted ? 1 : 0;
}

TEST_F(PatcherSmallMessages, IterateAsksThePatcherFirstOnlyWithTheFlag)
{
    t_object *p = patcher();
    t_object *a = make_box(p, "zptest a");
    ASSERT_NE(a, nullptr);
    t_atom_long result = -1;
    EXPECT_EQ(object_method(p, gensym("iterate"), reinterpret_cast<void *>(take), p,
                            static_cast<t_atom_long>(16), &result),
              p);
    EXPECT_EQ(object_method(p, gensym("iterate"), reinterpret_cast<void *>(take), p,
                            static_cast<t_atom_long>(0), &result),
              nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(object_method(p, gensym("iterate"), reinterpret_cast<void *>(take),
                            jbox_get_object(a), static_cast<t_atom_long>(0), &result),
              nullptr);
    EXPECT_EQ(result, 1);
}

t_zol_err paste(t_object *target, t_object *source)
{
    return static_cast<t_zol_err>(reinterpret_cast<t_ptr_int>(
        object_method(target, gensym("pastefrompatcher"), source)));
}

TEST_F(PatcherSmallMessages, PasteFromPatcherCopiesBoxesAndCordsOnly)
{
    t_object *source = grouped_pair();
    t_object *target = patcher();
    make_box(target, "zptest c");
    EXPECT_EQ(ZOL_ERR_NONE, paste(target, source));
    EXPECT_EQ(object_attr_getlong(target, gensym("count")), 3);
    EXPECT_EQ(linklist_getsize(jpatcher_cordlist(target)), 1);
    EXPECT_EQ(object_attr_getlong(source, gensym("count")), 2);
    // The group stays with the source: the pasted boxes are in none.
    EXPECT_EQ(jpatcher_boxgroups_count(source), 1);
    EXPECT_EQ(jpatcher_boxgroups_count(target), 0);
    // A source that is no patcher is refused and nothing is added.
    t_object *not_a_patcher = jbox_get_object(boxes_of(target).at(0));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, paste(target, not_a_patcher));
    EXPECT_EQ(object_attr_getlong(target, gensym("count")), 3);
}

// Memory runs out at each step of the copy in turn: a copy that lost a box or cord pastes
// nothing and answers that it failed. The walk ends where the copy is whole and the paste
// begins.
TEST_F(PatcherSmallMessages, APasteWhoseCopyLostPartsFailsAndAddsNothing)
{
    t_object *source = grouped_pair();
    int32_t failures = 0;
    for (int32_t passed = 0; passed < 4000; ++passed) {
        t_object *target = patcher_new_empty();
        ASSERT_NE(target, nullptr);
        sysmem_refuseallocations(passed, 1);
        const t_zol_err err = paste(target, source);
        sysmem_refuseallocations(0, 0);
        const t_atom_long boxes = object_attr_getlong(target, gensym("count"));
        const t_atom_long cords = linklist_getsize(jpatcher_cordlist(target));
        object_free(target);
        if (err == ZOL_ERR_NONE) {
            EXPECT_EQ(2, boxes) << passed;
            EXPECT_EQ(1, cords) << passed;
        }
        if (err == ZOL_ERR_NONE || boxes > 0) break;
        ++failures;
    }
    // Objects from the object heap take no memory block of their own: the copy may then meet
    // no refusal before the paste does.
    if (!objectheap_enabled()) {
        EXPECT_GT(failures, 0);
    }
}

// Memory runs out at every step of a paste in turn, the restore of what was copied included:
// whatever a failing step made (boxes, cords and their settings) is freed, by it or with its
// patcher. What was left over the sanitizer build's leak check finds when the program ends.
TEST_F(PatcherSmallMessages, APasteThatRunsOutOfMemoryAnywhereLeavesNothingBehind)
{
    t_object *source = grouped_pair();
    // The cord carries settings of its own: its midpoints and colour.
    auto *cord = static_cast<t_object *>(object_attr_getobj(source, gensym("firstline")));
    ASSERT_NE(cord, nullptr);
    const double midpoint[2] = {40.0, 30.0}, colour[4] = {0.2, 0.4, 0.6, 1.0};
    object_attr_setdouble_array(cord, gensym("midpoints"), 2, midpoint);
    object_attr_setdouble_array(cord, gensym("patchlinecolor"), 4, colour);
    int32_t failures = 0, whole_runs = 0;
    for (int32_t passed = 0; passed < 8000 && whole_runs < 100; ++passed) {
        t_object *target = patcher_new_empty();
        ASSERT_NE(target, nullptr);
        sysmem_refuseallocations(passed, 1);
        const t_zol_err err = paste(target, source);
        sysmem_refuseallocations(0, 0);
        if (err == ZOL_ERR_NONE) {
            EXPECT_EQ(2, object_attr_getlong(target, gensym("count"))) << passed;
            EXPECT_EQ(1, linklist_getsize(jpatcher_cordlist(target))) << passed;
            ++whole_runs;
        } else {
            ++failures;
            whole_runs = 0;
        }
        object_free(target);
    }
    EXPECT_EQ(whole_runs, 100) << "no paste got through once memory was plenty";
    // Objects and dictionary records from the object heap take no memory block of their own.
    if (!objectheap_enabled()) {
        EXPECT_GT(failures, 0);
    }
}

}  // namespace

namespace {

std::vector<std::string> items_of(t_linklist *list)
{
    std::vector<std::string> out;
    for (t_atom_long i = 0; list && i < linklist_getsize(list); ++i)
        out.push_back(static_cast<t_symbol *>(linklist_getindex(list, i))->s_name);
    return out;
}

// An item taken into one list comes back out of the other instead of being added twice.
TEST_F(PatcherSmallMessages, ToolbarItemsMoveBetweenAdditionsAndExclusions)
{
    t_object *p = patcher();
    t_jpatcher *x = jpatcher_record(p);
    struct Step {
        const char *message, *item;
        std::vector<std::string> additions, exclusions;
    };
    const Step steps[] = {
        {"includetoolbaritem", "mixer", {"mixer"}, {}},
        {"excludetoolbaritem", "grid", {"mixer"}, {"grid"}},
        {"excludetoolbaritem", "mixer", {}, {"grid"}},
        {"includetoolbaritem", "grid", {}, {}},
        {"includetoolbaritem", "lock", {"lock"}, {}},
        {"includetoolbaritem", "lock", {"lock", "lock"}, {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.message) + " " + s.item);
        object_method(p, gensym(s.message), gensym(s.item));
        EXPECT_EQ(items_of(x->toolbaradditions), s.additions);
        EXPECT_EQ(items_of(x->toolbarexclusions), s.exclusions);
    }
}

}  // namespace

namespace {

// The factor is clamped to 1..10 and each call scales by its ratio to the last one.
TEST_F(PatcherSmallMessages, ScalefontsScalesByTheRatioToTheLastFactor)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest a");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(object_attr_setfloat(box, gensym("fontsize"), 10.0), ZOL_ERR_NONE);
    struct Step {
        double factor, size;
    };
    const Step steps[] = {{2.0, 20.0}, {4.0, 40.0}, {0.5, 10.0}, {30.0, 100.0}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.factor);
        send_typed(p, "scalefonts", {float_atom(s.factor)});
        EXPECT_DOUBLE_EQ(object_attr_getfloat(box, gensym("fontsize")), s.size);
    }
}

}  // namespace

namespace {

struct EditView {
    t_object ob;
};

std::vector<std::string> edits;

// The view's shape: typed arguments and a result place.
t_zol_err editview_begin(EditView *, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    auto *box = ac == 1 ? static_cast<t_object *>(atom_getobj(av)) : nullptr;
    if (!box || !rv) return ZOL_ERR_GENERIC;
    edits.push_back(std::string("begineditbox ") + object_attr_getsym(box, gensym("id"))->s_name);
    atom_setlong(rv, 1);
    return ZOL_ERR_NONE;
}

t_zol_err editview_region(EditView *, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (ac != 2 || !rv) return ZOL_ERR_GENERIC;
    edits.push_back("region " + std::to_string(atom_getlong(av)) + " " +
                    std::to_string(atom_getlong(av + 1)));
    atom_setlong(rv, 0);
    return ZOL_ERR_NONE;
}

t_class *editview_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpeditview", nullptr, nullptr, sizeof(EditView), nullptr, 0);
        class_addmethod(made, as_method(editview_begin), "begineditbox", ZOL_ARG_GIMMEBACK, 0);
        class_addmethod(made, as_method(editview_region), "seteditboxhighlightedregion",
                        ZOL_ARG_GIMMEBACK, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// With a view the box's whole text is opened at once; without one, when the patcher is shown.
TEST_F(PatcherSmallMessages, SelectboxOpensTheBoxTextNowOrOnceShown)
{
    t_object *p = patcher();
    make_box(p, "zptest a", 0, 0, "obj-7");
    edits.clear();
    send_typed(p, "selectbox", {sym_atom("obj-99")});
    send_typed(p, "selectbox", {sym_atom("obj-7")});
    EXPECT_TRUE(edits.empty());
    auto *view = static_cast<t_object *>(object_alloc(editview_class()));
    jpatcher_addview(p, view);
    send_typed(p, "selectbox", {sym_atom("obj-7")});
    const std::vector<std::string> once = {"begineditbox obj-7", "region 0 -1"};
    EXPECT_EQ(edits, once);
    edits.clear();
    jpatcher_show(p, 0);  // runs the waiting one
    EXPECT_EQ(edits, once);
    jpatcher_removeview(p, view);
    object_free(view);
}

// The waiting message names the box by its reference dictionary; a box gone by the time the
// patcher is shown is not opened, and one made since under another id is not taken for it.
TEST_F(PatcherSmallMessages, SelectboxWaitsWithTheBoxReference)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest a", 0, 0, "obj-3");
    ASSERT_NE(box, nullptr);
    edits.clear();
    send_typed(p, "selectbox", {sym_atom("obj-3")});
    t_linklist *waiting = jpatcher_record(p)->visinvocations;
    ASSERT_NE(waiting, nullptr);
    ASSERT_EQ(linklist_getsize(waiting), 1);
    auto *later = static_cast<t_object *>(linklist_getindex(waiting, 0));
    EXPECT_EQ(invocation_getmessage(later), gensym("selectbox"));
    t_atom *args = nullptr;
    ASSERT_EQ(invocation_getargs(later, &args), 1);
    auto *reference = static_cast<t_object *>(atom_getobj(args));
    ASSERT_TRUE(object_classname_compare(reference, gensym("dictionary")));
    t_symbol *type = nullptr, *id = nullptr;
    dictionary_getsym(reinterpret_cast<t_dictionary *>(reference), gensym("type"), &type);
    dictionary_getsym(reinterpret_cast<t_dictionary *>(reference), gensym("id"), &id);
    EXPECT_EQ(type, gensym("jbox"));
    EXPECT_EQ(id, gensym("obj-3"));

    struct Case {
        const char *name;
        bool remove;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"box still there", false, {"begineditbox obj-3", "region 0 -1"}},
        {"box removed", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *q = patcher();
        t_object *b = make_box(q, "zptest a", 0, 0, "obj-3");
        ASSERT_NE(b, nullptr);
        send_typed(q, "selectbox", {sym_atom("obj-3")});
        if (c.remove) {
            object_free(b);
            ASSERT_NE(make_box(q, "zptest b", 0, 0, "obj-4"), nullptr);
        }
        auto *view = static_cast<t_object *>(object_alloc(editview_class()));
        jpatcher_addview(q, view);
        edits.clear();
        jpatcher_show(q, 0);
        EXPECT_EQ(edits, c.want);
        jpatcher_removeview(q, view);
        object_free(view);
    }
}

}  // namespace

namespace {

// Without a file name there is nothing to open; a file that is gone opens nothing.
TEST_F(PatcherSmallMessages, OpenOriginalNeedsAFileName)
{
    t_object *p = patcher();
    EXPECT_EQ(object_method(p, gensym("openoriginal")),
              reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_GENERIC)));
    int16_t folder = 0;
    ASSERT_EQ(path_frompathname("/tmp", &folder, nullptr), 0);
    jpatcher_record(p)->importedfilename = gensym("zp-no-such-original.zolpat");
    jpatcher_record(p)->pathid = folder;
    EXPECT_EQ(object_method(p, gensym("openoriginal")), nullptr);
    jpatcher_record(p)->pathid = 0;
}

}  // namespace

namespace {

std::string helpname_of(t_object *p)
{
    char buffer[256] = "unset";
    object_method(p, gensym("helpname"), buffer);
    t_symbol *menu = nullptr;
    object_method(p, gensym("getmenuclassname"), &menu);
    EXPECT_NE(menu, nullptr);
    EXPECT_STREQ(menu ? menu->s_name : "", buffer);
    return buffer;
}

TEST_F(PatcherSmallMessages, HelpNameIsTheNameTitleOrClass)
{
    t_object *top = patcher();
    EXPECT_EQ(helpname_of(top), "patcher");
    object_method(top, gensym("settitle"), gensym("A Title"));
    EXPECT_EQ(helpname_of(top), "A Title");
    object_method(top, gensym("setname"), gensym("song.zolpat"));
    EXPECT_EQ(helpname_of(top), "song");
    // Inside an object box without a help file of its own: the box's word for it.
    t_object *sub = jbox_get_object(make_box(top, "zpsub a"));
    ASSERT_NE(sub, nullptr);
    object_method(sub, gensym("setname"), gensym("zp-no-help-anywhere"));
    EXPECT_EQ(helpname_of(sub), "patcher");
}

}  // namespace

namespace {

// A hub or signal chain that writes down what it is told: "selector argument..." with the
// patchers named by their names.
struct HubDouble {
    t_object ob;
};

std::string name_of(void *patcher)
{
    t_symbol *name = patcher ? object_attr_getsym(patcher, gensym("name")) : nullptr;
    return name ? name->s_name : "?";
}

void *hub_bogusify(HubDouble *, t_object *patcher) noexcept
{
    heard.push_back("bogusify " + name_of(patcher));
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(7));
}

void *hub_backtodefault(HubDouble *) noexcept
{
    heard.push_back("backtodefault");
    return nullptr;
}

void *hub_cpuusage(HubDouble *, t_object *patcher, t_symbol *a, t_symbol *b,
                        t_symbol *c) noexcept
{
    heard.push_back("getcpuusage_forpatcher " + name_of(patcher) + " " + a->s_name + " " +
                    b->s_name + " " + c->s_name);
    return nullptr;
}

void *hub_nothing(HubDouble *, t_object *) noexcept
{
    return nullptr;
}

t_class *hub_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zphubdouble", nullptr, nullptr, sizeof(HubDouble), nullptr, 0);
        class_addcodemethod(made, as_method(hub_bogusify), "bogusify");
        class_addcodemethod(made, as_method(hub_backtodefault), "backtodefault");
        class_addcodemethod(made, as_method(hub_cpuusage), "getcpuusage_forpatcher");
        class_addcodemethod(made, as_method(hub_nothing), "refpatcher");
        class_addcodemethod(made, as_method(hub_nothing), "derefpatcher");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// top holding [p mid] holding [p low]; the hub, when wanted, is top's own.
struct Nest {
    t_object *top, *mid, *low;
};

Nest nest(t_object *top)
{
    object_method(top, gensym("setname"), gensym("top"));
    t_object *mid = jbox_get_object(make_box(top, "p mid"));
    t_object *low = mid ? jbox_get_object(make_box(mid, "p low")) : nullptr;
    if (mid) object_method(mid, gensym("setname"), gensym("mid"));
    if (low) object_method(low, gensym("setname"), gensym("low"));
    return {top, mid, low};
}

// The outermost hub lets go of a patcher's parameters, and its answer comes back; the own hub
// goes back to its defaults; without a hub neither does anything.
TEST_F(PatcherSmallMessages, HubMessagesGoToTheOutermostOrTheOwnHub)
{
    struct Case {
        const char *name;
        bool hub;
        void *answer;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"with a hub", true, reinterpret_cast<void *>(7),
         {"bogusify low", "backtodefault"}},
        {"without a hub", false, nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Nest n = nest(patcher());
        ASSERT_NE(n.low, nullptr);
        auto *hub = c.hub ? static_cast<t_object *>(object_alloc(hub_class())) : nullptr;
        if (hub) object_obex_storeflags(n.top, gensym("_parameter_hub"), hub, ZOL_OBJ_FLAG_REF);
        heard.clear();
        EXPECT_EQ(c.answer, object_method(n.low, gensym("preparetofree")));
        object_method(n.low, gensym("backtodefault"), gensym("ignored"));  // low has no hub
        object_method(n.top, gensym("backtodefault"));
        EXPECT_EQ(c.want, heard);
        if (hub) {
            object_obex_storeflags(n.top, gensym("_parameter_hub"), nullptr, ZOL_OBJ_FLAG_REF);
            object_free(hub);
        }
    }
}

// The chain asked is the patcher's own, else the nearest enclosing patcher's; none, nothing.
TEST_F(PatcherSmallMessages, CpuUsageGoesToTheNearestSignalChain)
{
    Nest n = nest(patcher());
    ASSERT_NE(n.low, nullptr);
    auto *outer = static_cast<t_object *>(object_alloc(hub_class()));
    auto *inner = static_cast<t_object *>(object_alloc(hub_class()));
    t_symbol *a = gensym("x"), *b = gensym("y"), *c = gensym("z");
    heard.clear();
    object_method(n.low, gensym("signal_getcpuusage"), a, b, c);
    EXPECT_TRUE(heard.empty());
    object_method(n.top, gensym("setdspchain"), outer);
    object_method(n.low, gensym("signal_getcpuusage"), a, b, c);
    object_method(n.mid, gensym("setdspchain"), inner);
    object_method(n.low, gensym("signal_getcpuusage"), a, b, c);
    object_method(n.top, gensym("signal_getcpuusage"), a, b, c);
    EXPECT_EQ((std::vector<std::string>{"getcpuusage_forpatcher low x y z",
                                        "getcpuusage_forpatcher low x y z",
                                        "getcpuusage_forpatcher top x y z"}),
              heard);
    object_method(n.mid, gensym("setdspchain"), nullptr);
    object_method(n.top, gensym("setdspchain"), nullptr);
    object_free(inner);
    object_free(outer);
}

// Inside a box, a patcher goes by its own base name when a help file of that name can be found
// ("%s.zolhelp", else "%s.help"); otherwise by the box's word for it.
TEST_F(PatcherSmallMessages, HelpNameOfAPatcherWithAHelpFile)
{
    TempFolder folder;
    folder.addFile("zpwithhelp.zolhelp", "{}");
    folder.addFile("zpoldhelp.help", "{}");
    int16_t where = 0;
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &where, nullptr));
    const int16_t before = path_getdefault();
    path_setdefault(where, 0);
    struct Case {
        const char *name;
        const char *want;
    };
    const Case cases[] = {
        {"zpwithhelp.zolpat", "zpwithhelp"},
        {"zpoldhelp.zolpat", "zpoldhelp"},
        {"zpnohelp.zolpat", "patcher"},
    };
    t_object *top = patcher();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *sub = jbox_get_object(make_box(top, "p inner"));
        ASSERT_NE(sub, nullptr);
        object_method(sub, gensym("setname"), gensym(c.name));
        EXPECT_EQ(helpname_of(sub), c.want);
    }
    path_setdefault(before, 0);
}

// Choosing the one item of a closed abstraction instance opens its original file.
TEST_F(PatcherSmallMessages, ChoosingOpenOriginalOpensTheFile)
{
    TempFolder folder;
    folder.addFile("zporiginal.zolpat", "{\"patcher\":{\"rect\":[0,0,100,100]}}");
    int16_t where = 0;
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &where, nullptr));
    t_object *top = patcher();
    t_object *sub = jbox_get_object(make_box(top, "p inner"));
    ASSERT_NE(sub, nullptr);
    jpatcher_setfilename(sub, "zporiginal.zolpat", where);
    jpatcher_record(sub)->abstraction = 1;
    ASSERT_EQ(nullptr, jpatcher_findopen_byfilename("zporiginal.zolpat", where));
    t_atom_long item = 2;  // no such item: nothing
    object_method(sub, gensym("contextmenu"), &item, nullptr);
    EXPECT_EQ(nullptr, jpatcher_findopen_byfilename("zporiginal.zolpat", where));
    item = 1;
    object_method(sub, gensym("contextmenu"), &item, nullptr);
    t_object *opened = jpatcher_findopen_byfilename("zporiginal.zolpat", where);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, sub);
    object_free(opened);
}

}  // namespace

}  // namespace jpatcher_smallmessages_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The saved dictionary: what the writer puts out for an empty patcher and for the window
   rectangles and grid flags, boxes front-most first and cords in list order, a round trip of
   three boxes and two cords, the restore's edge cases (id remapping, a missing "appversion"
   seen by the box code, old font sizes, the open rectangle, malformed "boxes" and "lines"),
   the subset writers, and the canonical sort. */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/version_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "zol_atomarray.h"
#include "zol_eventcontext.h"

namespace {
namespace jpatcher_save_test {

using namespace patcher_fixture;

namespace {

// Runs the writer into a fresh outer dictionary and hands that back, so a test must still step
// into its "patcher" entry to reach the saved keys. The dictionary comes back whatever the writer
// answered; a test that cares about the answer passes err, and the others leave it null.
Dict written(t_object *patcher, t_zol_err *err = nullptr)
{
    Dict d(dictionary_new());
    t_zol_err result = jpatcher_appendtodictionary(patcher, d.get());
    if (err) *err = result;
    return d;
}

// Lists the key names in the order the dictionary holds them, which is what the tests on key
// places compare. The names are copied into strings before the key array is freed. A failed lookup
// gives an empty list, so a comparison fails cleanly instead of reading a null array.
std::vector<std::string> keys_of(t_dictionary *d)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    std::vector<std::string> out;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return out;
    for (int32_t i = 0; i < count; ++i) out.push_back(keys[i]->s_name);
    dictionary_freekeys(d, count, keys);
    return out;
}

// Reads a value as doubles, whole numbers too: a saved [1,2,3] compares equal to {1, 2, 3}. The
// atoms are only looked at here and not freed. A missing key gives an empty list.
std::vector<double> numbers(t_dictionary *d, const char *key)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    std::vector<double> out;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) != ZOL_ERR_NONE) return out;
    for (int32_t i = 0; i < count; ++i) out.push_back(atom_getfloat(&atoms[i]));
    return out;
}

// The entries inside the wrappers of an array ("box" or "patchline").
std::vector<t_dictionary *> entries(t_dictionary *p, const char *key, const char *wrapper)
{
    std::vector<t_dictionary *> out;
    t_object *array = nullptr;
    // A missing key and an empty array both end as an empty list. A test that needs to tell them
    // apart asks dictionary_entryisatomarray as well, as the empty patcher's test does.
    if (dictionary_getatomarray(p, gensym(key), &array) != ZOL_ERR_NONE || !array) return out;
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    // The pointers collected here still belong to the dictionary passed in, so the caller keeps
    // its Dict alive for as long as it uses them.
    for (t_atom_long i = 0; i < count; ++i)
        out.push_back(inner(static_cast<t_dictionary *>(atom_getobj(&atoms[i])), wrapper));
    return out;
}

// Answers an empty string when the key gives no symbol, because s then stays null. A wrong or
// missing entry so shows up as a plain text difference.
std::string sym_of(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    dictionary_getsym(d, gensym(key), &s);
    return s ? s->s_name : "";
}

// Turns one end of a saved cord into text: ["obj-1", 0] becomes "obj-1:0". An end that is missing
// or has fewer than two atoms becomes "?", which also keeps the read of the second atom within the
// array.
std::string end_of(t_dictionary *cord, const char *key)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(cord, gensym(key), &count, &atoms) != ZOL_ERR_NONE || count < 2)
        return "?";
    return std::string(atom_getsym(&atoms[0])->s_name) + ":" +
           std::to_string(atom_getlong(&atoms[1]));
}

// Gives each cord as "source:outlet>destination:inlet" in the order of the saved array, for
// example "obj-2:1>obj-3:1". Nothing is sorted here, so comparing two of these lists checks the
// order of the cords as well as their ends.
std::vector<std::string> cords_of(t_dictionary *p)
{
    std::vector<std::string> out;
    for (t_dictionary *c : entries(p, "lines", "patchline"))
        out.push_back(end_of(c, "source") + ">" + end_of(c, "destination"));
    return out;
}

t_jpatcher *record(t_object *p)
{
    return jpatcher_record(p);
}

class PatcherSave : public PatcherTest {};

TEST_F(PatcherSave, EmptyPatcherWritesTheEdgeDictionary)
{
    t_object *p = patcher();
    // Starts as an error so that the check for success can pass only when the writer's own answer
    // has come through.
    t_zol_err err = ZOL_ERR_GENERIC;
    Dict d = written(p, &err);
    EXPECT_EQ(ZOL_ERR_NONE, err);
    t_dictionary *saved = inner(d.get(), "patcher");
    ASSERT_NE(nullptr, saved);
    t_atom_long fileversion = 0;
    dictionary_getlong(saved, gensym("fileversion"), &fileversion);
    EXPECT_EQ(1, fileversion);
    t_dictionary *version = inner(saved, "appversion");
    ASSERT_NE(nullptr, version);
    EXPECT_EQ("x64", sym_of(version, "architecture"));
    t_atom_long modernui = 0;
    dictionary_getlong(version, gensym("modernui"), &modernui);
    EXPECT_EQ(1, modernui);
    // Checks the order of the keys as well as their names, and that there are no others.
    EXPECT_EQ((std::vector<std::string>{"major", "minor", "revision", "architecture",
                                        "modernui"}),
              keys_of(version));
    // The release the program names in its banner, not a number of its own.
    int32_t release[3] = {-1, -1, -1};
    zol_releasenumbers(&release[0], &release[1], &release[2]);
    const char *const parts[3] = {"major", "minor", "revision"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(parts[i]);
        t_atom_long number = -1;
        dictionary_getlong(version, gensym(parts[i]), &number);
        EXPECT_EQ(release[i], number);
    }
    EXPECT_EQ("box", sym_of(saved, "classnamespace"));
    // The rectangle of a patcher that nobody has placed: origin 0, 0 and a size of 640 by 480. Its
    // open rectangle is all zeros, so that key is left out.
    EXPECT_EQ((std::vector<double>{0, 0, 640, 480}), numbers(saved, "rect"));
    EXPECT_FALSE(dictionary_hasentry(saved, gensym("openrect")));
    EXPECT_TRUE(entries(saved, "boxes", "box").empty());
    // Even with nothing in them the lists are written as arrays. The emptiness check above would
    // pass for an absent key too, so the type is asked for separately.
    EXPECT_TRUE(dictionary_entryisatomarray(saved, gensym("boxes")));
    EXPECT_TRUE(dictionary_entryisatomarray(saved, gensym("lines")));
    EXPECT_TRUE(dictionary_entryisatomarray(saved, gensym("dependency_cache")));
    std::vector<std::string> keys = keys_of(saved);
    // Stops the test on a short list, since the checks below take the first five keys and count
    // back two from the end.
    ASSERT_GE(keys.size(), 5u);
    EXPECT_EQ((std::vector<std::string>{"fileversion", "appversion", "classnamespace", "rect",
                                        "bglocked"}),
              std::vector<std::string>(keys.begin(), keys.begin() + 5));
    // The snapshot list's autosave follows the patcher's own keys, also for an empty list.
    EXPECT_EQ("dependency_cache", keys[keys.size() - 2]);
    EXPECT_EQ("autosave", keys.back());
}

TEST_F(PatcherSave, NullDictionaryIsRefused)
{
    // The answer to a null dictionary here is the generic error, unlike jpatcher_sortdictionary,
    // which answers ZOL_ERR_INVALID_PTR for null.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_appendtodictionary(patcher(), nullptr));
}

TEST_F(PatcherSave, OpenRectDecidesWhichRectanglesAreWritten)
{
    struct Case {
        double openrect[4];
        bool rect;
        bool openrect_written;
    };
    // With both a position and a size, as in 100, 100, 300, 200, the open rectangle replaces
    // "rect". With only one of the two, both rectangles are written, because the open one does not
    // say everything. With all zeros only "rect" is written.
    const Case cases[] = {
        {{100, 100, 300, 200}, false, true},
        {{0, 0, 300, 200}, true, true},
        {{100, 100, 0, 0}, true, true},
        {{0, 0, 0, 0}, true, false},
    };
    for (const Case &c : cases) {
        // The first and third numbers together tell the four cases apart: 100 and 300, 0 and 300,
        // 100 and 0, 0 and 0. One of them alone would name two cases alike.
        SCOPED_TRACE(c.openrect[0]);
        SCOPED_TRACE(c.openrect[2]);
        t_object *p = patcher();
        // Set straight in the record of a patcher made for this case, so no rectangle carries over
        // from the case before.
        for (int i = 0; i < 4; ++i) record(p)->openrect[i] = c.openrect[i];
        Dict d = written(p);
        t_dictionary *saved = inner(d.get(), "patcher");
        EXPECT_EQ(c.rect, dictionary_hasentry(saved, gensym("rect")) != 0);
        EXPECT_EQ(c.openrect_written, dictionary_hasentry(saved, gensym("openrect")) != 0);
    }
}

TEST_F(PatcherSave, GridFlagsAreTwoOrOneAndReadBackOnlyFromTwo)
{
    // The file does not hold the flag as the record does: on is written as 2 and off as 1. Reading
    // turns 2 back into on and 1 into off, so both values survive a round trip.
    for (char on : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(on));
        t_object *p = patcher();
        record(p)->gridonopen = on;
        Dict d = written(p);
        t_atom_long value = -1;
        dictionary_getlong(inner(d.get(), "patcher"), gensym("gridonopen"), &value);
        EXPECT_EQ(on ? 2 : 1, value);
    }
    // A file holding 0 or 1 reads as off, and 2 alone among these reads as on. A reader that took
    // every nonzero value as on would turn the written "off", which is 1, into on.
    for (t_atom_long value : {0, 1, 2}) {
        SCOPED_TRACE(value);
        // The key stands at the top level with no "patcher" around it. The restore takes this bare
        // form as well as the wrapped one that the writer makes.
        Dict d(dictionary_new());
        dictionary_appendlong(d.get(), gensym("gridonopen"), value);
        t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(value == 2 ? 1 : 0, record(p)->gridonopen);
    }
}

TEST_F(PatcherSave, ColoursSetOnThePatcherAreWrittenLastAndReadBack)
{
    struct Case {
        const char *attribute; // set on the patcher
        const char *key;       // written under
    };
    // Attribute and key do not match for the two backgrounds: "bgcolor" is saved as
    // "default_bgcolor", while the key "bgcolor" holds the attribute "locked_bgcolor". Reading and
    // writing have to use the same pairing, or a round trip would put the locked colour in the
    // place of the unlocked one.
    const Case cases[] = {
        {"bgcolor", "default_bgcolor"}, {"elementcolor", "elementcolor"},
        {"textcolor", "textcolor"},     {"locked_bgcolor", "bgcolor"},
        {"editing_bgcolor", "editing_bgcolor"}, {"stripecolor", "stripecolor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        t_object *p = patcher();
        // These four values are exact in binary, in single precision as well as double, so they
        // can be compared for equality after being stored and read back.
        const double colour[4] = {0.25, 0.5, 0.75, 1.0};
        ASSERT_EQ(ZOL_ERR_NONE,
                  object_attr_setdouble_array(p, gensym(c.attribute), 4, colour));
        Dict d = written(p);
        t_dictionary *saved = inner(d.get(), "patcher");
        EXPECT_EQ((std::vector<double>{0.25, 0.5, 0.75, 1.0}), numbers(saved, c.key));
        // A colour that has been set goes after all the other keys, even after "autosave", which
        // is the last key of a patcher without colours.
        EXPECT_EQ(c.key, keys_of(saved).back());
        // Colours never set stay out of the file.
        EXPECT_FALSE(dictionary_hasentry(saved, gensym("accentcolor")));
        t_object *copy = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
        ASSERT_NE(nullptr, copy);
        double back[4] = {};
        object_attr_getdouble_array(copy, gensym(c.attribute), 4, back);
        EXPECT_EQ((std::vector<double>{0.25, 0.5, 0.75, 1.0}),
                  std::vector<double>(back, back + 4));
    }
}

TEST_F(PatcherSave, TabModeIsWrittenWhenSetAndReadBack)
{
    // A patcher whose tab mode was not set writes no "showontab" at all, so the key's presence in
    // the second half of the test comes from setting it.
    t_object *plain = patcher();
    Dict none = written(plain);
    EXPECT_FALSE(dictionary_hasentry(inner(none.get(), "patcher"), gensym("showontab")));
    t_object *p = patcher();
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setlong(p, gensym("showontab"), 2));
    Dict d = written(p);
    t_dictionary *saved = inner(d.get(), "patcher");
    t_atom_long mode = -1;
    dictionary_getlong(saved, gensym("showontab"), &mode);
    EXPECT_EQ(2, mode);
    // In its place: after "showrootpatcherontab"'s slot, before "assistshowspatchername".
    std::vector<std::string> keys = keys_of(saved);
    // The three positions are compared as iterators into one key list. If "showontab" were
    // missing, its iterator would be the end of the list, which lies before nothing, and the check
    // would fail.
    auto at = std::find(keys.begin(), keys.end(), "showontab");
    auto after = std::find(keys.begin(), keys.end(), "assistshowspatchername");
    auto before = std::find(keys.begin(), keys.end(), "subpatcher_template");
    EXPECT_TRUE(before < at && at < after);
    t_object *copy = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2, object_attr_getlong(copy, gensym("showontab")));
}

TEST_F(PatcherSave, ASnippetsTextsStandInForTheTagsAndDescription)
{
    t_object *p = patcher();
    // The patcher gets tags of its own first, so that "drums loop" in the file shows the snippet's
    // text winning over "plain" and not merely filling a gap.
    object_attr_setsym(p, gensym("tags"), gensym("plain"));
    t_dictionary *snippet = dictionary_new();
    dictionary_appendstring(snippet, gensym("tags"), "drums loop");
    record(p)->snippetinfo = reinterpret_cast<t_object *>(snippet);
    Dict d = written(p);
    t_dictionary *saved = inner(d.get(), "patcher");
    // The type tells where the text came from: the snippet's is written as a string, the patcher's
    // own as a symbol.
    EXPECT_TRUE(dictionary_entryisstring(saved, gensym("tags")));
    const char *tags = nullptr;
    dictionary_getstring(saved, gensym("tags"), &tags);
    EXPECT_STREQ("drums loop", tags);
    // The snippet has no description: the patcher's own stays, a symbol.
    EXPECT_FALSE(dictionary_entryisstring(saved, gensym("description")));
    EXPECT_TRUE(dictionary_hasentry(saved, gensym("description")));
    // In the place of the patcher's own "tags".
    std::vector<std::string> keys = keys_of(saved);
    EXPECT_LT(std::find(keys.begin(), keys.end(), "tags"),
              std::find(keys.begin(), keys.end(), "style"));
    // The snippet's dictionary is also written whole under its own key, besides lending its tags
    // to the patcher.
    EXPECT_NE(nullptr, inner(saved, "snippetinfo"));
}

TEST_F(PatcherSave, SubPatcherHasNoDependencyCache)
{
    // An embedded sub-patcher ("p"): an abstraction's box writes nothing of its patcher.
    t_object *p = patcher();
    t_object *box = make_box(p, "p a");
    ASSERT_NE(nullptr, box);
    t_object *sub = jbox_get_object(box);
    ASSERT_TRUE(jpatcher_is(sub));
    // Writing the sub-patcher by itself does not make it a top-level one: it still has an owner,
    // and the cache stays out.
    Dict d = written(sub);
    EXPECT_FALSE(dictionary_hasentry(inner(d.get(), "patcher"), gensym("dependency_cache")));
    Dict top = written(p);
    t_dictionary *saved = inner(top.get(), "patcher");
    EXPECT_TRUE(dictionary_hasentry(saved, gensym("dependency_cache")));
    // The box entry holds the sub-patcher, without a cache of its own.
    std::vector<t_dictionary *> boxes = entries(saved, "boxes", "box");
    // An assertion and not an expectation, because the next line indexes the first box.
    ASSERT_EQ(1u, boxes.size());
    t_dictionary *nested = inner(boxes[0], "patcher");
    ASSERT_NE(nullptr, nested);
    EXPECT_FALSE(dictionary_hasentry(nested, gensym("dependency_cache")));
}

TEST_F(PatcherSave, BoxesFrontMostFirstCordsInListOrder)
{
    t_object *p = patcher();
    t_object *a = make_box(p, "zptest a", 0, 0, "a");
    t_object *b = make_box(p, "zptest b", 0, 50, "b");
    t_object *c = make_box(p, "zptest c", 0, 100, "c");
    ASSERT_TRUE(a && b && c);
    // Changes the order after the boxes are made, so that the order of making cannot pass for the
    // drawing order.
    object_method(a, gensym("bringtofront"));  // drawing order now b... a front-most
    std::vector<std::string> expect_boxes;
    std::vector<t_object *> list = boxes_of(p);
    // The patcher's list runs from the back to the front and the file from the front to the back,
    // so the expected ids are gathered in reverse.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        expect_boxes.push_back(id_of(*it)->s_name);
    EXPECT_EQ("a", expect_boxes.front());
    // The arguments are source box, outlet, destination box and inlet.
    ASSERT_EQ(0, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b), long_atom(0)}));
    ASSERT_EQ(0, send_typed(p, "connect", {obj_atom(b), long_atom(0), obj_atom(c), long_atom(1)}));
    Dict d = written(p);
    t_dictionary *saved = inner(d.get(), "patcher");
    std::vector<std::string> boxes;
    for (t_dictionary *e : entries(saved, "boxes", "box")) boxes.push_back(sym_of(e, "id"));
    EXPECT_EQ(expect_boxes, boxes);
    std::vector<std::string> expect_cords;
    t_linklist *cords = jpatcher_cordlist(p);
    // The expected text is built from the live cords in the same form as cords_of gives, so the
    // test holds the file to the list's order, whichever order that is.
    for (t_atom_long i = 0; i < linklist_getsize(cords); ++i) {
        auto *cord = static_cast<t_object *>(linklist_getindex(cords, i));
        expect_cords.push_back(
            std::string(id_of(static_cast<t_object *>(object_attr_getobj(cord, gensym("box1"))))
                            ->s_name) +
            ":" + std::to_string(object_attr_getlong(cord, gensym("outletnum"))) + ">" +
            id_of(static_cast<t_object *>(object_attr_getobj(cord, gensym("box2"))))->s_name +
            ":" + std::to_string(object_attr_getlong(cord, gensym("inletnum"))));
    }
    EXPECT_EQ(expect_cords, cords_of(saved));
    // Shows that both connections were made; without it two empty lists would compare equal above.
    EXPECT_EQ(2u, expect_cords.size());
}

TEST_F(PatcherSave, RoundTripKeepsBoxesAndCords)
{
    t_object *p = patcher();
    t_object *a = make_box(p, "zptest A", 10, 10, "obj-1");
    t_object *b = make_box(p, "zptest B", 10, 60, "obj-2");
    t_object *c = make_box(p, "zptest C", 10, 110, "obj-3");
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(0, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b), long_atom(0)}));
    // Uses outlet 1 and inlet 1, so that a restore which dropped the numbers and connected
    // everything at 0 would be noticed.
    ASSERT_EQ(0, send_typed(p, "connect", {obj_atom(b), long_atom(1), obj_atom(c), long_atom(1)}));
    Dict first = written(p);
    t_object *copy = keep(patcher_new_from(reinterpret_cast<t_object *>(first.get())));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(3u, boxes_of(copy).size());
    // The copy is written again and the two dictionaries are compared, which checks reading and
    // writing against each other: a fault in one shows unless the other undoes it. The fixed cord
    // list further down guards against that.
    Dict second = written(copy);
    t_dictionary *saved_a = inner(first.get(), "patcher");
    t_dictionary *saved_b = inner(second.get(), "patcher");
    std::vector<std::string> ids_a, ids_b, texts_a, texts_b;
    for (t_dictionary *e : entries(saved_a, "boxes", "box")) ids_a.push_back(sym_of(e, "id"));
    for (t_dictionary *e : entries(saved_b, "boxes", "box")) ids_b.push_back(sym_of(e, "id"));
    for (t_dictionary *e : entries(saved_a, "boxes", "box")) texts_a.push_back(sym_of(e, "text"));
    for (t_dictionary *e : entries(saved_b, "boxes", "box")) texts_b.push_back(sym_of(e, "text"));
    EXPECT_EQ(ids_a, ids_b);
    EXPECT_EQ(texts_a, texts_b);
    // Read back and written again, the cords keep their order: the newest first, as written.
    EXPECT_EQ(cords_of(saved_a), cords_of(saved_b));
    EXPECT_EQ((std::vector<std::string>{"obj-2:1>obj-3:1", "obj-1:0>obj-2:0"}), cords_of(saved_b));
    // The restored cords carry messages: A's outlet reaches B.
    t_object *restored_a = jpatcher_getboxfromid(copy, gensym("obj-1"));
    ASSERT_NE(nullptr, restored_a);
    // Empties the shared log, so that what is compared below comes from this one message.
    events().clear();
    outlet_int(object_of(restored_a)->out[0], 5);
    EXPECT_EQ((std::vector<std::string>{"B int 5"}), events());
}

TEST_F(PatcherSave, IncomingBoxWithTakenIdIsRenamedAndItsCordsFollow)
{
    t_object *p = patcher();
    t_object *old = make_box(p, "zptest old", 0, 0, "obj-1");
    ASSERT_NE(nullptr, old);
    Dict d(dictionary_fromjsontext(
        "{\"patcher\":{\"boxes\":["
        "{\"box\":{\"id\":\"obj-1\",\"zolclass\":\"newobj\",\"text\":\"zptest new\"}},"
        "{\"box\":{\"id\":\"obj-9\",\"zolclass\":\"newobj\",\"text\":\"zptest dest\"}}],"
        "\"lines\":[{\"patchline\":{\"source\":[\"obj-1\",0],\"destination\":[\"obj-9\",0]}}]}}"));
    ASSERT_NE(nullptr, d);
    // Adds the document's content to a patcher that already has a box, unlike patcher_new_from,
    // which begins with a new patcher. That is what makes the clash of ids possible.
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_restorecontent(p, d.get()));
    ASSERT_EQ(3u, boxes_of(p).size());
    EXPECT_EQ(old, jpatcher_getboxfromid(p, gensym("obj-1")));
    t_object *incoming = nullptr;
    // The incoming box is found by the name its object took from the text, since its id is no
    // longer the one in the document.
    for (t_object *box : boxes_of(p))
        if (box != old && object_of(box)->name == gensym("new")) incoming = box;
    ASSERT_NE(nullptr, incoming);
    EXPECT_NE(gensym("obj-1"), id_of(incoming));
    events().clear();
    // Both boxes send, with different numbers. Had the cord been tied to the box that kept
    // "obj-1", the log would hold "dest int 4" and not "dest int 3".
    outlet_int(object_of(incoming)->out[0], 3);
    outlet_int(object_of(old)->out[0], 4);
    EXPECT_EQ((std::vector<std::string>{"dest int 3"}), events());
    EXPECT_EQ(nullptr, record(p)->idremap);  // the table lived for the restore only
}

// A box class that reads the dictionary being restored when it is made.
std::string appversion_seen;

// Makes the object and notes what its constructor can see of the document at that moment. During a
// restore the symbol "#PD" is bound to the dictionary being read. The note is "none" when there is
// no dictionary or no version in it, otherwise the major number and the architecture, such as "5
// x86".
void *peek_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *p = reinterpret_cast<t_dictionary *>(gensym("#PD")->s_thing);
    t_object *version = nullptr;
    appversion_seen = "none";
    if (p && dictionary_getdictionary(p, gensym("appversion"), &version) == ZOL_ERR_NONE &&
        version) {
        auto *v = reinterpret_cast<t_dictionary *>(version);
        t_atom_long major = -1;
        dictionary_getlong(v, gensym("major"), &major);
        appversion_seen = std::to_string(major) + " " + sym_of(v, "architecture");
    }
    // The class of the object itself, made once and registered apart from "zppeek", the class
    // whose name a box text finds and whose constructor this function is.
    static t_class *c = [] {
        t_class *made = class_new("zppeek_object", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return object_alloc(c);
}

TEST_F(PatcherSave, MissingAppversionIsAddedBeforeAnyBox)
{
    // Static, so the class is registered once however often the test is run in one process.
    static t_class *peek = [] {
        t_class *made = class_new("zppeek", as_method(peek_new), nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    ASSERT_NE(nullptr, peek);
    Dict d(dictionary_fromjsontext(
        "{\"patcher\":{\"boxes\":[{\"box\":{\"zolclass\":\"newobj\",\"text\":\"zppeek\"}}]}}"));
    // Emptied first, because the constructor writes at least "none": an empty text afterwards
    // would mean that it did not run.
    appversion_seen.clear();
    t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
    ASSERT_NE(nullptr, p);
    // A document that names no version is taken as coming from major version 5 on x86, not from
    // the running program, whose own files say "x64". The box code sees this already while it is
    // being made, so the entry has to be added before the boxes.
    EXPECT_EQ("5 x86", appversion_seen);
    EXPECT_EQ(nullptr, gensym("#PD")->s_thing);  // given back after the restore
}

// Answers one fixed ratio whatever the font and size, so the expected sizes do not depend on the
// machine's fonts.
double ratio_for_test(t_symbol *, double)
{
    return 1.5;
}

TEST_F(PatcherSave, OldFileVersionConvertsTheFontSize)
{
    jpatcher_setfontratio(ratio_for_test);
    struct Case {
        const char *text;
        double size;
    };
    // Version 0 is converted: 9 times 1.333333333333 is about 12, and divided by the ratio of 1.5
    // that gives about 8. Version 1 keeps its 9. A document without a version counts as an old one
    // and is converted too.
    const Case cases[] = {
        {"{\"fileversion\":0,\"default_fontsize\":9.0}", 9.0 * 1.333333333333 / 1.5},
        {"{\"fileversion\":1,\"default_fontsize\":9.0}", 9.0},
        {"{\"default_fontsize\":9.0}", 9.0 * 1.333333333333 / 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Dict d(dictionary_fromjsontext(c.text));
        t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
        ASSERT_NE(nullptr, p);
        EXPECT_DOUBLE_EQ(c.size, record(p)->fontsize);
        // After the restore the patcher carries the current version in all three cases, so saving
        // and reading it again does not convert the size a second time.
        EXPECT_EQ(1, record(p)->fileversion);
    }
    // The ratio function is shared by the whole program, so it is taken out again before other
    // tests read font sizes.
    jpatcher_setfontratio(nullptr);
}

TEST_F(PatcherSave, OpenRectIsLaidOverTheRect)
{
    Dict d(dictionary_fromjsontext(
        "{\"rect\":[50.0,60.0,640.0,480.0],\"openrect\":[0.0,0.0,400.0,300.0]}"));
    t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
    ASSERT_NE(nullptr, p);
    // The position 50, 60 comes from "rect" and the size 400 by 300 from "openrect"; an open
    // rectangle at 0, 0 does not move the window to the corner.
    EXPECT_EQ((std::vector<double>{50, 60, 400, 300}),
              (std::vector<double>(record(p)->rect, record(p)->rect + 4)));
}

// What is skipped is told in one warning per document, with the counts and the first reason;
// an embedded patcher's skips are its document's.
TEST_F(PatcherSave, MalformedElementsAreSkipped)
{
    // One document with the numbers of boxes and cords that must come out of it and the complete
    // warning expected for it.
    struct Case {
        const char *text;
        size_t boxes;
        size_t cords;
        const char *warning;  // empty: none
    };
    // Boxes and cords are numbered from 1 in the warnings. A "boxes" or "lines" that is no list
    // counts as one skipped element. An element that is made in spite of a fault counts as a fault
    // and not as skipped. Where boxes and cords both fail, the reason given is a box's. Of two
    // equal cords it is the earlier one, cord 1, that is reported as the repeat.
    const Case cases[] = {
        // a "lines" entry without "patchline" is skipped; the later one still connects
        {"{\"boxes\":[{\"box\":{\"id\":\"a\",\"zolclass\":\"newobj\",\"text\":\"zptest a\"}},"
         "{\"box\":{\"id\":\"b\",\"zolclass\":\"newobj\",\"text\":\"zptest b\"}}],"
         "\"lines\":[{\"nothing\":1},{\"patchline\":{\"source\":[\"a\",0],"
         "\"destination\":[\"b\",0]}}]}",
         2, 1,
         "patcher: skipped 0 boxes and 1 cord (first: cord 1 holds no \"patchline\" dictionary)"},
        {"{\"boxes\":5,\"lines\":\"x\"}", 0, 0,
         "patcher: skipped 1 box and 1 cord (first: \"boxes\" holds no list)"},
        {"{\"boxes\":[1,\"two\",[3],{\"nobox\":1}],\"lines\":[1,{\"patchline\":4}]}", 0, 0,
         "patcher: skipped 4 boxes and 2 cords (first: box 1 is no dictionary)"},
        {"{\"boxes\":[{\"box\":{\"id\":\"a\",\"zolclass\":1}}]}", 0, 0,
         "patcher: skipped 1 box and 0 cords (first: box 1 names no class)"},
        // cords to missing ids and to lets out of range make nothing
        {"{\"boxes\":[{\"box\":{\"id\":\"a\",\"zolclass\":\"newobj\",\"text\":\"zptest a\"}}],"
         "\"lines\":[{\"patchline\":{\"source\":[\"a\",0],\"destination\":[\"zz\",0]}},"
         "{\"patchline\":{\"source\":[\"a\",9],\"destination\":[\"a\",0]}},"
         "{\"patchline\":{\"source\":[\"a\",0],\"destination\":[\"a\",7]}},"
         "{\"patchline\":{\"source\":[\"a\",0],\"destination\":[\"a\",-1]}},"
         "{\"patchline\":{\"source\":[5,0],\"destination\":[\"a\",0]}}]}",
         1, 0,
         "patcher: skipped 0 boxes and 5 cords (first: cord 1 has a missing box \"zz\")"},
        // an end that is no list is a fault, even beside a sound one (the cord would be loose)
        {"{\"boxes\":[{\"box\":{\"id\":\"a\",\"zolclass\":\"newobj\",\"text\":\"zptest a\"}}],"
         "\"lines\":[{\"patchline\":{\"source\":\"a\",\"destination\":[\"a\",0]}},"
         "{\"patchline\":{\"source\":[\"a\",0],\"destination\":{\"x\":1}}},"
         "{\"patchline\":{\"source\":[\"a\"],\"destination\":[\"a\",1]}}]}",
         1, 0,
         "patcher: skipped 0 boxes and 3 cords (first: cord 1 has a source that is no list of a "
         "box id and a number)"},
        // a cord the document holds twice is made once
        {"{\"boxes\":[{\"box\":{\"id\":\"a\",\"zolclass\":\"newobj\",\"text\":\"zptest a\"}}],"
         "\"lines\":[{\"patchline\":{\"source\":[\"a\",0],\"destination\":[\"a\",1]}},"
         "{\"patchline\":{\"source\":[\"a\",0],\"destination\":[\"a\",1]}}]}",
         1, 1, "patcher: skipped 0 boxes and 1 cord (first: cord 1 repeats a cord)"},
        // a "text" that is no string: the box is made without it, and that is said
        {"{\"boxes\":[{\"box\":{\"id\":\"a\",\"zolclass\":\"newobj\",\"text\":\"zptest a\"}},"
         "{\"box\":{\"id\":\"b\",\"zolclass\":\"newobj\",\"text\":5}},"
         "{\"box\":{\"id\":\"c\",\"zolclass\":\"newobj\",\"text\":[\"zptest\",\"c\"]}}]}",
         3, 0,
         "patcher: 2 faults (first: box 2 has a \"text\" that is no string: made without it)"},
        {"{\"boxes\":[7,{\"box\":{\"id\":\"a\",\"zolclass\":\"newobj\",\"text\":{\"t\":1}}}]}",
         1, 0,
         "patcher: skipped 1 box and 0 cords, 1 more fault (first: box 1 is no dictionary)"},
        // the embedded patcher's skipped cord is counted with the outer document's box
        {"{\"boxes\":[7,{\"box\":{\"id\":\"s\",\"zolclass\":\"newobj\",\"text\":\"p\","
         "\"patcher\":{\"boxes\":[],\"lines\":[{\"patchline\":{\"source\":[\"q\",0],"
         "\"destination\":[\"r\",0]}}]}}}]}",
         1, 0,
         "patcher: skipped 1 box and 1 cord (first: box 1 is no dictionary)"},
        {"{\"boxes\":[],\"lines\":[]}", 0, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Dict d(dictionary_fromjsontext(c.text));
        ASSERT_NE(nullptr, d);
        // Begins to listen before the restore, since the warning is printed while the patcher is
        // being made.
        ConsoleCapture console;
        t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.boxes, boxes_of(p).size());
        EXPECT_EQ(c.cords, static_cast<size_t>(linklist_getsize(jpatcher_cordlist(p))));
        std::vector<std::string> warnings;
        // Keeps only the lines that begin with "patcher: ", so messages from boxes and other code
        // do not disturb the comparison.
        for (const CapturedLine &line : console.lines())
            if (line.text.rfind("patcher: ", 0) == 0) warnings.push_back(line.text);
        // Compares whole lists, so a second warning for the same document fails the test as surely
        // as a wrong or missing one.
        EXPECT_EQ(*c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{},
                  warnings);
    }
}

// Two boxes of one document with one id: the first keeps it and the cords naming it, the
// later one gets an id of its own, and that is said once. Read into a patcher that already
// holds the id (a paste), the document's first box is still the one its cords mean; a box
// that only took an id left free by a renaming does not stand for the document's own box.
TEST_F(PatcherSave, RepeatedIdsKeepTheirCordsOnTheFirstBox)
{
    // Two boxes share the id "a", and each cord has one end on it. Both ends have to land on the
    // box named "first".
    const std::string two_a =
        "{\"boxes\":[{\"box\":{\"id\":\"a\",\"zolclass\":\"newobj\",\"text\":\"zptest first\"}},"
        "{\"box\":{\"id\":\"a\",\"zolclass\":\"newobj\",\"text\":\"zptest second\"}},"
        "{\"box\":{\"id\":\"b\",\"zolclass\":\"newobj\",\"text\":\"zptest b\"}}],"
        "\"lines\":[{\"patchline\":{\"source\":[\"a\",0],\"destination\":[\"b\",0]}},"
        "{\"patchline\":{\"source\":[\"b\",1],\"destination\":[\"a\",1]}}]}";
    // obj-1 is taken by the box there before: the first "a" gets obj-2, which the document
    // gives to its last box too.
    const std::string renamed_onto =
        "{\"boxes\":[{\"box\":{\"id\":\"obj-1\",\"zolclass\":\"newobj\",\"text\":\"zptest x\"}},"
        "{\"box\":{\"id\":\"obj-2\",\"zolclass\":\"newobj\",\"text\":\"zptest y\"}}],"
        "\"lines\":[{\"patchline\":{\"source\":[\"obj-1\",0],\"destination\":[\"obj-2\",0]}}]}";
    struct Case {
        const char *name;
        std::string text;
        bool into_used;  // read into a patcher holding a box "obj-1" and a box "a"
        std::vector<std::string> cords;
        const char *warning;  // empty: none
    };
    // In the new patcher "obj-1" is free and goes to the second box. In the paste "obj-1" and "a"
    // are both in use, so the first box becomes "obj-2" and the second "obj-3"; only the repeat
    // inside the document is reported, not the clash with the patcher. In the last case x takes
    // "obj-2" although y has that id in the document; looking the cord's end up by the new ids
    // would give "x>x".
    const Case cases[] = {
        {"a document", two_a, false, {"b>first", "first>b"},
         "patcher: 1 fault (first: box 2 repeats the id \"a\" of an earlier box: it is now "
         "\"obj-1\")"},
        {"a paste", two_a, true, {"b>first", "first>b"},
         "patcher: 1 fault (first: box 2 repeats the id \"a\" of an earlier box: it is now "
         "\"obj-3\")"},
        {"an id freed by a renaming", renamed_onto, true, {"x>y"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dict d(dictionary_fromjsontext(c.text.c_str()));
        ASSERT_NE(nullptr, d);
        t_object *p = nullptr;
        ConsoleCapture console;
        if (c.into_used) {
            p = patcher();
            // These two must be in place before the restore, so that their ids are already taken
            // when the document's boxes arrive.
            make_box(p, "zptest old", 0, 0, "obj-1");
            make_box(p, "zptest older", 0, 0, "a");
            ASSERT_EQ(ZOL_ERR_NONE, jpatcher_restorecontent(p, d.get()));
        } else {
            p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
        }
        ASSERT_NE(nullptr, p);
        std::vector<std::string> cords;
        t_linklist *list = jpatcher_cordlist(p);
        for (t_atom_long i = 0; list && i < linklist_getsize(list); ++i) {
            auto *cord = static_cast<t_object *>(linklist_getindex(list, i));
            // Names the ends by their objects and not by their ids, since the restore may have
            // changed the ids.
            cords.push_back(name_of(object_of(jpatchline_box1_of(cord))) + ">" +
                            name_of(object_of(jpatchline_box2_of(cord))));
        }
        // The order of the cords is not the matter here, so the names are sorted and the expected
        // lists are written in sorted order.
        std::sort(cords.begin(), cords.end());
        EXPECT_EQ(c.cords, cords);
        std::vector<std::string> warnings;
        for (const CapturedLine &line : console.lines())
            if (line.text.rfind("patcher: ", 0) == 0) warnings.push_back(line.text);
        EXPECT_EQ(*c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{},
                  warnings);
    }
}

TEST_F(PatcherSave, DeepNestingEndsWithAnErrorNotACrash)
{
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "{\"patcher\":";
    text += "{}";
    for (int i = 0; i < 5000; ++i) text += "}";
    Dict d(dictionary_fromjsontext(text.c_str()));
    // Two outcomes are accepted for 5000 levels: the parser refuses the text and gives null, or
    // the text is read and a patcher still comes out. What the test guards against is the
    // recursion running out of stack.
    if (d) {
        t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
        EXPECT_NE(nullptr, p);
    }
    SUCCEED();
}

TEST_F(PatcherSave, PlaceholderSavesUnchanged)
{
    // The unknown class makes the restore print a message, which is captured here and counted at
    // the end.
    ConsoleCapture console;
    Dict d(dictionary_fromjsontext(
        "{\"patcher\":{\"boxes\":[{\"box\":{\"id\":\"obj-4\",\"zolclass\":\"zpmissingclass\","
        "\"patching_rect\":[1.0,2.0,3.0,4.0],\"custom\":\"kept\",\"numbers\":[1,2,3]}}]}}"));
    t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(1u, boxes_of(p).size());
    Dict out = written(p);
    std::vector<t_dictionary *> boxes = entries(inner(out.get(), "patcher"), "boxes", "box");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("obj-4", sym_of(boxes[0], "id"));
    EXPECT_EQ("zpmissingclass", sym_of(boxes[0], "zolclass"));
    EXPECT_EQ("kept", sym_of(boxes[0], "custom"));
    EXPECT_EQ((std::vector<double>{1, 2, 3}), numbers(boxes[0], "numbers"));
    // Exactly the keys the document held, in its order: none of the defaults that making the
    // placeholder box added to the dictionary it was given.
    int32_t count = 0;
    t_symbol **keys = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getkeys_ordered(boxes[0], &count, &keys));
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.push_back(keys[i]->s_name);
    dictionary_freekeys(boxes[0], count, keys);
    EXPECT_EQ((std::vector<std::string>{"id", "zolclass", "patching_rect", "custom", "numbers"}),
              names);
    // The unknown class is told once for the box; writing the patcher afterwards does not repeat
    // it.
    EXPECT_EQ(1u, console.count("zpmissingclass: no such object"));
}

TEST_F(PatcherSave, PlaceholderWritesWhatWasDoneToItsBox)
{
    ConsoleCapture console;
    Dict d(dictionary_fromjsontext(
        "{\"patcher\":{\"boxes\":[{\"box\":{\"id\":\"obj-4\",\"zolclass\":\"zpmissingclass\","
        "\"patching_rect\":[1.0,2.0,3.0,4.0],\"hint\":\"old\",\"custom\":\"kept\"}}]}}"));
    t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(1u, boxes_of(p).size());
    t_object *box = boxes_of(p)[0];
    // Only the position is set, so the saved rectangle must mix the new 50, 60 with the old size
    // 3, 4.
    t_atom moved[2] = {atom_fromfloat(50), atom_fromfloat(60)};
    object_attr_setvalueof(box, gensym("patching_position"), 2, moved);
    object_attr_setsym(box, gensym("varname"), gensym("ghost"));
    object_attr_setlong(box, gensym("hidden"), 1);
    jbox_set_hintstring(box, "");  // an empty hint is no hint
    Dict out = written(p);
    std::vector<t_dictionary *> boxes = entries(inner(out.get(), "patcher"), "boxes", "box");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ((std::vector<double>{50, 60, 3, 4}), numbers(boxes[0], "patching_rect"));
    EXPECT_EQ("ghost", sym_of(boxes[0], "varname"));
    EXPECT_EQ("kept", sym_of(boxes[0], "custom"));
    EXPECT_EQ("zpmissingclass", sym_of(boxes[0], "zolclass"));
    // Clearing the hint removes the document's "hint" key; it is not kept with its old text or
    // written empty.
    EXPECT_FALSE(dictionary_hasentry(boxes[0], gensym("hint")));
    // The keys are read in order, because the places matter: "hidden" comes before "varname"
    // although it was set later, so the gained keys follow the writer's order and not the order of
    // the changes.
    int32_t count = 0;
    t_symbol **keys = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getkeys_ordered(boxes[0], &count, &keys));
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.push_back(keys[i]->s_name);
    dictionary_freekeys(boxes[0], count, keys);
    // The entry's own keys keep their places; what the box gained comes after them.
    EXPECT_EQ((std::vector<std::string>{"id", "zolclass", "patching_rect", "custom", "hidden",
                                        "varname"}),
              names);
}

TEST_F(PatcherSave, RestoresNameFileAndFolder)
{
    Dict d(dictionary_fromjsontext(
        "{\"name\":\"thing\",\"filename\":\"thing.zolpat\",\"vol\":-3,\"title\":\"T\"}"));
    t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
    ASSERT_NE(nullptr, p);
    // The key "vol" fills the record's pathid, and a negative number is kept as it is.
    EXPECT_EQ(-3, record(p)->pathid);
    EXPECT_STREQ("T", record(p)->title->s_name);
    EXPECT_STREQ("thing.zolpat", record(p)->filename->s_name);
}

TEST_F(PatcherSave, NameIsTakenWhenItIsASymbol)
{
    struct Case {
        const char *text;
        const char *name;
    };
    // A symbol is taken as the name. A number is ignored and leaves the empty symbol, not null.
    // When a file name is there as well, it decides: "other.zolpat" gives "other" and the "thing"
    // under "name" gives way.
    const Case cases[] = {
        {"{\"name\":\"thing\"}", "thing"},
        {"{\"name\":5}", ""},
        {"{\"name\":\"thing\",\"filename\":\"other.zolpat\",\"vol\":-3}", "other"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Dict d(dictionary_fromjsontext(c.text));
        t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
        ASSERT_NE(nullptr, p);
        ASSERT_NE(nullptr, record(p)->name);
        EXPECT_STREQ(c.name, record(p)->name->s_name);
    }
}

TEST_F(PatcherSave, DeviceLoadShowsTheProjectToolbar)
{
    struct Case {
        const char *text;
        bool device;
        const char *toolbarid;
    };
    // While a device loads, a document without a toolbar gets "projectpatcher", but one that names
    // its own keeps it. Outside such a load nothing is filled in.
    const Case cases[] = {
        {"{}", true, "projectpatcher"},
        {"{\"toolbarid\":\"mine\"}", true, "mine"},
        {"{}", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.device);
        // Exists only for the device cases, and its being null or not also decides below whether
        // an event context was opened and has to be closed.
        t_dictionary *load = c.device ? dictionary_new() : nullptr;
        if (load)
            eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_AZOD, 0,
                               reinterpret_cast<t_object *>(load));
        Dict d(dictionary_fromjsontext(c.text));
        t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
        // Closed before the first assertion, which would otherwise leave the function with the
        // loading context still open for later tests.
        if (load) {
            eventcontext_end();
            object_free(load);
        }
        ASSERT_NE(nullptr, p);
        // The record may hold no symbol here, which the comparison treats like an empty one.
        t_symbol *toolbarid = record(p)->toolbarid;
        EXPECT_STREQ(c.toolbarid, toolbarid ? toolbarid->s_name : "");
    }
}

TEST_F(PatcherSave, SubsetWritersKeepMarkedBoxesAndIncludedCords)
{
    t_object *p = patcher();
    t_object *a = make_box(p, "zptest a", 0, 0, "a");
    t_object *b = make_box(p, "zptest b", 0, 50, "b");
    t_object *c = make_box(p, "zptest c", 0, 100, "c");
    ASSERT_NE(nullptr, c);
    ASSERT_EQ(0, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b), long_atom(0)}));
    ASSERT_EQ(0, send_typed(p, "connect", {obj_atom(b), long_atom(0), obj_atom(c), long_atom(0)}));
    // The marks are made between this push and the pop below, and the boxes are written in
    // between, while the marks are in force.
    jpatcher_box_pushtemp(p);
    t_atom marked[2] = {obj_atom(a), obj_atom(b)};
    jpatcher_box_marktemp(p, 2, marked);
    Dict d(dictionary_new());
    // The subset writers put "boxes" or "lines" straight into the dictionary they are given, with
    // no "patcher" around them, so it is read here without stepping in.
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_writeboxes_marked(p, d.get()));
    jpatcher_box_poptemp(p);
    std::vector<std::string> ids;
    for (t_dictionary *e : entries(d.get(), "boxes", "box")) ids.push_back(sym_of(e, "id"));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), ids);  // front-most first
    // Takes one of the two cords. The marks on the boxes are gone by now, so its include flag
    // alone brings it into the file and the other cord stays out.
    auto *first = static_cast<t_object *>(linklist_getindex(jpatcher_cordlist(p), 0));
    jpatchline_set_include(first, 1);
    Dict lines(dictionary_new());
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_writelines_included(p, lines.get()));
    EXPECT_EQ(1u, cords_of(lines.get()).size());
    EXPECT_EQ(keys_of(lines.get()), std::vector<std::string>{"lines"});
}

TEST(PatcherSortDictionary, CordsByEndsAndKeysByName)
{
    Dict d(dictionary_fromjsontext(
        "{\"patcher\":{\"boxes\":[{\"box\":{\"zolclass\":\"newobj\",\"id\":\"a\","
        "\"patcher\":{\"boxes\":[{\"box\":{\"z\":1,\"b\":2}}],\"lines\":[]}}}],"
        "\"lines\":["
        "{\"patchline\":{\"source\":[\"a\",0],\"destination\":[\"b\",0]}},"
        "{\"patchline\":{\"source\":[\"a\",1],\"destination\":[\"b\",0]}},"
        "{\"patchline\":{\"source\":[\"a\",0],\"destination\":[\"c\",0]}}]}}"));
    ASSERT_NE(nullptr, d);
    // Sorts the dictionary in place, so the checks below read the same one that was passed in.
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_sortdictionary(d.get()));
    t_dictionary *p = inner(d.get(), "patcher");
    // Here outlet 1 goes before outlet 0, and for the same outlet the cord to "b" goes before the
    // one to "c". The document had them as a:0>b:0, a:1>b:0, a:0>c:0, so the first two must change
    // places.
    EXPECT_EQ((std::vector<std::string>{"a:1>b:0", "a:0>b:0", "a:0>c:0"}), cords_of(p));
    std::vector<t_dictionary *> boxes = entries(p, "boxes", "box");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ((std::vector<std::string>{"id", "patcher", "zolclass"}), keys_of(boxes[0]));
    // The box inside the box's own patcher had "z" before "b"; finding them turned round shows
    // that the sort goes down into embedded patchers.
    std::vector<t_dictionary *> nested = entries(inner(boxes[0], "patcher"), "boxes", "box");
    ASSERT_EQ(1u, nested.size());
    EXPECT_EQ((std::vector<std::string>{"b", "z"}), keys_of(nested[0]));
    EXPECT_EQ((std::vector<std::string>{"boxes", "lines"}), keys_of(p));  // own keys kept
}

TEST(PatcherSortDictionary, InvalidLastElementAnswersMinusOne)
{
    struct Case {
        const char *text;
        t_zol_err err;
    };
    // The last element of a list decides the answer: a 5 after a sound box gives the error, while
    // a 5 before it does not. The same goes for "lines", and a dictionary without "patcher" is an
    // error as well.
    const Case cases[] = {
        {"{\"patcher\":{\"boxes\":[{\"box\":{}}],\"lines\":[]}}", ZOL_ERR_NONE},
        {"{\"patcher\":{\"boxes\":[{\"box\":{}},5],\"lines\":[]}}", ZOL_ERR_GENERIC},
        {"{\"patcher\":{\"boxes\":[5,{\"box\":{}}],\"lines\":[]}}", ZOL_ERR_NONE},
        {"{\"patcher\":{\"lines\":[{\"patchline\":{}},{\"nope\":1}]}}", ZOL_ERR_GENERIC},
        {"{\"nopatcher\":1}", ZOL_ERR_GENERIC},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Dict d(dictionary_fromjsontext(c.text));
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(c.err, jpatcher_sortdictionary(d.get()));
    }
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, jpatcher_sortdictionary(nullptr));
}

}  // namespace

}  // namespace jpatcher_save_test
}  // namespace

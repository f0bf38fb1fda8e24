// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter state a document was saved with: taken back into the hub of a patcher that
   holds its own (box arguments in place of the placeholders) for its parameters to take, and
   left alone by a patcher whose hub another patcher holds; which patcher holds the hub; the
   snapshot state kept by the patcher's snapshot list. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patcher/document/jpatcher_record.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_atomarray.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_parameters_test {

using namespace patcher_fixture;

namespace {

// Joins the atoms of one entry with single spaces, so [1,2] reads "1 2". A null dictionary and a
// missing key both give "-", which lets callers pass the result of a failed inner() lookup
// straight in and compare absence as text. Atoms that are neither symbol nor long, floats among
// them, show as "?".
std::string text_of(t_dictionary *d, const char *key)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (!d || dictionary_getatoms(d, gensym(key), &count, &atoms) != ZOL_ERR_NONE) return "-";
    std::string out;
    for (int32_t i = 0; i < count; ++i) {
        if (i) out += " ";
        if (atom_gettype(&atoms[i]) == atomtype_sym) out += atom_getsym(&atoms[i])->s_name;
        else if (atom_gettype(&atoms[i]) == atomtype_long)
            out += std::to_string(atom_getlong(&atoms[i]));
        else out += "?";
    }
    return out;
}

t_object *hub_of(t_object *patcher)
{
    // Starts as null so that a patcher with no hub in its table can be told apart by comparing the
    // result with nullptr.
    t_object *hub = nullptr;
    object_obex_lookup(patcher, gensym("_parameter_hub"), &hub);
    return hub;
}

class Parameters : public PatcherTest {};

// What the hub keeps for each box path, taken once: the atoms as text.
std::string cached_text(t_object *hub, const char *path)
{
    // The hub answers with an atom array that this function then owns; asking uses up the entry,
    // so a second call for the same path gives "-".
    auto *answer = static_cast<t_atomarray *>(
        object_method(hub, gensym("getcachedvalsforboxpath"), gensym(path), nullptr));
    if (!answer) return "-";
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(answer, &count, &atoms);
    std::string out;
    for (t_atom_long i = 0; i < count; ++i) {
        if (i) out += " ";
        if (atom_gettype(&atoms[i]) == atomtype_sym) out += atom_getsym(&atoms[i])->s_name;
        else if (atom_gettype(&atoms[i]) == atomtype_long)
            out += std::to_string(atom_getlong(&atoms[i]));
        else if (atom_gettype(&atoms[i]) == atomtype_obj)
            out += text_of(reinterpret_cast<t_dictionary *>(atom_getobj(&atoms[i])), "a");
        else out += "?";
    }
    // Freed only once the text is built, because the atoms and any dictionary among them are read
    // from inside the array.
    object_free(answer);
    return out;
}

TEST_F(Parameters, SavedStateComesBackWithTheArgumentsInPlace)
{
    // With the two arguments 7 and "loud", "#1" becomes 7 and "#2" becomes loud. "#5" asks for a
    // fifth argument that isn't there and comes back as 0, not as the placeholder text.
    t_object *p = from_text(
        "{\"arguments\":[7,\"loud\"],\"parameters\":{\"vol\":[1,\"#1\"],\"mode\":\"#2\","
        "\"far\":\"#5\",\"nested\":{\"a\":1}}}");
    ASSERT_NE(nullptr, p);
    t_object *hub = hub_of(p);
    ASSERT_NE(nullptr, hub);
    EXPECT_EQ("1 7", cached_text(hub, "vol"));
    EXPECT_EQ("loud", cached_text(hub, "mode"));
    EXPECT_EQ("0", cached_text(hub, "far"));  // beyond the arguments
    // The nested value arrives as an object atom; cached_text reads its "a" entry, hence plain
    // "1".
    EXPECT_EQ("1", cached_text(hub, "nested"));
    EXPECT_EQ("-", cached_text(hub, "vol"));  // each taken once
    // Without a parameter record nothing is written back.
    Dict out(dictionary_new());
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_appendtodictionary(p, out.get()));
    EXPECT_FALSE(dictionary_hasentry(inner(out.get(), "patcher"), gensym("parameters")));
    // The arguments are the patcher's own attribute, hidden from the inspector.
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Count and pointer go in as zero and null, so the getter allocates the atoms and the test has
    // to release them with sysmem_freeptr.
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(p, gensym("arguments"), &ac, &av));
    EXPECT_EQ(2, ac);
    if (av) sysmem_freeptr(av);
    t_object *arguments = object_attr_get(p, gensym("arguments"));
    ASSERT_NE(nullptr, arguments);
    EXPECT_EQ(1, object_attr_getlong(arguments, gensym("invisible")));
}

TEST_F(Parameters, WithoutSavedStateNoHubIsMade)
{
    struct Case {
        const char *text;
    };
    // No entry at all, a number and an array: none is a dictionary of parameters, so each must
    // load without making a hub and save without a "parameters" entry.
    const Case cases[] = {{"{}"}, {"{\"parameters\":5}"}, {"{\"parameters\":[1,2]}"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *p = from_text(c.text);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(nullptr, hub_of(p));
        Dict out(dictionary_new());
        jpatcher_appendtodictionary(p, out.get());
        EXPECT_FALSE(dictionary_hasentry(inner(out.get(), "patcher"), gensym("parameters")));
    }
}

TEST_F(Parameters, SnapshotStateComesBackUnchanged)
{
    struct Case {
        const char *text;
        bool list;
        const char *autosave;
        const char *snapshot_name;
    };
    // Each row gives the saved text, whether a list is expected, then the "autosave" and snapshot
    // name written back. In the third row the snapshot is a number, not a dictionary, so it is
    // dropped on saving and its name reads "-", while autosave falls back to 0.
    const Case cases[] = {
        {"{\"autosave\":1,\"snapshot\":{\"name\":\"first\",\"entries\":[1,2]}}", true, "1",
         "first"},
        {"{\"autosave\":1}", true, "1", "-"},
        {"{\"snapshot\":5}", true, "0", "-"},
        {"{}", true, "0", "-"},  // every patcher has its list; an untouched one writes its autosave
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *p = from_text(c.text);
        ASSERT_NE(nullptr, p);
        t_object *list = nullptr;
        // The key has to match, letter for letter, the one the patcher stores its list under; any
        // other spelling finds nothing.
        object_obex_lookup(p, gensym("jpatcher_snaphotlist"), &list);
        EXPECT_EQ(c.list, list != nullptr);
        Dict out(dictionary_new());
        jpatcher_appendtodictionary(p, out.get());
        t_dictionary *saved = inner(out.get(), "patcher");
        EXPECT_EQ(c.autosave, text_of(saved, "autosave"));
        EXPECT_EQ(c.snapshot_name, text_of(inner(saved, "snapshot"), "name"));
    }
}

TEST_F(Parameters, DeletingAllSnapshotsDropsTheSavedOnes)
{
    t_object *p = from_text("{\"autosave\":0,\"snapshot\":{\"name\":\"first\"}}");
    ASSERT_NE(nullptr, p);
    t_object *list = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(p, gensym("jpatcher_snaphotlist"), &list));
    // The list was filled by loading, not by a capture in this session, so this shows that loaded
    // snapshots are deleted too. Autosave has its own entry and must outlive them.
    object_method(list, gensym("deleteallsnapshots"));
    Dict out(dictionary_new());
    jpatcher_appendtodictionary(p, out.get());
    t_dictionary *saved = inner(out.get(), "patcher");
    EXPECT_EQ("0", text_of(saved, "autosave"));
    EXPECT_FALSE(dictionary_hasentry(saved, gensym("snapshot")));
}

TEST_F(Parameters, SubPatcherLeavesTheStateToItsHolder)
{
    t_object *top = patcher();
    t_object *box = make_box(top, "zpsub a");
    ASSERT_NE(nullptr, box);
    t_object *sub = jbox_get_object(box);
    // A precondition of the test: the sub-patcher's hub is held by the patcher around it. If it
    // held its own, the checks below would be testing the wrong case.
    ASSERT_EQ(top, jpatcher_get_hubholder(sub));
    Dict d(dictionary_fromjsontext("{\"parameters\":{\"vol\":1}}"));
    // Called directly on the sub-patcher with a valid parameter record, so the only reason for no
    // hub to appear is that another patcher holds it. The state must not be passed up to the top
    // either, so both tables are checked.
    jpatcher_parameters_fromdictionary(sub, d.get());
    EXPECT_EQ(nullptr, hub_of(sub));
    EXPECT_EQ(nullptr, hub_of(top));
}

TEST_F(Parameters, HubHolderIsTheOutermostPatcherOfItsDevice)
{
    // top > middle > inner, each a sub-patcher of the one before.
    t_object *top = patcher();
    t_object *box = make_box(top, "zpsub sub:x");
    ASSERT_NE(nullptr, box);
    t_object *middle = jbox_get_object(box);
    // The box text has to load a patcher with exactly one box, itself a patcher; the cases below
    // need these three levels.
    ASSERT_EQ(1u, boxes_of(middle).size());
    t_object *inner_patcher = jbox_get_object(boxes_of(middle)[0]);
    ASSERT_TRUE(jpatcher_is(inner_patcher));
    // They live on the stack, so the patchers' tables must not free them; that is why the entries
    // are stored with the reference flag.
    t_object device, other;  // only their addresses are compared
    struct Case {
        const char *name;
        t_object *top_device;
        t_object *middle_device;
        t_object *inner_device;
        t_object *holder;
    };
    // Going outward from the inner patcher, the holder is the last one reached while the device
    // entry stays the same. In the second row inner and middle share a device and top has none, so
    // middle holds the hub; in the last row middle already differs, so the inner patcher holds its
    // own. No device anywhere counts as the same throughout and leads to top.
    const Case cases[] = {
        {"no device", nullptr, nullptr, nullptr, top},
        {"device below the top", nullptr, &device, &device, middle},
        {"device everywhere", &device, &device, &device, top},
        {"inner device of its own", nullptr, &device, &other, inner_patcher},
        {"device only inside", nullptr, nullptr, &device, inner_patcher},
    };
    t_symbol *key = gensym("##plugdevice##");
    // All three entries are written for every row, nulls included, so nothing stays behind from
    // the row before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object_obex_storeflags(top, key, c.top_device, ZOL_OBJ_FLAG_REF);
        object_obex_storeflags(middle, key, c.middle_device, ZOL_OBJ_FLAG_REF);
        object_obex_storeflags(inner_patcher, key, c.inner_device, ZOL_OBJ_FLAG_REF);
        EXPECT_EQ(c.holder, jpatcher_get_hubholder(inner_patcher));
    }
    // Clears the entries before the two stack objects go out of scope; the patchers outlive this
    // function and would otherwise keep dangling addresses.
    for (t_object *p : {top, middle, inner_patcher})
        object_obex_storeflags(p, key, nullptr, ZOL_OBJ_FLAG_REF);
}

}  // namespace

}  // namespace jpatcher_parameters_test
}  // namespace

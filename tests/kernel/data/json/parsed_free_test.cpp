// SPDX-License-Identifier: GPL-3.0-or-later
/* Freeing a parsed document. Nodes nobody was handed are freed by their container the short
   way; a node that was reached in any way (a get, a walk, an array's atoms, entries moved to
   another dictionary) must still be freed the general way, which here shows as the event
   context that names it being told (a short free leaves its data dangling). */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kernel/data/dictionary_support.h"
#include "kernel/data/json/json_internal.h"
#include "kernel/object/objects/made_objects.h"
#include "zol_eventcontext.h"
#include "zol_json.h"

namespace {
namespace parsed_free_test {

namespace {

t_object *parse(const std::string &text)
{
    void *reader = jsonreader_new();
    t_atom result{};
    const auto err = reinterpret_cast<t_ptr_int>(
        object_method(reader, gensym("parse_len"), text.data(),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(text.size())), &result));
    object_free(reader);
    if (err != ZOL_ERR_NONE || result.a_type != atomtype_obj) return nullptr;
    return result.a_w.w_obj;
}

t_dictionary *as_dictionary(t_object *x)
{
    return reinterpret_cast<t_dictionary *>(x);
}

t_object *dictionary_at(t_object *d, const char *key)
{
    t_object *value = nullptr;
    dictionary_getdictionary(as_dictionary(d), gensym(key), &value);
    return value;
}

t_object *array_element(t_object *array, t_atom_long index)
{
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    return index < count && atoms[index].a_type == atomtype_obj ? atoms[index].a_w.w_obj
                                                                : nullptr;
}

TEST(ParsedFree, AnUnreadDocumentFreesEveryNode)
{
    MadeObjects made;
    t_object *root = parse(
        R"({"a": {"b": {"c": [1, 2]}}, "list": [{"x": "one"}, [{"y": 2}, [3, "four"]]],)"
        R"( "rect": [0, 0, 10, 20], "text": "five", "empty": {}, "none": []})");
    ASSERT_NE(nullptr, root);
    EXPECT_GT(made.count(), 5u);  // the scope sees the nodes made
    object_free(root);
    EXPECT_EQ(0u, made.count());
}

/* Reads the top of a document: its entries or its atoms are then seen. */
void reach_top(t_object *root)
{
    if (object_classname(root) == gensym("dictionary")) {
        EXPECT_LT(0, dictionary_getentrycount(as_dictionary(root)));
    } else {
        EXPECT_NE(nullptr, array_element(root, 0));
    }
}

/* Every node goes whatever the document's shape, whichever way its free takes: unread (the
   containers walked in the order made), read at the top first, or read by the automaton. */
TEST(ParsedFree, EveryShapeFreesEveryNodeReadOrNot)
{
    std::string many = "{\"boxes\": [";
    for (int i = 0; i < 40; ++i) {
        many += std::string(i ? ", " : "") + "{\"box\": {\"id\": \"obj-" + std::to_string(i) +
                "\", \"rect\": [1, 2, 3, 4], \"attrs\": {\"n\": [" + std::to_string(i) +
                ", [\"a\\n\", {}]]}}}";
    }
    many += "], \"lines\": []}";
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += i % 2 ? "[" : "{\"k\": ";
    deep += "1";
    for (int i = 199; i >= 0; --i) deep += i % 2 ? "]" : "}";
    const std::string nested = R"({"a": {"b": ["x\ny", {}, [{"c": 1}]]}, "d": {}})";
    // Inner dictionaries with more entries than are kept in a row without an index.
    std::string wide = "{\"w\": {";
    for (int i = 0; i < 40; ++i) {
        wide += std::string(i ? ", " : "") + "\"k" + std::to_string(i) + "\": " +
                (i % 3 ? "\"v\"" : "{\"n\": [1, {}]}");
    }
    wide += "}, \"e\": {}}";
    const struct {
        const char *name;
        std::string text;
        bool direct;  /* read by the direct reader, else by the automaton */
    } shapes[] = {
        {"many nodes", many, true},
        {"deep", deep, true},
        {"an array at the top", R"([{"a": [1, {"b": "two"}]}, [[{}]], "three"])", true},
        {"nested", nested, true},
        {"read by the automaton", nested, false},
        {"no container inside", R"({"a": 1, "b": "two", "c": [3, 4]})", true},
        {"wide dictionaries inside", wide, true},
        {"keys repeated over containers",
         R"({"a": {"x": [1, {}]}, "a": {"y": 2}, "b": [{}, {}], "b": 3, "c": {"d": {}, "d": []}})",
         true},
    };
    for (const auto &shape : shapes) {
        for (const bool read_first : {false, true}) {
            SCOPED_TRACE(std::string(shape.name) + (read_first ? ", read first" : ", unread"));
            MadeObjects made;
            json_setdirectreading(shape.direct ? 1 : 0);
            t_object *root = parse(shape.text);
            json_setdirectreading(1);
            ASSERT_NE(nullptr, root);
            if (read_first) reach_top(root);
            object_free(root);
            EXPECT_EQ(0u, made.count());
        }
    }
}

/* A document of random shape: containers nested a few deep, keys from a few letters (so
   some repeat), every kind of value. */
std::string random_document(uint32_t &seed, int depth = 0)
{
    auto next = [&seed](uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    static const char *const plain[] = {"1", "2.5", "\"s\"", "\"t\\n\"", "null", "true",
                                        "[1, 2]", "[\"a\", \"b\"]", "{}", "[]"};
    const uint32_t kind = depth == 0 ? 1 + next(2) : depth > 5 ? 0 : next(3);
    if (kind == 0) return plain[next(10)];
    const bool dictionary = kind == 1;
    std::string out = dictionary ? "{" : "[";
    for (uint32_t i = 0, n = next(7); i < n; ++i) {
        if (i) out += ", ";
        if (dictionary) out += std::string("\"") + static_cast<char>('a' + next(4)) + "\": ";
        out += random_document(seed, depth + 1);
    }
    return out + (dictionary ? "}" : "]");
}

TEST(ParsedFree, DocumentsOfRandomShapeFreeEveryNode)
{
    uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        const std::string text = random_document(seed);
        SCOPED_TRACE(text);
        MadeObjects made;
        t_object *root = parse(text);
        ASSERT_NE(nullptr, root);
        object_free(root);
        EXPECT_EQ(0u, made.count());
    }
}

/* After an unread document was freed, a document read at its top frees its unread inner nodes
   with everything they hold: the walk leaves nothing behind that changes a later free. */
TEST(ParsedFree, AWalkedFreeLeavesLaterFreesWhole)
{
    MadeObjects made;
    const char *text = R"({"a": {"b": {"c": [1, {"d": "e"}]}}, "f": [{"g": {}}]})";
    t_object *first = parse(text);
    t_object *second = parse(text);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    object_free(first);
    EXPECT_EQ(2, dictionary_getentrycount(as_dictionary(second)));
    object_free(second);
    EXPECT_EQ(0u, made.count());
}

/* Entries swapped in from a parsed stand-in: the stand-in's containers now belong to the
   document, and neither free may take them twice or leave them. */
TEST(ParsedFree, ContainersSwappedInFromAParsedStandInAreFreedOnce)
{
    MadeObjects made;
    t_object *root = parse(R"({"old": {"x": [1, {}]}})");
    ASSERT_NE(nullptr, root);
    object_method(root, gensym("deserializeblob"), nullptr,
                  "{\"new\": {\"y\": [2, {\"z\": \"w\"}]}, \"more\": [{}]}");
    EXPECT_EQ("{new: {y: [i:2 {z: str:w}]}, more: [{}]}", describe_dictionary(as_dictionary(root)));
    object_free(root);
    EXPECT_EQ(0u, made.count());
}

struct Reach {
    const char *name;
    const char *text;
    std::function<t_object *(t_object *root)> reach;  /* the node handed out */
    std::function<void(t_object *root)> then;         /* a change after, or null */
};

TEST(ParsedFree, ANodeHandedOutGoesTheGeneralWay)
{
    const Reach cases[] = {
        {"got from its dictionary", R"({"a": {"b": {"c": 1}}})",
         [](t_object *root) { return dictionary_at(dictionary_at(root, "a"), "b"); },
         nullptr},
        {"an element of an array got from a dictionary", R"({"a": [{"b": 1}, {"c": 2}]})",
         [](t_object *root) {
             t_object *array = nullptr;
             dictionary_getatomarray(as_dictionary(root), gensym("a"), &array);
             return array_element(array, 1);
         },
         nullptr},
        {"an element of the document's array", R"([{"b": 1}, [{"c": 2}]])",
         [](t_object *root) { return array_element(array_element(root, 1), 0); }, nullptr},
        {"met by a walk", R"({"a": {"b": 1}})",
         [](t_object *root) {
             t_object *seen = nullptr;
             struct Walk {
                 static void *entry(t_dictionary_entry *e, t_object **out) noexcept
                 {
                     t_atom value;
                     dictionary_entry_getvalue(e, &value);
                     if (value.a_type == atomtype_obj) *out = value.a_w.w_obj;
                     return nullptr;
                 }
             };
             dictionary_funall(as_dictionary(root), reinterpret_cast<method>(Walk::entry), &seen);
             return seen;
         },
         nullptr},
        {"copied out as atoms", R"({"a": {"b": 1}})",
         [](t_object *root) {
             int32_t count = 0;
             t_atom *atoms = nullptr;
             dictionary_copyatoms(as_dictionary(root), gensym("a"), &count, &atoms);
             t_object *found = count == 1 && atoms[0].a_type == atomtype_obj
                                   ? atoms[0].a_w.w_obj
                                   : nullptr;
             sysmem_freeptr(atoms);
             return found;
         },
         nullptr},
        {"its entries replaced by text", R"({"a": {"b": 1}})",
         [](t_object *root) { return dictionary_at(root, "a"); },
         [](t_object *root) {
             // The old entries move to the parsed stand-in, which is freed with them.
             object_method(root, gensym("deserializeblob"), nullptr, "{\"z\": 1}");
             EXPECT_EQ(nullptr, eventcontext_get()->data);
         }},
    };
    for (const Reach &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *root = parse(c.text);
        ASSERT_NE(nullptr, root);
        t_object *node = c.reach(root);
        ASSERT_NE(nullptr, node);
        ASSERT_NE(root, node);
        ASSERT_NE(nullptr, eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_NONE, 0, node));
        if (c.then) c.then(root);
        object_free(root);
        EXPECT_EQ(nullptr, eventcontext_get()->data);
        eventcontext_end();
    }
}

TEST(ParsedFree, ARetainedNodeOutlivesItsDocument)
{
    t_object *root = parse(R"({"boxes": [{"box": {"id": "obj-1", "rect": [1, 2, 3, 4]}}]})");
    ASSERT_NE(nullptr, root);
    t_object *array = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatomarray(as_dictionary(root), gensym("boxes"), &array));
    t_object *box = dictionary_at(array_element(array, 0), "box");
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(ZOL_ERR_NONE, object_retain(box));
    object_free(root);
    ASSERT_EQ(0, object_isnogood(box));
    EXPECT_EQ("{id: str:obj-1, rect: [i:1 i:2 i:3 i:4]}", describe_dictionary(as_dictionary(box)));
    object_release(box);
    EXPECT_NE(0, object_isnogood(box));
}

}  // namespace

}  // namespace parsed_free_test
}  // namespace

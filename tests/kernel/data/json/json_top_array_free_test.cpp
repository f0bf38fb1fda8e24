// SPDX-License-Identifier: GPL-3.0-or-later
/* A document whose top is an array, freed after each thing a holder may do with it first:
   nothing, reading its atoms, changing them, cloning it, handing it to a dictionary, giving up
   ownership of its objects. Every container it holds is freed once and only when owned: the
   sanitizer build reports a leak or a second free, and in the object heap the slots in use come
   back to what they were. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/objects/object_heap.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_json.h"

namespace {
namespace json_top_array_free_test {

/* Records in an array, each with a short list, a long one and a dictionary inside, and some
   containers right in the top array. */
std::string records_text()
{
    std::string text = "[";
    for (int i = 0; i < 120; ++i) {
        if (i) text += ", ";
        if (i % 10 == 3) {
            text += "[1, \"x\", {\"deep\": [\"y\"]}]";
            continue;
        }
        text += "{\"k\": \"v" + std::to_string(i) + "\", \"t\": [\"a\", \"bc\"], \"p\": {\"x\": " +
                std::to_string(i) + ", \"l\": [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,{}]}}";
    }
    return text + ", \"tail\"]";
}

t_atomarray *parse(void *reader, const std::string &text)
{
    t_atom result{};
    EXPECT_EQ(nullptr, object_method(reader, gensym("parse"), text.c_str(), &result));
    EXPECT_EQ(atomtype_obj, result.a_type);
    return reinterpret_cast<t_atomarray *>(result.a_w.w_obj);
}

/* The objects among the array's atoms. */
std::vector<t_object *> objects_of(t_atomarray *array)
{
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(array, &count, &atoms);
    std::vector<t_object *> objects;
    for (t_atom_long i = 0; i < count; ++i) {
        if (atoms[i].a_type == atomtype_obj) objects.push_back(atoms[i].a_w.w_obj);
    }
    return objects;
}

/* What a holder does with the array, ending in its free and that of anything it took over. */
using Treatment = void (*)(t_atomarray *array);

struct Case {
    const char *name;
    Treatment treat;
};

const Case cases[] = {
    {"nothing", [](t_atomarray *array) { object_free(array); }},
    {"atoms read",
     [](t_atomarray *array) {
         t_atom_long count = 0;
         t_atom *atoms = nullptr;
         atomarray_getatoms(array, &count, &atoms);
         EXPECT_EQ(121, count);
         object_free(array);
     }},
    {"one atom read",
     [](t_atomarray *array) {
         t_atom atom{};
         EXPECT_EQ(ZOL_ERR_NONE, atomarray_getindex(array, 3, &atom));
         object_free(array);
     }},
    {"first atom dropped",
     [](t_atomarray *array) {
         t_atom first{};
         EXPECT_EQ(ZOL_ERR_NONE, atomarray_getindex(array, 0, &first));
         atomarray_chuckindex(array, 0);  // the dropped atom's object is the holder's now
         object_free(array);
         object_free(first.a_w.w_obj);
     }},
    {"cleared",
     [](t_atomarray *array) {
         const std::vector<t_object *> owned = objects_of(array);
         atomarray_clear(array);  // the objects are the holder's now
         object_free(array);
         for (t_object *x : owned) object_free(x);
     }},
    {"cloned",
     [](t_atomarray *array) {
         t_atomarray *copy = atomarray_clone(array);
         object_free(array);
         object_free(copy);
     }},
    {"held by a dictionary",
     [](t_atomarray *array) {
         t_dictionary *d = dictionary_new();
         dictionary_appendatomarray(d, gensym("records"), reinterpret_cast<t_object *>(array));
         object_free(d);
     }},
    {"objects given up",
     [](t_atomarray *array) {
         atomarray_flags(array, 0);  // the holder takes them over before reading them
         const std::vector<t_object *> owned = objects_of(array);
         object_free(array);
         for (t_object *x : owned) object_free(x);
     }},
};

TEST(JsonTopArrayFree, EveryContainerIsFreedOnceWhateverWasDoneFirst)
{
    const std::string text = records_text();
    void *reader = jsonreader_new();
    object_free(parse(reader, text));  // symbols and the reader's buffers are made once
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = objectheap_use().in_slots;
        for (int round = 0; round < 2; ++round) c.treat(parse(reader, text));
        EXPECT_EQ(before, objectheap_use().in_slots);
    }
    object_free(reader);
}

}  // namespace json_top_array_free_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* A parsed document one thread keeps to itself: once kept, reading its dictionaries makes no
   lock for any of them and reads what it read before; a dictionary that was not just handed
   out by the reader keeps its lock. */
#include <gtest/gtest.h>

#include <string>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/dictionary_support.h"
#include "zol_json.h"

namespace {
namespace dictionary_keepprivate_test {

const char *const document_text =
    "{\"patcher\": {\"fileversion\": 1, \"boxes\": ["
    "{\"box\": {\"id\": \"obj-1\", \"text\": \"+ 1\", \"patching_rect\": [20.0, 60.0, 80.0, 22.0]}},"
    "{\"box\": {\"id\": \"obj-2\", \"text\": \"pack 0 0\", \"nested\": {\"deep\": [1, {\"x\": 2}]}}}"
    "], \"lines\": [{\"patchline\": {\"source\": [\"obj-1\", 0], \"destination\": [\"obj-2\", 0]}}]}}";

DictionaryPtr parse(const std::string &text)
{
    t_jsonreader *reader = jsonreader_new();
    t_atom result{};
    void *status = object_method(reader, gensym("parse_len"), text.data(),
                                 reinterpret_cast<void *>(static_cast<t_ptr_int>(text.size())),
                                 &result);
    object_free(reader);
    if (status != nullptr || result.a_type != atomtype_obj) return nullptr;
    return DictionaryPtr(reinterpret_cast<t_dictionary *>(result.a_w.w_obj));
}

bool has_extras(t_dictionary *d)
{
    return (d->state & ~dictionary_statebits) != 0;
}

bool locks(t_dictionary *d)
{
    return (d->state & dictionary_locking) != 0;
}

t_dictionary *child(t_dictionary *d, const char *key)
{
    t_object *found = nullptr;
    if (dictionary_getdictionary(d, gensym(key), &found) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_dictionary *>(found);
}

t_dictionary *element(t_dictionary *d, const char *key, long index)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) != ZOL_ERR_NONE || index >= count ||
        atoms[index].a_type != atomtype_obj)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(atoms[index].a_w.w_obj);
}

// Reads what a load reads of every box and cord: their wrappers, their entries, their lists.
std::string read_like_a_load(t_dictionary *top)
{
    std::string out;
    t_dictionary *patcher = child(top, "patcher");
    if (!patcher) return "no patcher";
    for (long i = 0; i < 2; ++i) {
        t_dictionary *box = element(patcher, "boxes", i);
        t_dictionary *inner = box ? child(box, "box") : nullptr;
        t_symbol *id = nullptr;
        t_symbol *text = nullptr;
        if (!inner || dictionary_getsym(inner, gensym("id"), &id) != ZOL_ERR_NONE ||
            dictionary_getsym(inner, gensym("text"), &text) != ZOL_ERR_NONE)
            return "box " + std::to_string(i) + " unread";
        out += std::string(id->s_name) + "=" + text->s_name + ";";
    }
    t_dictionary *line = element(patcher, "lines", 0);
    t_dictionary *cord = line ? child(line, "patchline") : nullptr;
    int32_t count = 0;
    t_atom *ends = nullptr;
    if (!cord || dictionary_getatoms(cord, gensym("source"), &count, &ends) != ZOL_ERR_NONE ||
        count != 2)
        return "cord unread";
    out += std::string(atom_getsym(&ends[0])->s_name) + ":" + std::to_string(atom_getlong(&ends[1]));
    return out;
}

TEST(DictionaryKeepPrivate, AKeptDocumentReadsTheSameAndMakesNoLock)
{
    DictionaryPtr shared = parse(document_text);
    DictionaryPtr kept = parse(document_text);
    ASSERT_TRUE(shared && kept);
    dictionary_keepprivate(kept.get());
    EXPECT_EQ("obj-1=+ 1;obj-2=pack 0 0;obj-1:0", read_like_a_load(kept.get()));
    EXPECT_EQ(read_like_a_load(shared.get()), read_like_a_load(kept.get()));
    EXPECT_EQ(describe_dictionary(shared.get()), describe_dictionary(kept.get()));
    t_dictionary *patcher = child(kept.get(), "patcher");
    ASSERT_NE(nullptr, patcher);
    // Every dictionary of the kept document, from the top to the deepest, reads unlocked.
    t_dictionary *box2 = child(element(patcher, "boxes", 1), "box");
    ASSERT_NE(nullptr, box2);
    t_dictionary *nested = child(box2, "nested");
    ASSERT_NE(nullptr, nested);
    t_dictionary *deepest = element(nested, "deep", 1);
    ASSERT_NE(nullptr, deepest);
    t_dictionary *cord = child(element(patcher, "lines", 0), "patchline");
    EXPECT_FALSE(locks(kept.get()));  // its extras are the reader's list of what lies inside
    for (t_dictionary *d : {patcher, child(element(patcher, "boxes", 0), "box"), box2, nested,
                            deepest, cord}) {
        ASSERT_NE(nullptr, d);
        EXPECT_FALSE(locks(d));
        EXPECT_FALSE(has_extras(d));
    }
    // The shared document's reads each made their dictionary's lock.
    t_dictionary *shared_box = child(element(child(shared.get(), "patcher"), "boxes", 0), "box");
    ASSERT_NE(nullptr, shared_box);
    EXPECT_TRUE(locks(shared_box));
    EXPECT_TRUE(has_extras(shared_box));
}

TEST(DictionaryKeepPrivate, OnlyADocumentJustHandedOutIsKept)
{
    // Made by hand: no list of what lies inside, so nothing is changed.
    DictionaryPtr made(dictionary_new());
    t_dictionary *inner = dictionary_new();
    dictionary_appenddictionary(made.get(), gensym("inner"), reinterpret_cast<t_object *>(inner));
    dictionary_keepprivate(made.get());
    EXPECT_TRUE(locks(made.get()));
    EXPECT_TRUE(locks(inner));
    // Read once already: a value may have been handed out, so it stays shared.
    DictionaryPtr read = parse(document_text);
    ASSERT_TRUE(read);
    t_dictionary *patcher = child(read.get(), "patcher");
    ASSERT_NE(nullptr, patcher);
    dictionary_keepprivate(read.get());
    EXPECT_TRUE(locks(read.get()));
    EXPECT_TRUE(locks(patcher));
    dictionary_keepprivate(nullptr);
}

}  // namespace dictionary_keepprivate_test
}  // namespace

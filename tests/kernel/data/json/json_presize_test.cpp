// SPDX-License-Identifier: GPL-3.0-or-later
/* Table sizes of parsed dictionaries in long texts. The reader works out every dictionary's
   look-ahead in one pass before parsing; these tests hold it to the plain rule, run here as a
   model: from each "{" in turn, count ':' at its own level up to its matching "}" (quotes not
   considered), and stop sizing for good once a look-ahead meets more than ten levels. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/dictionary_support.h"
#include "kernel/data/containers/hashtab_internal.h"
#include "zol_atomarray.h"
#include "zol_json.h"
#include "support/false_restrict.h"

namespace {
namespace json_presize_test {

namespace {

int32_t slots_for(long long keys)
{
    if (keys < 500) return 59;
    if (keys <= 9999) return 113;
    if (keys <= 49999) return 557;
    return 1997;
}

/* The slot counts the rule gives, for the dictionaries in the order their "{" appear outside
   strings (the order the parser makes them). */
std::vector<int32_t> model(const std::string &text)
{
    std::vector<size_t> opens;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (quoted) {
            if (text[i] == '\\') ++i;
            else if (text[i] == '"') quoted = false;
        } else if (text[i] == '"') {
            quoted = true;
        } else if (text[i] == '{') {
            opens.push_back(i);
        }
    }
    std::vector<int32_t> slots;
    bool done = false;
    for (size_t start : opens) {
        if (done) {
            slots.push_back(59);
            continue;
        }
        int depth = 0;
        long long keys = 0;
        for (size_t i = start; i < text.size() && text[i]; ++i) {
            if (text[i] == '{') {
                if (++depth > 10) done = true;
            } else if (text[i] == '}') {
                if (--depth == 0) break;
            } else if (text[i] == ':' && depth == 1) {
                ++keys;
            }
        }
        slots.push_back(slots_for(keys));
    }
    return slots;
}

void collect(t_object *x, std::vector<int32_t> &slots);

void collect_atoms(long count, t_atom *atoms, std::vector<int32_t> &slots)
{
    for (long i = 0; i < count; ++i) {
        if (atoms[i].a_type == atomtype_obj) collect(atoms[i].a_w.w_obj, slots);
    }
}

/* The slot counts of the parsed dictionaries, in document order. */
void collect(t_object *x, std::vector<int32_t> &slots)
{
    if (object_classname(x) == gensym("atomarray")) {
        t_atom_long n = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(x), &n, &atoms);
        collect_atoms(static_cast<long>(n), atoms, slots);
        return;
    }
    if (object_classname(x) != gensym("dictionary")) return;
    auto *d = reinterpret_cast<t_dictionary *>(x);
    slots.push_back(hashtab_slotcount(dictionary_gettable(d)));
    int32_t count = 0;
    t_symbol **keys = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getkeys_ordered(d, &count, &keys));
    for (int32_t i = 0; i < count; ++i) {
        t_atom value;
        dictionary_getatom(d, keys[i], &value);
        if (value.a_type == atomtype_obj) collect(value.a_w.w_obj, slots);
    }
    dictionary_freekeys(d, count, keys);
}

std::string keys(int count, const std::string &prefix, const std::string &value)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += (i ? ",\"" : "\"") + prefix + std::to_string(i) + "\":" + value;
    }
    return out;
}

std::string nested(int levels)
{
    std::string out = "1";
    for (int i = 0; i < levels; ++i) out = "{\"n\":" + out + "}";
    return out;
}

TEST(JsonPresize, EveryDictionaryGetsTheSizeItsLookAheadGives)
{
    const std::string pad(300000, ' ');
    struct Case {
        const char *name;
        std::string text;
    };
    ZOL_FALSE_RESTRICT_BEGIN
    const Case cases[] = {
        {"flat", "{" + keys(700, "k", "1") + "}" + pad},
        {"nested big ones",
         "{\"a\":{" + keys(600, "a", "2") + "},\"b\":[{" + keys(12000, "b", "{}") + "}]}" + pad},
        // Colons and braces inside strings count: quotes are not considered.
        {"strings with colons", "{" + keys(300, "s", "\"x:y\"") + "}" + pad},
        // A string's colons count for the innermost dictionary around it, arrays between
        // them or not, and for none further out; a key's own colons count too.
        {"colons just under the count", "{" + keys(249, "s", "\"x:y\"") + "}" + pad},
        {"colons just at the count", "{" + keys(250, "s", "\"x:y\"") + "}" + pad},
        {"colons in a list", "{" + keys(130, "l", "[\"p:q:r:s\",\"t\"]") + "}" + pad},
        {"colons in an inner dictionary",
         "{\"in\":{" + keys(300, "i", "\"a:b\"") + "}," + keys(300, "o", "1") + "}" + pad},
        {"colons in keys", "{" + keys(260, "k:", "1") + "}" + pad},
        {"colons beside escapes", "{" + keys(167, "e", "\"\\u00e9:\\n\\u4e00:\"") + "}" + pad},
        {"colons outside any dictionary",
         "[\"" + std::string(600, ':') + "\",{" + keys(10, "d", "2") + "}]" + pad},
        {"strings with braces", "{\"a\":\"{{\"," + keys(600, "q", "3") + "}" + pad},
        // Deep nesting ends sizing for every later dictionary, but the one that met it.
        {"deep then big",
         "{\"deep\":" + nested(12) + ",\"big\":{" + keys(600, "z", "4") + "}," +
             keys(600, "t", "5") + "}" + pad},
        {"big then deep",
         "[{" + keys(600, "u", "6") + "}," + nested(12) + ",{" + keys(600, "v", "7") + "}]" +
             pad},
        {"short text", "{" + keys(700, "w", "8") + "}"},
    };
    ZOL_FALSE_RESTRICT_END
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        void *reader = jsonreader_new();
        t_atom result;
        ASSERT_EQ(nullptr, object_method(reader, gensym("parse"), c.text.c_str(), &result));
        object_free(reader);
        std::vector<int32_t> slots;
        collect(result.a_w.w_obj, slots);
        object_free(result.a_w.w_obj);
        std::vector<int32_t> expected = model(c.text);
        if (c.text.size() < 250000) expected.assign(expected.size(), 59);
        EXPECT_EQ(expected, slots);
    }
}

/* One reader, texts in turn: deep nesting in one text stops sizing in that text alone, and a
   colon in a string that comes after a big dictionary closed leaves that one sized. */
TEST(JsonPresize, AReaderUsedAgainSizesEachTextByItself)
{
    const std::string pad(300000, ' ');
    const std::string texts[] = {
        "{\"deep\":" + nested(12) + ",\"big\":{" + keys(600, "z", "4") + "}}" + pad,
        "{\"big\":{" + keys(600, "y", "5") + "},\"late\":\"a:b\"," + keys(700, "x", "6") + "}" +
            pad,
        "{\"a\":" + nested(11) + ",\"b\":{" + keys(500, "w", "7") + "}}" + pad,
    };
    void *reader = jsonreader_new();
    for (const std::string &text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        t_atom result;
        ASSERT_EQ(nullptr, object_method(reader, gensym("parse"), text.c_str(), &result));
        std::vector<int32_t> slots;
        collect(result.a_w.w_obj, slots);
        object_free(result.a_w.w_obj);
        EXPECT_EQ(model(text), slots);
    }
    object_free(reader);
}

}  // namespace

}  // namespace json_presize_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The styles a document brings: kept for the patcher that loads them (a subpatcher's in its
   own table), written back one dictionary per local style in name order, unchanged through a
   load and a save, and, when a style of a name the patcher already sees differs, the one there
   kept while the boxes keep the name. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/patcher_fixture.h"
#include "patcher/document/style_definitions.h"
#include "zol_atomarray.h"
#include "zol_json.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_styles_test {

using namespace patcher_fixture;
using namespace style_definitions;

// A null style leaves the "style" key out, while "" would write an empty one. The id goes in
// unescaped and also ends the box text, so id "a" gives a box with the text "zptest a". Callers
// join entries with commas themselves.
std::string styled_box(const char *id, const char *style)
{
    std::string text = std::string("{\"box\":{\"id\":\"") + id +
                       "\",\"zolclass\":\"newobj\",\"text\":\"zptest " + id + "\"";
    if (style) text += std::string(",\"style\":\"") + style + "\"";
    return text + "}}";
}

// "name:size" per written style, in the order written; "-" without "styles".
std::vector<std::string> written_styles(t_object *patcher)
{
    Dict d(dictionary_new());
    jpatcher_appendtodictionary(patcher, d.get());
    t_object *array = nullptr;
    // The "-" result keeps a missing "styles" key apart from a key holding an empty array, which
    // would give an empty vector.
    if (dictionary_getatomarray(inner(d.get(), "patcher"), gensym("styles"), &array) !=
        ZOL_ERR_NONE)
        return {"-"};
    std::vector<std::string> out;
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    for (t_atom_long i = 0; i < count; ++i) {
        auto *style = static_cast<t_dictionary *>(atom_getobj(&atoms[i]));
        // The starting values show in the result when a lookup stores nothing: a null name prints
        // as "?" and an unset size as -1. The size is cut to a whole number below, so the tests
        // use whole font sizes.
        t_symbol *name = nullptr;
        dictionary_getsym(style, gensym("name"), &name);
        double size = -1;
        dictionary_getfloat(inner(style, "default"), gensym("fontsize"), &size);
        out.push_back(std::string(name ? name->s_name : "?") + ":" +
                      std::to_string(static_cast<int>(size)));
    }
    return out;
}

std::string style_of(t_object *patcher, const char *id)
{
    t_object *box = jpatcher_getboxfromid(patcher, gensym(id));
    // A missing box is reported as text, so a failed lookup shows up as a readable mismatch in the
    // EXPECT_EQ of the caller.
    if (!box) return "no box";
    return jbox_get_style(box)->s_name;
}

// The JSON text of a dictionary, or of it with only its entry key.
std::string json_of(t_dictionary *d, const char *key = nullptr)
{
    // The clone is what gets trimmed below, so the caller's dictionary keeps its entries and can
    // be compared again.
    Dict copy(dictionary_clone(d));
    if (!copy) return "?";
    if (key) {
        if (!dictionary_hasentry(copy.get(), gensym(key))) return "-";
        int32_t n = 0;
        t_symbol **keys = nullptr;
        // The key list is taken before the first deletion, so the loop does not walk a dictionary
        // that is changing under it. It is freed with the same count it was filled with, although
        // the dictionary holds one entry by then.
        dictionary_getkeys(copy.get(), &n, &keys);
        for (int32_t i = 0; i < n; ++i)
            if (keys[i] != gensym(key)) dictionary_deleteentry(copy.get(), keys[i]);
        if (keys) dictionary_freekeys(copy.get(), n, keys);
    }
    std::string text;
    if (t_jsonwriter *writer = jsonwriter_new()) {
        object_method(writer, gensym("writedictionary"), copy.get());
        t_handle out = nullptr;
        object_method(writer, gensym("getoutput"), &out);
        // The text is copied into the string before the writer is freed. With no writer or no
        // output the result is empty.
        if (out && *out) text = *out;
        object_free(writer);
    }
    return text;
}

// Keeps a new style in the patcher and expects no conflict, so it suits names the patcher does not
// hold yet with another definition. A failing ASSERT here leaves this helper but not the test that
// called it.
void keep_style(t_object *patcher, const char *name, double size)
{
    Dict d(style_definition(name, size));
    int32_t conflict = 0;
    ASSERT_EQ(ZOL_ERR_NONE, style_keepdefinition(patcher, d.get(), &conflict));
    ASSERT_EQ(0, conflict);
}

class PatcherStyles : public PatcherTest {};

TEST_F(PatcherStyles, EveryLocalStyleIsWrittenInNameOrderLedByItsName)
{
    struct Case {
        const char *trace;
        std::vector<std::pair<const char *, double>> kept;
        std::vector<const char *> box_styles;  // "" none
        std::vector<std::string> want;
    };
    // The first case names zgwarm on a box without keeping it, which must not create a "styles"
    // entry. The second keeps a style that no box uses and still expects it written. The third
    // keeps zgwarm before zgcold, so the expected order cannot come from the order of keeping.
    const Case cases[] = {
        {"none", {}, {"", "zgwarm"}, {"-"}},
        {"one, unused", {{"zgwarm", 14}}, {""}, {"zgwarm:14"}},
        {"name order", {{"zgwarm", 14}, {"zgcold", 9}}, {"zgwarm", "zgcold"},
         {"zgcold:9", "zgwarm:14"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trace);
        // A new patcher for each case, since kept styles would otherwise add up: the second case
        // would leave zgwarm in the table of the third.
        t_object *p = patcher();
        for (const auto &[name, size] : c.kept) keep_style(p, name, size);
        for (const char *style : c.box_styles)
            jbox_set_style(make_box(p, "zptest g"), gensym(style));
        EXPECT_EQ(c.want, written_styles(p));
    }
    // Each entry: the name first, then what the style writes.
    t_object *p = patcher();
    keep_style(p, "zgorder", 11);
    Dict d(dictionary_new());
    jpatcher_appendtodictionary(p, d.get());
    t_object *array = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              dictionary_getatomarray(inner(d.get(), "patcher"), gensym("styles"), &array));
    t_atom first;
    ASSERT_EQ(ZOL_ERR_NONE, atomarray_getindex(reinterpret_cast<t_atomarray *>(array), 0, &first));
    auto *entry = static_cast<t_dictionary *>(atom_getobj(&first));
    int32_t n = 0;
    t_symbol **keys = nullptr;
    // The ordered form of the key list is needed here, because the sequence of the keys is the
    // thing being checked.
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getkeys_ordered(entry, &n, &keys));
    std::string order;
    for (int32_t k = 0; k < n; ++k) order += (k ? "," : "") + std::string(keys[k]->s_name);
    dictionary_freekeys(entry, n, keys);
    EXPECT_EQ("name,default,parentstyle,multi", order);
}

TEST_F(PatcherStyles, ASubpatcherKeepsAndWritesItsOwnStyles)
{
    t_object *p = patcher();
    t_object *holder = make_box(p, "p inner");
    ASSERT_NE(nullptr, holder);
    t_object *sub = jbox_get_object(holder);
    ASSERT_TRUE(jpatcher_is(sub));
    // Different names and sizes in the two patchers make a mix-up visible in either direction: a
    // style written one level too high or too low changes one of the two lists below.
    keep_style(sub, "zginner", 3);
    keep_style(p, "zgouter", 4);
    jbox_set_style(make_box(sub, "zptest s"), gensym("zginner"));
    EXPECT_EQ((std::vector<std::string>{"zgouter:4"}), written_styles(p));
    EXPECT_EQ((std::vector<std::string>{"zginner:3"}), written_styles(sub));
    // Loaded again, the subpatcher has its styles back, and only it sees them.
    Dict saved(dictionary_new());
    // Only the outer patcher is saved. The style zginner must therefore travel inside the saved
    // box that holds the subpatcher.
    jpatcher_appendtodictionary(p, saved.get());
    t_object *copy = keep(patcher_new_from(reinterpret_cast<t_object *>(saved.get())));
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(1u, boxes_of(copy).size());
    t_object *copied_sub = jbox_get_object(boxes_of(copy)[0]);
    ASSERT_TRUE(jpatcher_is(copied_sub));
    EXPECT_EQ((std::vector<std::string>{"zginner:3"}), written_styles(copied_sub));
    EXPECT_EQ(3, style_size(copied_sub, gensym("zginner")));
    // Here -1 is the answer for a name the patcher does not see, so the inner style has not leaked
    // up into the outer table.
    EXPECT_EQ(-1, style_size(copy, gensym("zginner")));
    EXPECT_EQ(4, style_size(copy, gensym("zgouter")));
}

TEST_F(PatcherStyles, LoadingAndSavingKeepsTheDocument)
{
    // The styles stand in name order already, zrcold before zrwarm, so the written text can be
    // compared with the source without sorting. zrwarm names zrcold as its parent and carries a
    // color list and a nested gradient, which covers nested values. Box b has no style at all.
    const std::string document =
        "{\"patcher\":{\"styles\":[" + style_text("zrcold", 9) + "," +
        "{\"name\":\"zrwarm\",\"default\":{\"fontname\":\"Arial\",\"fontsize\":14.0,"
        "\"color\":[1,0,0,1],\"bgfillcolor\":{\"type\":\"gradient\",\"angle\":90.0}},"
        "\"parentstyle\":\"zrcold\",\"multi\":0}],\"boxes\":[" +
        styled_box("a", "zrcold") + "," + styled_box("b", nullptr) + "," +
        styled_box("c", "zrwarm") + "," + styled_box("d", "zrcold") + "]}}";
    Dict source(dictionary_fromjsontext(document.c_str()));
    ASSERT_NE(nullptr, source.get());
    t_object *first = keep(patcher_new_from(reinterpret_cast<t_object *>(source.get())));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("zrwarm", style_of(first, "c"));
    Dict once(dictionary_new());
    jpatcher_appendtodictionary(first, once.get());
    // The document's styles, written in the patcher's own order, come back as they were.
    EXPECT_EQ(json_of(inner(source.get(), "patcher"), "styles"),
              json_of(inner(once.get(), "patcher"), "styles"));
    t_object *second = keep(patcher_new_from(reinterpret_cast<t_object *>(once.get())));
    ASSERT_NE(nullptr, second);
    Dict twice(dictionary_new());
    jpatcher_appendtodictionary(second, twice.get());
    // The first save is compared with the source by its styles alone, the second with the first as
    // a whole: once the patcher has written a document, loading and saving it again must change
    // nothing.
    EXPECT_EQ(json_of(once.get()), json_of(twice.get()));
}

TEST_F(PatcherStyles, EntriesThatAreNoStylesAreSkipped)
{
    // Five entries go in: a proper style, a number, a text, an array and a dictionary whose name
    // is the number 7. The first and the last are dictionaries and survive, which gives the two
    // written styles expected below.
    t_object *p = from_text("{\"styles\":[" + style_text("warm", 14) +
                            ",5,\"text\",[1,2],{\"name\":7,\"default\":{\"fontsize\":3}}],"
                            "\"boxes\":[" + styled_box("a", "warm") + "," +
                            styled_box("b", "nowhere") + "]}");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ("warm", style_of(p, "a"));
    EXPECT_EQ("nowhere", style_of(p, "b"));  // a name no table holds is kept
    EXPECT_EQ(14, style_size(p, gensym("warm")));
    std::vector<std::string> written = written_styles(p);
    // The style without a symbol name is kept under a fresh name of its own.
    ASSERT_EQ(2u, written.size());
    EXPECT_NE(written.end(), std::find(written.begin(), written.end(), "warm:14"));
    // The fresh name is not known here, so the style is found by its size. The length test asks
    // for at least one character before ":3", and "warm:14" does not match, so exactly one entry
    // counts.
    EXPECT_EQ(1, std::count_if(written.begin(), written.end(), [](const std::string &s) {
                  return s.size() > 2 && s.substr(s.size() - 2) == ":3";
              }));
}

TEST_F(PatcherStyles, AStyleOfANameThePatcherSeesAlreadyKeepsTheOneThere)
{
    struct Case {
        double pasted;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {9, {"warm:14"}},   // differs: the one there wins
        {14, {"warm:14"}},  // the same style: nothing to do
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted);
        t_object *p =
            from_text("{\"styles\":[" + style_text("warm", 14) + "],\"boxes\":[" +
                      styled_box("a", "warm") + "]}");
        ASSERT_NE(nullptr, p);
        // The pasted text wraps its content in a "patcher" entry, whereas from_text above is given
        // the content alone.
        std::string paste = "{\"patcher\":{\"styles\":[" + style_text("warm", c.pasted) +
                            "],\"boxes\":[" + styled_box("z", "warm") + "]}}";
        Dict d(dictionary_fromjsontext(paste.c_str()));
        // The restore reports success in both cases, also when size 9 meets the existing size 14.
        // A differing style is settled quietly and does not stop the boxes from being added.
        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_restorecontent(p, d.get()));
        EXPECT_EQ("warm", style_of(p, "a"));
        EXPECT_EQ("warm", style_of(p, "z"));
        EXPECT_EQ(c.written, written_styles(p));
        EXPECT_EQ(14, style_size(p, gensym("warm")));
    }
}

}  // namespace jpatcher_styles_test
}  // namespace

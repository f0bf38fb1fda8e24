// SPDX-License-Identifier: GPL-3.0-or-later
/* The styles a document brings: kept for the patcher, written back for the styles its boxes
   use (each name once, a subpatcher's in its own dictionary, a name without a style keeping
   its slot), unchanged through a load and a save, and, when a pasted style of a taken name
   differs, registered under a new name that the pasted boxes take while the boxes already
   there keep theirs. */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_atomarray.h"
#include "zol_json.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_styles_test {

using namespace patcher_fixture;

namespace {

std::string styled_box(const char *id, const char *style)
{
    std::string text = std::string("{\"box\":{\"id\":\"") + id +
                       "\",\"zolclass\":\"newobj\",\"text\":\"zptest " + id + "\"";
    if (style) text += std::string(",\"style\":\"") + style + "\"";
    return text + "}}";
}

// "name:red" per written style (the first number of its "color"), "-" without "styles".
std::vector<std::string> written_styles(t_object *patcher)
{
    Dict d(dictionary_new());
    jpatcher_appendtodictionary(patcher, d.get());
    t_object *p = nullptr;
    dictionary_getdictionary(d.get(), gensym("patcher"), &p);
    t_object *array = nullptr;
    if (dictionary_getatomarray(reinterpret_cast<t_dictionary *>(p), gensym("styles"), &array) !=
        ZOL_ERR_NONE)
        return {"-"};
    std::vector<std::string> out;
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    for (t_atom_long i = 0; i < count; ++i) {
        auto *style = static_cast<t_dictionary *>(atom_getobj(&atoms[i]));
        t_symbol *name = nullptr;
        dictionary_getsym(style, gensym("name"), &name);
        int32_t n = 0;
        t_atom *color = nullptr;
        std::string red = "?";
        if (dictionary_getatoms(style, gensym("color"), &n, &color) == ZOL_ERR_NONE && n > 0)
            red = std::to_string(atom_getlong(&color[0]));
        out.push_back(std::string(name ? name->s_name : "?") + ":" + red);
    }
    return out;
}

std::string style_of(t_object *patcher, const char *id)
{
    t_object *box = jpatcher_getboxfromid(patcher, gensym(id));
    if (!box) return "no box";
    return jbox_get_style(box)->s_name;
}

// The JSON text of a dictionary, or of it with only its entry key.
std::string json_of(t_dictionary *d, const char *key = nullptr)
{
    Dict copy(dictionary_clone(d));
    if (!copy) return "?";
    if (key) {
        if (!dictionary_hasentry(copy.get(), gensym(key))) return "-";
        int32_t n = 0;
        t_symbol **keys = nullptr;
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
        if (out && *out) text = *out;
        object_free(writer);
    }
    return text;
}

std::vector<std::string> gathered(t_object *patcher)
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, style_gathernames(patcher, &count, &names));
    std::vector<std::string> out;
    for (t_atom_long i = 0; i < count; ++i) out.push_back(names[i]->s_name);
    sysmem_freeptr(names);
    return out;
}

Dict style_dictionary(const char *name, int red)
{
    std::string text = std::string("{\"name\":\"") + name + "\",\"color\":[" +
                       std::to_string(red) + ",0,0,1]}";
    return Dict(dictionary_fromjsontext(text.c_str()));
}

class PatcherStyles : public PatcherTest {};

TEST_F(PatcherStyles, GatheringTakesEachUsedNameOnceInBoxListOrder)
{
    struct Case {
        const char *trace;
        std::vector<const char *> styles;  // per box made, in making order; "" none
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"none styled", {"", ""}, {}},
        {"one", {"", "zgwarm", ""}, {"zgwarm"}},
        {"repeats", {"zgwarm", "zgcold", "zgwarm", "zgcold"}, {"zgcold", "zgwarm"}},
        {"no boxes", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trace);
        t_object *p = patcher();
        for (const char *style : c.styles) {
            t_object *box = make_box(p, "zptest g");
            ASSERT_NE(nullptr, box);
            jbox_set_style(box, gensym(style));
        }
        EXPECT_EQ(c.want, gathered(p));
    }
}

TEST_F(PatcherStyles, ASubpatchersBoxesAreGatheredAndWrittenByTheSubpatcher)
{
    t_object *p = patcher();
    t_object *holder = make_box(p, "p inner");
    ASSERT_NE(nullptr, holder);
    t_object *sub = jbox_get_object(holder);
    ASSERT_TRUE(jpatcher_is(sub));
    jbox_set_style(holder, gensym("zgouter"));
    jbox_set_style(make_box(sub, "zptest s"), gensym("zginner"));
    Dict inner_style = style_dictionary("zginner", 3);
    Dict outer_style = style_dictionary("zgouter", 4);
    ASSERT_EQ(0, style_register(sub, inner_style.get()));
    ASSERT_EQ(0, style_register(p, outer_style.get()));
    EXPECT_EQ((std::vector<std::string>{"zgouter"}), gathered(p));
    EXPECT_EQ((std::vector<std::string>{"zginner"}), gathered(sub));
    EXPECT_EQ((std::vector<std::string>{"zgouter:4"}), written_styles(p));
    EXPECT_EQ((std::vector<std::string>{"zginner:3"}), written_styles(sub));
    // Loaded again, the subpatcher has its styles back.
    Dict saved(dictionary_new());
    jpatcher_appendtodictionary(p, saved.get());
    t_object *copy = keep(patcher_new_from(reinterpret_cast<t_object *>(saved.get())));
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(1u, boxes_of(copy).size());
    t_object *copied_sub = jbox_get_object(boxes_of(copy)[0]);
    ASSERT_TRUE(jpatcher_is(copied_sub));
    EXPECT_EQ((std::vector<std::string>{"zginner:3"}), written_styles(copied_sub));
    EXPECT_EQ(nullptr, style_lookup(copy, gensym("zginner")));
}

TEST_F(PatcherStyles, EveryGatheredNameHasASlotLedByItsName)
{
    t_object *p = patcher();
    Dict known = style_dictionary("zgknown", 5);
    ASSERT_EQ(0, style_register(p, known.get()));
    jbox_set_style(make_box(p, "zptest k"), gensym("zgknown"));
    jbox_set_style(make_box(p, "zptest m"), gensym("zgmissing"));
    Dict d(dictionary_new());
    jpatcher_appendtodictionary(p, d.get());
    // The style's own values follow the name; a missing style leaves the name alone.
    std::vector<std::string> slots;
    t_object *array = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatomarray(inner(d.get(), "patcher"), gensym("styles"),
                                                    &array));
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    for (t_atom_long i = 0; i < count; ++i) {
        auto *slot = static_cast<t_dictionary *>(atom_getobj(&atoms[i]));
        int32_t n = 0;
        t_symbol **keys = nullptr;
        dictionary_getkeys_ordered(slot, &n, &keys);
        std::string text;
        for (int32_t k = 0; k < n; ++k) text += (k ? "," : "") + std::string(keys[k]->s_name);
        t_symbol *name = nullptr;
        dictionary_getsym(slot, gensym("name"), &name);
        slots.push_back(std::string(name ? name->s_name : "?") + " " + text);
        if (keys) dictionary_freekeys(slot, n, keys);
    }
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ((std::vector<std::string>{"zgknown name,color", "zgmissing name"}), slots);
}

TEST_F(PatcherStyles, LoadingAndSavingKeepsTheDocument)
{
    const std::string document =
        "{\"patcher\":{\"styles\":[{\"name\":\"zrcold\",\"fontname\":\"Arial\"},"
        "{\"name\":\"zrwarm\",\"color\":[1,0,0,1],\"fontsize\":14.0}],\"boxes\":[" +
        styled_box("a", "zrcold") + "," + styled_box("b", nullptr) + "," +
        styled_box("c", "zrwarm") + "," + styled_box("d", "zrcold") + "]}}";
    Dict source(dictionary_fromjsontext(document.c_str()));
    ASSERT_NE(nullptr, source.get());
    t_object *first = keep(patcher_new_from(reinterpret_cast<t_object *>(source.get())));
    ASSERT_NE(nullptr, first);
    Dict once(dictionary_new());
    jpatcher_appendtodictionary(first, once.get());
    // The document's styles, in the order the patcher writes them, come back as they were.
    EXPECT_EQ(json_of(inner(source.get(), "patcher"), "styles"),
              json_of(inner(once.get(), "patcher"), "styles"));
    t_object *second = keep(patcher_new_from(reinterpret_cast<t_object *>(once.get())));
    ASSERT_NE(nullptr, second);
    Dict twice(dictionary_new());
    jpatcher_appendtodictionary(second, twice.get());
    EXPECT_EQ(json_of(once.get()), json_of(twice.get()));
}

TEST_F(PatcherStyles, UsedStylesAreWrittenBack)
{
    t_object *p = from_text(
        "{\"styles\":[{\"name\":\"warm\",\"color\":[1,0,0,1]},{\"name\":\"unused\",\"color\":[0]},"
        "5,{\"nameless\":1}],\"boxes\":[" +
        styled_box("a", "warm") + "," + styled_box("b", nullptr) + "," + styled_box("c", "warm") +
        "]}");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ("warm", style_of(p, "a"));
    EXPECT_EQ("", style_of(p, "b"));
    EXPECT_EQ((std::vector<std::string>{"warm:1"}), written_styles(p));
    // The box entries keep their style names: a copy made from the written dictionary has them.
    Dict saved(dictionary_new());
    jpatcher_appendtodictionary(p, saved.get());
    t_object *copy = keep(patcher_new_from(reinterpret_cast<t_object *>(saved.get())));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ("warm", style_of(copy, "a"));
    EXPECT_EQ("", style_of(copy, "b"));
    EXPECT_EQ((std::vector<std::string>{"warm:1"}), written_styles(copy));
    // A box given a style that the document does not hold still names it.
    jbox_set_style(jpatcher_getboxfromid(p, gensym("b")), gensym("cold"));
    EXPECT_EQ((std::vector<std::string>{"warm:1", "cold:?"}), written_styles(p));
}

TEST_F(PatcherStyles, PatcherWithoutStyledBoxesWritesNoStyles)
{
    t_object *p = from_text("{\"styles\":[{\"name\":\"warm\",\"color\":[1]}],\"boxes\":[" +
                            styled_box("a", nullptr) + "]}");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ((std::vector<std::string>{"-"}), written_styles(p));
}

TEST_F(PatcherStyles, PastedStyleOfATakenNameIsRenamed)
{
    struct Case {
        const char *pasted_color;
        const char *pasted_style;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"[2,0,0,1]", "warm[1]", {"warm[1]:2", "warm:1"}},  // in drawing order
        {"[1,0,0,1]", "warm", {"warm:1"}},  // the same style: nothing to rename
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted_color);
        t_object *p = from_text(
            "{\"styles\":[{\"name\":\"warm\",\"color\":[1,0,0,1]}],\"boxes\":[" +
            styled_box("a", "warm") + "]}");
        ASSERT_NE(nullptr, p);
        std::string paste = std::string("{\"patcher\":{\"styles\":[{\"name\":\"warm\",\"color\":") +
                            c.pasted_color + "}],\"boxes\":[" + styled_box("z", "warm") + "]}}";
        Dict d(dictionary_fromjsontext(paste.c_str()));
        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_restorecontent(p, d.get()));
        EXPECT_EQ("warm", style_of(p, "a"));
        EXPECT_EQ(c.pasted_style, style_of(p, "z"));
        EXPECT_EQ(c.written, written_styles(p));
    }
}

}  // namespace

}  // namespace jpatcher_styles_test
}  // namespace

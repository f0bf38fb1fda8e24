// SPDX-License-Identifier: GPL-3.0-or-later
/* The styles a document brings: kept for the patcher, written back for the styles its boxes
   use, and, when a pasted style of a taken name differs, registered under a new name that the
   pasted boxes take while the boxes already there keep theirs. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher_fixture.h"
#include "zol_atomarray.h"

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

class PatcherStyles : public PatcherTest {};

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

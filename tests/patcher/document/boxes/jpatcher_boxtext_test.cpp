// SPDX-License-Identifier: GPL-3.0-or-later
/* Boxes from box text: the box dictionary each text gives (quotes and backslashes escaped,
   "newobj" texts read as attribute arguments, long texts cut with the closing quote and
   terminator in place), and the box made from it in a patcher, a placeholder for an unknown
   class. */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kernel/data/binbuf_support.h"
#include "patcher/document/boxes/jpatcher_boxtext_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_boxtext_test {

namespace {

using namespace patcher_fixture;

// Every entry of d as "key=value", sorted by key, one space between.
std::string entries_of(t_dictionary *d)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys(d, &count, &keys);
    std::vector<std::string> entries;
    for (int32_t i = 0; i < count; ++i) {
        t_atom *atoms = nullptr;
        int32_t n = 0;
        dictionary_getatoms(d, keys[i], &n, &atoms);
        entries.push_back(std::string(keys[i]->s_name) + "=" +
                          typed_text(std::vector<t_atom>(atoms, atoms + n)));
    }
    if (keys) dictionary_freekeys(d, count, keys);
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (const std::string &e : entries) out += (out.empty() ? "" : " ") + e;
    return out;
}

const size_t quoted_room = 4094 - std::string("@zolclass newobj @text \"").size();

TEST(BoxText, TextsGiveTheirBoxDictionaries)
{
    const std::string x4095(4095, 'x'), x4096(4096, 'x'), x100k(100000, 'x');
    const std::string kept(quoted_room, 'x');
    const std::string long_newobj = "newobj @text " + std::string(100000, 'y');
    // A quote that would need the last free byte for its backslash is left out whole.
    const std::string quote_at_edge = std::string(quoted_room - 1, 'q') + "\"tail";
    struct Case { std::string name; std::string text; std::string want; };
    const Case cases[] = {
        {"class and number", "zptest 5", "text=s:zptest 5 zolclass=s:newobj"},
        {"quotes escaped", "print \"a b\" c", "text=s:print \"a b\" c zolclass=s:newobj"},
        {"lone quote", "a \" b", "text=s:a \" b zolclass=s:newobj"},
        {"newobj text", "newobj @text foo @varname bar",
         "text=s:foo varname=s:bar zolclass=s:newobj"},
        {"newobj prefix only", "newobjx @a 1", "a=i:1 zolclass=s:newobjx"},
        {"newobj alone", "newobj", "zolclass=s:newobj"},
        {"empty", "", "text=s: zolclass=s:newobj"},
        {"backslash inside", "a\\b c", "text=s:a\\b c zolclass=s:newobj"},
        {"trailing backslash", "a\\", "text=s:a\\ zolclass=s:newobj"},
        {"escaped quote typed", "a\\\"b", "text=s:a\\\"b zolclass=s:newobj"},
        {"4,095 bytes", x4095, "text=s:" + kept + " zolclass=s:newobj"},
        {"4,096 bytes", x4096, "text=s:" + kept + " zolclass=s:newobj"},
        {"100,000 bytes", x100k, "text=s:" + kept + " zolclass=s:newobj"},
        {"quote at the edge", quote_at_edge,
         "text=s:" + std::string(quoted_room - 1, 'q') + " zolclass=s:newobj"},
        {"long newobj", long_newobj,
         "text=s:" + std::string(4095 - std::string("@zolclass newobj @text ").size(), 'y') +
             " zolclass=s:newobj"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *d = boxdictionary_fromtext(c.text.c_str());
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(c.want, entries_of(d));
        object_free(d);

        // The work buffer exactly as large as it may be: a byte too far is a sanitizer error.
        std::unique_ptr<char[]> buffer(new char[4096]);
        boxtext_tobuffer(c.text.c_str(), buffer.get());
        std::string written(buffer.get());
        EXPECT_LE(written.size(), 4095u);
        if (c.text.rfind("newobj", 0) != 0) {
            EXPECT_EQ('"', written.back());
        }
    }
}

class BoxTextPatcher : public PatcherTest {};

TEST_F(BoxTextPatcher, MakesTheBoxThroughTheDictionaryCreation)
{
    t_object *p = patcher();
    ConsoleCapture capture;
    t_object *box = newobject_fromboxtext(p, "zptest seven");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(box, boxes_of(p).back());
    EXPECT_EQ(gensym("newobj"), object_classname(box));
    EXPECT_EQ(gensym("zptest"), object_classname(jbox_get_object(box)));
    EXPECT_EQ(gensym("seven"), object_of(box)->name);

    t_object *unknown = newobject_fromboxtext(p, "zol_no_such_class 1");
    ASSERT_NE(nullptr, unknown);
    EXPECT_EQ(gensym("jbogus"), object_classname(jbox_get_object(unknown)));
    EXPECT_EQ(2u, boxes_of(p).size());

    capture.clear();
    EXPECT_EQ(nullptr, newobject_fromboxtext(nullptr, "zptest"));
    t_object *gone = patcher_new_empty();
    object_free(gone);
    EXPECT_EQ(nullptr, newobject_fromboxtext(gone, "zptest"));
    EXPECT_TRUE(capture.lines().empty()) << capture.joined();  // no patcher: null, nothing posted
}

}  // namespace

}  // namespace jpatcher_boxtext_test
}  // namespace

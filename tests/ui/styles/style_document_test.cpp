// SPDX-License-Identifier: GPL-3.0-or-later
/* Styles through a patcher document, on boxes of a styled class of their own: a box saves only
   its local styled values beside its style's name; a loaded definition that differs from the
   style a patcher already sees leaves that style and turns the differences into the box's own
   values, which it then saves; a patcher's own "style" redraws every box and tells the views of
   every cord. */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/console_capture.h"
#include "support/owned_object.h"
#include "support/patcher_new.h"
#include "support/recording_view.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_patcher.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace style_document_test {
namespace {

using Owned = owned_object::Owned<>;
using Dict = owned_object::Owned<t_dictionary>;

// A box with a styled "bgcolor" and "fontsize", made from its dictionary.
struct StyledBox {
    // Comes first because the tests and the class code cast the same pointer between the object,
    // its t_jbox and StyledBox.
    t_jbox box;
    double bgcolor[4];
    double fontsize;
};

// Declared ahead because the constructor needs the class to allocate from, while the class needs
// the constructor to be defined.
t_class *styled_class();

// Builds a box from its document dictionary: allocate, set up the box part, apply the saved
// attributes, then report ready. A null result tells the caller that no box was made.
void *styled_new(t_dictionary *d) noexcept
{
    auto *x = static_cast<StyledBox *>(object_alloc(styled_class()));
    if (!x) return nullptr;
    // jbox_new takes an argument list, so the dictionary travels as a single object atom.
    t_atom a;
    atom_setobj(&a, d);
    if (jbox_new(&x->box, 0, 1, &a) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Has to run before jbox_ready, so that "style" and any "bgcolor" from the document are in
    // place when the box is declared ready.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

// Only the box part needs releasing, since the other fields are plain numbers. The "zdmany" class
// below uses this same function as its destructor.
void styled_free(StyledBox *x) noexcept
{
    jbox_free(&x->box);
}

// Makes and registers the class on the first call and returns the same pointer afterwards. A
// document that names "zdstyled" can only be loaded once this has run, which patcher_of sees to.
t_class *styled_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zdstyled", as_method(styled_new), as_method(styled_free),
                                  sizeof(StyledBox), nullptr, ZOL_ARG_OBJ, 0);
        // Goes with styled_new taking a t_dictionary rather than a symbol and an atom list.
        made->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(made, 0);
        // The four doubles lie directly in the struct, so the attribute is described by the
        // field's offset and needs no getter or setter of its own.
        class_addattr(made, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, offsetof(StyledBox, bgcolor)));
        class_addattr(made, attr_offset_new("fontsize", gensym("float64"), 0, nullptr, nullptr,
                                            offsetof(StyledBox, fontsize)));
        // Marks the attribute as a colour and names it for people. The dump tests rely on both:
        // they expect "bgcolor" and "Ground" in the listing, but not "fontsize", which has neither
        // mark.
        class_attr_addattr_parse(made, "bgcolor", "style", gensym("symbol"), 0, "rgba");
        class_attr_addattr_parse(made, "bgcolor", "label", gensym("symbol"), 0, "Ground");
        // Lets a style supply these two attributes as long as the box holds no local value for
        // them.
        class_attr_setstyle(made, "bgcolor");
        class_attr_setstyle(made, "fontsize");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

std::string style_text(const char *name, double red)
{
    return std::string("{\"name\":\"") + name + "\",\"default\":{\"fontsize\":13.0,"
           "\"bgcolor\":[" + std::to_string(red) + ",0.0,0.0,1.0]},\"parentstyle\":\"\","
           "\"multi\":0}";
}

// Gives the JSON of one box. A null style or bgcolor leaves the key out altogether, which is how a
// test gets a box without a style or colour of its own. The bgcolor argument is JSON array text,
// inserted as it stands.
std::string box_text(const char *id, const char *style, const char *bgcolor = nullptr)
{
    std::string text = std::string("{\"box\":{\"id\":\"") + id +
                       "\",\"zolclass\":\"zdstyled\",\"patching_rect\":[0,0,40,20]";
    if (style) text += std::string(",\"style\":\"") + style + "\"";
    if (bgcolor) text += std::string(",\"bgcolor\":") + bgcolor;
    return text + "}}";
}

// Registers the box class before the document is read, then builds the patcher. If the text does
// not parse, the expectation prints it and the result is empty, so each caller asserts on p.get()
// before going on.
Owned patcher_of(const std::string &text)
{
    styled_class();
    Dict d(dictionary_fromjsontext(text.c_str()));
    EXPECT_NE(nullptr, d.get()) << text;
    return Owned(d ? patcher_new_from(reinterpret_cast<t_object *>(d.get())) : nullptr);
}

t_object *box_of(t_object *patcher, const char *id)
{
    return jpatcher_getboxfromid(patcher, gensym(id));
}

// Reads the value an attribute shows now, whether local or from a style. A failed read gives {-1},
// which cannot be confused with an attribute that has no values. The atoms come back in new
// memory, hence the free at the end.
std::vector<double> numbers(t_object *x, const char *name)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    std::vector<double> out;
    if (object_attr_getvalueof(x, gensym(name), &n, &av) != ZOL_ERR_NONE) return {-1};
    for (int32_t i = 0; i < n; ++i) out.push_back(atom_getfloat(av + i));
    sysmem_freeptr(av);
    return out;
}

// What the box writes of key: its numbers, {} without the key.
std::vector<double> saved(t_object *box, const char *key)
{
    // The box writes itself into a fresh dictionary, so whatever is found there was put there by
    // this one save. The atoms are copied out while the dictionary is in scope and, in contrast to
    // numbers(), are not freed here.
    Dict d(dictionary_new());
    object_method(box, gensym("appendtodictionary"), d.get());
    int32_t n = 0;
    t_atom *av = nullptr;
    std::vector<double> out;
    if (dictionary_getatoms(d.get(), gensym(key), &n, &av) != ZOL_ERR_NONE) return {};
    for (int32_t i = 0; i < n; ++i) out.push_back(atom_getfloat(av + i));
    return out;
}

// Returns the style name the box would save. The null start value survives when the key is
// missing, and that is what the case without a style compares with.
t_symbol *saved_style(t_object *box)
{
    Dict d(dictionary_new());
    object_method(box, gensym("appendtodictionary"), d.get());
    t_symbol *s = nullptr;
    dictionary_getsym(d.get(), gensym("style"), &s);
    return s;
}

// Covers the three sources of a colour: box a takes it from its named style, b overrides that
// style with its own blue, and c names no style and gets the default one.
TEST(DocumentStyles, ABoxSavesOnlyItsLocalStyledValuesAndItsStyle)
{
    Owned p = patcher_of("{\"patcher\":{\"styles\":[" + style_text("zdwarm", 1) +
                         "],\"boxes\":[" + box_text("a", "zdwarm") + "," +
                         box_text("b", "zdwarm", "[0.0,0.0,1.0,1.0]") + "," +
                         box_text("c", nullptr) + "]}}");
    ASSERT_NE(nullptr, p.get());
    struct Case {
        const char *id;
        // The first is what the attribute reads as, the second what a save writes. They differ
        // when the value is inherited: box a shows red but writes nothing.
        std::vector<double> shown, written;
        int32_t local;
        const char *style;
    };
    const Case cases[] = {
        {"a", {1, 0, 0, 1}, {}, 0, "zdwarm"},
        {"b", {0, 0, 1, 1}, {0, 0, 1, 1}, 1, "zdwarm"},
        {"c", {74 / 255.0, 79 / 255.0, 77 / 255.0, 1}, {}, 0, nullptr},  // the default style
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        t_object *box = box_of(p.get(), c.id);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(c.shown, numbers(box, "bgcolor"));
        EXPECT_EQ(c.local, object_attr_islocal(box, gensym("bgcolor")));
        EXPECT_EQ(c.written, saved(box, "bgcolor"));
        // No box here is given a font size of its own, so the key is missing from each save, even
        // for a and b, whose style sets it to 13.
        EXPECT_EQ(std::vector<double>{}, saved(box, "fontsize"));
        EXPECT_EQ(c.style ? gensym(c.style) : nullptr, saved_style(box));
    }
    // A value set on the box is written from then on.
    t_object *a = box_of(p.get(), "a");
    double green[4] = {0, 1, 0, 1};
    object_attr_setdouble_array(a, gensym("bgcolor"), 4, green);
    EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), saved(a, "bgcolor"));
}

TEST(DocumentStyles, AClashingDefinitionBecomesTheLocalValuesOfTheBoxesThatNameIt)
{
    Owned p = patcher_of("{\"patcher\":{\"styles\":[" + style_text("zdclash", 1) +
                         "],\"boxes\":[" + box_text("a", "zdclash") + "]}}");
    ASSERT_NE(nullptr, p.get());
    // The pointer is kept to show later that the very same style object is still in use, not an
    // equal replacement.
    t_object *kept = style_find(p.get(), gensym("zdclash"));
    ASSERT_NE(nullptr, kept);
    Dict paste(dictionary_fromjsontext(
        ("{\"patcher\":{\"styles\":[" + style_text("zdclash", 0.5) + "],\"boxes\":[" +
         box_text("z", "zdclash") + "," + box_text("y", "zdclash", "[0.0,1.0,0.0,1.0]") +
         "]}}")
            .c_str()));
    // Adds the boxes to the existing patcher, so box a from the first document is still there to
    // be checked beside z and y.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_restorecontent(p.get(), paste.get()));
    EXPECT_EQ(kept, style_find(p.get(), gensym("zdclash")));
    struct Case {
        const char *id;
        std::vector<double> bgcolor;
        int32_t bgcolor_local;
    };
    // Box a goes on inheriting red 1. Box z was saved under a definition with red 0.5, so 0.5
    // becomes its local value and it keeps its look while still naming "zdclash".
    const Case cases[] = {{"a", {1, 0, 0, 1}, 0},
                          {"z", {0.5, 0, 0, 1}, 1},
                          {"y", {0, 1, 0, 1}, 1}};  // its own value stays its own
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        t_object *box = box_of(p.get(), c.id);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(gensym("zdclash"), object_attr_getsym(box, gensym("style")));
        EXPECT_EQ(c.bgcolor, numbers(box, "bgcolor"));
        EXPECT_EQ(c.bgcolor_local, object_attr_islocal(box, gensym("bgcolor")));
        EXPECT_EQ(0, object_attr_islocal(box, gensym("fontsize")));  // the same in both
        EXPECT_EQ((std::vector<double>{13}), numbers(box, "fontsize"));
        // The local flag also decides the save: z writes {0.5, 0, 0, 1}, whereas a writes no
        // "bgcolor" at all.
        EXPECT_EQ(c.bgcolor_local ? c.bgcolor : std::vector<double>{}, saved(box, "bgcolor"));
    }
    // The temporary style made for the comparison is gone again.
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, style_listnames(p.get(), &count, &names));
    // The one name left is "zdclash" itself. The array of names is the caller's to free.
    EXPECT_EQ(1, count);
    sysmem_freeptr(names);
}

// Uses one styled box and two ordinary object boxes joined by a single cord, so that redraws can
// be checked on boxes of different classes and cord messages can be counted.
TEST(DocumentStyles, APatchersOwnStyleRedrawsEveryBoxAndTellsEveryCord)
{
    Owned p = patcher_of(
        "{\"patcher\":{\"styles\":[" + style_text("zdpatch", 0.25) + "],\"boxes\":[" +
        box_text("s", nullptr) + "," +
        "{\"box\":{\"id\":\"a\",\"zolclass\":\"newobj\",\"text\":\"t b\"}},"
        "{\"box\":{\"id\":\"b\",\"zolclass\":\"newobj\",\"text\":\"t b\"}}],\"lines\":["
        "{\"patchline\":{\"source\":[\"a\",0],\"destination\":[\"b\",0]}}]}}");
    ASSERT_NE(nullptr, p.get());
    ASSERT_NE(nullptr, jpatcher_get_firstline(p.get()));
    // Attached after the document is loaded, so the record holds nothing from the loading itself.
    RecordingView view(p.get());
    std::vector<t_jbox *> boxes;
    for (const char *id : {"s", "a", "b"}) {
        auto *b = reinterpret_cast<t_jbox *>(box_of(p.get(), id));
        ASSERT_NE(nullptr, b);
        // Cleared so that a value found after the style change can only come from that change.
        b->b_redraw = 0;
        boxes.push_back(b);
    }
    object_attr_setsym(p.get(), gensym("style"), gensym("zdpatch"));
    EXPECT_EQ(gensym("zdpatch"), object_attr_getsym(p.get(), gensym("style")));
    for (t_jbox *b : boxes) EXPECT_EQ(2, b->b_redraw);
    // The comparison is exact: one cord gives one message, so a second message for the same cord
    // would fail too.
    EXPECT_EQ((std::vector<std::string>{"linechanged"}), view.kinds("linenotify"));
    // The box without a style of its own now takes the patcher's style.
    EXPECT_EQ((std::vector<double>{0.25, 0, 0, 1}), numbers(box_of(p.get(), "s"), "bgcolor"));
    // The same style again, or none when there was none, tells nobody.
    view.clear();
    for (t_jbox *b : boxes) b->b_redraw = 0;
    // The first of these two calls takes "zdpatch" away and is a real change; the repeat alters
    // nothing. Two calls are therefore expected to give one "linechanged".
    object_attr_setsym(p.get(), gensym("style"), gensym(""));
    object_attr_setsym(p.get(), gensym("style"), gensym(""));
    EXPECT_EQ((std::vector<std::string>{"linechanged"}), view.kinds("linenotify"));
    // With the patcher's style gone, box s falls back from red 0.25 to the default colour that the
    // first test also expects.
    EXPECT_EQ((std::vector<double>{74 / 255.0, 79 / 255.0, 77 / 255.0, 1}),
              numbers(box_of(p.get(), "s"), "bgcolor"));
    // The patcher's cord colour tells them the same way.
    view.clear();
    double grey[4] = {0.5, 0.5, 0.5, 1};
    object_attr_setdouble_array(p.get(), gensym("patchlinecolor"), 4, grey);
    EXPECT_EQ((std::vector<std::string>{"linechanged"}), view.kinds("linenotify"));
}

// Checks both dump messages, with the colour listing sent first to the console and then to a file.
TEST(DocumentStyles, TheDumpsNameTheStyleAndListTheColoursOfThePatchersBoxes)
{
    Owned p = patcher_of("{\"patcher\":{\"styles\":[" + style_text("zddump", 1) +
                         "],\"boxes\":[" + box_text("a", "zddump") + "," +
                         box_text("b", nullptr) + "]}}");
    ASSERT_NE(nullptr, p.get());
    t_object *a = box_of(p.get(), "a");
    t_object *b = box_of(p.get(), "b");
    struct Case {
        t_object *box;
        std::vector<std::string> lines;
    };
    // Box b names no style, so its dump is expected to print nothing.
    const Case cases[] = {{a, {"style object zddump:"}}, {b, {}}};  // one line each
    for (const Case &c : cases) {
        // A new capture for each case keeps the lines of one box out of the next comparison.
        ConsoleCapture console;
        object_method(c.box, gensym("dumpstyle"));
        std::vector<std::string> heard;
        for (const CapturedLine &line : console.lines()) heard.push_back(line.text);
        EXPECT_EQ(c.lines, heard);
    }
    // Each box gives two lines, one of attribute names and one of labels. There are two pairs
    // because the listing covers both boxes of the patcher, although only one is asked.
    const std::vector<std::string> listing = {"zdstyled,bgcolor", "zdstyled,Ground",
                                              "zdstyled,bgcolor", "zdstyled,Ground"};
    {
        ConsoleCapture console;
        object_method(a, gensym("dumpcolors"), gensym(""));
        std::vector<std::string> heard;
        for (const CapturedLine &line : console.lines()) heard.push_back(line.text);
        EXPECT_EQ(listing, heard);
    }
    ConsoleCapture console;
    // With a file name the same listing goes to a file in the default folder, and the console has
    // to stay silent.
    object_method(b, gensym("dumpcolors"), gensym("zd_colours.txt"));
    EXPECT_EQ("", console.joined());
    char folder[4096] = {};
    ASSERT_EQ(ZOL_ERR_NONE, path_toabsolutesystempath(path_getdefault(), "zd_colours.txt", folder));
    std::ifstream file(folder);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ("zdstyled,bgcolor\nzdstyled,Ground\nzdstyled,bgcolor\nzdstyled,Ground\n",
              text.str());
    // Removed so that a later run cannot pass by reading the file this one left.
    path_deletefile("zd_colours.txt", path_getdefault());
}

TEST(DocumentStyles, DumpStyleNamesTheParentAndDumpColorsTakesOnlyABareFileName)
{
    // Sets only the font size and refers to "zddump" as its parent, which gives the dump a second
    // line to print.
    const std::string child = "{\"name\":\"zdchild\",\"default\":{\"fontsize\":9.0},"
                              "\"parentstyle\":\"zddump\",\"multi\":0}";
    Owned p = patcher_of("{\"patcher\":{\"styles\":[" + style_text("zddump", 1) + "," + child +
                         "],\"boxes\":[" + box_text("c", "zdchild") + "]}}");
    ASSERT_NE(nullptr, p.get());
    t_object *c = box_of(p.get(), "c");
    {
        ConsoleCapture console;
        object_method(c, gensym("dumpstyle"));
        std::vector<std::string> heard;
        for (const CapturedLine &line : console.lines()) heard.push_back(line.text);
        EXPECT_EQ((std::vector<std::string>{"style object zdchild:", " parent style zddump"}),
                  heard);
    }
    struct Case {
        const char *name;
        bool written;
    };
    // Names with a folder part or with ".." anywhere are refused, even "zd..out.txt", which has no
    // slash. Only the plain name at the end may be written.
    const Case cases[] = {{"../zd_out.txt", false}, {"sub/zd_out.txt", false},
                          {"/tmp/zd_out.txt", false}, {"zd..out.txt", false},
                          {"zd_out.txt", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ConsoleCapture console;
        object_method(c, gensym("dumpcolors"), gensym(k.name));
        const std::string said = console.joined();
        // A refusal starts the console text with "dumpcolors: ", so it is found at position 0.
        // After a successful write the prefix must not appear at all.
        EXPECT_EQ(k.written ? std::string::npos : 0u, said.find("dumpcolors: ")) << said;
        // Looks for the bare name in each case. If "sub/zd_out.txt" were cut down to its last part
        // and written after all, this would catch it.
        EXPECT_EQ(k.written ? 1 : 0, path_exists(path_getdefault(), "zd_out.txt"));
        // Deleted after each case, so that a file from one name cannot be mistaken for the result
        // of the next.
        path_deletefile("zd_out.txt", path_getdefault());
    }
}

// A box of 120 colour attributes "c000" ... "c119", each with a long label.
t_class *many_class();

// Like styled_new, but without applying the dictionary's attributes, since the test only looks at
// the class's names and labels.
void *many_new(t_dictionary *d) noexcept
{
    auto *x = static_cast<StyledBox *>(object_alloc(many_class()));
    if (!x) return nullptr;
    t_atom a;
    atom_setobj(&a, d);
    if (jbox_new(&x->box, 0, 1, &a) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

// Reuses StyledBox and styled_free. What matters is the number of colours: 120 is more than the
// hundred the listing may hold.
t_class *many_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zdmany", as_method(many_new), as_method(styled_free),
                                  sizeof(StyledBox), nullptr, ZOL_ARG_OBJ, 0);
        made->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(made, 0);
        for (int i = 0; i < 120; ++i) {
            // Both buffers have room to spare: "c119" takes 5 bytes with its terminator, and a
            // label of 21 characters takes 22.
            char name[8], label[32];
            std::snprintf(name, sizeof name, "c%03d", i);
            std::snprintf(label, sizeof label, "LabelOfColour%03dxxxxx", i);
            // All 120 attributes share the storage of the one bgcolor field, as their values are
            // never compared.
            class_addattr(made, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                                      nullptr, 0, offsetof(StyledBox, bgcolor)));
            class_attr_addattr_parse(made, name, "style", gensym("symbol"), 0, "rgba");
            class_attr_addattr_parse(made, name, "label", gensym("symbol"), 0, label);
        }
        // Only the first colour can be styled. The test still expects c001 to c099 in the listing,
        // so the "rgba" mark is enough to be listed.
        class_attr_setstyle(made, "c000");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

TEST(DocumentStyles, DumpColorsListsAtMostAHundredColoursInLinesOfAtMost1006Characters)
{
    many_class();
    Owned p = patcher_of("{\"patcher\":{\"boxes\":[{\"box\":{\"id\":\"m\",\"zolclass\":"
                         "\"zdmany\",\"patching_rect\":[0,0,40,20]}}]}}");
    ASSERT_NE(nullptr, p.get());
    t_object *m = box_of(p.get(), "m");
    ASSERT_NE(nullptr, m);
    ConsoleCapture console;
    object_method(m, gensym("dumpcolors"), gensym(""));
    std::vector<std::string> heard;
    for (const CapturedLine &line : console.lines()) heard.push_back(line.text);
    // A single box gives one line of names and one of labels, whatever is left out of them.
    ASSERT_EQ(2u, heard.size());
    std::string names = "zdmany";
    for (int i = 0; i < 100; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, ",c%03d", i);
        names += name;
    }
    EXPECT_EQ(names, heard[0]);  // 506 characters: the hundred names, in order
    // Uncut, the line would have 6 + 100 * 22 = 2206 characters: the class name, then a comma and
    // 21 characters for each label. The names' line stays below the limit with 6 + 100 * 5.
    EXPECT_EQ(1006u, heard[1].size());  // the labels' line, cut
    EXPECT_EQ(0u, heard[1].find("zdmany,LabelOfColour000xxxxx,LabelOfColour001xxxxx,"));
}

// An object without a style record answers for its "defaultattr" attributes itself.
struct Answering {
    // Comes first because the test reaches the same memory both as a t_object and as an Answering.
    t_object ob;
    double shade;
    t_atom_long isdefault;  /* what "defaultattr" answers */
    t_atom_long told;       /* the last is-default "setdefaultattr" was given, -1 none */
};

// Method results travel as pointers, so the number is widened to pointer size and cast, not stored
// anywhere.
void *answering_defaultattr(Answering *x, t_symbol *) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->isdefault));
}

// Only records the flag, so that the test can see whether the message came and with which value.
void *answering_setdefaultattr(Answering *x, t_symbol *, t_ptr_int isdefault, t_ptr_int) noexcept
{
    x->told = isdefault;
    return nullptr;
}

TEST(DocumentStyles, AnObjectWithoutARecordAnswersForItsDefaultAttributes)
{
    static t_class *c = [] {
        t_class *made = class_new("zdanswering", nullptr, nullptr, sizeof(Answering), nullptr, 0);
        class_addattr(made, attr_offset_new("shade", gensym("float64"), 0, nullptr, nullptr,
                                            offsetof(Answering, shade)));
        class_addattr(made, attr_offset_new("plain", gensym("float64"), 0, nullptr, nullptr,
                                            offsetof(Answering, shade)));
        // Only "shade" gets this mark. "plain" reads the same field without it and shows that an
        // unmarked attribute is not asked about.
        class_attr_addattr_parse(made, "shade", "defaultattr", gensym("long"), 0, "1");
        class_addcodemethod(made, as_method(answering_defaultattr), "defaultattr");
        class_addcodemethod(made, as_method(answering_setdefaultattr), "setdefaultattr");
        class_register(gensym("nobox"), made);
        return made;
    }();
    Owned x(static_cast<t_object *>(object_alloc(c)));
    auto *state = reinterpret_cast<Answering *>(x.get());
    struct Case {
        const char *attribute;
        t_atom_long isdefault;
        int32_t local;
    };
    // Local is the opposite of default: an answer of 1 gives 0, and 0 gives 1. For "plain" the
    // object would also answer 0, so the expected 0 shows that its answer was not used.
    const Case cases[] = {{"shade", 1, 0}, {"shade", 0, 1}, {"plain", 0, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.attribute) + " " + std::to_string(k.isdefault));
        state->isdefault = k.isdefault;
        EXPECT_EQ(k.local, object_attr_islocal(x.get(), gensym(k.attribute)));
    }
    struct Mark {
        const char *attribute;
        int32_t local;
        t_atom_long told;
    };
    // The flag is turned round on the way: marking as local (1) tells the object is-default 0, and
    // marking as inherited (0) tells it 1. For "plain" no message is expected, so -1 remains.
    const Mark marks[] = {{"shade", 1, 0}, {"shade", 0, 1}, {"plain", 1, -1}};
    for (const Mark &m : marks) {
        SCOPED_TRACE(std::string(m.attribute) + " " + std::to_string(m.local));
        // Reset before each case to a value that neither flag can produce, so that a message left
        // out is not hidden by the one before.
        state->told = -1;
        object_attr_markinherited(x.get(), gensym(m.attribute), m.local);
        EXPECT_EQ(m.told, state->told);
    }
}

}  // namespace
}  // namespace style_document_test

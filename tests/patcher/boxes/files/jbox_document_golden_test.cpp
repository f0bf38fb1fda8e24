// SPDX-License-Identifier: GPL-3.0-or-later
/* A whole document of many kinds of boxes, written as JSON, is the same text as the checked-in
   one, on each write: object boxes of several classes, a sub-patcher with its inlet and outlet
   boxes, user-interface boxes with colours, fonts, presentation,
   hidden, scripting names, hints, frozen and instance attributes and saved attributes of
   attributes, and the cords between them. On a difference the text written is left in the
   working folder as many_boxes.actual. */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "patcher/boxes/box_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_json.h"

namespace {
namespace jbox_document_golden_test {

namespace {

using namespace box_fixture;

// A user-interface box with the attributes a saved entry treats differently: "hidden" saves
// its own "min".
void golden_attributes(t_class *c)
{
    class_attr_addattr_parse(c, "hidden", "attr_attr_save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "hidden", "min", gensym("long"), 0, "0");
    object_attr_addattr_parse(class_attr_get(c, gensym("hidden")), "min", "save",
                              gensym("long"), 0, "1");
    class_addattr(c, attribute_new("valueof", gensym("atom"), 0, nullptr, nullptr));
}

// Written as a modern file (as the writer marks it), so no box takes older defaults.
const char *const document = R"({"patcher":{"appversion":{"modernui":1},"rect":[10,20,600,400],"boxes":[
 {"box":{"id":"obj-1","zolclass":"newobj","text":"pack 1 2.5 sym","patching_rect":[10,10,80,22]}},
 {"box":{"id":"obj-2","zolclass":"newobj","text":"route a b","patching_rect":[10,50,60,22],
   "varname":"router","hint":"splits","annotation":"Routes by the first word"}},
 {"box":{"id":"obj-3","zolclass":"newobj","text":"print golden","patching_rect":[10,90,80,22],
   "presentation":1,"presentation_rect":[5,5,80,22]}},
 {"box":{"id":"obj-4","zolclass":"newobj","text":"p inner","patching_rect":[120,10,50,22],
   "patcher":{"appversion":{"modernui":1},"rect":[0,0,300,200],"boxes":[
     {"box":{"id":"obj-1","zolclass":"inlet","patching_rect":[10,10,30,30],"comment":"in"}},
     {"box":{"id":"obj-2","zolclass":"outlet","patching_rect":[10,80,30,30]}},
     {"box":{"id":"obj-3","zolclass":"newobj","text":"int 3","patching_rect":[10,45,40,22]}}],
    "lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-3",0]}},
     {"patchline":{"source":["obj-3",0],"destination":["obj-2",0]}}]}}},
 {"box":{"id":"obj-6","zolclass":"zbgolden","patching_rect":[200,60,50,20],"hidden":1,
   "fontsize":18,"fontname":"Golden Sans","color":[0.1,0.2,0.3,1.0],"background":1,
   "ignoreclick":1,"frozen_box_attributes":["fontsize"],
   "instance_attributes":{"mine":[3,4]},
   "saved_attribute_attributes":{"hidden":{"label":"Hide me","min":2},"valueof":{"initial":7}}}},
 {"box":{"id":"obj-7","zolclass":"zbgolden","patching_rect":[260,60,50,20],
   "varname":"plain"}},
 {"box":{"id":"obj-8","zolclass":"inlet","patching_rect":[300,10,30,30]}},
 {"box":{"id":"obj-9","zolclass":"outlet","patching_rect":[300,90,30,30]}}],
 "lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}},
  {"patchline":{"source":["obj-2",0],"destination":["obj-3",0]}},
  {"patchline":{"source":["obj-2",1],"destination":["obj-4",0],"midpoints":[70,80,120,80]}},
  {"patchline":{"source":["obj-8",0],"destination":["obj-4",0]}},
  {"patchline":{"source":["obj-4",0],"destination":["obj-9",0]}}]}})";

std::string written_text(t_object *patcher)
{
    t_dictionary *d = dictionary_new();
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_appendtodictionary(patcher, d));
    t_jsonwriter *writer = jsonwriter_new();
    t_handle text = nullptr;  // the writer's own
    object_method(writer, gensym("writedictionary"), d);
    object_method(writer, gensym("getoutput"), &text);
    std::string out = text && *text ? *text : "";
    object_free(writer);
    object_free(d);
    return out;
}

std::string golden_text()
{
    std::ifstream in(ZOL_BOX_GOLDEN_DIR "/many_boxes.json", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class DocumentGolden : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        box_class("zbgolden", ZOL_JBOX_FONTATTR | ZOL_JBOX_COLOR, 0, golden_attributes);
    }
};

TEST_F(DocumentGolden, ManyKindsOfBoxesWriteTheCheckedInText)
{
    t_object *patcher = from_text(document);
    ASSERT_NE(nullptr, patcher);
    const std::string golden = golden_text();
    for (int write = 0; write < 2; ++write) {
        SCOPED_TRACE("write " + std::to_string(write + 1));
        const std::string written = written_text(patcher);
        if (written != golden) std::ofstream("many_boxes.actual", std::ios::binary) << written;
        EXPECT_EQ(golden, written);
    }
}

}  // namespace

}  // namespace jbox_document_golden_test
}  // namespace

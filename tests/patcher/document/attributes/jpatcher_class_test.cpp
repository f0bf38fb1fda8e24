// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher class against its published tables: every attribute's type, access, save marks
   and inspector hints; every message's argument codes and its undocumented mark; the class
   flag word, the registered tables and the interned names. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/prefs/templates/templates_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/symbols/symbol_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_sysmem.h"
#include "support/false_restrict.h"

namespace {
namespace jpatcher_class_test {

using namespace patcher_fixture;

namespace {

// Looks the class up by name in the "nobox" namespace instead of holding a pointer, so it can only
// find the class once jpatcher_initclass has registered it. Each test here makes that call first,
// then asserts that the result is not null before using it.
t_class *patcher_class()
{
    return class_findbyname(gensym("nobox"), gensym("jpatcher"));
}

// One expected attribute. The category, label, style and enumvals fields hold the text exactly as
// attr_text renders it, so an empty string stands for an attribute that has no such hint. The
// order of the rows matters as well, because the declaration order test compares the names in
// sequence.
struct AttributeRow {
    const char *name;
    const char *type;
    // Compared for equality after the attribute's flags are masked with 0x303. A 0 here therefore
    // demands that none of the masked bits is set, while flag bits outside the mask are ignored.
    uint32_t access;
    const char *marks;  // letters: s save, S selfsave, i invisible, b basic, p paint
    const char *category;
    const char *label;
    const char *style;
    // Order counts here, unlike in marks: the whole joined string is compared, so
    // "left|center|right" does not match the same three choices in another order.
    const char *enumvals;  // entries separated by '|'; "*" computed when asked
};

// CORO is the union of the two before it: 0x202 | 0x300 gives 0x302. All four values lie inside
// the 0x303 mask used by the table test; a new constant with bits outside that mask could never
// compare equal.
constexpr uint32_t RO = 0x202, CO = 0x300, CORO = 0x302, UNS = 0x200;

// clang-format off
const AttributeRow attributes[] = {
    {"box", "object", RO, "i", "", "", "", ""},
    {"locked", "char", RO, "i", "", "", "", ""},
    {"presentation", "char", 0, "i", "", "", "", ""},
    {"openinpresentation", "char", 0, "Sb", "View", "Open in Presentation", "onoff", ""},
    {"count", "long", RO, "i", "", "", "", ""},
    {"fgcount", "long", RO, "i", "", "", "", ""},
    {"bgcount", "long", RO, "i", "", "", "", ""},
    {"numviews", "long", RO, "i", "", "", "", ""},
    {"numwindowviews", "long", RO, "i", "", "", "", ""},
    {"firstobject", "object", RO, "i", "", "", "", ""},
    {"lastobject", "object", RO, "i", "", "", "", ""},
    {"firstline", "object", RO, "i", "", "", "", ""},
    {"firstview", "object", RO, "i", "", "", "", ""},
    {"title", "symbol", 0, "S", "Description", "Title", "", ""},
    {"fulltitle", "symbol", RO, "i", "", "", "", ""},
    {"name", "symbol", RO, "i", "", "", "", ""},
    {"filename", "symbol", 0, "i", "", "", "", ""},
    {"abstraction", "char", 0, "i", "", "", "", ""},
    {"editedabstraction", "char", 0, "i", "", "", "", ""},
    {"filepath", "symbol", RO, "S", "Description", "File Path", "", ""},
    {"vol", "long", RO, "i", "", "", "", ""},
    {"savefilepath", "symbol", RO, "i", "", "", "", ""},
    {"pathname", "symbol", CORO, "i", "", "", "", ""},
    {"fileversion", "long", 0, "i", "", "", "", ""},
    {"noedit", "char", 0, "i", "", "", "", ""},
    {"collective", "object", 0, "i", "", "", "", ""},
    {"cansave", "char", RO, "i", "", "", "", ""},
    {"dirty", "char", 0, "i", "", "", "", ""},
    {"bglocked", "char", 0, "i", "", "", "", ""},
    {"rect", "float64", 0, "i", "", "", "", ""},
    {"defrect", "float64", 0, "i", "", "", "", ""},
    {"openrect", "float64", 0, "S", "View", "Fixed Initial Window Location", "rect", ""},
    {"devicewidth", "float64", 0, "i", "View", "Device Width", "", ""},
    {"deviceheight", "float64", 0, "i", "", "", "", ""},
    {"parentpatcher", "object", RO, "i", "", "", "", ""},
    {"toppatcher", "object", RO, "i", "", "", "", ""},
    {"zolclass", "object", RO, "i", "", "", "", ""},
    {"parentclass", "object", RO, "i", "", "", "", ""},
    {"controller", "object", RO, "i", "", "", "", ""},
    {"classnamespace", "symbol", CO, "i", "", "", "", ""},
    {"filetype", "object", RO, "i", "", "", "", ""},
    {"project", "object", 0, "i", "", "", "", ""},
    {"default_plcolor", "float64", 0, "i", "Color", "Default Patchline Color", "rgba", ""},
    {"default_sigplcolor", "float64", 0, "i", "Color", "Default Signal Patchline Color", "rgba", ""},
    {"default_matrixplcolor", "float64", 0, "i", "Color", "Default Matrix Patchline Color", "rgba", ""},
    {"default_multichannelplcolor", "float64", 0, "i", "Color", "Default Multichannel Patchline Color", "rgba", ""},
    {"locked_iocolor", "float64", 0, "i", "Color", "Locked Inlet Outlet Color", "rgba", ""},
    {"unlocked_iocolor", "float64", 0, "i", "Color", "Unlocked Inlet Outlet Color", "rgba", ""},
    {"boguscolor", "float64", 0, "i", "Color", "Bogus Object Color", "rgba", ""},
    {"gridsize", "float64", 0, "S", "Editing", "Grid Size", "", ""},
    {"gridonopen", "char", 0, "S", "View", "Show Grid on Open", "onoff", ""},
    {"gridsnaponopen", "char", 0, "S", "View", "Snap to Grid on Open", "onoff", ""},
    {"objectsnaponopen", "char", 0, "S", "View", "Snap to Objects on Open", "onoff", ""},
    {"defaultfocusbox", "symbol", 0, "S", "View", "Default Focus Box", "text_onesymbol", ""},
    {"enablehscroll", "char", 0, "Sb", "View", "Show Horizontal Scrollbar", "onoff", ""},
    {"enablevscroll", "char", 0, "Sb", "View", "Show Vertical Scrollbar", "onoff", ""},
    {"boxanimatetime", "int32", 0, "S", "Editing", "Box Animate Time", "", ""},
    {"fontname", "symbol", 0, "Spb", "Font", "Default Font Name", "font", ""},
    {"fontface", "int32", 0, "Spb", "Font", "Default Font Style", "enumindex", "regular|bold|italic|bold italic"},
    {"fontsize", "float64", 0, "Spb", "Font", "Default Font Size", "enum", "8|9|10|11|12|13|14|16|18|20|24|30|36|48|64|72"},
    {"statusbarvisible", "char", 0, "i", "", "", "", ""},
    {"toolbarvisible", "char", 0, "Sb", "View", "Show Toolbar on Open", "onoff", ""},
    {"lefttoolbarpinned", "char", 0, "S", "View", "Pin Left Toolbar on Open", "enumindex", "last saved|pin|unpin"},
    {"toptoolbarpinned", "char", 0, "S", "View", "Pin Top Toolbar on Open", "enumindex", "last saved|pin|unpin"},
    {"righttoolbarpinned", "char", 0, "S", "View", "Pin Right Toolbar on Open", "enumindex", "last saved|pin|unpin"},
    {"bottomtoolbarpinned", "char", 0, "S", "View", "Pin Bottom Toolbar on Open", "enumindex", "last saved|pin|unpin"},
    {"toolbars_unpinned_last_save", "char", 0, "i", "", "", "", ""},
    {"tallnewobj", "char", 0, "Sb", "Editing", "Tall Object Box", "onoff", ""},
    {"subpatcher_template", "symbol", 0, "S", "Editing", "Subpatcher Template", "enum", "*"},
    {"toolbarid", "symbol", 0, "i", "View", "Toolbar ID", "", ""},
    {"importing", "char", 0, "i", "", "", "", ""},
    {"save_frozen_text", "char", 0, "i", "", "", "", ""},
    {"zoomfactor", "float64", 0, "i", "", "", "", ""},
    {"inlettargetwidth", "float64", 0, "ip", "", "Inlet/Outlet Width", "", ""},
    {"inletscaleratio", "float64", 0, "ip", "", "Inlet/Outlet Scale Ratio", "", ""},
    {"inletinset", "float64", 0, "ip", "", "Inlet/Outlet Inset", "", ""},
    {"showontab", "atom_long", 0, "S", "View", "Show on Patcher Tab", "enumindex", "none|parent|top-level"},
    {"showrootpatcherontab", "char", 0, "i", "", "Show Root Patcher on Tab", "onoff", ""},
    {"helpsidebarclosed", "char", 0, "S", "Editing", "Help File Sidebar Closed", "onoff", ""},
    {"description", "symbol", 0, "s", "Description", "Description", "text_onesymbol", ""},
    {"digest", "symbol", 0, "s", "Description", "Digest", "text_onesymbol", ""},
    {"tags", "symbol", 0, "s", "Description", "Tags", "text_onesymbol", ""},
    {"saver", "object", CO, "i", "", "", "", ""},
    {"showcpuusage", "char", 0, "i", "", "", "", ""},
    {"ishelpfile", "char", 0, "i", "", "", "", ""},
    {"lockededit", "char", 0, "i", "", "", "", ""},
    {"newviewdisabled", "char", 0, "i", "", "", "", ""},
    {"workspacedisabled", "char", 0, "S", "Editing", "Disable Workspace", "onoff", ""},
    {"globalpatchername", "symbol", 0, "sS", "Description", "Global Patcher Name", "", ""},
    {"bgcolor", "float64", 0, "p", "", "Object Background Color", "rgba", ""},
    {"bgfillcolor", "float64", 0, "p", "", "Object Background Gradient", "rgba", ""},
    {"color", "float64", 0, "p", "", "Object Color", "rgba", ""},
    {"elementcolor", "float64", 0, "p", "", "Object Element Color", "rgba", ""},
    {"selectioncolor", "float64", 0, "p", "", "Object Selection Color", "rgba", ""},
    {"accentcolor", "float64", 0, "p", "", "Object Accent Color", "rgba", ""},
    {"stripecolor", "float64", 0, "p", "", "Background Stripe Color", "rgba", ""},
    {"textcolor", "float64", 0, "p", "", "Comment Text Color", "rgba", ""},
    {"textcolor_inverse", "float64", 0, "p", "", "Object Text Color", "rgba", ""},
    {"darkcolor", "float64", UNS, "ip", "", "", "rgba", ""},
    {"lightcolor", "float64", UNS, "ip", "", "", "rgba", ""},
    {"patchlinecolor", "float64", 0, "p", "", "Patchline Color", "rgba", ""},
    {"clearcolor", "float64", 0, "p", "", "Comment Background Color", "rgba", ""},
    {"locked_bgcolor", "float64", 0, "Sp", "", "Locked Patcher Background Color", "rgba", ""},
    {"enabletransparentbgwithtitlebar", "char", 0, "", "", "Enable Transparent Patcher With Title Bar", "", ""},
    {"editing_bgcolor", "float64", 0, "Sp", "", "Unlocked Patcher Background Color", "rgba", ""},
    {"textjustification", "char", 0, "p", "", "Text Justification", "enumindex", "left|center|right"},
    {"isolateaudio", "char", 0, "S", "Editing", "Isolate Start and Stop of Patcher Audio", "onoff", ""},
    {"assistshowspatchername", "char", 0, "S", "Description", "Assistance Shows Patcher Name", "onoff", ""},
    {"boxidprefix", "symbol", 0, "i", "Description", "Box ID Prefix", "", ""},
};
// clang-format on

std::string attr_text(t_class *c, const char *name, const char *key)
{
    // Zero and null ask the getter to supply the atom array itself, which is why this function has
    // to free it further down.
    int32_t ac = 0;
    t_atom *av = nullptr;
    std::string out;
    // A failed read gives the same empty string as a hint with no atoms. The tables rely on this:
    // a row with "" for its label passes whether the attribute lacks a label or holds an empty
    // one.
    if (class_attr_attr_getvalueof(c, gensym(name), gensym(key), &ac, &av) != ZOL_ERR_NONE)
        return out;
    // The separator goes in before each atom but the first, so three atoms give
    // "none|parent|top-level" with no trailing bar, and a single atom gives its bare text.
    for (int32_t i = 0; i < ac; ++i) {
        if (i) out += '|';
        // Symbols and numbers both end up as plain text, so a choice of 8 reads "8" whichever way
        // it is stored. That also lets marks_of compare an on/off hint with "1".
        if (atom_gettype(&av[i]) == atomtype_sym) out += atom_getsym(&av[i])->s_name;
        else out += std::to_string(atom_getlong(&av[i]));
    }
    // Only the array is released. The symbols it pointed to are interned and their text has
    // already been copied into the result.
    sysmem_freeptr(av);
    return out;
}

// Asks for the five marks one at a time through attr_text and collects the letters of those that
// are on. A mark that is absent reads as "" and one that is off reads as "0", and both simply
// leave their letter out.
std::string marks_of(t_class *c, const char *name)
{
    std::string out;
    // The letters must agree with the ones used in the marks column of the table. A new mark needs
    // an entry here, or a row that lists its letter would fail for lack of it.
    const std::pair<char, const char *> keys[] = {
        {'s', "save"}, {'S', "selfsave"}, {'i', "invisible"}, {'b', "basic"}, {'p', "paint"}};
    // Letters come out in the order of the keys above, not in the order a row writes them. For
    // "fontname" the result is "Sbp" where the row says "Spb".
    for (auto [letter, key] : keys)
        if (attr_text(c, name, key) == "1") out += letter;
    return out;
}

// Makes the comparison of marks independent of their order. It is applied to both sides, so "Spb"
// from a row and "Sbp" from marks_of both become "Sbp". The argument is taken by value, so the
// caller's string stays as it was.
std::string sorted(std::string s)
{
    std::sort(s.begin(), s.end());
    return s;
}

// The rows above are in the published declaration order; attributes of the class that the
// table does not list may come anywhere.
TEST(PatcherClass, AttributesAreDeclaredInTheirTablesOrder)
{
    // Called at the start of each test so that a test can run alone or in any order. When the
    // whole suite runs in one process the call is repeated, so the function must tolerate being
    // called again.
    jpatcher_initclass();
    t_class *c = patcher_class();
    ASSERT_NE(c, nullptr);
    // Strings are kept rather than symbols, so that a mismatch prints readable names.
    std::vector<std::string> want;
    for (const AttributeRow &row : attributes) want.push_back(row.name);
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    // Hands back a newly allocated array of names in the class's own order; it is freed once the
    // wanted names have been copied out.
    ASSERT_EQ(class_attr_getorder(c, &count, &names), ZOL_ERR_NONE);
    std::vector<std::string> got;
    // Keeps the class's order and drops names the table does not know. If the class declares A, X,
    // B and the table lists A, B, the result is A, B and the test passes; B before A would fail.
    for (t_atom_long i = 0; i < count; ++i)
        if (std::find(want.begin(), want.end(), names[i]->s_name) != want.end())
            got.push_back(names[i]->s_name);
    sysmem_freeptr(names);
    // Comparing the whole vectors catches more than a swap: a listed attribute that the class
    // lacks makes got shorter, and one that is declared twice makes it longer.
    EXPECT_EQ(got, want);
}

TEST(PatcherClass, AttributesMatchTheirTable)
{
    // Registration has to come before the lookup below, which would otherwise find no class.
    jpatcher_initclass();
    t_class *c = patcher_class();
    ASSERT_NE(c, nullptr);
    for (const AttributeRow &row : attributes) {
        // Adds the attribute's name to a failure message. Without it the checks below would report
        // only the differing values, since they share the same lines for all rows.
        SCOPED_TRACE(row.name);
        t_object *attribute = class_attr_get(c, gensym(row.name));
        // A missing attribute ends the whole test, because the checks below would work on a null
        // pointer. The EXPECT lines only record a failure and let the remaining rows run.
        ASSERT_NE(attribute, nullptr);
        attr_record *record = attr_record_of(attribute);
        // The type is read from the kernel's own record rather than through a hint, so the record
        // must be there before it is dereferenced.
        ASSERT_NE(record, nullptr);
        // The name of the type is compared, not its size or meaning, so "long" and "atom_long"
        // count as different: "count" must say the first and "showontab" the second.
        EXPECT_STREQ(record->type->s_name, row.type);
        // The mask confines the check to the access bits. For "pathname" the masked flags must be
        // exactly 0x302; for "title" they must be 0.
        EXPECT_EQ(attr_flags(attribute) & 0x303u, row.access);
        // An exact match in both directions: a mark set on the class but not listed in the row
        // fails just as a listed mark that is not set.
        EXPECT_EQ(sorted(marks_of(c, row.name)), sorted(row.marks));
        EXPECT_EQ(attr_text(c, row.name, "category"), row.category);
        EXPECT_EQ(attr_text(c, row.name, "label"), row.label);
        EXPECT_EQ(attr_text(c, row.name, "style"), row.style);
        // Only "subpatcher_template" carries the "*". Its choices depend on the templates present
        // when the test runs, so no fixed text could be listed for it.
        if (std::string(row.enumvals) != "*") {  // computed when asked: tested on its own
            EXPECT_EQ(attr_text(c, row.name, "enumvals"), row.enumvals);
        }
    }
}

// Argument codes: "" none, "L" long, "F" float, "S" symbol, "l" optional long, "s" optional
// symbol, "G" atoms, "R" atoms with a result, "C" code only.
struct MessageRow {
    const char *name;
    // One letter for each argument, in order, so "LL" for "offset" means two longs. An empty
    // string is a message that takes nothing and has no type codes at all.
    const char *codes;
};

// clang-format off
const MessageRow messages[] = {
    {"noedit", "C"}, {"allowedit", "C"}, {"lockdown", ""}, {"allowmod", "C"},
    {"newobject", "R"}, {"newpatchline", "R"}, {"connect", "G"}, {"disconnect", "G"},
    {"sendpatchline", "G"}, {"hidden", "G"}, {"remove", "G"}, {"replace", "G"},
    {"deleteobj", "C"}, {"objectname", "G"}, {"editobject", "C"}, {"script", "G"},
    {"bringtofront", "G"}, {"sendtoback", "G"}, {"bringforward", "G"}, {"sendbackward", "G"},
    {"includebg", "G"}, {"excludebg", "G"}, {"moveboxes", "G"}, {"sizeboxes", "G"},
    {"snaptogrid_notify", "C"}, {"linefromobjects", "C"}, {"freelinesconnectedto", "C"},
    {"baglines", "C"}, {"restorelines", "C"}, {"findconnected", "C"}, {"getneighbors", "C"},
    {"gethub", "C"}, {"boxspan", "C"}, {"hittest", "C"}, {"newboxgroup", "G"},
    {"pastefrompatcher", "C"}, {"getnamedbox", "C"}, {"getboxnames", "C"}, {"dumpboxes", ""},
    {"iterate", "C"}, {"traverse", "C"}, {"traverseunique", "C"}, {"traverseclear", "C"},
    {"getoverriddenprototype", "C"}, {"selectbox", "G"}, {"imbed", "C"},
    {"write", ""}, {"writeas", ""}, {"dirty", ""}, {"clean", ""}, {"dispose", ""},
    {"patcher", "G"}, {"p", "G"}, {"path", ""}, {"filename", "C"}, {"appendtodictionary", "C"},
    {"savetohandle", "C"}, {"savelivedevicetohandle", "C"}, {"buildtohandle", "C"},
    {"embedproject", "C"}, {"getproject", "C"}, {"showproject", "C"}, {"openoriginal", "C"},
    {"openparent", "C"}, {"opentoppatcher", "C"}, {"extension", "C"}, {"subpatcher", "C"},
    {"listfiles", ""}, {"helpname", ""}, {"getmenuclassname", "C"}, {"pupdate", "C"},
    {"filechanged", "C"}, {"classupdate", "C"}, {"updatepathids", "C"},
    {"releaseresources", "C"}, {"dependency", "G"}, {"updatedependencies", ""},
    {"resolveconflicts", ""}, {"getdependencylist", "C"}, {"frontcoll", "C"}, {"setcoll", "C"},
    {"holdsazod", "C"}, {"getplugdevice", "C"}, {"isinstage", "C"}, {"isinzoltilde", "C"},
    {"makemixerpatcherowner", "C"}, {"getsnippetinfo", "C"}, {"defineattributes", "C"},
    {"saveattributes", "C"}, {"backtodefault", "s"}, {"transfprm_subpatcher_enable", "C"},
    {"vis", "C"}, {"ownervis", "C"}, {"wclose", ""}, {"front", ""}, {"frontnocheck", ""},
    {"select", ""}, {"window", "G"}, {"view", "G"}, {"savewindow", "C"}, {"topmost", "L"},
    {"fullscreen", "L"}, {"makeview", "C"}, {"getnthview", "C"}, {"candisplayview", "C"},
    {"getboxview", "C"}, {"getdontshowsubpatcher", "C"}, {"setdontshowsubpatcher", "C"},
    {"inspector_rect", "C"}, {"inspector_color", "C"}, {"inspector_title", "C"},
    {"inspector_customize", "C"}, {"inspector_fontattr", "C"}, {"inspector_toolbarid", "C"},
    {"excludetoolbaritem", "C"}, {"includetoolbaritem", "C"}, {"startprogress", "C"},
    {"stopprogress", "C"}, {"scale", "C"}, {"scalefonts", "F"}, {"settitle", "C"},
    {"getname", "C"}, {"setname", "C"}, {"brgb", "G"}, {"brgba", "G"}, {"setundoredopos", "F"},
    {"grabfocus", "G"}, {"mousedoubleclick", "C"}, {"dblclick", "C"}, {"contextmenu", "C"},
    {"find", "C"}, {"setrock", "C"}, {"offset", "LL"}, {"border", "L"},
    {"gettabpatcherbyname", "C"}, {"gettabpatcherbyindex", "C"},
    {"loadbang", ""}, {"closebang", ""}, {"getnextloadbang", "C"}, {"setnextloadbang", "C"},
    {"notify", "C"}, {"patchernotify", "C"}, {"notifypreview", "C"}, {"getparent", "C"},
    {"getvnewobj", "C"}, {"getvnewobjparent", "C"}, {"getassoc", "C"}, {"setassoc", "C"},
    {"getcompiledflag", "C"}, {"setcompiledflag", "C"}, {"getdspchain", "C"},
    {"setdspchain", "C"}, {"getfreed", "C"}, {"getlocked", "C"}, {"signal_getcpuusage", "C"},
    {"setclass", "C"}, {"clearclass", "C"}, {"addpvar", "C"}, {"deletepvar", "C"},
    {"error", "G"}, {"errorwithlink", "G"}, {"preparetofree", "C"}, {"inletinfo", "C"},
    {"assist", "C"}, {"getzolworkspacedata", "C"}, {"restorefromzolworkspace", "C"},
    {"restorefromzolworkspace_initsubpatcher", "C"}, {"notifyzolworkspacechange", "C"},
    {"fasten", "G"}, {"pop", "l"}, {"lcolor", "L"}, {"getlinecount", ""}, {"background", ""},
    {"origin", "LL"}, {"noclick", ""}, {"setbglock", "L"}, {"button", "G"}, {"toggle", "G"},
    {"slider", "G"}, {"message", "G"}, {"newobj", "G"}, {"newex", "G"}, {"comment", "G"},
    {"number", "G"}, {"flonum", "G"}, {"inlet", "G"}, {"outlet", "G"}, {"user", "G"},
    {"bpatcher", "G"}, {"vpicture", "G"}, {"preset", "G"}, {"setclassnamespace", "S"},
};
// clang-format on

// Box messages that also answer scripting callers through a result atom: registered as atoms
// with a result where the published table says atoms.
const char *const answering[] = {"connect", "disconnect", "sendpatchline", "hidden", "remove",
                                 "replace", "bringtofront", "sendtoback", "bringforward",
                                 "sendbackward", "includebg", "excludebg", "moveboxes",
                                 "sizeboxes"};

// Gives the codes a row should have on the registered class. A name in the answering list yields
// "R" whatever its row says, so "connect" is listed as "G" but expected as "R"; "iterate" is not
// in the list and keeps its "C".
std::string expected_codes(const MessageRow &row)
{
    // The names are compared as std::string because comparing two char pointers would compare
    // addresses.
    for (const char *name : answering)
        if (std::string(name) == row.name) return "R";
    return row.codes;
}

// Turns the stored argument types of a message into the letters used by the tables. A message
// taking two longs becomes "LL", and one with no arguments becomes an empty string.
std::string codes_of(t_messlist *entry)
{
    std::string out;
    // Walks the fixed array in the entry, so the loop also ends properly when all its slots are
    // filled and no zero follows the last code.
    for (char code : entry->m_type) {
        // A zero ends the list; the slots after it carry no argument.
        if (!code) break;
        switch (code) {
        case ZOL_ARG_LONG: out += 'L'; break;
        case ZOL_ARG_FLOAT: out += 'F'; break;
        case ZOL_ARG_SYM: out += 'S'; break;
        case ZOL_ARG_DEFLONG: out += 'l'; break;
        case ZOL_ARG_DEFSYM: out += 's'; break;
        case ZOL_ARG_GIMME: out += 'G'; break;
        case ZOL_ARG_GIMMEBACK: out += 'R'; break;
        case ZOL_ARG_CANT: out += 'C'; break;
        // No row uses '?', so a type without a letter here makes the comparison fail visibly
        // instead of being dropped from the result.
        default: out += '?';
        }
    }
    return out;
}

// Goes through the table in one pass and treats absence and mismatch differently: a message that
// is not registered is only noted, while one that is registered must have the right codes and
// mark. A second loop then decides which absences count as failures.
TEST(PatcherClass, MessagesCarryTheirCodesAndMarks)
{
    jpatcher_initclass();
    t_class *c = patcher_class();
    ASSERT_NE(c, nullptr);
    // Filled only from the rows of the table. A name added to the required list at the end
    // therefore needs a row in messages too, or its absence would go unnoticed.
    std::vector<std::string> missing;
    for (const MessageRow &row : messages) {
        SCOPED_TRACE(row.name);
        t_messlist *entry = class_findmess(c, gensym(row.name));
        // Skips the rest of the checks for this row, since there is no entry to read the codes
        // from.
        if (!entry) {
            missing.push_back(row.name);
            continue;
        }
        // Goes through expected_codes and not row.codes directly, so that the messages which
        // answer with a result are held to "R".
        EXPECT_EQ(codes_of(entry), expected_codes(row));
        // The mark is not part of the message entry. It is an attribute on the separate object
        // that describes the method, so that object has to be fetched as well.
        t_object *method_object = class_getmethod_object(c, gensym(row.name));
        ASSERT_NE(method_object, nullptr);
        // These two are the only rows expected to be documented; the other registered messages in
        // the table must carry the mark with the value 1.
        bool documented = std::string(row.name) == "noedit" || std::string(row.name) == "allowedit";
        EXPECT_EQ(object_attr_getlong(method_object, gensym("undocumented")), documented ? 0 : 1);
    }
    // Messages whose bodies are still to come may be missing; these never.
    for (const char *name :
         {"window", "view", "savewindow", "topmost", "fullscreen", "front", "frontnocheck",
          "select", "vis", "ownervis", "wclose", "makeview", "getnthview", "editobject", "brgb",
          "brgba", "setundoredopos", "grabfocus", "settitle", "setname", "getname", "dirty",
          "clean", "write", "writeas", "dispose", "patcher", "p", "path", "imbed", "allowmod",
          "isinzoltilde", "makemixerpatcherowner", "setclassnamespace", "noedit", "allowedit",
          "find"}) {
        SCOPED_TRACE(name);
        // Passes when the search runs to the end without a hit, that is, when the first loop did
        // not record this name as missing.
        EXPECT_EQ(std::find(missing.begin(), missing.end(), name), missing.end());
    }
}

// The choices are computed when asked: the template names of the moment.
TEST(PatcherClass, SubpatcherTemplateOffersTheTemplateChoices)
{
    jpatcher_initclass();
    t_class *c = patcher_class();
    ASSERT_NE(c, nullptr);
    // Count and array start empty and are filled by the call below; the array belongs to this test
    // afterwards and is freed once the text is built.
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(templates_getchoices(&count, &names), ZOL_ERR_NONE);
    ASSERT_GE(count, 1);
    std::string want;
    ZOL_FALSE_RESTRICT_BEGIN
    for (t_atom_long i = 0; i < count; ++i) want += (i ? "|" : "") + std::string(names[i]->s_name);
    ZOL_FALSE_RESTRICT_END
    sysmem_freeptr(names);
    EXPECT_EQ(want.rfind("<none>", 0), 0u);
    // The expected text was joined with the same '|' that attr_text uses, so this checks the
    // names, their number and their order in a single comparison.
    EXPECT_EQ(attr_text(c, "subpatcher_template", "enumvals"), want);
}

// The two transforms have no rows in the messages table, so their codes and mark are checked here
// together with the label and enabler that only they are tested for.
TEST(PatcherClass, TransformsAreLabelledAndUndocumented)
{
    jpatcher_initclass();
    t_class *c = patcher_class();
    ASSERT_NE(c, nullptr);
    struct Case {
        const char *name;
        const char *label;
        // Names another message of the class. The one used below, "transfprm_subpatcher_enable",
        // is itself a row in the messages table, so the spelling must stay the same in both
        // places.
        const char *enabler;  // "" when none
    };
    const Case cases[] = {
        {"transform_tobpatcher", "Patcher to Bpatcher", ""},
        {"transform_tosubpatcher", "Abstraction to Embedded Subpatcher",
         "transfprm_subpatcher_enable"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_messlist *entry = class_findmess(c, gensym(k.name));
        // Unlike the messages in the table, a transform may not be missing, so its absence ends
        // the test at once.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(codes_of(entry), "C");
        t_object *mo = class_getmethod_object(c, gensym(k.name));
        ASSERT_NE(mo, nullptr);
        EXPECT_STREQ(object_attr_getsym(mo, gensym("transformlabel"))->s_name, k.label);
        // May come back null when no enabler is set, so the next line turns null into "" to match
        // a case that has none.
        t_symbol *enabler = object_attr_getsym(mo, gensym("transformenabler"));
        EXPECT_STREQ(enabler ? enabler->s_name : "", k.enabler);
        EXPECT_EQ(object_attr_getlong(mo, gensym("undocumented")), 1);
    }
}

// Gathers what the tables do not cover: the class's flag word, an object that must be registered
// under a fixed name, and a few names that must already be interned.
TEST(PatcherClass, FlagWordTablesAndNames)
{
    jpatcher_initclass();
    t_class *c = patcher_class();
    ASSERT_NE(c, nullptr);
    // The kernel adds its object-methods bit on first use.
    EXPECT_EQ(c->c_flags & ~ZOL_CLASS_FLAG_OBJECT_METHODS, 0x20u);
    // Checks only that something is registered under this name in the "nobox" namespace, not what
    // it is.
    EXPECT_NE(object_findregistered(gensym("nobox"), gensym("__pattr_marker_tab")), nullptr);
    // The third and later names are unrelated to each other; what they share is that each must be
    // in the symbol table after the class is set up.
    for (const char *name : {"##plugdevice##", "jpatcher_snaphotlist", "updatetextmargins",
                             "enabletransparentbgwithtitlebar", "###dropitem###"}) {
        SCOPED_TRACE(name);
        // Filled by the lookup along with its result. The test has no use for it, but the call
        // needs somewhere to put it.
        int32_t bucket = 0;
        // The lock covers just the lookup and is released before the check, so a failing
        // expectation never reports while holding it.
        symtab_lock();
        // A plain lookup instead of gensym, which would create a name that is not there and so
        // could never show it missing.
        t_symbol *found = symtab_lookup(name, &bucket);
        symtab_unlock();
        EXPECT_NE(found, nullptr);
    }
}

}  // namespace

}  // namespace jpatcher_class_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The object name table's matches: its entries and the registered box classes that begin with
   or contain a text, case-sensitive, each once, in name order; nothing for a text shorter than
   two characters. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/database/nametab_internal.h"
#include "zol_object.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

namespace {
namespace nametab_test {

// Adds entries to the process-wide object name table and checks what its lookups give back, from
// text matches to a class's file, help name and extra symbol, and from a file back to its classes.
// Nothing is taken out again, so each test uses names of its own and a repeated run meets its
// earlier entries. The match test first registers its names and classes through fill_once. Two
// small wrappers turn the C-style out parameters into strings and start them with marker values,
// so that a call that wrote nothing can be told from one that found nothing.
void fill_once()
{
    // The initialiser of a static local runs once per process, so repeating the test does not
    // register the box classes a second time.
    static const bool filled = [] {
        // The names differ by one detail each: "zntMeter" only in case from "zntmeter", while
        // "zntlimeter" contains "meter" but does not begin with "zntme".
        for (const char *name : {"zntmeter", "zntMeter", "zntlimeter", "zntmetro"})
            nametab_add(gensym(name), gensym("zntfile"), gensym(""), nullptr);
        // Registered and in the table both: one name.
        t_class *c = class_new("zntmetro", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("box"), c);
        c = class_new("zntmetronome", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("box"), c);
        // Another namespace is not the table's.
        c = class_new("zntmetrolist", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        // "zntmetrolist" begins with "zntme" and contains "ntmetr", so it would turn up in two of
        // the cases below if classes outside "box" were matched.
        class_register(gensym("zntspace"), c);
        return true;
    }();
    (void)filled;
}

std::vector<std::string> matches(const char *text, int32_t prefix)
{
    // Neither marker is a possible answer: a count is zero or more, and no array lies at address
    // 1.
    int32_t count = -1;
    t_symbol **found = reinterpret_cast<t_symbol **>(1);
    nametab_getmatches(text, &count, &found, prefix);
    std::vector<std::string> names;
    // Leaving here also keeps the marker pointer away from the free call below.
    if (count == -1) {
        EXPECT_EQ(reinterpret_cast<t_symbol **>(1), found);  // nothing written
        return {"(untouched)"};
    }
    // The names are copied into strings before the array that lists them is freed.
    for (int32_t i = 0; i < count; ++i) names.push_back(found[i]->s_name);
    if (count == 0) {
        EXPECT_EQ(nullptr, found);
    }
    // The array is the caller's to free; the symbols it points to are not freed with it.
    sysmem_freeptr(found);
    return names;
}

TEST(NameTableMatches, BeginningOrContainingOnceEachInNameOrder)
{
    fill_once();
    using Names = std::vector<std::string>;
    // For example, "meter" anywhere gives "zntlimeter" before "zntmeter", since 'l' sorts before
    // 'm', and leaves out "zntMeter" because of its capital. At the start it matches no name,
    // which is a count of zero and not an untouched result.
    struct Case {
        const char *text;
        int32_t prefix;
        Names want;
    } cases[] = {
        {"zntme", 1, {"zntmeter", "zntmetro", "zntmetronome"}},
        {"zntM", 1, {"zntMeter"}},
        {"meter", 0, {"zntlimeter", "zntmeter"}},
        {"meter", 1, {}},
        {"ntmetr", 0, {"zntmetro", "zntmetronome"}},
        {"z", 1, {"(untouched)"}},
        {"", 0, {"(untouched)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.prefix ? " at the start" : " anywhere"));
        EXPECT_EQ(c.want, matches(c.text, c.prefix));
    }
}

// Returns the buffer's text and hands the call's own result out through found, so a test can check
// both.
std::string filename_of(t_symbol *classname, int32_t *found)
{
    char buffer[NAMETAB_FILENAME_MAX] = "untouched";
    *found = nametab_filename(buffer, classname);
    return buffer;
}

t_symbol *empty()
{
    return gensym("");
}

TEST(NameTable, AClassNamesItsFileAndAnUnknownOneItsOwnName)
{
    nametab_add(gensym("zntfoo"), gensym("zntfoo.zxt64"), empty(), nullptr);
    int32_t found = -1;
    EXPECT_EQ("zntfoo.zxt64", filename_of(gensym("zntfoo"), &found));
    EXPECT_EQ(1, found);
    EXPECT_EQ("zntbar", filename_of(gensym("zntbar"), &found));  // the loader looks for that
    EXPECT_EQ(0, found);
    // Eight characters would not hold a name such as "zntfoo.zxt64"; they are enough because a
    // null class must write nothing.
    char buffer[8] = "same";
    EXPECT_EQ(0, nametab_filename(buffer, nullptr));
    EXPECT_STREQ("same", buffer);
    // The class is known here, so the 0 comes from the null buffer alone.
    EXPECT_EQ(0, nametab_filename(nullptr, gensym("zntfoo")));
}

TEST(NameTable, WithoutAHelpNameTheFileNamesTheHelp)
{
    nametab_add(gensym("zntplain"), gensym("zntplainfile"), empty(), nullptr);
    nametab_add(gensym("zntnamed"), gensym("zntnamedfile"), gensym("zntnamedhelp"),
                gensym("zntextra"));
    char help[NAMETAB_HELPNAME_MAX];
    ASSERT_EQ(1, nametab_helpname(help, gensym("zntplain")));
    EXPECT_STREQ("zntplainfile", help);
    // The file name serves as help name only when asked for by class; the lookup from help name to
    // file does not learn it.
    EXPECT_EQ(nullptr, nametab_helpfile(gensym("zntplainfile")));  // no help name was given
    EXPECT_EQ(nullptr, nametab_extra(gensym("zntplain")));
    ASSERT_EQ(1, nametab_helpname(help, gensym("zntnamed")));
    EXPECT_STREQ("zntnamedhelp", help);
    EXPECT_EQ(gensym("zntnamedfile"), nametab_helpfile(gensym("zntnamedhelp")));
    EXPECT_EQ(gensym("zntextra"), nametab_extra(gensym("zntnamed")));
    EXPECT_EQ(0, nametab_helpname(help, gensym("zntunknown")));
    EXPECT_STREQ("", help);
}

TEST(NameTable, ALaterEntryReplacesTheClassesWhileItsFirstFileKeepsIt)
{
    nametab_add(gensym("zntmoved"), gensym("zntoldfile"), empty(), nullptr);
    // The second entry changes what the class resolves to, but the list kept under "zntoldfile"
    // still holds the first one.
    nametab_add(gensym("zntmoved"), gensym("zntnewfile"), empty(), nullptr);
    int32_t found = -1;
    EXPECT_EQ("zntnewfile", filename_of(gensym("zntmoved"), &found));
    t_symbol *cut = nullptr;
    // The list belongs to the table and is only read here; cut receives the file name as a symbol.
    t_linklist *old = nametab_fileentries("zntoldfile", &cut);
    EXPECT_EQ(gensym("zntoldfile"), cut);
    ASSERT_NE(nullptr, old);
    ASSERT_GE(linklist_getsize(old), 1);  // once more for each run of the test
    EXPECT_EQ(gensym("zntmoved"),
              static_cast<t_nametab_entry *>(linklist_getindex(old, 0))->classname);
    EXPECT_EQ(gensym("zntoldfile"),
              static_cast<t_nametab_entry *>(linklist_getindex(old, 0))->file);
}

TEST(NameTable, AFileNamesTheClassRecordedFirstWithOrWithoutItsSuffix)
{
    // The order of these two calls decides the result: "zntfirst" is recorded first and so answers
    // for the file.
    nametab_add(gensym("zntfirst"), gensym("zntlib"), empty(), nullptr);
    nametab_add(gensym("zntsecond"), gensym("zntlib"), empty(), nullptr);
    for (const char *name : {"zntlib", "zntlib.zxt64"}) {
        SCOPED_TRACE(name);
        t_symbol *classname = nullptr;
        EXPECT_EQ(1, nametab_classfromfile(name, &classname));
        EXPECT_EQ(gensym("zntfirst"), classname);
    }
    t_symbol *classname = nullptr;
    // A patcher document's suffix is no module's: the name stays whole.
    EXPECT_EQ(0, nametab_classfromfile("zntlib.zolpat", &classname));
    EXPECT_EQ(gensym("zntlib.zolpat"), classname);
    // Even when no class is found, the name without its module suffix is written, so the caller
    // has something to look for.
    EXPECT_EQ(0, nametab_classfromfile("zntnolib.zxt64", &classname));
    EXPECT_EQ(gensym("zntnolib"), classname);
    EXPECT_EQ(nullptr, nametab_fileentries("zntnolib", &classname));
}

TEST(NameTable, LongNamesAreCutNeverOverflowing)
{
    // Both lengths exceed their buffers, so the expected texts are one character shorter than the
    // buffer size, which leaves room for the closing zero.
    const std::string file(3000, 'f');
    nametab_add(gensym("zntlong"), gensym(file.c_str()), gensym(std::string(900, 'h').c_str()),
                nullptr);
    int32_t found = -1;
    EXPECT_EQ(std::string(NAMETAB_FILENAME_MAX - 1, 'f'), filename_of(gensym("zntlong"), &found));
    char help[NAMETAB_HELPNAME_MAX];
    ASSERT_EQ(1, nametab_helpname(help, gensym("zntlong")));
    EXPECT_EQ(std::string(NAMETAB_HELPNAME_MAX - 1, 'h'), help);
    t_symbol *classname = nullptr;
    // The entry is stored under the full 3000 letters, so the shortened name no longer finds it.
    EXPECT_EQ(0, nametab_classfromfile(file.c_str(), &classname));  // cut to the buffer
}

// Outside a class definition there is nothing to give other names to: nothing happens.
TEST(NameTable, AliasingAFilesClassesOutsideADefinitionDoesNothing)
{
    nametab_add(gensym("zntaliasone"), gensym("zntaliasfile"), empty(), nullptr);
    EXPECT_EQ(0, nametab_aliasfileclasses(gensym("zntaliasfile")));
    EXPECT_EQ(0, nametab_aliasfileclasses(gensym("zntnofile")));
    EXPECT_EQ(0, nametab_aliasfileclasses(nullptr));
    // The attempt must not load or register the class as a side effect either.
    EXPECT_EQ(nullptr, class_getifloaded(gensym("box"), gensym("zntaliasone")));
}

}  // namespace nametab_test
}  // namespace

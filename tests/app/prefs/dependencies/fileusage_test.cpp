// SPDX-License-Identifier: GPL-3.0-or-later
/* File-usage lines: each call appends one message to "#CX" with its selector and arguments;
   a file's folder is found as a load would find it; packages must be installed. */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "app/prefs/prefs_fixture.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "zol_atomarray.h"
#include "zol_binbuf.h"
#include "zol_fileusage.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace fileusage_test {

// The buffer's messages as text.
std::string lines_of(t_binbuf *b)
{
    // An empty string comes back when the handle cannot be made or the conversion fails. The
    // length comes from size, so the text needs no closing null.
    t_handle text = sysmem_newhandle(0);
    t_ptr_size size = 0;
    std::string out;
    if (text && binbuf_totext(b, text, &size) == 0) out.assign(*text, size);
    sysmem_freehandle(text);
    return out;
}

// The atoms of the buffer, the message end (a ";" symbol or a semicolon atom) left out.
std::vector<t_atom> atoms_of(t_binbuf *b)
{
    std::vector<t_atom> atoms;
    t_atom_long typepos = 0;
    t_atom_long valuepos = 0;
    t_atom a;
    // The two positions carry the place in the buffer from one call to the next, and a nonzero
    // result ends the loop.
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) {
        // Symbols and integers are kept and other types dropped, which disposes of a semicolon
        // atom at once. A ";" symbol passes this check and is taken off again by the next
        // statement.
        if (atom_gettype(&a) == atomtype_sym || atom_gettype(&a) == atomtype_long)
            atoms.push_back(a);
        if (atom_gettype(&a) == atomtype_sym && atom_getsym(&a) == gensym(";")) atoms.pop_back();
    }
    return atoms;
}

// The atoms' type letters.
std::string shape_of(t_binbuf *b)
{
    std::string shape;
    // Tells a number from a symbol where the text looks the same: "#CX addfile 1 x.txt -5" gives
    // "sslsl", so a 1 written as a symbol would show up.
    for (const t_atom &a : atoms_of(b)) shape += atom_gettype(&a) == atomtype_sym ? 's' : 'l';
    return shape;
}

// Frees the buffer when the case's scope ends, including when an ASSERT leaves the test early.
struct Binbuf {
    Binbuf() : b(binbuf_new()) {}
    ~Binbuf() { object_free(b); }
    t_binbuf *b;
};

TEST(FileUsage, EachCallWritesOneLineToCX)
{
    // The lambdas below capture nothing, so they convert to plain function pointers and each table
    // row can hold its own call.
    struct Case {
        const char *what;
        void (*write)(t_binbuf *);
        const char *text;
        const char *shape;
    };
    // Note the difference between the first and third rows: addfile cuts "/any/where/x.txt" down
    // to "x.txt" and relies on the folder id, while addpathname writes the path as given.
    const Case cases[] = {
        {"addfile", [](t_binbuf *w) { fileusage_addfile(w, 1, "/any/where/x.txt", -5); },
         "#CX addfile 1 x.txt -5;", "sslsl"},
        {"addfilename", [](t_binbuf *w) { fileusage_addfilename(w, 4, "y.zolpat"); },
         "#CX addfilename 4 y.zolpat;", "ssls"},
        {"addpathname", [](t_binbuf *w) { fileusage_addpathname(w, 0, "/a/b"); },
         "#CX addpathname 0 /a/b;", "ssls"},
        {"addfolder", [](t_binbuf *w) { fileusage_addfolder(w, -3, 1); },
         "#CX addfolder -3 1;", "ssll"},
        {"makefolder", [](t_binbuf *w) { fileusage_makefolder(w, "media"); },
         "#CX makefolder media;", "sss"},
        {"copyfolder", [](t_binbuf *w) { fileusage_copyfolder(w, "media", 2); },
         "#CX copyfolder media 2;", "sssl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Binbuf buffer;
        c.write(buffer.b);
        std::string text = lines_of(buffer.b);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        EXPECT_EQ(c.text, text);
        EXPECT_EQ(c.shape, shape_of(buffer.b));
    }
}

TEST(FileUsage, AddfileWithoutAPathWritesTheFolderFound)
{
    TempFolder folder;
    folder.addFile("found_by_usage.txt", "x");
    int16_t path = 0;
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, nullptr));
    // The search list is shared by the whole process, so the folder is taken out again at the end
    // of the test.
    path_build(pathlist_searchlist(), path, 0);
    struct Case {
        const char *name;
        t_atom_long path;
    };
    // With path 0 passed in, the folder is looked up by name. A file that cannot be found still
    // gets its line, with 0 for the folder.
    const Case cases[] = {{"found_by_usage.txt", path}, {"nowhere_by_usage.txt", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Binbuf buffer;
        fileusage_addfile(buffer.b, 0, c.name, 0);
        const std::vector<t_atom> atoms = atoms_of(buffer.b);
        // The five atoms are "#CX", the selector, the flags, the name and the folder, so the name
        // is at index 3 and the folder at index 4.
        ASSERT_EQ(5u, atoms.size());
        EXPECT_EQ(gensym(c.name), atom_getsym(&atoms[3]));
        EXPECT_EQ(c.path, atom_getlong(&atoms[4]));
    }
    path_removefromlist(pathlist_searchlist(), path);
}

// Gives the packages a temporary application folder holding two installed ones, "foo" and "off".
// The registry is forgotten on both sides of a test so that packages seen elsewhere are not
// remembered here.
class FileUsagePackages : public PrefsFolder {
protected:
    void SetUp() override
    {
        PrefsFolder::SetUp();
        packages_forgetregistry();
        application = std::make_unique<AsApplicationFolder>(path_folderid(app.path().c_str(), 0));
        std::filesystem::create_directories(app.at("packages/foo"));
        std::filesystem::create_directories(app.at("packages/off"));
    }
    void TearDown() override
    {
        // The real application folder is put back before the registry is forgotten, so a later
        // lookup cannot find the temporary packages again.
        application.reset();
        packages_forgetregistry();
        PrefsFolder::TearDown();
    }
    TempFolder app;
    std::unique_ptr<AsApplicationFolder> application;
};

TEST_F(FileUsagePackages, PackagesJoinTheirSubfolders)
{
    packages_setenabled(gensym("off"), 0);
    t_string *patchers = string_new("patchers");
    t_atom items[3];
    atom_setsym(&items[0], gensym("help"));
    atom_setobj(&items[1], patchers);
    atom_setlong(&items[2], 7);
    // Both arrays are made from the same items and differ in length: two names, or two names and
    // the number 7.
    t_atomarray *all = atomarray_new(2, items);
    t_atomarray *odd = atomarray_new(3, items);
    struct Case {
        const char *name;
        t_atomarray *subfolders;
        const char *joined;  // null: nothing written
    };
    // Package and subfolder names are joined with underscores: foo, help and patchers give
    // "foo_help_patchers". The number 7 adds no text but its underscore is still written, hence
    // the trailing one. Without an array the joined name is an empty symbol, not "foo".
    const Case cases[] = {
        {"foo", all, "foo_help_patchers"},
        {"foo", nullptr, ""},
        {"foo", odd, "foo_help_patchers_"},
        {"off", all, "off_help_patchers"},  // disabled, still installed
        {"unknown", all, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Binbuf buffer;
        ConsoleCapture capture;
        fileusage_addpackage(buffer.b, c.name, c.subfolders);
        const std::vector<t_atom> atoms = atoms_of(buffer.b);
        // A package that is not installed must leave the buffer empty and print its message
        // exactly once.
        if (!c.joined) {
            EXPECT_TRUE(atoms.empty());
            EXPECT_EQ(1u, capture.count(std::string("unable to locate package '") + c.name +
                                        "', could not add to standalone"));
            continue;
        }
        ASSERT_EQ(4u, atoms.size());
        EXPECT_EQ(gensym("addpackage"), atom_getsym(&atoms[1]));
        EXPECT_EQ(gensym(c.name), atom_getsym(&atoms[2]));
        EXPECT_EQ(gensym(c.joined), atom_getsym(&atoms[3]));
    }
    // Enabled again so that the setting does not outlast the test, then the arrays go before the
    // string they were filled with.
    packages_setenabled(gensym("off"), 1);
    object_free(all);
    object_free(odd);
    object_free(patchers);
}

}  // namespace fileusage_test
}  // namespace

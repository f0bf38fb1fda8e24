// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding the unified browser's home URLs in fixture page folders: the installed copy, an
   Updates copy only when its version parses and is no older, and the bad info files that
   leave a page without a version. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/search/unibrowserpages.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_path.h"
#include "support/temp_folder.h"

namespace {

// Lays out small page trees in a temporary folder, runs the home URL search over them and compares
// the addresses the page table then holds. A test lists its copies, PageFolders writes them to
// disk, unibrowser_findurls_in searches the two roots, and home() reads a result back by page
// index. The table outlives a single test, so the fixture empties it after each one. The later
// tests look at the lookup of the documentation folder, at reading a version and at encoding a
// file name as a URL.
struct Copy {
    const char *root;     // "installed" or "updates"
    const char *page;     // page folder
    const char *info;     // info.json text; null: no file
    bool versioned = false;  // under "8.1.10"
};

// Both roots are made even for an empty list, so a case without pages searches two existing, empty
// folders rather than missing ones.
class PageFolders {
public:
    explicit PageFolders(const std::vector<Copy> &copies)
    {
        folder.addFolder("installed");
        folder.addFolder("updates");
        for (const Copy &c : copies) {
            // {"updates", "docs"} becomes updates/unibrowser/docs, and a versioned installed copy
            // becomes installed/8.1.10/unibrowser/docs.
            std::string at = std::string(c.root) + (c.versioned ? "/8.1.10" : "") +
                             "/unibrowser/" + c.page;
            folder.addFolder(at);
            // Every copy gets an index file, so what decides between two copies is info.json
            // alone.
            folder.addFile(at + "/index.html", "<html></html>");
            if (c.info) folder.addFile(at + "/info.json", c.info);
        }
    }
    std::string root(const char *name) const { return folder.path() + "/" + name; }
    std::string url(const char *name, const char *page, bool versioned = false) const
    {
        // The expected address goes through the same encoder as the result, because the temporary
        // folder's name may hold characters a URL must escape. FileUrlsEncodeWhatAUrlCannotHold
        // checks the encoder against literal text.
        return unibrowser_fileurl(root(name) + (versioned ? "/8.1.10" : "") + "/unibrowser/" +
                                  page + "/index.html");
    }

private:
    TempFolder folder;
};

class UnibrowserPages : public testing::Test {
protected:
    void TearDown() override { unibrowser_findurls_in("", "", true); }
    // The index follows the table's order: 0 is docs, 1 is file and 2 is the package page.
    static std::string home(int page) { return unibrowser_page_at(page).home; }
};

TEST_F(UnibrowserPages, TheTableNamesEachPagesPreferencesFolderAndSymbol)
{
    struct Case {
        const char *name, *folder, *rect, *open, *bound;
    };
    const Case cases[] = {
        {"docs", "docs", "unibrowser_docsrect", "unibrowser_docsopen", "##tarvelle_docs##"},
        {"file", "file", "unibrowser_filerect", "unibrowser_fileopen", "##tarvelle_file##"},
        {"pman", "package", "unibrowser_pmanrect", "unibrowser_pmanopen", "##tarvelle_pman##"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unibrowser_page *page = unibrowser_page_named(gensym(c.name));
        ASSERT_NE(nullptr, page);
        EXPECT_STREQ(c.folder, page->folder);
        EXPECT_STREQ(c.rect, page->rectpref);
        EXPECT_STREQ(c.open, page->openpref);
        EXPECT_STREQ(c.bound, page->boundname);
    }
    // Pages are looked up by name, not by folder: "package" is the folder of "pman" and finds
    // nothing.
    EXPECT_EQ(nullptr, unibrowser_page_named(gensym("package")));
    EXPECT_EQ(nullptr, unibrowser_page_named(nullptr));
}

TEST_F(UnibrowserPages, HomeUrlsComeFromTheNewestTrustedCopy)
{
    // Copy keeps bare pointers, so this string has to outlive the cases that take its c_str().
    const std::string garbage = R"({"version":"not a version"})";
    struct Case {
        const char *what;
        std::vector<Copy> copies;
        const char *winner;  // docs page: "installed", "updates" or "" for none
        bool versioned = false;
    };
    // Versions compare number by number: 1.10.0 beats 1.2.0, although as text it would sort first.
    // A tie goes to Updates. An Updates copy whose version cannot be read loses even when nothing
    // is installed, so its index file alone is not enough.
    const Case cases[] = {
        {"no pages anywhere", {}, ""},
        {"installed only", {{"installed", "docs", "{\"version\":\"1.2.0\"}"}}, "installed"},
        {"an older Updates copy",
         {{"installed", "docs", "{\"version\":\"1.2.0\"}"},
          {"updates", "docs", "{\"version\":\"1.1.9\"}"}},
         "installed"},
        {"an equal Updates copy",
         {{"installed", "docs", "{\"version\":\"1.2.0\"}"},
          {"updates", "docs", "{\"version\":\"1.2.0\"}"}},
         "updates"},
        {"a newer Updates copy",
         {{"installed", "docs", "{\"version\":\"1.2.0\"}"},
          {"updates", "docs", "{\"version\":\"1.10.0\"}"}},
         "updates"},
        {"an Updates copy with a version that does not parse",
         {{"installed", "docs", "{\"version\":\"1.2.0\"}"}, {"updates", "docs", garbage.c_str()}},
         "installed"},
        {"an Updates copy without info.json",
         {{"installed", "docs", "{\"version\":\"1.2.0\"}"}, {"updates", "docs", nullptr}},
         "installed"},
        {"an Updates info.json that is not JSON",
         {{"installed", "docs", "{\"version\":\"1.2.0\"}"}, {"updates", "docs", "{version: 1"}},
         "installed"},
        {"an Updates copy and nothing installed", {{"updates", "docs", "{\"version\":\"0.1.0\"}"}},
         "updates"},
        {"only a garbage Updates copy", {{"updates", "docs", garbage.c_str()}}, ""},
        {"installed below 8.1.10", {{"installed", "docs", "{\"version\":\"2.0.0\"}", true}},
         "installed", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PageFolders folders(c.copies);
        // There is no teardown between cases, so each search must also replace the last result:
        // the garbage-only case expects an empty URL right after a case that found one.
        unibrowser_findurls_in(folders.root("installed"), folders.root("updates"), true);
        // An empty winner stands for no URL at all, so no address is built for it.
        const std::string expected =
            *c.winner ? folders.url(c.winner, "docs", c.versioned) : std::string();
        EXPECT_EQ(expected, home(0));
        EXPECT_EQ("", home(1));  // pages without folders stay empty
        EXPECT_EQ("", home(2));
    }
}

TEST_F(UnibrowserPages, EachPageIsFoundInItsOwnFolder)
{
    // The pages are decided separately: package moves to Updates because 3.0.1 is above 3.0.0,
    // while docs and file stay with the installed copy.
    PageFolders folders({{"installed", "docs", "{\"version\":\"1.0.0\"}"},
                         {"installed", "file", "{\"version\":\"1.0.0\"}"},
                         {"installed", "package", "{\"version\":\"3.0.0\"}"},
                         {"updates", "package", "{\"version\":\"3.0.1\"}"}});
    unibrowser_findurls_in(folders.root("installed"), folders.root("updates"), true);
    EXPECT_EQ(folders.url("installed", "docs"), home(0));
    EXPECT_EQ(folders.url("installed", "file"), home(1));
    EXPECT_EQ(folders.url("updates", "package"), home(2));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(0u, home(0).rfind("file:///", 0));
    // Found again, the same; an empty search clears them.
    unibrowser_findurls_in(folders.root("installed"), folders.root("updates"), false);
    EXPECT_EQ(folders.url("updates", "package"), home(2));
    unibrowser_findurls_in("", "", false);
    EXPECT_EQ("", home(0));
}

TEST_F(UnibrowserPages, HomeUrlsAreTheAbsoluteNamesOfTheIndexFiles)
{
    PageFolders folders({{"installed", "docs", "{\"version\":\"1.0.0\"}"}});
    // Another spelling of the same folder gives the same clean address.
    const std::string spelled = folders.root("updates") + "/.//../installed";
    unibrowser_findurls_in(spelled, "", true);
    EXPECT_EQ(folders.url("installed", "docs"), home(0));
    EXPECT_EQ(std::string::npos, home(0).find("/./"));
    EXPECT_EQ(std::string::npos, home(0).find(".."));
}

// The installed documentation folder: resources, then the application folder, then below the
// resources' "support", then the search path; each earlier place wins over the later ones.
TEST_F(UnibrowserPages, TheInstalledDocsFolderIsLookedForInOrder)
{
    // The places are filled from the weakest to the strongest, so every new docs folder has to win
    // over those already there.
    TempFolder root;
    root.addFolder("app/resources/support");
    root.addFolder("elsewhere");
    const std::string executable = root.at("app/zolrt");
    specialfolders_setexecutable(executable.c_str());
    // A folder may come back with a closing slash. The size test keeps a bare "/" whole.
    auto clean = [](std::string name) {
        while (name.size() > 1 && name.back() == '/') name.pop_back();
        return name;
    };
    EXPECT_EQ("", unibrowser_docsfolder());

    root.addFolder("elsewhere/docs");
    // An id of 0 means the folder was not found, hence the check before it joins the search path.
    int16_t elsewhere = path_folderid(root.at("elsewhere").c_str(), 0);
    ASSERT_NE(0, elsewhere);
    path_addpath(elsewhere, 1, 0);
    EXPECT_EQ(root.at("elsewhere/docs"), clean(unibrowser_docsfolder()));

    root.addFolder("app/resources/support/docs");
    // Both folders are in the search path from here on, and the docs folder below support must be
    // preferred.
    int16_t support = path_folderid(root.at("app/resources/support").c_str(), 0);
    ASSERT_NE(0, support);
    path_addpath(support, 1, 0);
    EXPECT_EQ(root.at("app/resources/support/docs"), clean(unibrowser_docsfolder()));

    root.addFolder("app/docs");
    EXPECT_EQ(root.at("app/docs"), clean(unibrowser_docsfolder()));
    root.addFolder("app/resources/docs");
    EXPECT_EQ(root.at("app/resources/docs"), clean(unibrowser_docsfolder()));

    // The search path and the executable's name outlast this test, so both are put back for the
    // tests that follow.
    path_removepath(support);
    path_removepath(elsewhere);
    specialfolders_setexecutable(nullptr);
}

TEST_F(UnibrowserPages, InfoVersionOfBadFilesIsEmpty)
{
    TempFolder folder;
    struct Case {
        const char *what;
        const char *text;  // null: no file
        const char *version;
    };
    const Case cases[] = {
        {"no file", nullptr, ""},
        {"empty file", "", ""},
        {"not JSON", "version=1", ""},
        {"a JSON list", "[1,2]", ""},
        {"no version key", "{\"name\":\"x\"}", ""},
        {"a text version", "{\"version\":\"8.1.10\"}", "8.1.10"},
        {"a number version", "{\"version\":3}", "3"},
    };
    // Each case has a folder of its own, so the case without a file cannot pick up another case's
    // info.json.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "case" + std::to_string(n++);
        folder.addFolder(name);
        if (c.text) folder.addFile(name + "/info.json", c.text);
        EXPECT_EQ(c.version, unibrowser_infoversion(folder.path() + "/" + name));
    }
}

TEST_F(UnibrowserPages, FileUrlsEncodeWhatAUrlCannotHold)
{
    EXPECT_EQ("file:///a/b%20c/index.html", unibrowser_fileurl("/a/b c/index.html"));
    // A bare # would begin a fragment and a bare % an escape, so they become %23 and %25, while
    // the slashes stay.
    EXPECT_EQ("file:///x/%23y%25/i.html", unibrowser_fileurl("/x/#y%/i.html"));
    // A name too long to convert gives an empty string, not a shortened address.
    EXPECT_EQ("", unibrowser_fileurl("/" + std::string(3000, 'a')));
}

}  // namespace

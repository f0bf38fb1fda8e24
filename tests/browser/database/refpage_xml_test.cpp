// SPDX-License-Identifier: GPL-3.0-or-later
/* The documentation files' XML: an element's plain text (blanks, line breaks, commas,
   paragraphs, the placeholder), an element written back as XML text (entities, empty
   descriptions, attribute values escaped too), digests and titles read from files on the search
   path, and the related documents a reference page names. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/database/classinfo_internal.h"
#include "browser/database/refpage_xml_internal.h"
#include "browser/database/sqlite_fixture.h"
#include "browser/database/zoldb_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "support/dictionary_keys.h"
#include "support/temp_folder.h"
#include "zol_database.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace refpage_xml_test {

// Parses small XML texts and documentation files and checks what is read from them: plain text,
// XML written back, digests, titles and related documents. In-memory texts go through a wrapper
// that owns the parsed tree, and returned blocks are turned into strings and freed in one step.
// The file tests write their pages to a temporary folder that is on the search path while a test
// runs. Related documents end up either in a dictionary the test passes in or in the cached
// description of the class, and the two ways differ in who frees the page and the request. The
// last test adds a file database as a further source.
struct Document {
    explicit Document(const std::string &text) : x(xmltree_document_new())
    {
        EXPECT_EQ(ZOL_ERR_NONE, xmltree_document_parse(x, text.data(), text.size())) << text;
    }
    ~Document() { xmltree_document_free(x); }
    // Only the list of matches is freed here; the node belongs to the tree and stays valid as long
    // as the Document does.
    t_xmltree_node *first(const char *tag) const
    {
        t_linklist *list = xmltree_document_getelementsbytagname(x, gensym(tag));
        auto *found = list ? static_cast<t_xmltree_node *>(linklist_getindex(list, 0)) : nullptr;
        if (list) object_free(list);
        return found;
    }
    t_xmltree_document *x;
};

// Takes over the block: the text is copied first and the block freed after, so the pointer must
// not be used again. A null result becomes "(null)", which lets the tables below expect it like
// any other text.
std::string taken(char *block)
{
    std::string text = block ? block : "(null)";
    if (block) sysmem_freeptr(block);
    return text;
}

TEST(RefPageText, PlainTextOfAnElement)
{
    // Layout is tidied while the text is collected: "bang , then" loses the blank before the
    // comma, and each paragraph ends in two line breaks, the last one included. Elements holding
    // only blanks or the placeholder give null, not an empty text.
    struct Case {
        const char *xml, *text;
    } cases[] = {
        {"<d>Outputs a bang , then stops</d>", "Outputs a bang, then stops"},
        {"<d>two\n      lines</d>", "two lines"},
        {"<d>   leading blanks</d>", "leading blanks"},
        {"<d><p>First.</p><p>Second.</p></d>", "First.\n\nSecond.\n\n"},
        {"<d>a<br/>b</d>", "a\nb"},
        {"<d>see <o>metro</o> too</d>", "see metro too"},
        {"<d>tab\there</d>", "tab here"},
        {"<d>TEXT_HERE</d>", "(null)"},
        {"<d></d>", "(null)"},
        {"<d>   </d>", "(null)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        Document d(c.xml);
        // Starts at -1 so that the check for 0 proves the size is written even when there is no
        // text.
        int32_t size = -1;
        char *text = refpage_element_text(d.first("d"), &size);
        if (text) {
            // The size counts the closing zero: "a\nb" has three characters and gives 4.
            EXPECT_EQ(int32_t(std::strlen(text) + 1), size);
        } else {
            EXPECT_EQ(0, size);
        }
        // This frees the text, so the length check has to come before it.
        EXPECT_EQ(c.text, taken(text));
    }
    // A null element is accepted, and so is a null size.
    EXPECT_EQ(nullptr, refpage_element_text(nullptr, nullptr));
}

TEST(RefPageText, AnElementWrittenBackAsXml)
{
    // One blank follows each closing or self-closed tag, as in "<r><br /> </r> ". Runs of blanks
    // inside text shrink to one, so "  spaced\n  out  " is written as "spaced out " with its last
    // blank kept.
    struct Case {
        const char *xml, *tag, *text;
    } cases[] = {
        {"<description>a &lt; b &amp;&amp; c &gt; d</description>", "description",
         "<description>a &lt; b &amp;&amp; c &gt; d</description> "},
        {"<r><description/></r>", "r", "<r></r> "},
        {"<r><description/></r>", "description", ""},
        {"<r><br/></r>", "r", "<r><br /> </r> "},
        {"<o name=\"a&quot;b &amp; &lt;c\">x</o>", "o", "<o name=\"a&quot;b &amp; &lt;c\">x</o> "},
        {"<d>  spaced\n  out  </d>", "d", "<d>spaced out </d> "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        Document d(c.xml);
        // Allocates a block for the text, which taken() frees; the call below writes into memory
        // the test provides.
        EXPECT_EQ(c.text, taken(refpage_xml_text(d.first(c.tag))));
        // The same into a buffer of the caller's: the end is the end of the text.
        char buffer[512];
        char *end = refpage_xml_write(d.first(c.tag), buffer);
        // The returned pointer stands on the closing zero, so its distance from the start is the
        // text's length. For the empty description the two are equal.
        EXPECT_EQ(std::strlen(c.text), size_t(end - buffer));
        EXPECT_STREQ(c.text, buffer);
    }
}

// Documentation files in a folder on the search path, taken off after each test.
class RefPageFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // This page names five related documents, of which three can be found; a missing page and
        // a topic without a file are the other two.
        folder.addFile("zrxmeter.zolref.xml",
                       "<?xml version=\"1.0\"?><q58object name=\"zrxmeter\">"
                       "<digest>Show a level , loudly</digest>"
                       "<seealsolist><seealso name=\"zrxother\" display=\"The other\"/>"
                       "<seealso name=\"zrxmissing\"/><seealso type=\"topic\" name=\"zrxother\"/>"
                       "<seealso type=\"tutorial\" name=\"zrxtut\"/>"
                       "<seealso type=\"vignette\" name=\"zrxvig\"/></seealsolist></q58object>");
        folder.addFile("zrxother.zolref.xml",
                       "<q58object name=\"zrxother\"><digest>TEXT_HERE</digest></q58object>");
        folder.addFile("zrxtut.zoltut.xml", "<chapter name=\"Levels and meters\"/>");
        folder.addFile("zrxvig.zolvig.xml", "<vignette name=\"Metering\"/>");
        // The digest is never closed, so this file exists but does not parse.
        folder.addFile("zrxbroken.zolref.xml", "<q58object><digest>never closed");
        folder.addFile("zrxplain.zolref.xml", "<q58object name=\"zrxplain\"/>");
        char name[ZOL_PATH_MAX];
        // Turns the folder's full name into the short path number that the search list and the
        // file reader work with.
        ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, name));
        path_build(pathlist_searchlist(), path, 0);
    }
    // Runs before the folder member is destroyed, so the search list never holds a folder that is
    // already gone.
    void TearDown() override { path_removefromlist(pathlist_searchlist(), path); }

    // The caller owns the returned document, unless it passes it on to a call that frees it.
    t_xmltree_document *page(const char *name)
    {
        t_xmltree_document *d = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, xmltree_document_readfromfile(name, path, &d));
        return d;
    }

    TempFolder folder;
    int16_t path = 0;
};

TEST_F(RefPageFiles, DigestsAndTitles)
{
    // The kind selects what is read: for "refpage" and "reffile" it is the digest element, for the
    // other three the name attribute of the root element, such as "Levels and meters" for the
    // chapter.
    struct Case {
        const char *file, *kind, *digest;
    } cases[] = {
        {"zrxmeter.zolref.xml", "refpage", "Show a level, loudly"},
        {"zrxmeter.zolref.xml", "reffile", "Show a level, loudly"},
        {"zrxother.zolref.xml", "refpage", "(null)"},  // the placeholder counts as missing
        {"zrxplain.zolref.xml", "refpage", "(null)"},
        {"zrxtut.zoltut.xml", "tutorial", "Levels and meters"},
        {"zrxvig.zolvig.xml", "topic", "Metering"},
        {"zrxvig.zolvig.xml", "vignette", "Metering"},
        {"zrxbroken.zolref.xml", "refpage", "(null)"},
        {"zrxnowhere.zolref.xml", "refpage", "(null)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + c.kind);
        // Only the file name is passed, so the folder has to be found through the search path. A
        // broken file and one that does not exist both give null.
        EXPECT_EQ(c.digest, taken(refpage_read_digest(c.file, gensym(c.kind))));
    }
}

TEST_F(RefPageFiles, RelatedDocumentsFoundOnTheSearchPath)
{
    t_xmltree_document *d = page("zrxmeter.zolref.xml");
    ASSERT_NE(nullptr, d);
    t_dictionary *target = dictionary_new();
    // The request lies on the stack and brings its own target, so the call leaves the page, the
    // request and the target to the test, which frees page and target at the end.
    t_classinfo_seealso_request request = {gensym("zrxmeter"), target, 1};
    refpage_read_seealsos(d, &request);
    t_dictionary *seealsos = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(target, gensym("seealsos"),
                                                     reinterpret_cast<t_object **>(&seealsos)));
    // No "topic" key appears: the page names a topic "zrxother", but only a reference page of that
    // name exists.
    EXPECT_EQ(std::vector<std::string>({"object", "tutorial", "vignette"}),
              dictionary_keys_of(seealsos));
    t_dictionary *objects = nullptr;
    // An entry without a type counts as an object.
    dictionary_getdictionary(seealsos, gensym("object"), reinterpret_cast<t_object **>(&objects));
    ASSERT_NE(nullptr, objects);
    EXPECT_EQ(1, dictionary_getentrycount(objects));  // the missing one is left out
    t_dictionary *other = nullptr;
    dictionary_getdictionary(objects, gensym("zrxother"), reinterpret_cast<t_object **>(&other));
    ASSERT_NE(nullptr, other);
    const char *display = nullptr;
    dictionary_getstring(other, gensym("displayname"), &display);
    // The display attribute of the page's entry is stored under "displayname".
    EXPECT_STREQ("The other", display);
    // The nested dictionaries read above belong to this one and go with it, so they are not freed
    // separately.
    object_free(target);
    xmltree_document_free(d);
}

TEST_F(RefPageFiles, APageWithNoTargetFoundGetsNoEntry)
{
    t_xmltree_document *d = page("zrxplain.zolref.xml");
    ASSERT_NE(nullptr, d);
    t_dictionary *target = dictionary_new();
    t_classinfo_seealso_request request = {gensym("zrxplain"), target, 1};
    refpage_read_seealsos(d, &request);
    // Not even an empty dictionary is stored, so a reader can take the key's presence to mean that
    // there is something to show.
    EXPECT_FALSE(dictionary_hasentry(target, gensym("seealsos")));
    object_free(target);
    xmltree_document_free(d);
}

TEST_F(RefPageFiles, AnAsynchronousReadGoesIntoTheCachedDescription)
{
    t_hashtab *cache = classinfo_provider_getcache();
    ASSERT_NE(nullptr, cache);
    t_dictionary *cached = dictionary_new();
    // From here on the cache holds the dictionary, and the test does not free it itself.
    hashtab_store(cache, gensym("zrxmeter"), reinterpret_cast<t_object *>(cached));
    // Allocated on the heap because the call frees it, and cleared so that no target is set. The
    // result then goes to the cached description found under the class name.
    auto *request = reinterpret_cast<t_classinfo_seealso_request *>(
        sysmem_newptrclear(sizeof(t_classinfo_seealso_request)));
    request->classname = gensym("zrxmeter");
    refpage_read_seealsos(page("zrxmeter.zolref.xml"), request);  // frees page and request
    EXPECT_TRUE(dictionary_hasentry(cached, gensym("seealsos")));

    // The cache cleared in between: what was read is freed (the leak check would see it).
    request = reinterpret_cast<t_classinfo_seealso_request *>(
        sysmem_newptrclear(sizeof(t_classinfo_seealso_request)));
    request->classname = gensym("zrxnotcached");
    refpage_read_seealsos(page("zrxmeter.zolref.xml"), request);
    // Empties the shared cache, so no later test finds the description stored here.
    classinfo_provider_clear(classinfo_provider_get());
}

// Vignettes of the file database that lie in a "topics" folder and refer to the class are the
// "topic" documents; a class name holding LIKE's own characters matches only itself.
class RefPageTopics : public RefPageFiles {
protected:
    // The database below needs the SQL classes, and loading them once serves the whole suite.
    static void SetUpTestSuite() { sqlite_classes_load(); }
    void SetUp() override
    {
        // The search path is set up first and the database after it; TearDown undoes them in
        // reverse.
        RefPageFiles::SetUp();
        ASSERT_EQ(0, zoldb_open(nullptr));
        file_tables_make(zoldb_database(), {});
        // Only the first row meets both conditions. The second refers to the class but lies in
        // "guides". The third refers to "zrxXmeter", which an unescaped LIKE pattern for
        // "zrx_meter" would match, since "_" there stands for any one character.
        struct Vignette {
            const char *name, *path, *refs, *desc;
        } rows[] = {
            {"zrx-levels", "/docs/topics", "zrx_meter:r zrxother:r", "About levels"},
            {"zrx-elsewhere", "/docs/guides", "zrx_meter:r", "Not a topic"},
            {"zrx-wild", "/docs/topics", "zrxXmeter:r", "Matches only a wild underscore"},
        };
        for (const Vignette &v : rows) {
            // The order follows the question marks in the statement: name, path, references,
            // description. The kind is written into the statement itself.
            const t_atom values[] = {sym_value(v.name), sym_value(v.path), sym_value(v.refs),
                                     sym_value(v.desc)};
            ASSERT_EQ(0, db_query_bound(zoldb_database(), nullptr,
                                        "INSERT INTO _things (_name, _path, _kind, _refs, _desc) "
                                        "VALUES (?, ?, 'vignette', ?, ?)",
                                        4, values));
        }
    }
    void TearDown() override
    {
        zoldb_closeall();
        RefPageFiles::TearDown();
    }
    static t_atom sym_value(const char *text)
    {
        t_atom a;
        atom_setsym(&a, gensym(text));
        return a;
    }
};

TEST_F(RefPageTopics, VignettesInTopicsFoldersThatReferToTheClass)
{
    t_hashtab *cache = classinfo_provider_getcache();
    t_dictionary *cached = dictionary_new();
    hashtab_store(cache, gensym("zrx_meter"), reinterpret_cast<t_object *>(cached));
    auto *request = reinterpret_cast<t_classinfo_seealso_request *>(
        sysmem_newptrclear(sizeof(t_classinfo_seealso_request)));
    request->classname = gensym("zrx_meter");
    // Without a page there is no list of related documents to read, so the topics found can come
    // only from the database.
    refpage_read_seealsos(nullptr, request);
    t_dictionary *seealsos = nullptr, *topics = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(cached, gensym("seealsos"),
                                                     reinterpret_cast<t_object **>(&seealsos)));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(seealsos, gensym("topic"),
                                                     reinterpret_cast<t_object **>(&topics)));
    // The key is the vignette's name from the database row.
    EXPECT_EQ(std::vector<std::string>({"zrx-levels"}), dictionary_keys_of(topics));
    t_dictionary *levels = nullptr;
    dictionary_getdictionary(topics, gensym("zrx-levels"), reinterpret_cast<t_object **>(&levels));
    const char *digest = nullptr;
    dictionary_getstring(levels, gensym("digest"), &digest);
    // The digest comes from the row's description column, and no file is read for it.
    EXPECT_STREQ("About levels", digest);
    // Removes the cached description before the fixture closes the database.
    classinfo_provider_clear(classinfo_provider_get());
}

}  // namespace refpage_xml_test
}  // namespace

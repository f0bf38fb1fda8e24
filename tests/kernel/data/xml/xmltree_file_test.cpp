// SPDX-License-Identifier: GPL-3.0-or-later
/* XML documents as files: writing and reading back through the "read" and "write" messages,
   reading by folder and name into a new or an existing document, errors that name the file,
   the cases without a name, and saves that fail without harming the file already there. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/files/folder_fixtures.h"
#include "kernel/files/search/pathlist_internal.h"
#include "support/console_capture.h"
#include "support/filedialog_standin.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_xmltree.h"

namespace {
namespace xmltree_file_test {

namespace {

t_symbol *sym(const char *name)
{
    return gensym(name);
}

std::string text_of(t_xmltree_document *x)
{
    t_handle h = sysmem_newhandle(0);
    EXPECT_EQ(0, xmltree_document_writetext(x, h));
    std::string out(*h, sysmem_handlesize(h) - 1);
    sysmem_freehandle(h);
    return out;
}

/* Sends "read" or "write" with the name (none when null) and answers the method's result. */
t_atom_long send(t_xmltree_document *x, const char *message, const char *name)
{
    t_atom a;
    if (name) atom_setsym(&a, sym(name));
    auto *object = reinterpret_cast<t_object *>(x);
    return reinterpret_cast<t_atom_long>(
        typedmess(object, sym(message), name ? 1 : 0, name ? &a : nullptr));
}

std::vector<std::string> folder_items(const std::string &folder)
{
    std::vector<std::string> out;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class XmlTreeFile : public TempFolderTest {
protected:
    void TearDown() override { xmltree_document_free(doc); }
    t_xmltree_document *doc = xmltree_document_new();
};

const char sample[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<a x=\"1\">\n<b/>text &amp; more<!--note--></a>\n";

}  // namespace

TEST_F(XmlTreeFile, WriteThenReadBackByMessage)
{
    ASSERT_EQ(0, xmltree_document_parse(doc, sample, sizeof sample - 1));
    const std::string target = folder.at("out.xml");
    ASSERT_EQ(0, send(doc, "write", target.c_str()));
    const std::string written = text_of(doc);
    EXPECT_EQ(written, file_contents(target));
    EXPECT_EQ(sym(target.c_str()), object_attr_getsym(doc, sym("filename")));
    // Writing again over a longer file leaves nothing of the old one behind.
    xmltree_node_removeallchildren(doc);
    ASSERT_EQ(0, send(doc, "write", target.c_str()));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n\n", file_contents(target));
    EXPECT_EQ(std::vector<std::string>{"out.xml"}, folder_items(folder.path()));

    folder.addFile("in.xml", sample);
    t_xmltree_document *read = xmltree_document_new();
    ASSERT_EQ(0, send(read, "read", folder.at("in.xml").c_str()));
    EXPECT_EQ(written, text_of(read));
    EXPECT_EQ(sym("in.xml"), object_attr_getsym(read, sym("filename")));
    xmltree_document_free(read);
}

TEST_F(XmlTreeFile, ReadFindsAPlainNameAlongTheSearchPath)
{
    folder.addFile("found.xml", "<found/>");
    EXPECT_EQ(-1, send(doc, "read", "found.xml"));
    path_addpath(path, 0, 0);
    EXPECT_EQ(0, send(doc, "read", "found.xml"));
    // A name with folders in it that is not a full name is not searched for.
    folder.addFolder("sub");
    folder.addFile("sub/deep.xml", "<deep/>");
    EXPECT_EQ(-1, send(doc, "read", "sub/deep.xml"));
    path_removepath(path);
    EXPECT_EQ("<found />\n", text_of(doc));
    EXPECT_EQ(sym("found.xml"), object_attr_getsym(doc, sym("filename")));
}

TEST_F(XmlTreeFile, ReadFromFileMakesOrRefillsADocument)
{
    folder.addFile("one.xml", "<one/>");
    folder.addFile("two.xml", "<two><three/></two>");
    t_xmltree_document *made = nullptr;
    ASSERT_EQ(0, xmltree_document_readfromfile("one.xml", path, &made));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("<one />\n", text_of(made));
    // Reading into a document replaces what it held.
    ASSERT_EQ(0, xmltree_document_readfromfile("two.xml", path, &made));
    EXPECT_EQ("<two>\n\t<three />\n</two>\n", text_of(made));
    EXPECT_EQ(sym("two.xml"), object_attr_getsym(made, sym("filename")));
    xmltree_document_free(made);

    t_xmltree_document *none = nullptr;
    ConsoleCapture console;
    EXPECT_EQ(-1, xmltree_document_readfromfile("missing.xml", path, &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(-1, xmltree_document_readfromfile(nullptr, path, &none));
    EXPECT_EQ(-1, xmltree_document_readfromfile("one.xml", path, nullptr));
}

TEST_F(XmlTreeFile, EachFileIsDecodedByItsOwnDeclaration)
{
    folder.addFile("latin.xml", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>caf\xe9</r>");
    folder.addFile("plain.xml", "<r>caf\xc3\xa9</r>");
    for (const char *name : {"latin.xml", "plain.xml", "latin.xml"}) {
        ASSERT_EQ(0, xmltree_document_readfromfile(name, path, &doc)) << name;
        t_xmltree_node *text = xmltree_node_getfirstchild(xmltree_node_getfirstchild(doc));
        EXPECT_EQ(std::string("caf\xc3\xa9"), xmltree_charnode_getdata(text)) << name;
    }
    EXPECT_EQ(sym("iso-8859-1"), xmltree_document_getencoding(doc));
}

TEST_F(XmlTreeFile, ParseErrorsNameTheFile)
{
    folder.addFile("bad.xml", "<a>\n<b></c>\n</a>\n");
    ConsoleCapture console;
    EXPECT_EQ(-1, xmltree_document_readfromfile("bad.xml", path, &doc));
    const std::string full = folder.at("bad.xml");
    EXPECT_EQ(1u, console.count("xmltree_document: error reading file " + full +
                                " at byte offset 9 / mismatched tag"));
    EXPECT_EQ(1u, console.count("line (2): c>"));
}

TEST_F(XmlTreeFile, WithoutANameNothingIsReadOrWritten)
{
    struct Case {
        const char *message;
        const char *name;
        t_atom_long result;
    } cases[] = {
        {"read", nullptr, -1},   // the dialog counts as cancelled
        {"write", nullptr, 0},
        {"read", "nowhere-to-be-found.xml", -1},
        {"read", "", -1},
    };
    ConsoleCapture console;
    for (const Case &c : cases) {
        EXPECT_EQ(c.result, send(doc, c.message, c.name))
            << c.message << " " << (c.name ? c.name : "-");
    }
    t_atom number;
    atom_setlong(&number, 5);
    EXPECT_EQ(-1, xmltree_document_read(doc, nullptr, 1, &number));
    EXPECT_EQ(-1, xmltree_document_read(nullptr, nullptr, 0, nullptr));
    const std::string longname(3000, 'n');
    EXPECT_EQ(-1, send(doc, "read", longname.c_str()));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

// Without a name the save dialog proposes "untitled.xml" as text and the open dialog offers
// every file; the file chosen is written or read, and a cancelled dialog touches nothing.
TEST_F(XmlTreeFile, WithoutANameTheDialogsChooseTheFile)
{
    ASSERT_EQ(0, xmltree_document_parse(doc, sample, sizeof sample - 1));
    const std::string written = text_of(doc);
    struct Case {
        const char *message;
        const char *chosen;  // the file the dialog hands back; null: cancelled
        t_atom_long result;
        const char *filename;  // the document's afterwards
    };
    const Case cases[] = {
        {"write", nullptr, 0, nullptr},
        {"write", "chosen.xml", 0, "chosen.xml"},
        {"read", nullptr, -1, nullptr},
        {"read", "chosen.xml", 0, "chosen.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + (c.chosen ? c.chosen : "-"));
        FileDialogStandIn dialog;
        if (c.chosen) dialog.chosen = folder.at(c.chosen);
        t_xmltree_document *x = std::string(c.message) == "read" ? xmltree_document_new() : doc;
        EXPECT_EQ(c.result, send(x, c.message, nullptr));
        ASSERT_EQ(1u, dialog.asked.size());
        const FileDialogStandIn::Asked &asked = dialog.asked[0];
        if (std::string(c.message) == "write") {
            EXPECT_EQ(std::vector<std::string>{"TEXT"}, asked.types);
            EXPECT_EQ("untitled.xml", asked.proposed);
        } else {
            EXPECT_TRUE(asked.types.empty());
            EXPECT_EQ("", asked.patterns);
        }
        if (c.filename) {
            EXPECT_EQ(sym(c.filename), object_attr_getsym(x, sym("filename")));
            EXPECT_EQ(written, file_contents(folder.at(c.filename)));
            EXPECT_EQ(written, text_of(x));
        } else if (x == doc) {
            EXPECT_TRUE(folder_items(folder.path()).empty());
        } else {
            EXPECT_NE(written, text_of(x));  // nothing was read into it
        }
        if (x != doc) xmltree_document_free(x);
    }
}

TEST_F(XmlTreeFile, FailedSavesLeaveTheOldFileWhole)
{
    ASSERT_EQ(0, xmltree_document_parse(doc, sample, sizeof sample - 1));
    ConsoleCapture console;
    // A folder that does not exist.
    const std::string nowhere = folder.at("no/such/folder/out.xml");
    EXPECT_EQ(-1, send(doc, "write", nowhere.c_str()));
    EXPECT_EQ(1u, console.count("xmltree_document_write: could not open file " + nowhere));
    EXPECT_EQ(sym(""), object_attr_getsym(doc, sym("filename")));
    // A target that cannot be replaced: a folder holding a file stays as it was, and the
    // temporary file is gone.
    folder.addFolder("taken");
    folder.addFile("taken/keep.txt", "kept");
    EXPECT_EQ(-1, send(doc, "write", folder.at("taken").c_str()));
    EXPECT_EQ("kept", file_contents(folder.at("taken/keep.txt")));
    EXPECT_EQ(std::vector<std::string>{"taken"}, folder_items(folder.path()));
}

}  // namespace xmltree_file_test
}  // namespace

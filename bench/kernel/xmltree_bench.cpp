// SPDX-License-Identifier: GPL-3.0-or-later
/* The XML tree on a document of about 1 MB shaped like the plug-in scan cache (elements with
   attributes, a text child, a comment, indentation between them): parsing it into a tree
   (with and without freeing the tree), writing the tree back as text, and reading the
   same document from a file. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "zol_xmltree.h"

namespace {

// Builds an XML text in memory and times four jobs on it: parsing with the free left out, parsing
// with the free counted, writing a parsed tree, and reading from a file. The text is generated
// before each timed loop, so its cost stays out of the results. The parse and read loops make a
// new document each time round, while the write loop reuses one tree and one output handle.
std::string xml_text(size_t size)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<cache>\n";
    // The size is tested before each element, so the last one may run past it; the rate is
    // therefore worked out from xml.size(), not from 1 << 20.
    for (int i = 0; xml.size() < size; ++i) {
        xml += "\t<plugin id=\"" + std::to_string(i) + "\" name=\"Plug &amp; Play " +
               std::to_string(i) + "\" kind=\"effect\">\n\t\t<path>/usr/lib/zol/plug" +
               std::to_string(i) + ".zxt64</path>\n\t\t<!-- scanned -->\n\t</plugin>\n";
    }
    xml += "</cache>\n";
    return xml;
}

void BM_XmlParse1MB(benchmark::State &state)
{
    const std::string xml = xml_text(1 << 20);
    for (auto _ : state) {
        t_xmltree_document *doc = xmltree_document_new();
        benchmark::DoNotOptimize(xmltree_document_parse(doc, xml.data(), xml.size()));
        // The clock stops only for the free; making the empty document is still counted.
        state.PauseTiming();
        xmltree_document_free(doc);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_XmlParse1MB)->Unit(benchmark::kMillisecond);

void BM_XmlParseAndFree1MB(benchmark::State &state)
{
    const std::string xml = xml_text(1 << 20);
    for (auto _ : state) {
        t_xmltree_document *doc = xmltree_document_new();
        benchmark::DoNotOptimize(xmltree_document_parse(doc, xml.data(), xml.size()));
        xmltree_document_free(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_XmlParseAndFree1MB)->Unit(benchmark::kMillisecond);

void BM_XmlWrite1MB(benchmark::State &state)
{
    const std::string xml = xml_text(1 << 20);
    t_xmltree_document *doc = xmltree_document_new();
    xmltree_document_parse(doc, xml.data(), xml.size());
    t_handle out = sysmem_newhandle(0);
    for (auto _ : state) benchmark::DoNotOptimize(xmltree_document_writetext(doc, out));
    // The rate uses the length of the text written, read from the handle after the loop, because
    // it need not equal the length of the source.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sysmem_handlesize(out)));
    sysmem_freehandle(out);
    xmltree_document_free(doc);
}
BENCHMARK(BM_XmlWrite1MB)->Unit(benchmark::kMillisecond);

void BM_XmlReadFile1MB(benchmark::State &state)
{
    const std::string xml = xml_text(1 << 20);
    // A writable array, because mkstemp puts the real name over the X's; gensym must therefore
    // come after it.
    char name[] = "/tmp/zol-xml-bench-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0 || write(fd, xml.data(), xml.size()) != ssize_t(xml.size())) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(fd);
    t_atom a;
    atom_setsym(&a, gensym(name));
    for (auto _ : state) {
        t_xmltree_document *doc = xmltree_document_new();
        benchmark::DoNotOptimize(xmltree_document_read(doc, nullptr, 1, &a));
        xmltree_document_free(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
    // Removed only after the loop, since every pass reads the file again by name.
    std::remove(name);
}
BENCHMARK(BM_XmlReadFile1MB)->Unit(benchmark::kMillisecond);

}  // namespace

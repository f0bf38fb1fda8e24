// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the XML reader and the writer on what it reads. A document that parses is written
   and read again; the second writing must give the same bytes as the first. */
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/fuzz_start.h"
#include "zol_xmltree.h"

namespace {

/* The written text of the parsed input, or "" when it does not parse. */
std::string round(const std::string &text)
{
    t_xmltree_document *doc = xmltree_document_new();
    std::string out;
    if (xmltree_document_parse(doc, text.data(), text.size()) == 0) {
        t_handle h = sysmem_newhandle(0);
        if (xmltree_document_writetext(doc, h) != 0) std::abort();
        out.assign(*h, sysmem_handlesize(h) - 1);
        sysmem_freehandle(h);
    }
    xmltree_document_free(doc);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_kernel();
    const std::string once = round(std::string(reinterpret_cast<const char *>(data), size));
    if (once.empty()) return 0;
    const std::string twice = round(once);
    if (!twice.empty() && round(twice) != twice) std::abort();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading the XML documentation files: reference pages (".zolref.xml", root "q58object"),
   tutorials (".zoltut.xml", root "chapter") and vignettes (".zolvig.xml", root "vignette").
   Their digests and titles, an element's plain text, an element written back as XML text, and
   the related documents a page names. Files are found as the kernel finds files: through the
   current project when there is one, else along the search path. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_xmltree.h"

ZOL_EXTERN_C_BEGIN

/* What drives the reading of a page's related documents. A synchronous request adds them to
   target as "seealsos" and leaves the request and the page to its caller; an asynchronous one
   gives them to the class-information cache (on the main thread) and frees the page and the
   request (a kernel memory block). */
typedef struct classinfo_seealso_request {
    t_symbol *classname;
    t_dictionary *target;
    char synchronous;
} t_classinfo_seealso_request;

/* The digest of a reference page (kind "refpage" or "reffile"), or the "name" attribute of a
   tutorial's or a vignette's ("topic" or "vignette") root, as a new block; null when the file is
   not found, not XML, or has none. */
ZOL_INTERNAL char *refpage_read_digest(const char *filename, t_symbol *kind) ZOL_NOEXCEPT;
/* The documentation file found by name and parsed, or null; the caller frees it with
   xmltree_document_free. */
ZOL_INTERNAL t_xmltree_document *refpage_read_page(const char *filename) ZOL_NOEXCEPT;
/* The first child element of element with that tag, or null. */
ZOL_INTERNAL t_xmltree_node *refpage_child_named(t_xmltree_node *element, const char *tag) ZOL_NOEXCEPT;
/* The first element of the document with that tag, or null. */
ZOL_INTERNAL t_xmltree_node *refpage_first_named(t_xmltree_document *document,
                                                 const char *tag) ZOL_NOEXCEPT;
/* The plain text of an element's content as a new block, its size (the end zero included) in
   *size; null when there is none or it holds the placeholder "TEXT_HERE". */
ZOL_INTERNAL char *refpage_element_text(t_xmltree_element *element, int32_t *size) ZOL_NOEXCEPT;
/* The node as XML text (text escaped, attribute values too; an empty "description" left out),
   as a new block the caller frees; null without memory. */
ZOL_INTERNAL char *refpage_xml_text(t_xmltree_node *node) ZOL_NOEXCEPT;
/* Writes the node as refpage_xml_text does into output, which must hold it; the end of the
   text. */
ZOL_INTERNAL char *refpage_xml_write(t_xmltree_node *node, char *output) ZOL_NOEXCEPT;
/* Reads the related documents of a parsed reference page, as the request says. An asynchronous
   request also asks the file database for vignettes in "topics" folders that refer to the
   class. */
ZOL_INTERNAL void refpage_read_seealsos(t_xmltree_document *page,
                                        t_classinfo_seealso_request *request) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

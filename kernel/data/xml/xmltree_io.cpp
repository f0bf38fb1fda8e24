// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading XML text into a tree through Expat, and writing a tree back as indented text.
   Expat decodes the declared encoding (or the document's own, when it is not UTF-8) into
   UTF-8, so the tree always holds UTF-8; the writer encodes back to the document's encoding.
   Character data is kept whole however Expat cuts it into pieces. */
#include "kernel/data/xml/xmltree_internal.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "zol_post.h"

namespace {

// Interning gives equal names the same t_symbol pointer, which is why encode can recognise an
// encoding by comparing pointers instead of strings.
t_symbol *xmltreeio_sym(const char *name)
{
    return gensym(name);
}

// The comparison is case-sensitive. A null name, which Expat passes for a declaration without an
// encoding, counts as unknown.
bool known_encoding(const char *name)
{
    return name && (!std::strcmp(name, "utf-8") || !std::strcmp(name, "utf-16") ||
                    !std::strcmp(name, "iso-8859-1") || !std::strcmp(name, "us-ascii"));
}

// Runs only when the text has an XML declaration; without one, header and encoding keep the values
// they had before the parse. A name outside the known ones clears header and sets the encoding to
// utf-8, so a later save writes UTF-8 with no declaration line.
void on_declaration(void *data, const XML_Char *, const XML_Char *encoding, int)
{
    auto *doc = static_cast<t_xmltree_document *>(data);
    // Compared exactly: "UTF-8" is not one of the names a declaration is kept for.
    doc->header = known_encoding(encoding) ? 1 : 0;
    doc->encoding = doc->header ? xmltreeio_sym(encoding) : xmltreeio_sym("utf-8");
}

// Deeper documents are refused: writing, printing and freeing a tree recurse by depth.
constexpr int32_t max_depth = 512;
// Handlers receive the document as user data, but XML_StopParser needs the parser, so the running
// parse leaves it here. Being thread-local, it keeps parses on different threads apart.
thread_local XML_Parser active_parser = nullptr;

// Opens an element: links it under current, then makes it current so that whatever follows lands
// inside it, until on_end steps back out.
void on_start(void *data, const XML_Char *name, const XML_Char **pairs)
{
    auto *doc = static_cast<t_xmltree_document *>(data);
    // The root element arrives at depth 0, so 512 nested levels pass and the 513th stops the
    // parse. XML_Parse then returns an error, which is reported like any syntax error.
    if (doc->depth >= max_depth) {
        XML_StopParser(active_parser, XML_FALSE);
        return;
    }
    t_xmltree_node *e = xmltree_document_createelement(doc, xmltreeio_sym(name));
    if (!e) return;
    xmltree_node_appendchild(doc->current, e);
    doc->current = e;
    doc->depth++;
    // Expat passes names and values alternately in one array that ends with a null pointer.
    for (int i = 0; pairs[i] && pairs[i + 1]; i += 2) {
        t_xmltree_node *a = xmltree_document_createattribute(doc, xmltreeio_sym(pairs[i]));
        if (!a) continue;
        xmltree_node_setnodevalasstring(a, pairs[i + 1]);
        a->specified = 1;
        // The parser refuses a tag that names an attribute twice: no lookup needed.
        xmltree_element_appendattribute(e, a);
    }
}

// Undoes one level opened by on_start or on_cdata_start. The parent test keeps current on a node
// even at the top, where the document has no parent to step to.
void leave(t_xmltree_document *doc)
{
    doc->depth--;
    if (doc->current && doc->current->parentnode) doc->current = doc->current->parentnode;
}

void on_end(void *data, const XML_Char *)
{
    leave(static_cast<t_xmltree_document *>(data));
}

// Expat may deliver one run of text in several calls: "a&amp;b" comes as "a", "&" and "b".
// Appending to a text node that is already the last child joins them into one node holding "a&b".
// A comment or element in between becomes the last child, so text after it starts a new node.
void on_chars(void *data, const XML_Char *text, int length)
{
    auto *doc = static_cast<t_xmltree_document *>(data);
    if (length <= 0) return;
    auto size = static_cast<size_t>(length);
    t_xmltree_node *current = doc->current;
    if (current->nodetype == xmltree_sym.cdata) {
        xmltree_charnode_appendbytes(current, text, size);
    } else if (current->lastchild && current->lastchild->nodetype == xmltree_sym.text) {
        xmltree_charnode_appendbytes(current->lastchild, text, size);
    } else {
        // The node is made without text and filled by length, because the bytes Expat passes have
        // no terminating NUL.
        t_xmltree_node *t = xmltree_document_createtextnode(doc, nullptr);
        if (!t) return;
        xmltree_charnode_appendbytes(t, text, size);
        xmltree_node_appendchild(current, t);
    }
}

void on_comment(void *data, const XML_Char *text)
{
    auto *doc = static_cast<t_xmltree_document *>(data);
    t_xmltree_node *c = xmltree_document_createcomment(doc, text);
    if (c) xmltree_node_appendchild(doc->current, c);
}

// The section becomes current although it is no element, so that on_chars puts the coming text
// into it and on_cdata_end can leave it like an element. It therefore counts as one level of
// depth.
void on_cdata_start(void *data)
{
    auto *doc = static_cast<t_xmltree_document *>(data);
    if (doc->depth >= max_depth) {
        XML_StopParser(active_parser, XML_FALSE);
        return;
    }
    t_xmltree_node *c = xmltree_document_createcdatasection(doc, nullptr);
    if (!c) return;
    xmltree_node_appendchild(doc->current, c);
    doc->current = c;
    doc->depth++;
}

void on_cdata_end(void *data)
{
    leave(static_cast<t_xmltree_document *>(data));
}

// Nothing is linked under current here. The writer emits a single instruction, taken from the
// document's pitarget and pidata, ahead of all its children.
void on_pi(void *data, const XML_Char *target, const XML_Char *text)
{
    xmltree_document_createprocessinginstruction(static_cast<t_xmltree_document *>(data),
                                                 xmltreeio_sym(target), xmltreeio_sym(text ? text : ""));
}

// Empty, yet its registration matters: with XML_SetDefaultHandler, Expat stops expanding
// internally defined entities in content and passes the references here, so they are dropped from
// the tree. Predefined ones such as &amp; still reach on_chars.
void on_default(void *, const XML_Char *, int) {}

void on_doctype_start(void *, const XML_Char *, const XML_Char *, const XML_Char *, int) {}

void on_doctype_end(void *) {}

// Must run before the parser is freed, since position and error code come from it. The offset
// counts bytes of the input as given, and a negative one (no position known) becomes 0.
void post_parse_error(XML_Parser parser, const char *text, size_t length,
                      const char *fullname)
{
    long offset = XML_GetCurrentByteIndex(parser);
    size_t at = offset < 0 ? 0 : std::min(size_t(offset), length);
    const char *why = XML_ErrorString(XML_GetErrorCode(parser));
    if (fullname) {
        error("xmltree_document: error reading file %s at byte offset %d / %s", fullname,
              static_cast<int>(at), why ? why : "");
    } else {
        error("xmltree_document: error reading buffer at byte offset %d / %s",
              static_cast<int>(at), why ? why : "");
    }
    int line = 1 + static_cast<int>(std::count(text, text + at, '\n'));
    size_t end = at;
    while (end < length && end - at < 255 && text[end] != '\n' && text[end] != '\r' && text[end])
        ++end;
    std::string rest(text + at, end - at);
    error("line (%d): %s", line, rest.c_str());
}

/* UTF-8 to the document's encoding; characters it cannot hold become character references. */
std::string encode(const std::string &utf8, t_symbol *encoding)
{
    if (encoding == xmltree_sym.utf8 || !encoding) return utf8;
    bool wide = encoding == xmltreeio_sym("utf-16");
    unsigned limit = encoding == xmltreeio_sym("us-ascii") ? 0x80 : 0x100;
    std::string out;
    // Byte order mark for little-endian UTF-16, matching put16, which writes the low byte first.
    if (wide) out += "\xff\xfe";
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = c;
        size_t n = 1;
        if (c >= 0xf0 && i + 3 < utf8.size() + 0) n = 4, cp = c & 7;
        else if (c >= 0xe0) n = 3, cp = c & 15;
        else if (c >= 0xc0) n = 2, cp = c & 31;
        // A sequence that would run past the end of the string is taken as a single byte, which
        // keeps the next loop inside the string.
        if (i + n > utf8.size()) n = 1, cp = c;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9. That is one byte in iso-8859-1 and "&#233;" in us-ascii.
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 63);
        i += n;
        if (wide) {
            auto put16 = [&out](unsigned u) {
                out += static_cast<char>(u & 0xff);
                out += static_cast<char>(u >> 8);
            };
            // Code points above 0xFFFF need a surrogate pair: for 0x1F600 the remainder 0xF600
            // splits into 0x3D and 0x200, giving D83D and DE00.
            if (cp >= 0x10000) {
                put16(0xd800 + ((cp - 0x10000) >> 10));
                put16(0xdc00 + ((cp - 0x10000) & 0x3ff));
            } else {
                put16(cp);
            }
        } else if (cp < limit) {
            out += static_cast<char>(cp);
        } else {
            out += "&#" + std::to_string(cp) + ";";
        }
    }
    return out;
}

// Copies unescaped stretches in one piece and puts an entity between them. For "a<b" it appends
// "a", then "&lt;", sets run to 2, and the final append adds "b". Single quotes stay as they are,
// since write_node puts attribute values in double quotes.
void append_escaped(std::string &out, const char *text, size_t length)
{
    size_t run = 0;  // start of the characters not yet copied
    for (size_t i = 0; i < length; ++i) {
        const char *entity = nullptr;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        out.append(text + run, i - run);
        out += entity;
        run = i + 1;
    }
    out.append(text + run, length - run);
}

bool white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Writes each non-blank line of the text on its own line at the given indent, trimmed at both
// ends; a NUL also ends a line. Text of only white space writes nothing, so the indentation added
// by one save does not pile up over repeated reads and saves.
void write_text(std::string &out, const t_xmltree_node *x, const std::string &indent)
{
    const char *data = x->data ? x->data : "";
    size_t length = static_cast<size_t>(x->length);
    size_t at = 0;
    for (;;) {
        while (at < length && (white(data[at]) || !data[at])) ++at;
        if (at >= length) return;
        size_t end = at;
        while (end < length && data[end] != '\n' && data[end] != '\r' && data[end]) ++end;
        size_t last = end;
        while (last > at && white(data[last - 1])) --last;
        out += indent;
        append_escaped(out, data + at, last - at);
        out += '\n';
        at = end;
    }
}

// Any node that is not text, CDATA or a comment is written as an element. An element a holding the
// text "hi" takes three lines: the opening tag, "hi" one tab deeper, and the closing tag.
void write_node(std::string &out, t_xmltree_node *x, int depth)
{
    std::string indent(static_cast<size_t>(depth), '\t');
    t_symbol *type = x->nodetype;
    if (type == xmltree_sym.text) return write_text(out, x, indent);
    if (type == xmltree_sym.cdata || type == xmltree_sym.comment) {
        bool cdata = type == xmltree_sym.cdata;
        out += indent;
        out += cdata ? "<![CDATA[" : "<!--";
        // Copied by length and without escaping, because entities are not recognised inside CDATA
        // sections and comments.
        if (x->data) out.append(x->data, static_cast<size_t>(x->length));
        out += cdata ? "]]>\n" : "-->\n";
        return;
    }
    out += indent;
    out += '<';
    out += x->nodename->s_name;
    t_atom_long n = x->attributes ? linklist_getsize(x->attributes) : 0;
    for (t_atom_long i = 0; i < n; ++i) {
        auto *a = static_cast<t_xmltree_node *>(linklist_getindex(x->attributes, i));
        if (!a) continue;
        out += ' ';
        out += a->nodename->s_name;
        out += "=\"";
        if (a->valuekind == XMLTREE_VALUE_STRING) {
            // Most values are strings as read: escape them where they lie.
            if (a->string) append_escaped(out, a->string, std::strlen(a->string));
        } else {
            t_atom_long size = 0;
            char *text = nullptr;
            // A value kept as atoms has to be turned into text first; the block this call hands
            // back is freed below.
            xmltree_node_getnodevalasstring(a, &size, &text);
            if (text) append_escaped(out, text, std::strlen(text));
            sysmem_freeptr(text);
        }
        out += '"';
    }
    if (!x->firstchild) {
        out += " />\n";
        return;
    }
    out += ">\n";
    for (t_xmltree_node *c = x->firstchild; c; c = c->nextsibling) write_node(out, c, depth + 1);
    out += indent;
    out += "</";
    out += x->nodename->s_name;
    out += ">\n";
}

}  // namespace

t_zol_err xmltree_document_parse(t_xmltree_document *x, const char *text,
                                 t_ptr_size length) noexcept
{
    return xmltree_document_parsenamed(x, text, length, nullptr);
}

// Adds to the children the document already has, so a caller wanting a fresh tree must remove them
// first, as the file reader does. After an error, the nodes built up to that point stay in the
// document.
t_zol_err xmltree_document_parsenamed(t_xmltree_document *x, const char *text, t_ptr_size length,
                                      const char *fullname) noexcept
{
    if (!x || (!text && length)) return ZOL_ERR_GENERIC;
    if (length > 0x7fffffff) return ZOL_ERR_GENERIC;
    x->current = x;
    x->depth = 0;
    // A document that says it is not UTF-8 has its text decoded from that encoding.
    const char *encoding = x->encoding && x->encoding != xmltree_sym.utf8 ? x->encoding->s_name
                                                                        : nullptr;
    // A name passed here overrides the encoding in the text's own declaration; null leaves Expat
    // to go by the declaration or byte order mark.
    XML_Parser parser = XML_ParserCreate(encoding);
    if (!parser) {
        error("xmltree_document: could not allocate memory for parser");
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    XML_SetUserData(parser, x);
    XML_SetXmlDeclHandler(parser, on_declaration);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetCharacterDataHandler(parser, on_chars);
    XML_SetCommentHandler(parser, on_comment);
    XML_SetCdataSectionHandler(parser, on_cdata_start, on_cdata_end);
    XML_SetProcessingInstructionHandler(parser, on_pi);
    XML_SetDefaultHandler(parser, on_default);
    XML_SetDoctypeDeclHandler(parser, on_doctype_start, on_doctype_end);
    t_zol_err rc = ZOL_ERR_NONE;
    // The previous value is put back afterwards, so a parse started while another runs on the same
    // thread leaves the outer one its parser.
    XML_Parser outer = active_parser;
    active_parser = parser;
    // The final 1 marks this as the whole input, which makes an unclosed element an error.
    if (XML_Parse(parser, text ? text : "", static_cast<int>(length), 1) == XML_STATUS_ERROR) {
        post_parse_error(parser, text ? text : "", static_cast<size_t>(length), fullname);
        rc = ZOL_ERR_GENERIC;
    }
    active_parser = outer;
    XML_ParserFree(parser);
    // current points into the tree and would dangle once that node is freed, so it is valid only
    // during a parse.
    x->current = nullptr;
    x->depth = 0;
    return rc;
}

// Leaves the handle one byte larger than the text, for a closing NUL: 10 bytes of text give a size
// of 11. Callers have to subtract it, as the file writer does.
t_zol_err xmltree_document_writetext(t_xmltree_document *x, t_handle out) noexcept
{
    // -1, not -2, for a null document: documented as 0 or -1, as the other tree calls.
    if (!x || !out) return ZOL_ERR_GENERIC;
    std::string text;
    if (x->header) {
        text += "<?xml version=\"1.0\" encoding=\"";
        text += x->encoding->s_name;
        text += "\" standalone=\"yes\"?>\n\n";
    }
    if (x->pi) {
        text += std::string("<?") + x->pitarget->s_name + " " + x->pidata->s_name + "?>\n\n";
    }
    for (t_xmltree_node *c = x->firstchild; c; c = c->nextsibling) write_node(text, c, 0);
    // Encoding comes last so that the declaration and the markup are converted along with the
    // content, as UTF-16 requires.
    if (x->encoding != xmltree_sym.utf8 && x->encoding) text = encode(text, x->encoding);
    const std::string &encoded = text;
    if (sysmem_resizehandle(out, encoded.size() + 1) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    std::memcpy(*out, encoded.data(), encoded.size());
    (*out)[encoded.size()] = '\0';
    return ZOL_ERR_NONE;
}

// Null means bad arguments, no memory, or simply nothing to escape; length is then unchanged and
// the original text can be used as it is. Otherwise the caller gets a new block to free and length
// is updated without the NUL: "a<b" with 3 becomes "a&lt;b" with 6.
char *xmltree_escape(const char *text, t_atom_long *length) noexcept
{
    if (!text || !length || *length < 0) return nullptr;
    auto n = static_cast<size_t>(*length);
    if (std::find_if(text, text + n, [](char c) {
            return c == '&' || c == '<' || c == '>' || c == '"';
        }) == text + n) {
        return nullptr;
    }
    std::string out;
    append_escaped(out, text, n);
    auto *block = reinterpret_cast<char *>(sysmem_newptr(out.size() + 1));
    if (!block) return nullptr;
    std::memcpy(block, out.c_str(), out.size() + 1);
    *length = static_cast<t_atom_long>(out.size());
    return block;
}

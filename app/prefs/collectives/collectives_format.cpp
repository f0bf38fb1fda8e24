// SPDX-License-Identifier: GPL-3.0-or-later
/* The collective file layout. Every number is big-endian; the file is a sequence of chunks of
   a four-char type, a size counting the 8 header bytes, and the payload. The header chunk
   ('zx@c', 16) holds the 64-bit offset of the directory, a 'dlst' chunk whose payload is one
   'dire' chunk per entry, each a sequence of property sub-chunks. A collective comes from
   outside, so the reader reads the directory into memory once and then checks every size and
   offset against what it holds and every entry against the file's end: a bad file ends with
   a reason, never a read past the end or a loop. Entry names that could leave a folder
   (absolute, "..", backslashes, empty parts) are refused with the rest of the directory. */
#include "app/prefs/collectives/collectives_object_internal.h"

#include <cstring>

#include "kernel/data/text/unicode_internal.h"
#include "zol_sysmem.h"

namespace {

// Turns the directory of a collective file into entries and encodes header and directory back into
// bytes. Reading follows the header's offset to the directory chunk, loads its payload whole, and
// walks it in two levels, entries and then their properties, with the same bounds check at both.
// The first thing that does not fit stops the reading with a reason. Writing goes the other way:
// sizes are put down as zero and filled in once the contents are known.
constexpr size_t max_text = 511;

// Goes through uint8_t so that a char of 0x80 or more does not spread its sign over the other
// bytes. "dire" gives 0x64697265.
t_fourcc code(const char text[5])
{
    return static_cast<t_fourcc>(static_cast<uint8_t>(text[0])) << 24 |
           static_cast<t_fourcc>(static_cast<uint8_t>(text[1])) << 16 |
           static_cast<t_fourcc>(static_cast<uint8_t>(text[2])) << 8 |
           static_cast<t_fourcc>(static_cast<uint8_t>(text[3]));
}

// Put together byte by byte, so neither the host's byte order nor the alignment of p matters: 00
// 00 00 10 gives 16.
uint32_t read32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

void put32(std::string &out, uint32_t value)
{
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

// Overwrites four bytes that must already be there; it never makes the string longer.
void set32(std::string &out, size_t at, uint32_t value)
{
    out[at] = static_cast<char>(value >> 24);
    out[at + 1] = static_cast<char>(value >> 16);
    out[at + 2] = static_cast<char>(value >> 8);
    out[at + 3] = static_cast<char>(value);
}

// A string property: up to its first zero (or the payload's end), cut to 511 bytes, NFC.
std::string text_of(const unsigned char *p, size_t length)
{
    const void *zero = std::memchr(p, 0, length);
    size_t used = zero ? static_cast<size_t>(static_cast<const unsigned char *>(zero) - p)
                       : length;
    if (used > max_text) used = max_text;
    std::string text(reinterpret_cast<const char *>(p), used);
    char *normal = nullptr;
    int32_t normal_length = 0;
    // If normalising fails, the text stays as it was read. The normalised buffer belongs to this
    // function and is freed below.
    if (utf8_normalize_nfc(text.c_str(), static_cast<int32_t>(text.size()), &normal,
                           &normal_length) &&
        normal) {
        // Cut once more, since normalising can make the text longer.
        text = std::string(normal).substr(0, max_text);
        sysmem_freeptr(normal);
    }
    return text;
}

bool safe_name(const std::string &name)
{
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // Running up to and including size() lets the empty part after a last slash be seen: for "a/"
    // the second round starts at 2, finds it at the end and accepts it, while "a//b" fails in the
    // middle.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        std::string part = name.substr(start, slash - start);
        // An empty last part ends a folder entry's name ("%s/resfile/"); others are refused.
        if (part == ".." || part == "." || (part.empty() && slash != name.size())) return false;
        start = slash + 1;
    }
    return true;
}

// Unknown properties are ignored, and of a repeated one the last counts. A number with fewer than
// four bytes of payload reads as 0.
void fill_property(t_xpcentry &entry, t_fourcc type, const unsigned char *p, size_t length)
{
    uint32_t number = length >= 4 ? read32(p) : 0;
    if (type == code("type")) {
        // Both codes end up as one type, so code that looks at entries need not know 'xdll'.
        entry.type = number == code("xdll") ? code("iLaF") : number;
    } else if (type == code("fnam")) {
        entry.name = text_of(p, length);
    } else if (type == code("sz32")) {
        entry.size = number;
    } else if (type == code("of32")) {
        entry.offset = number;
    } else if (type == code("vers")) {
        entry.version = number;
    } else if (type == code("rsrc")) {
        entry.resource_type = number;
    } else if (type == code("rsid")) {
        entry.resource_id = static_cast<int32_t>(number);
    } else if (type == code("rnam")) {
        entry.resource_name = text_of(p, length);
    } else if (type == code("auth")) {
        entry.author = text_of(p, length);
    } else if (type == code("crea")) {
        entry.creator = number;
    } else if (type == code("cvrs")) {
        entry.creator_version = number;
    } else if (type == code("comp")) {
        entry.compression = number;
    } else if (type == code("cksm")) {
        entry.checksum = number;
    } else if (type == code("dcpt")) {
        entry.decryptor = text_of(p, length);
    } else if (type == code("flag")) {
        entry.flags = number;
    } else if (type == code("mdat")) {
        entry.date = number;
    }
}

// The chunk at p within [p, end): its type and payload, or false when it does not fit.
bool chunk_at(const unsigned char *p, const unsigned char *end, t_fourcc *type,
              const unsigned char **payload, size_t *length)
{
    // Fewer than 8 bytes cannot hold type and size, so this must come before the size is read.
    if (end - p < 8) return false;
    uint32_t size = read32(p + 4);
    // The size is compared with what is left, so no pointer is formed past the end: with 20 bytes
    // left, 24 is refused. At least 8 also means that each step moves forward and that the payload
    // length cannot wrap.
    if (size < 8 || size > static_cast<size_t>(end - p)) return false;
    *type = read32(p);
    *payload = p + 8;
    *length = size - 8;
    return true;
}

// A read that succeeds but brings fewer bytes counts as failure.
bool read_exactly(t_sysfile *file, void *buffer, t_ptr_size count)
{
    t_ptr_size got = count;
    return sysfile_read(file, &got, buffer) == ZOL_ERR_NONE && got == count;
}

void put_text(std::string &out, const char *type, const std::string &text)
{
    size_t length = text.size() + 1;
    // Rounds text and final zero up to a multiple of 4: "abc" takes 4 bytes and the chunk size is
    // 12; "abcd" needs 5, takes 8, and the size is 16.
    size_t padded = (length + 3) / 4 * 4;
    out.append(type, 4);
    put32(out, static_cast<uint32_t>(8 + padded));
    out.append(text);
    out.append(padded - text.size(), '\0');
}

void put_number(std::string &out, const char *type, uint32_t value)
{
    out.append(type, 4);
    // 8 header bytes and the 4 of the number.
    put32(out, 12);
    put32(out, value);
}

}  // namespace

// Lowers A to Z only, so the bytes of other UTF-8 characters pass unchanged. Names over 511 bytes
// are cut, the same limit the reader sets for text.
t_symbol *xpcoll_lowername(const char *name) noexcept
{
    if (!name) return nullptr;
    char small[512];
    size_t length = std::strlen(name);
    if (length >= sizeof small) length = sizeof small - 1;
    for (size_t i = 0; i < length; ++i) {
        char c = name[i];
        small[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    small[length] = '\0';
    return gensym(small);
}

// Returns 0, or -1 with the reason if one is asked for. After a failure entries may still hold
// those read before the bad one, so use them only on 0. The offset is given as soon as it is known
// to lie within the file, even if reading fails later. The file's position is moved.
int32_t xpcoll_parsedirectory(t_sysfile *file, std::vector<t_xpcentry> *entries,
                              std::string *reason, uint64_t *offset)
{
    auto fail = [reason](const char *why) {
        if (reason) *reason = why;
        return -1;
    };
    if (!file || !entries) return fail("no file");
    entries->clear();
    t_ptr_size end = 0;
    if (sysfile_geteof(file, &end) != ZOL_ERR_NONE) return fail("no size");
    unsigned char header[16];
    if (sysfile_setpos(file, ZOL_SYSFILE_FROMSTART, 0) != ZOL_ERR_NONE ||
        !read_exactly(file, header, sizeof header))
        return fail("no header");
    uint64_t directory = static_cast<uint64_t>(read32(header + 8)) << 32 | read32(header + 12);
    // The test against end comes before the subtraction, which would otherwise wrap. In a file of
    // 100 bytes an offset of 92 still leaves room for the chunk header; 93 does not.
    if (directory < sizeof header || directory > end || end - directory < 8)
        return fail("directory past the end");
    if (offset) *offset = directory;
    unsigned char chunk[8];
    if (sysfile_setpos(file, ZOL_SYSFILE_FROMSTART, static_cast<t_atom_long>(directory)) !=
            ZOL_ERR_NONE ||
        !read_exactly(file, chunk, sizeof chunk))
        return fail("no directory chunk");
    if (read32(chunk) != code("dlst")) return fail("the first chunk is not dlst");
    uint32_t size = read32(chunk + 4);
    // Limits the memory taken below to what the file really holds. A size of exactly 8 is an empty
    // directory and succeeds with no entries.
    if (size < 8 || size > end - directory) return fail("directory chunk size");
    std::string body(size - 8, '\0');
    if (!body.empty() && !read_exactly(file, body.data(), body.size()))
        return fail("directory truncated");
    const auto *p = reinterpret_cast<const unsigned char *>(body.data());
    const unsigned char *stop = p + body.size();
    while (p < stop) {
        t_fourcc type = 0;
        const unsigned char *payload = nullptr;
        size_t length = 0;
        if (!chunk_at(p, stop, &type, &payload, &length)) return fail("bad entry chunk");
        // Moved on before the type is looked at, so skipping a foreign chunk cannot repeat it.
        p = payload + length;
        if (type != code("dire")) continue;
        t_xpcentry entry;
        const unsigned char *q = payload;
        const unsigned char *entry_end = payload + length;
        while (q < entry_end) {
            t_fourcc property = 0;
            const unsigned char *value = nullptr;
            size_t value_length = 0;
            if (!chunk_at(q, entry_end, &property, &value, &value_length))
                return fail("bad property chunk");
            fill_property(entry, property, value, value_length);
            q = value + value_length;
        }
        // Also catches an entry without a name property, whose name is empty.
        if (!safe_name(entry.name)) return fail("bad entry name");
        // Added in 64 bits: in 32 bits an offset of 4294967295 and a size of 2 would wrap to 1 and
        // pass.
        if (static_cast<uint64_t>(entry.offset) + entry.size > end)
            return fail("entry past the end");
        entry.lower = xpcoll_lowername(entry.name.c_str());
        entries->push_back(std::move(entry));
    }
    return 0;
}

// Gives the full 16 bytes, with the offset as high and then low half, just as the reader joins
// them.
std::string xpcoll_encodeheader(uint64_t directory)
{
    std::string out = "zx@c";
    put32(out, 16);
    put32(out, static_cast<uint32_t>(directory >> 32));
    put32(out, static_cast<uint32_t>(directory));
    return out;
}

// Writes the entries in the order given. Names and ranges are not checked here, though the reader
// will refuse bad ones.
std::string xpcoll_encodedirectory(const std::vector<t_xpcentry> &entries)
{
    std::string out = "dlst";
    // Holds the place of the size until the last entry is in.
    put32(out, 0);
    for (const t_xpcentry &entry : entries) {
        size_t start = out.size();
        out.append("dire");
        put32(out, 0);
        put_number(out, "type", entry.type);
        put_text(out, "fnam", entry.name);
        put_number(out, "sz32", entry.size);
        put_number(out, "of32", entry.offset);
        put_number(out, "vers", entry.version);
        // The resource properties are written only for entries of type 'rsrc'.
        if (entry.type == code("rsrc")) {
            put_number(out, "rsrc", entry.resource_type);
            put_number(out, "rsid", static_cast<uint32_t>(entry.resource_id));
            if (!entry.resource_name.empty()) put_text(out, "rnam", entry.resource_name);
        }
        if (!entry.author.empty()) put_text(out, "auth", entry.author);
        if (entry.creator) put_number(out, "crea", entry.creator);
        if (entry.creator_version) put_number(out, "cvrs", entry.creator_version);
        if (entry.compression) put_number(out, "comp", entry.compression);
        put_number(out, "flag", entry.flags);
        put_number(out, "mdat", entry.date);
        // The size field lies 4 bytes after the entry's start and counts from that start. An entry
        // named "a" without optional properties has seven chunks of 12 bytes, so 84 + 8 = 92.
        set32(out, start + 4, static_cast<uint32_t>(out.size() - start));
    }
    // Set last, when the whole length is known: with that single entry it is 8 + 92 = 100.
    set32(out, 4, static_cast<uint32_t>(out.size()));
    return out;
}

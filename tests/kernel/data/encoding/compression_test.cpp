// SPDX-License-Identifier: GPL-3.0-or-later
/* Compressed patcher text, binary data in dictionaries and digests: the text alphabet bit by
   bit, the fixed lines of the compressed form, round trips (large ones too), marker search,
   and the refusals of the reader: corrupt streams, size fields that lie, decompression bombs. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/encoding/compression_internal.h"
#include "support/console_capture.h"
#include "zol_compression.h"
#include "zol_string.h"
#include "support/false_restrict.h"

namespace {
namespace compression_test {

namespace {

// Owns one memory handle for the length of a scope. Copying is disabled because two owners would
// free the same handle twice.
class Handle {
public:
    Handle() : h(sysmem_newhandle(0)) {}
    ~Handle() { sysmem_freehandle(h); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    t_handle get() const { return h; }
    std::string text() const
    {
        // The read is bounded by the handle's size, so a missing terminator does no harm, and it
        // stops at the first zero byte. A handle without a block gives an empty string.
        size_t size = sysmem_handlesize(h);
        return *h ? std::string(*h, strnlen(*h, size)) : std::string();
    }

private:
    t_handle h;
};

// A failure is recorded but does not stop the test; the text is returned in either case.
std::string compress(const std::string &json, bool headless = false)
{
    Handle h;
    t_zol_err rc = headless ? compression_compressjson_headless(json.data(), json.size(), h.get())
                            : compression_compressjson(json.data(), json.size(), h.get());
    EXPECT_EQ(0, rc);
    return h.text();
}

/* Result and text of decompressing. */
std::pair<t_zol_err, std::string> decompress(const std::string &text, bool headless = false)
{
    // The text is read even when the call fails, so tests can check that a refused input leaves
    // nothing behind. Returning a pair lets one assertion compare code and text.
    Handle h;
    t_zol_err rc = headless
                       ? compression_decompressjson_headless(text.data(), text.size(), h.get())
                       : compression_decompressjson(text.data(), text.size(), h.get());
    return {rc, h.text()};
}

std::vector<std::string> split_crlf(const std::string &text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    // For "a\r\nb\r\n" the line ends are found at 1 and 4, and at moves to 3 and then 6, the size
    // of the text. Characters after the last CR LF are not returned as a line, but the check below
    // reports them.
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(text.substr(at, end - at));
    }
    EXPECT_EQ(text.size(), at) << "text does not end in CR LF";
    return lines;
}

/* A patcher-like JSON text of about size bytes, varied enough not to collapse. */
std::string patcher_json(size_t size)
{
    std::string json = "{\"patcher\":{\"boxes\":[";
    // The size is tested before a box is added, so the result runs over by at most one box and the
    // closing text. Box 1 gets the position 37,91 and the text "+ 7919", box 2 gets 74,182 and "+
    // 5831". As 10007 is prime, the number in the text does not repeat within the first 10007
    // boxes.
    for (int i = 0; json.size() < size; ++i) {
        json += "{\"box\":{\"id\":\"obj-" + std::to_string(i) + "\",\"patching_rect\":[" +
                std::to_string(i * 37 % 1000) + "," + std::to_string(i * 91 % 777) +
                ",50,22],\"text\":\"+ " + std::to_string(i * 7919 % 10007) + "\"}},";
    }
    // Each box ends in a comma, so an empty object has to follow before the list can close as
    // valid JSON.
    json += "{}]}}";
    return json;
}

// Despite its name this encodes: it stores the bytes under "blob" in a new dictionary, which the
// caller must free with object_free.
t_dictionary *decode_source(const std::vector<unsigned char> &bytes, t_symbol *type)
{
    t_dictionary *d = dictionary_new();
    EXPECT_EQ(0, binarydata_appendtodictionary(bytes.data(), bytes.size(), gensym("blob"), type,
                                               d));
    return d;
}

// The array still belongs to the dictionary: callers free the dictionary alone and must not use
// the array afterwards.
t_atomarray *stored_array(t_dictionary *d)
{
    t_object *array = nullptr;
    EXPECT_EQ(0, dictionary_getatomarray(d, gensym("blob"), &array));
    return reinterpret_cast<t_atomarray *>(array);
}

std::string stored_text(t_dictionary *d)
{
    // The stored array has three atoms: byte count, type symbol and text. The text is returned as
    // a copy, so it outlives the dictionary.
    t_atom *av = nullptr;
    t_atom_long ac = 0;
    atomarray_getatoms(stored_array(d), &ac, &av);
    EXPECT_EQ(3, ac);
    // Reading the array from the dictionary has turned its string into a symbol.
    EXPECT_EQ(atomtype_sym, atom_gettype(&av[2]));
    return atom_getsym(&av[2])->s_name;
}

}  // namespace

TEST(BinaryData, TextOfBytesLeastSignificantBitFirst)
{
    // Six bits go into each character, starting at the low end of the first byte: 0x01 gives the
    // value 1 and so A first. Leftover bits get a character of their own, so 1, 2 and 3 bytes take
    // 2, 3 and 4 characters.
    struct Case {
        std::vector<unsigned char> bytes;
        const char *text;
    } cases[] = {
        {{0x01, 0x02, 0x03}, "AHv."},
        {{'a', 'b', 'c'}, "gI1X"},
        {{0xff}, "+C"},
        {{0x00, 0x00}, "..."},
    };
    for (const Case &c : cases) {
        t_dictionary *d = decode_source(c.bytes, gensym("raw"));
        EXPECT_EQ(c.text, stored_text(d));
        char *bytes = nullptr;
        t_ptr_size count = 0;
        t_symbol *type = nullptr;
        ASSERT_EQ(0, atomarray_decodebinarydata(stored_array(d), &bytes, &count, &type));
        EXPECT_EQ(c.bytes.size(), count);
        EXPECT_EQ(gensym("raw"), type);
        // Built with the count because the data may contain zero bytes, as the last case does.
        EXPECT_EQ(std::string(c.bytes.begin(), c.bytes.end()), std::string(bytes, count));
        // The decoded block belongs to the caller and is separate from the dictionary, so both are
        // freed.
        sysmem_freeptr(bytes);
        object_free(d);
    }
}

TEST(BinaryData, AllByteValuesRoundTrip)
{
    std::vector<unsigned char> bytes(1000);
    // 131 is odd, so any 256 consecutive indices give all 256 byte values; 1000 bytes cover them
    // more than three times.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 131 + 7);
    t_dictionary *d = decode_source(bytes, gensym("x"));
    // Rounds up to whole characters: 1000 bytes are 8000 bits, and 8005 / 6 gives 1334.
    EXPECT_EQ((bytes.size() * 8 + 5) / 6, stored_text(d).size());
    char *out = nullptr;
    t_ptr_size count = 0;
    t_symbol *type = nullptr;
    ASSERT_EQ(0, atomarray_decodebinarydata(stored_array(d), &out, &count, &type));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(out, count));
    sysmem_freeptr(out);
    object_free(d);
}

TEST(BinaryData, DecodeRefusesBadArrays)
{
    auto decode = [](t_atomarray *x) {
        // The outputs start with stale values, so the checks below prove that a refusal clears the
        // pointer and the count instead of leaving them as they were.
        char *bytes = reinterpret_cast<char *>(1);
        t_ptr_size count = 99;
        t_symbol *type = gensym("stale");
        t_zol_err rc = atomarray_decodebinarydata(x, &bytes, &count, &type);
        EXPECT_EQ(nullptr, bytes);
        EXPECT_EQ(0u, count);
        return rc;
    };
    // The arrays built below just borrow these two strings. Freeing an array in the loop must
    // leave them alive, as good is used again after it, and both are freed at the end.
    t_string *bad = string_new("A-B");
    t_string *good = string_new("AHv.");
    struct Case {
        const char *what;
        std::vector<t_atom> atoms;
    };
    t_atom n3{}, n0{}, neg{}, type{}, badtext{}, goodtext{}, nullobj{};
    atom_setlong(&n3, 3);
    atom_setlong(&n0, 0);
    atom_setlong(&neg, -4);
    atom_setsym(&type, gensym("raw"));
    atom_setobj(&badtext, bad);
    atom_setobj(&goodtext, good);
    atom_setobj(&nullobj, nullptr);
    // Each case breaks one rule. The good text fits a count of 3, so the cases with count 0 and -4
    // can fail on the count alone.
    Case cases[] = {
        {"hyphen in the text", {n3, type, badtext}},
        {"count of 0", {n0, type, goodtext}},
        {"negative count", {neg, type, goodtext}},
        {"two atoms only", {n3, type}},
        {"text a number", {n3, type, n3}},
        {"null object", {n3, type, nullobj}},
    };
    for (const Case &c : cases) {
        t_atomarray *x = atomarray_new(static_cast<t_atom_long>(c.atoms.size()), c.atoms.data());
        EXPECT_EQ(-1, decode(x)) << c.what;
        object_free(x);
    }
    char *bytes = nullptr;
    t_ptr_size count = 0;
    t_symbol *sym = nullptr;
    EXPECT_EQ(-1, atomarray_decodebinarydata(nullptr, &bytes, &count, &sym));
    // The temporary vector is gone after this statement, so everything below relies on the array
    // having its own copy of the atoms.
    t_atomarray *x = atomarray_new(3, std::vector<t_atom>{n3, type, goodtext}.data());
    // The counterpart of the refusals: the same type and text with the right count decode. Here
    // the text atom is a string object, whereas the arrays read from a dictionary hold a symbol.
    ASSERT_EQ(0, atomarray_decodebinarydata(x, &bytes, &count, &sym));
    EXPECT_EQ(std::string("\x01\x02\x03"), std::string(bytes, count));
    sysmem_freeptr(bytes);
    EXPECT_EQ(-1, atomarray_decodebinarydata(x, nullptr, &count, &sym));
    EXPECT_EQ(-1, atomarray_decodebinarydata(x, &bytes, nullptr, &sym));
    EXPECT_EQ(-1, atomarray_decodebinarydata(x, &bytes, &count, nullptr));
    object_free(x);
    object_free(bad);
    object_free(good);
}

TEST(Digest, Md5HexOfBytes)
{
    struct Case {
        std::string bytes;
        const char *hex;
    } cases[] = {
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const Case &c : cases) {
        char *text = nullptr;
        ASSERT_EQ(0, memory_md5hex(c.bytes.data(), c.bytes.size(), &text));
        EXPECT_STREQ(c.hex, text);
        sysmem_freeptr(text);
    }
    char *text = nullptr;
    // A length of 0 counts as a failure and leaves the output null; it does not give the digest of
    // empty data.
    EXPECT_EQ(-1, memory_md5hex("abc", 0, &text));
    EXPECT_EQ(nullptr, text);
    EXPECT_EQ(-1, memory_md5hex("abc", 3, nullptr));
}

TEST(CompressedText, EmptyJsonGivesTheFixedLines)
{
    std::vector<std::string> lines = split_crlf(compress(""));
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("<pre><code>", lines[0]);
    EXPECT_EQ("----------begin_zol5_patcher----------", lines[1]);
    EXPECT_EQ("-----------end_zol5_patcher-----------", lines[3]);
    EXPECT_EQ("</code></pre>", lines[4]);
    // The payload line is the byte count of the compressed stream in decimal, a dot, then the
    // stream as text. A stream of 8 bytes would need (64 + 5) / 6 = 11 characters after the dot.
    size_t dot = lines[2].find('.');
    ASSERT_NE(std::string::npos, dot);
    size_t size = std::stoul(lines[2].substr(0, dot));
    EXPECT_GT(size, 0u);
    EXPECT_EQ((size * 8 + 5) / 6, lines[2].size() - dot - 1);
    // An empty document is a valid result, so success with empty text has to be told apart from a
    // refusal.
    EXPECT_EQ(std::make_pair(t_zol_err(0), std::string()), decompress(compress("")));
}

TEST(CompressedText, LargePatcherRoundTripsInLinesOfSixty)
{
    std::string json = patcher_json(1 << 20);
    std::string text = compress(json);
    std::vector<std::string> lines = split_crlf(text);
    ASSERT_GT(lines.size(), 6u);
    // Two lines stand before the payload and two after it, so its last line is at size - 3 and may
    // be short. The loop stops one before that, where every line must be full.
    for (size_t i = 2; i + 3 < lines.size(); ++i) ASSERT_EQ(60u, lines[i].size()) << i;
    EXPECT_LE(lines[lines.size() - 3].size(), 60u);
    EXPECT_EQ(std::make_pair(t_zol_err(0), json), decompress(text));
    // Mail and web pages add text around it and change the line ends.
    std::string mailed = "Look at this:\n" + text + "\nbye";
    ZOL_FALSE_RESTRICT_BEGIN
    for (size_t at; (at = mailed.find("\r\n")) != std::string::npos;) mailed.replace(at, 2, "\n");
    ZOL_FALSE_RESTRICT_END
    EXPECT_EQ(std::make_pair(t_zol_err(0), json), decompress(mailed));
}

TEST(CompressedText, HeadlessRoundTrip)
{
    std::string json = patcher_json(5000);
    std::string payload = compress(json, true);
    // Without line ends, hyphens or angle brackets the payload can hold neither a marker nor a
    // tag.
    EXPECT_EQ(std::string::npos, payload.find_first_of("\r\n-<"));
    EXPECT_EQ(std::make_pair(t_zol_err(0), json), decompress(payload, true));
}

TEST(CompressedText, BeginMarkerSearch)
{
    // The marker is 38 characters long. With one more character after it the text has 39, and a
    // start at 0 lies before 39 - 38 = 1; the bare marker would need a start below 0. The case
    // with a zero byte shows that the search stops there, although the length passed covers the
    // whole text.
    const std::string marker = "----------begin_zol5_patcher----------";
    struct Case {
        std::string text;
        int32_t found;
    } cases[] = {
        {marker + std::string(1, 'x'), 1},
        {marker, 0},  // must start before the last 38 characters
        {"abc" + marker + "x", 1},
        {"----------begin_zo15_patcher----------x", 0},
        {std::string("ab\0", 3) + marker + "x", 0},
        {"", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.found, compression_hasbeginmarker(c.text.data(), c.text.size())) << c.text;
    }
}

TEST(CompressedText, MisspelledMarkerIsNotFound)
{
    std::string text = compress("{\"a\":1}");
    // The letter l becomes the digit 1. The length stays the same, so the spelling is the one
    // difference from a readable text.
    text.replace(text.find("begin_zol5"), 10, "begin_zo15");
    EXPECT_EQ(-1, decompress(text).first);
}

TEST(CompressedText, NoEndMarkerReadsUpTo38BeforeTheEnd)
{
    std::string json = "{\"patcher\":{\"fileversion\":1}}";
    std::string text = compress(json);
    // The payload has no hyphens, so the first match is the end marker and everything before it is
    // the begin marker with the complete payload.
    size_t end = text.find("-----------end");
    // Without an end marker, 38 characters of padding stand where it would be.
    std::string cut = text.substr(0, end) + std::string(38, '-');
    EXPECT_EQ(std::make_pair(t_zol_err(0), json), decompress(cut));
    // Whatever payload lies in the last 38 characters is not read: the data is then short.
    ConsoleCapture console;
    std::string shortened = text.substr(0, end);
    EXPECT_EQ(-1, decompress(shortened).first);
}

TEST(CompressedText, CorruptInputIsRefusedWithAnError)
{
    std::string json = patcher_json(20000);
    std::string payload = compress(json, true);
    size_t dot = payload.find('.');
    std::string flipped = payload;
    // Position dot + 40 is the fortieth payload character. Choosing between A and B guarantees a
    // real change, and the unchanged length lets the text pass the size check, so the damage has
    // to be noticed while decompressing.
    flipped[dot + 40] = flipped[dot + 40] == 'A' ? 'B' : 'A';
    std::string lying_size = "99999" + payload.substr(dot);
    // The message tells which check refused the input. "4.AAAAAA" agrees with its size field, as
    // (32 + 5) / 6 = 6, so it gets past that check and fails as a stream.
    struct Case {
        const char *what;
        std::string text;
        const char *message;
    } cases[] = {
        {"bit flipped", flipped, "compression: corrupt compressed data"},
        {"stream cut short", payload.substr(0, payload.size() / 2),
         "compression: size field does not match the data"},
        {"size field too large", lying_size, "compression: size field does not match the data"},
        {"size field missing", payload.substr(dot + 1), "compression: missing size field"},
        {"not zlib", "4.AAAAAA", "compression: corrupt compressed data"},
    };
    for (const Case &c : cases) {
        // A new capture for each case keeps the messages of earlier cases out of the count of
        // exactly one.
        ConsoleCapture console;
        auto [rc, text] = decompress(c.text, true);
        EXPECT_EQ(-1, rc) << c.what;
        EXPECT_EQ("", text) << c.what;
        EXPECT_EQ(1u, console.count(c.message)) << c.what;
    }
    // A stream whose size field matches its shortened data but which ends early.
    std::string truncated = std::to_string(200) + "." + payload.substr(dot + 1, 267);
    // 200 bytes take (1600 + 5) / 6 = 267 characters, so size field and data agree and just the
    // stream's missing end can give the input away.
    ConsoleCapture console;
    EXPECT_EQ(-1, decompress(truncated, true).first);
    EXPECT_EQ(1u, console.count("compression: corrupt compressed data"));
}

TEST(CompressedText, DecompressionBombIsRefused)
{
    std::string json(4 << 20, ' ');
    std::string payload = compress(json, true);
    // The limit outlasts the call, so it is lowered after compressing and put back with 0 right
    // after the one read that needs it. Left at 1 MiB it would also refuse the large round trip
    // above, whose JSON is slightly longer than that.
    compression_setmaxinflated(1 << 20);
    ConsoleCapture console;
    auto [rc, text] = decompress(payload, true);
    compression_setmaxinflated(0);
    EXPECT_EQ(-1, rc);
    EXPECT_EQ("", text);
    EXPECT_EQ(1u, console.count("compression: decompressed text too large"));
    // The same payload of 4 MiB of spaces now reads back, which shows that the limit alone caused
    // the refusal.
    EXPECT_EQ(std::make_pair(t_zol_err(0), json), decompress(payload, true));
}

}  // namespace compression_test
}  // namespace

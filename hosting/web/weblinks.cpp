// SPDX-License-Identifier: GPL-3.0-or-later
/* Link messages of the web box. A piece's bytes are kept as they decode, malformed escapes
   included ("%zz" stays as written), so nothing a page writes is lost or read past; a piece is
   cut at its byte limit and the pieces past the limit are dropped. */
#include "hosting/web/weblinks.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "zol_sysmem.h"

namespace {

constexpr std::string_view zol_scheme = "zol:";
constexpr std::string_view message_scheme = "zolmessage:";
constexpr std::string_view search_name = "db.refwindowsearch";

bool starts(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decoded(std::string_view piece)
{
    std::string out;
    out.reserve(piece.size());
    for (size_t i = 0; i < piece.size() && out.size() < weblink_most_piece_bytes; ++i) {
        const char c = piece[i];
        const int high = c == '%' && i + 2 < piece.size() ? hex_value(piece[i + 1]) : -1;
        const int low = high >= 0 ? hex_value(piece[i + 2]) : -1;
        if (low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c == '+' ? ' ' : c);
        }
    }
    return out;
}

// The pieces between unescaped slashes; a slash at the very start belongs to the first piece,
// and a last unescaped slash ends the text without an empty piece after it.
std::vector<std::string_view> pieces_of(std::string_view text)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] != '/' || text[i - 1] == '\\') continue;
        if (pieces.size() == static_cast<size_t>(weblink_most_pieces)) return pieces;
        pieces.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    if (start < text.size() && pieces.size() < static_cast<size_t>(weblink_most_pieces))
        pieces.push_back(text.substr(start));
    return pieces;
}

// Digits with at most one '.' and at most a leading '-'.
bool numeric(const std::string &piece, bool *has_point)
{
    *has_point = false;
    size_t i = piece[0] == '-' ? 1 : 0;
    for (; i < piece.size(); ++i) {
        if (piece[i] == '.' && !*has_point) *has_point = true;
        else if (piece[i] < '0' || piece[i] > '9') return false;
    }
    return true;
}

void set_atom(t_atom *a, const std::string &piece)
{
    bool has_point = false;
    if (piece.empty()) atom_setsym(a, gensym(""));
    else if (piece.size() == 1 && (piece[0] < '0' || piece[0] > '9') && piece[0] != '-')
        atom_setsym(a, gensym(piece.c_str()));
    else if (!numeric(piece, &has_point)) atom_setsym(a, gensym(piece.c_str()));
    else if (has_point) atom_setfloat(a, std::atof(piece.c_str()));
    else atom_setlong(a, std::atoll(piece.c_str()));
}

}  // namespace

int32_t weblink_kind(const char *url) noexcept
{
    if (!url) return WEB_LINK_PAGE;
    const std::string_view text(url);
    if (starts(text, zol_scheme))
        return text.find(search_name) != std::string_view::npos ? WEB_LINK_SEARCH
                                                                : WEB_LINK_APPLICATION;
    if (starts(text, message_scheme)) return WEB_LINK_OUTLET;
    return WEB_LINK_PAGE;
}

t_zol_err weblink_atoms(const char *text, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    *ac = 0;
    *av = nullptr;
    if (!text) return ZOL_ERR_NONE;
    try {
        const std::vector<std::string_view> pieces = pieces_of(text);
        if (pieces.empty()) return ZOL_ERR_NONE;
        auto *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(
            static_cast<t_ptr_size>(pieces.size() * sizeof(t_atom))));
        if (!atoms) return ZOL_ERR_OUT_OF_MEMORY;
        for (size_t i = 0; i < pieces.size(); ++i) set_atom(&atoms[i], decoded(pieces[i]));
        *ac = static_cast<int32_t>(pieces.size());
        *av = atoms;
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

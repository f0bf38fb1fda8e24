// SPDX-License-Identifier: GPL-3.0-or-later
/* The expression compiler. The text is cut into tokens, brackets are paired and names resolved
   into tables and functions, and the parser writes the nodes in prefix order: at each level it
   picks the loosest operator (the later one on a tie, so operators associate to the left) and
   compiles the two sides after it. Each compile holds its own cursor and token list, so
   compiles on two threads never share state. Every error is posted where it is found. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "patcher/objects/expressions/expr_internal.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// expr_compile drives the stages in a fixed order on one Compiler: tokenize fills the token list,
// match rewrites tokens in place, and parse reads them and appends to the output. Each stage
// relies on the one before, as parse jumps over groups using the closing indexes that match
// stored. Any stage that fails has already posted its error and just returns false, which ends the
// compile. On success the output is copied into a block owned by the program, and
// expr_program_free gives it back. expr_atomstotext runs earlier and turns box atoms into the text
// to compile.
constexpr int64_t level_of(int64_t op) { return op >> 16; }

// Digits count as name characters, but next_token tries numbers first, so a name cannot begin with
// one.
bool is_name_char(char c)
{
    return c == '#' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
           (c >= 'A' && c <= 'Z');
}

bool is_hex_letter(char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The state of one compile. The cursor only moves forward through the text; tokens ends with an
// EX_NONE entry once tokenize is done; out receives the nodes in prefix order; slotkinds records
// the kind each variable number was first used with.
struct Compiler {
    const char *cursor;
    t_object *owner;
    std::vector<t_expr_value> tokens;
    std::vector<t_expr_value> out;
    int32_t slotkinds[EXPR_SLOTS];
};

t_expr_value make_op(int64_t op)
{
    t_expr_value v{};
    v.kind = EX_OP;
    v.op = op;
    return v;
}

/* A number from the cursor: 0x.. in base 16, else base 10 with at most one point. */
bool read_number(Compiler &c, t_expr_value *v)
{
    const char *start = c.cursor;
    const char *p = start;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        uint64_t n = 0;
        for (p += 2;; ++p) {
            // Setting bit 0x20 turns a capital into a small letter, so 'F' and 'f' both give 15,
            // and 0xFF is 15 * 16 + 15 = 255. The sum is unsigned, so too many digits wrap around
            // instead of overflowing a signed integer.
            if (*p >= '0' && *p <= '9') n = n * 16 + static_cast<uint64_t>(*p - '0');
            else if (is_hex_letter(*p)) n = n * 16 + static_cast<uint64_t>((*p | 0x20) - 'a' + 10);
            else if (*p == '.') {
                error("expr: syntax error %s", start);
                return false;
            } else break;
        }
        v->kind = EX_INT;
        v->i = static_cast<int64_t>(n);
        c.cursor = p;
        return true;
    }
    uint64_t n = 0;
    bool point = false;
    for (;; ++p) {
        if (*p >= '0' && *p <= '9') {
            n = n * 10 + static_cast<uint64_t>(*p - '0');
        } else if (*p == '.') {
            if (point) {
                error("expr: syntax error %s", start);
                return false;
            }
            point = true;
        } else if (is_hex_letter(*p)) {
            // The letters a to f right after decimal digits are an error, which also rules out
            // exponents such as 1e5. Any other letter simply ends the number.
            error("expr: syntax error %s", start);
            return false;
        } else break;
    }
    // A point anywhere makes the number a float, so "2." and ".5" are both floats. The unsigned
    // sum built above is used only when there is none.
    if (point) {
        std::string digits(start, static_cast<size_t>(p - start));
        v->kind = EX_FLOAT;
        v->f = std::strtod(digits.c_str(), nullptr);
    } else {
        v->kind = EX_INT;
        v->i = static_cast<int64_t>(n);
    }
    c.cursor = p;
    return true;
}

/* $i, $f, $s or $~ and a slot number from 1 to 9. */
bool read_variable(Compiler &c, t_expr_value *v)
{
    const char *start = c.cursor;
    const char *p = start + 1;
    int32_t kind;
    switch (*p) {
    case 'i': case 'I': kind = EX_IVAR; break;
    case 'f': case 'F': kind = EX_FVAR; break;
    case 's': case 'S': kind = EX_SVAR; break;
    case '~': kind = EX_SIGVAR; break;
    default: object_error(c.owner, "syntax error %s", start); return false;
    }
    ++p;
    if (!(*p >= '0' && *p <= '9')) {
        object_error(c.owner, "syntax error %s", start);
        return false;
    }
    int64_t n = 0;
    // The number stops growing once it reaches 100, so a long row of digits cannot overflow and is
    // still out of range: $i12345 stays at 123 and is refused below.
    for (; *p >= '0' && *p <= '9'; ++p) n = n < 100 ? n * 10 + (*p - '0') : n;
    // Without this, "$i1.5" would be read as the variable $i1 followed by the number .5.
    if (*p == '.') {
        object_error(c.owner, "syntax error %s", start);
        return false;
    }
    if (n < 1 || n > EXPR_SLOTS) {
        object_error(c.owner, "inlet out of range: %s", start);
        return false;
    }
    c.cursor = p;
    int32_t &slot = c.slotkinds[n - 1];
    // The first use settles the slot's kind. "$i1 * $i1" shares one slot, while "$i1 + $f1" fails
    // at the second variable.
    if (slot == EX_NONE) slot = kind;
    else if (slot != kind) {
        object_error(c.owner, "inlets can only have one type: %s", p);
        return false;
    }
    v->kind = kind;
    // Slots count from 0, so $i1 refers to slot 0.
    v->slot = n - 1;
    return true;
}

bool next_token(Compiler &c, t_expr_value *v);

/* A quoted symbol: a name (a symbol constant) or $sN (the symbol in that slot). */
bool read_quoted(Compiler &c, t_expr_value *v)
{
    const char *start = c.cursor;
    ++c.cursor;
    if (*c.cursor == '"' || *c.cursor == '\0') {
        object_error(c.owner, "empty symbol: %s", start);
        return false;
    }
    t_expr_value inside{};
    // The text inside the quotes is read as one ordinary token, so a number or an operator is
    // refused below as a bad symbol name.
    if (!next_token(c, &inside)) return false;
    if (inside.kind == EX_NAME) {
        v->kind = EX_SYM;
        v->s = inside.s;
    } else if (inside.kind == EX_SVAR) {
        v->kind = EX_SLOTSYM;
        v->slot = inside.slot;
    } else {
        object_error(c.owner, "bad symbol name: %s", start);
        return false;
    }
    while (*c.cursor == ' ' || *c.cursor == '\t') ++c.cursor;
    // Only one token fits between the quotes: in "my file" the token is my, and the f found here
    // instead of the quote is an error.
    if (*c.cursor != '"') {
        object_error(c.owner, "missing '\"'");
        return false;
    }
    ++c.cursor;
    return true;
}

/* Two-character operators first, then one-character ones. */
bool read_operator(Compiler &c, t_expr_value *v)
{
    struct Spelling {
        const char *text;
        int64_t op;
    };
    // The two-character spellings must stay in front, because the first match wins: with "<"
    // before "<=", the text "<=" would give a less-than and a stray "=".
    static const Spelling spellings[] = {
        {"!=", EXOP_NE}, {"&&", EXOP_LAND}, {"<<", EXOP_SL}, {"<=", EXOP_LE},
        {"==", EXOP_EQ}, {">=", EXOP_GE},   {">>", EXOP_SR}, {"||", EXOP_LOR},
        {"!", EXOP_NOT}, {"%", EXOP_MOD},   {"&", EXOP_BAND}, {"(", EXOP_LPAREN},
        {")", EXOP_RPAREN}, {"*", EXOP_MUL}, {"+", EXOP_ADD}, {",", EXOP_COMMA},
        {"-", EXOP_SUB}, {"/", EXOP_DIV},   {"<", EXOP_LT},  {">", EXOP_GT},
        {"[", EXOP_LBRACKET}, {"]", EXOP_RBRACKET}, {"^", EXOP_BXOR}, {"|", EXOP_BOR},
        {"~", EXOP_COMPL},
    };
    for (const Spelling &s : spellings) {
        size_t n = std::strlen(s.text);
        if (std::strncmp(c.cursor, s.text, n) == 0) {
            *v = make_op(s.op);
            c.cursor += n;
            return true;
        }
    }
    return false;
}

// Reads one token and moves the cursor past it. At the end of the text it succeeds with kind
// EX_NONE, which is how tokenize knows it is done; false means an error was posted.
bool next_token(Compiler &c, t_expr_value *v)
{
    while (*c.cursor == ' ' || *c.cursor == '\t') ++c.cursor;
    char ch = *c.cursor;
    *v = t_expr_value{};
    if (ch == '\0') return true;
    if (ch == ';') {
        object_error(c.owner, "expr: ';' not implemented\n");
        return false;
    }
    // A single "=" is refused here, while "==" goes on to read_operator.
    if (ch == '=' && c.cursor[1] != '=') {
        object_error(c.owner, " =");
        return false;
    }
    if ((ch >= '0' && ch <= '9') || ch == '.') return read_number(c, v);
    if (ch == '$') return read_variable(c, v);
    if (ch == '"') return read_quoted(c, v);
    if (read_operator(c, v)) return true;
    const char *start = c.cursor;
    while (is_name_char(*c.cursor)) ++c.cursor;
    // No name character was consumed, so the character belongs to no token. Without this check the
    // cursor would stay where it is and tokenize would never finish.
    if (c.cursor == start) {
        object_error(c.owner, "syntax error %s", start);
        return false;
    }
    v->kind = EX_NAME;
    v->s = gensym(std::string(start, static_cast<size_t>(c.cursor - start)).c_str());
    return true;
}

bool tokenize(Compiler &c)
{
    for (;;) {
        t_expr_value v{};
        if (!next_token(c, &v)) return false;
        // The end marker is stored too, so match can stop on it and can look one token past a name
        // without leaving the list.
        c.tokens.push_back(v);
        if (v.kind == EX_NONE) return true;
    }
}

/* Pairs the groups from start and resolves names; with awaited set, stops at that closing
   operator and leaves its index in *close. */
bool match(Compiler &c, size_t start, int64_t awaited, size_t *close)
{
    bool first = true;
    const t_expr_value *previous = nullptr;
    for (size_t i = start;; ++i) {
        t_expr_value &t = c.tokens[i];
        if (t.kind == EX_NONE) {
            if (!awaited) return true;
            object_error(c.owner, "open %s not matched",
                         awaited == EXOP_RPAREN ? "parenthesis" : "bracket");
            return false;
        }
        if (t.kind == EX_OP) {
            if (t.op == EXOP_LPAREN || t.op == EXOP_LBRACKET) {
                bool paren = t.op == EXOP_LPAREN;
                size_t end = 0;
                // The inner call handles everything up to the matching closer, and the scan goes
                // on after it. In "(1+2)*3" the opener at index 0 gets close 4, and the next token
                // looked at is the "*" at index 5.
                if (!match(c, i + 1, paren ? EXOP_RPAREN : EXOP_RBRACKET, &end)) return false;
                c.tokens[i].kind = paren ? EX_PAREN : EX_BRACKET;
                c.tokens[i].close = static_cast<int64_t>(end);
                previous = &c.tokens[i];
                first = false;
                i = end;
                continue;
            }
            if (t.op == EXOP_RPAREN || t.op == EXOP_RBRACKET) {
                if (awaited == t.op) {
                    *close = i;
                    return true;
                }
                // A closer of the other sort inside an open group, as in "(1]", ends the compile.
                if (awaited) {
                    object_error(c.owner, "parenthesis or brackets not matched");
                    return false;
                }
            } else if (t.op == EXOP_SUB &&
                       (first || (previous && previous->kind == EX_OP &&
                                  previous->op != EXOP_RPAREN && previous->op != EXOP_RBRACKET))) {
                // A minus is a sign at the start of a group or after another operator. In "-3 -
                // -2" the first and last become EXOP_NEG and the middle one, which follows a
                // number, stays a subtraction. After a group, previous has kind EX_PAREN or
                // EX_BRACKET, so "(1)-2" subtracts as well.
                t.op = EXOP_NEG;
            }
        } else if (t.kind == EX_NAME) {
            // The following token has not been visited yet, so an opener still has kind EX_OP here
            // and becomes EX_PAREN or EX_BRACKET only later.
            const t_expr_value &after = c.tokens[i + 1];
            if (after.kind == EX_OP && after.op == EXOP_LBRACKET) {
                t.kind = EX_TABLE;
            } else if (after.kind == EX_OP && after.op == EXOP_LPAREN) {
                const t_expr_function *fn = expr_function_find(t.s->s_name);
                if (!fn) {
                    object_error(c.owner, "function %s not found", t.s->s_name);
                    return false;
                }
                t.kind = EX_FUNC;
                t.fn = fn;
            } else {
                // A name is allowed only before "[" or "(", or inside quotes, where read_quoted
                // has already made it a symbol.
                object_error(c.owner, "bad string \"%s\"", t.s->s_name);
                return false;
            }
        } else if ((t.kind >= 10 && t.kind <= 15) || t.kind > EX_SIGVAR) {
            object_error(c.owner, "ex_match: bad type\n");
            return false;
        } else if (t.kind == EX_TABLE || t.kind == EX_FUNC || t.kind == EX_PAREN ||
                   t.kind == EX_BRACKET) {
            object_error(c.owner, "ex_match: unexpected type, %ld", static_cast<long>(t.kind));
            return false;
        }
        previous = &c.tokens[i];
        first = false;
    }
}

// Gives the spelling for print_tokens, or null for an unknown operator. Both kinds of minus print
// alike.
const char *op_text(int64_t op)
{
    switch (op) {
    case EXOP_SEMI: return ";";
    case EXOP_COMMA: return ",";
    case EXOP_LOR: return "||";
    case EXOP_LAND: return "&&";
    case EXOP_BOR: return "|";
    case EXOP_BXOR: return "^";
    case EXOP_BAND: return "&";
    case EXOP_NE: return "!=";
    case EXOP_EQ: return "==";
    case EXOP_GE: return ">=";
    case EXOP_GT: return ">";
    case EXOP_LE: return "<=";
    case EXOP_LT: return "<";
    case EXOP_SR: return ">>";
    case EXOP_SL: return "<<";
    case EXOP_SUB: case EXOP_NEG: return "-";
    case EXOP_ADD: return "+";
    case EXOP_MOD: return "%";
    case EXOP_DIV: return "/";
    case EXOP_MUL: return "*";
    case EXOP_COMPL: return "~";
    case EXOP_NOT: return "!";
    case EXOP_RBRACKET: return "] ";
    case EXOP_LBRACKET: return "[";
    case EXOP_RPAREN: return ") ";
    case EXOP_LPAREN: return "(";
    default: return nullptr;
    }
}

/* One console line per token from the one that failed, then an empty line. */
void print_tokens(const Compiler &c, size_t from)
{
    // Printing stops at the end marker. Openers have a kind of their own after match and are
    // printed below, while closers are still EX_OP and go through op_text.
    for (size_t i = from; i < c.tokens.size() && c.tokens[i].kind != EX_NONE; ++i) {
        const t_expr_value &t = c.tokens[i];
        switch (t.kind) {
        case EX_INT: post("%ld ", static_cast<long>(t.i)); break;
        case EX_FLOAT: post("%f ", t.f); break;
        case EX_OP:
            if (const char *text = op_text(t.op)) post("%s", text);
            else error("ex_print: bad op 0x%lx", static_cast<unsigned long>(t.op));
            break;
        case EX_NAME: post("%s ", t.s->s_name); break;
        case EX_FUNC: post("%s ", t.fn->name); break;
        case EX_TABLE: post("%s \"%s\" ", t.s->s_name, t.s->s_name); break;
        case EX_SYM: post("\"%s\" ", t.s->s_name); break;
        case EX_SLOTSYM: post("\"$s%ld\" ", static_cast<long>(t.slot)); break;
        case EX_PAREN: post("("); break;
        case EX_BRACKET: post("["); break;
        case EX_IVAR: post("$i%ld ", static_cast<long>(t.slot)); break;
        case EX_FVAR: post("$f%ld ", static_cast<long>(t.slot)); break;
        case EX_SVAR: post("$s%ld ", static_cast<long>(t.slot)); break;
        case EX_SIGVAR: post("$~%ld ", static_cast<long>(t.slot)); break;
        default: error("ex_print: bad type 0x%lx", static_cast<unsigned long>(t.kind)); break;
        }
    }
    post("%s", "");
}

// One operator, or one operand with everything that belongs to it. For "a[3]" the item covers all
// four tokens, so parse sees the table and its index as a single unit.
struct Item {
    size_t start, end;  // tokens [start, end)
};

bool parse(Compiler &c, size_t begin, size_t end, int32_t *argcount);

bool parse_fail(Compiler &c, size_t at)
{
    print_tokens(c, at);
    return false;
}

// $sN is left out on purpose of the grammar: unquoted it names a table and needs an index in
// brackets.
bool is_operand(int32_t kind)
{
    return kind == EX_INT || kind == EX_FLOAT || kind == EX_SYM || kind == EX_SLOTSYM ||
           kind == EX_IVAR || kind == EX_FVAR || kind == EX_SIGVAR;
}

// Compiles a part that has no operator at its own level. Constants and variables are written as
// they are; groups, tables and functions go back into parse for what is between their brackets.
bool parse_single(Compiler &c, const Item &item)
{
    const t_expr_value &t = c.tokens[item.start];
    if (is_operand(t.kind)) {
        c.out.push_back(t);
        return true;
    }
    if (t.kind == EX_PAREN || t.kind == EX_BRACKET) {
        auto close = static_cast<size_t>(t.close);
        if (close == item.start + 1) {
            object_error(c.owner, "empty \"%s\"", t.kind == EX_PAREN ? "()" : "[]");
            return parse_fail(c, item.start);
        }
        // The group itself writes no node, since prefix order already fixes the grouping. The null
        // argcount forbids commas and quoted symbols inside it.
        return parse(c, item.start + 1, close, nullptr);
    }
    if (t.kind == EX_TABLE || t.kind == EX_SVAR) {
        const t_expr_value &group = c.tokens[item.start + 1];
        auto close = static_cast<size_t>(group.close);
        if (close == item.start + 2) {
            object_error(c.owner, "empty \"%s\"", "[]");
            return parse_fail(c, item.start);
        }
        // The table comes first and its index expression after it. scan_items has made sure that
        // the token after the name opens a bracket group.
        c.out.push_back(t);
        return parse(c, item.start + 2, close, nullptr);
    }
    if (t.kind == EX_FUNC) {
        const t_expr_value &group = c.tokens[item.start + 1];
        auto close = static_cast<size_t>(group.close);
        if (close == item.start + 2) {
            object_error(c.owner, "missing argument");
            return parse_fail(c, item.start);
        }
        c.out.push_back(t);
        // parse counts the commas at this call's own level, so the number of arguments is one
        // more: two commas mean three arguments. The arguments follow the function node one after
        // another.
        int32_t commas = 0;
        if (!parse(c, item.start + 2, close, &commas)) return false;
        if (commas + 1 != t.fn->argcount) {
            object_error(c.owner, "function \"%s\" needs %ld arguments", t.fn->name,
                         static_cast<long>(t.fn->argcount));
            return parse_fail(c, item.start);
        }
        return true;
    }
    object_error(c.owner, "ex_parse: type = 0x%lx\n", static_cast<unsigned long>(t.kind));
    return parse_fail(c, item.start);
}

// Splits the tokens from begin up to end into items and checks that tables and functions are
// followed by their group. argcount is not changed here; being non-null it only tells that the
// tokens are function arguments, where quoted symbols are allowed.
bool scan_items(Compiler &c, size_t begin, size_t end, const int32_t *argcount,
                std::vector<Item> &items)
{
    for (size_t i = begin; i < end;) {
        const t_expr_value &t = c.tokens[i];
        size_t next = i + 1;
        if (t.kind == EX_PAREN || t.kind == EX_BRACKET) {
            // The whole group is stepped over, so operators inside it do not compete with those at
            // this level.
            next = static_cast<size_t>(t.close) + 1;
        } else if (t.kind == EX_TABLE || t.kind == EX_SVAR) {
            if (next >= end || c.tokens[next].kind != EX_BRACKET) {
                object_error(c.owner, "tables need left bracket");
                return parse_fail(c, i);
            }
            next = static_cast<size_t>(c.tokens[next].close) + 1;
        } else if (t.kind == EX_FUNC) {
            if (next >= end || c.tokens[next].kind != EX_PAREN) {
                object_error(c.owner, "ex_parse: no parenthesis\n");
                return parse_fail(c, i);
            }
            next = static_cast<size_t>(c.tokens[next].close) + 1;
        } else if (t.kind == EX_NAME || (t.kind >= 10 && t.kind <= 15)) {
            object_error(c.owner, "ex_parse: type = 0x%lx\n", static_cast<unsigned long>(t.kind));
            return parse_fail(c, i);
        } else if ((t.kind == EX_SYM || t.kind == EX_SLOTSYM) && !argcount) {
            object_error(c.owner, "symbols allowed for functions only");
            return parse_fail(c, i);
        }
        items.push_back({i, next});
        i = next;
    }
    return true;
}

bool parse(Compiler &c, size_t begin, size_t end, int32_t *argcount)
{
    // An empty expression arrives here with nothing but the end marker, so begin and end are both
    // 0.
    if (begin >= end) {
        object_error(c.owner, "ex_parse: input is null, iptr = 0x%lx", 0ul);
        return false;
    }
    std::vector<Item> items;
    if (!scan_items(c, begin, end, argcount, items)) return false;
    // items.size() stands for "no operator found yet".
    size_t chosen = items.size();
    for (size_t n = 0; n < items.size(); ++n) {
        const t_expr_value &t = c.tokens[items[n].start];
        if (t.kind != EX_OP) continue;
        bool last = n + 1 == items.size();
        // A comma needs a function call around it and something on both sides.
        if (t.op == EXOP_COMMA && (!argcount || n == 0 || last)) {
            object_error(c.owner, "illegal comma");
            return parse_fail(c, items[n].start);
        }
        if (last) {
            object_error(c.owner, "missing operand");
            return parse_fail(c, items[n].start);
        }
        // The level sits above the low 16 bits of the operator, and a lower one binds more
        // loosely. With <= the later of two equals wins: "8-3-2" splits at the second minus and is
        // written as - - 8 3 2, which is (8-3)-2 = 3. With < it would split at the first and give
        // 8-(3-2) = 7.
        if (chosen == items.size() ||
            level_of(t.op) <= level_of(c.tokens[items[chosen].start].op))
            chosen = n;
    }
    if (items.size() == 1) return parse_single(c, items[0]);
    // Several operands with nothing between them, as in "2 3".
    if (chosen == items.size()) {
        object_error(c.owner, "missing operation");
        return parse_fail(c, begin);
    }
    // The reference points into tokens, which parse does not change, so it stays valid while out
    // grows.
    const t_expr_value &op = c.tokens[items[chosen].start];
    if (items.size() == 2) {
        if (chosen == 1) {
            object_error(c.owner, "ex_parse: unary operator should be first");
            return parse_fail(c, begin);
        }
        if (op.op != EXOP_NEG && op.op != EXOP_COMPL && op.op != EXOP_NOT) {
            object_error(c.owner, "not a unary operator");
            return parse_fail(c, begin);
        }
        c.out.push_back(op);
        return parse(c, items[1].start, items[1].end, argcount);
    }
    // With three or more items the chosen operator needs a left side, and at position 0 it has
    // none.
    if (chosen == 0) {
        object_error(c.owner, "missing operand");
        return parse_fail(c, begin);
    }
    // A comma is only counted and writes no node. argcount cannot be null at this point, because
    // the loop above refuses commas without it.
    if (op.op == EXOP_COMMA) ++*argcount;
    else c.out.push_back(op);
    // The left side has to be compiled completely before the right one, as the order of the calls
    // is the order of the nodes. A failure on the left skips the right.
    return parse(c, begin, items[chosen].start, argcount) &&
           parse(c, items[chosen].end, end, argcount);
}

}  // namespace

// Writes the atoms as text, each followed by a space. The buffer must hold EXPR_TEXT_MAX + 1
// bytes, and the result is terminated even when there are no atoms. Signs are not kept apart: the
// atoms 5 and -3 become "5 -3", which compiles as a subtraction and gives 2.
void expr_atomstotext(int32_t ac, const t_atom *av, char *text) noexcept
{
    size_t used = 0;
    text[0] = '\0';
    bool truncated = false;
    for (int32_t i = 0; i < ac && !truncated; ++i) {
        char piece[512];
        const t_atom *a = &av[i];
        switch (atom_gettype(a)) {
        case atomtype_long:
            std::snprintf(piece, sizeof piece, "%lld ", static_cast<long long>(atom_getlong(a)));
            break;
        // %f writes finite values without an exponent, which read_number would refuse, but keeps
        // only six decimals: 0.1234567 becomes 0.123457.
        case atomtype_float: std::snprintf(piece, sizeof piece, "%f ", atom_getfloat(a)); break;
        case atomtype_sym: std::snprintf(piece, sizeof piece, "%s ", atom_getsym(a)->s_name); break;
        case atomtype_semi: std::snprintf(piece, sizeof piece, "; "); break;
        case atomtype_comma: std::snprintf(piece, sizeof piece, ", "); break;
        case atomtype_dollar: std::snprintf(piece, sizeof piece, "$ "); break;
        case atomtype_nothing: continue;
        default:
            post("argstostr: wrong type %ld", static_cast<long>(atom_gettype(&av[i])));
            continue;
        }
        size_t n = std::strlen(piece);
        // The piece that no longer fits is cut to fill the buffer exactly, and the loop then ends;
        // the extra byte leaves room for the terminator.
        if (used + n > EXPR_TEXT_MAX) {
            n = EXPR_TEXT_MAX - used;
            truncated = true;
        }
        std::memcpy(text + used, piece, n);
        used += n;
        text[used] = '\0';
    }
    if (truncated) error("expr: args truncated");
}

int32_t expr_compile(const char *text, t_object *owner, t_expr_program *program) noexcept
{
    if (!program) return 0;
    // Cleared before anything can fail, so a caller may pass the program to expr_program_free
    // whatever the outcome.
    program->nodes = nullptr;
    if (!text) {
        object_error(owner, "getoken: expression string not set\n");
        return 0;
    }
    try {
        // The empty braces zero the whole state, so all slot kinds start as EX_NONE.
        Compiler c{};
        c.cursor = text;
        c.owner = owner;
        c.tokens.reserve(200);
        if (!tokenize(c)) return 0;
        // An awaited value of 0 marks the outermost level, which ends at the end marker and leaves
        // no closing index to store.
        if (!match(c, 0, 0, nullptr)) return 0;
        c.out.reserve(c.tokens.size());
        // The last token is the end marker and is not part of the expression.
        if (!parse(c, 0, c.tokens.size() - 1, nullptr)) return 0;
        // An EX_NONE node closes the list, because the program stores no node count.
        c.out.push_back(t_expr_value{});
        auto *nodes = reinterpret_cast<t_expr_value *>(
            sysmem_newptr(static_cast<t_ptr_size>(c.out.size() * sizeof(t_expr_value))));
        if (!nodes) {
            object_error(owner, "out of memory");
            return 0;
        }
        // The nodes are copied out because the vectors die with the Compiler at the end of this
        // block. The program is filled in only here, after every stage has succeeded.
        std::memcpy(nodes, c.out.data(), c.out.size() * sizeof(t_expr_value));
        program->nodes = nodes;
        std::memcpy(program->slotkinds, c.slotkinds, sizeof c.slotkinds);
        return 1;
    } catch (const std::bad_alloc &) {
        // The vectors and strings can throw, and an exception leaving this noexcept function would
        // end the process, so it becomes an ordinary failure.
        object_error(owner, "out of memory");
        return 0;
    }
}

void expr_program_free(t_expr_program *program) noexcept
{
    if (!program || !program->nodes) return;
    sysmem_freeptr(program->nodes);
    // Clearing the pointer makes a second call harmless.
    program->nodes = nullptr;
}

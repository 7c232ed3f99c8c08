/*
 * Rewrites script source at token level so that divisions and two-variable for loops go through
 * helper functions. Tokenize splits the text and keeps the white space before each token, which
 * lets Translate put the source together again with its layout. In between, Translate removes the
 * upvalue marks, then runs RewriteLoops and RewriteDivisions, which edit the same token vector in
 * place. There is no syntax tree: operand limits are found by scanning brackets and neighbouring
 * tokens outward from the operator. Many scans rely on the END token being last, which makes size
 * - 2 the last real token.
 */
#include "Missions/Script/CLuaTranslator.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

enum class EKind { NAME, NUMBER, STRING, OP, END };

struct SToken {
    EKind kind;
    std::string space;  // what stood before the token (white space, comments turned to blanks)
    std::string text;
};

bool IsKeyword(const std::string& s)
{
    static const char* const words[] = {"and",      "break",  "do",   "else", "elseif", "end",  "false", "for",
                                        "function", "goto",   "if",   "in",   "local",  "nil",  "not",   "or",
                                        "repeat",   "return", "then", "true", "until",  "while"};
    for (const char* w : words)
        if (s == w)
            return true;
    return false;
}

bool IsName(const SToken& t)
{
    return t.kind == EKind::NAME && !IsKeyword(t.text);
}

bool Is(const SToken& t, const char* text)
{
    // String and number tokens do not match, so quoted text is not mistaken for code.
    return (t.kind == EKind::OP || t.kind == EKind::NAME) && t.text == text;
}

// Splits the source into tokens; comments become the line breaks they held.
std::vector<SToken> Tokenize(const std::string& src)
{
    std::vector<SToken> out;
    std::string space;
    std::size_t i = 0;
    const std::size_t n = src.size();
    auto emit = [&](EKind kind, std::size_t from, std::size_t to) {
        out.push_back({kind, space, src.substr(from, to - from)});
        space.clear();
    };
    while (i < n) {
        const char c = src[i];
        if (c == '-' && i + 1 < n && src[i + 1] == '-') {
            // Stops in front of the line break, which the next round adds to the white space; the
            // line count is thus kept.
            while (i < n && src[i] != '\n')
                ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            space.push_back(c);
            ++i;
            continue;
        }
        const std::size_t from = i;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            while (i < n && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '_'))
                ++i;
            emit(EKind::NAME, from, i);
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(src[i + 1])))) {
            // Letters are taken along for forms such as 0x1F, and a sign belongs to the number
            // only right after an e, so 1e-5 is one token while 1-5 is three.
            while (i < n && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '.' ||
                             ((src[i] == '+' || src[i] == '-') && (src[i - 1] == 'e' || src[i - 1] == 'E'))))
                ++i;
            emit(EKind::NUMBER, from, i);
        } else if (c == '"' || c == '\'') {
            ++i;
            while (i < n && src[i] != c && src[i] != '\n') {
                // Steps over the escaped character too, so \" does not end the text. An unclosed
                // text ends at the line break.
                if (src[i] == '\\' && i + 1 < n)
                    ++i;
                ++i;
            }
            if (i < n && src[i] == c)
                ++i;
            emit(EKind::STRING, from, i);
        } else if (c == '[' && i + 1 < n && src[i + 1] == '[') {
            const std::size_t close = src.find("]]", i + 2);
            i = close == std::string::npos ? n : close + 2;
            emit(EKind::STRING, from, i);
        } else {
            // Longer operators come before their own prefixes: with ".." first, "..." would be
            // split in two.
            static const char* const ops[] = {"...", "..", "==", "~=", "<=", ">=", "::"};
            std::size_t len = 1;
            for (const char* op : ops)
                if (src.compare(i, std::strlen(op), op) == 0) {
                    len = std::strlen(op);
                    break;
                }
            i += len;
            emit(EKind::OP, from, i);
        }
    }
    // Carries the white space at the end of the source, which would otherwise be lost.
    out.push_back({EKind::END, space, ""});
    return out;
}

bool IsOpener(const SToken& t)
{
    return Is(t, "(") || Is(t, "[") || Is(t, "{");
}

bool IsCloser(const SToken& t)
{
    return Is(t, ")") || Is(t, "]") || Is(t, "}");
}

// The index of the bracket matching the closer at i, scanning back; -1 when none.
long MatchBack(const std::vector<SToken>& t, long i)
{
    // All three bracket kinds share one counter, so the match is right for properly nested source.
    int depth = 0;
    for (long k = i; k >= 0; --k) {
        if (IsCloser(t[std::size_t(k)]))
            ++depth;
        else if (IsOpener(t[std::size_t(k)]) && --depth == 0)
            return k;
    }
    return -1;
}

long MatchForward(const std::vector<SToken>& t, long i)
{
    int depth = 0;
    for (long k = i; k < long(t.size()); ++k) {
        if (IsOpener(t[std::size_t(k)]))
            ++depth;
        else if (IsCloser(t[std::size_t(k)]) && --depth == 0)
            return k;
    }
    // Without a match the range runs to the last token before END.
    return long(t.size()) - 2;
}

// The "end" closing the "function" at i.
long MatchEnd(const std::vector<SToken>& t, long i)
{
    int depth = 0;
    for (long k = i; k < long(t.size()); ++k) {
        const SToken& x = t[std::size_t(k)];
        if (x.kind != EKind::NAME)
            continue;
        // "for" and "while" are counted through their "do", and "repeat" closes with "until", so
        // these three words match the number of "end" tokens.
        if (x.text == "function" || x.text == "if" || x.text == "do")
            ++depth;
        else if (x.text == "end" && --depth == 0)
            return k;
    }
    return long(t.size()) - 2;
}

// Can the token end an expression that a call or an index may follow?
bool EndsPrefix(const SToken& t)
{
    // "}" is absent because a table constructor cannot be called or indexed directly.
    return IsName(t) || Is(t, ")") || Is(t, "]");
}

// The first token of the simple or suffixed expression that ends at i.
long TermStart(const std::vector<SToken>& t, long i)
{
    // Walks back one suffix at a time. For a.b(c), the ")" leads to its "(", the name b before it
    // makes that a call, and the "." leads on to a. A keyword is no name, so in "return (a)" the
    // term starts at the bracket.
    while (i >= 0) {
        const SToken& x = t[std::size_t(i)];
        if (IsCloser(x)) {
            const long k = MatchBack(t, i);
            if (k <= 0)
                return k < 0 ? i : k;
            if ((Is(t[std::size_t(k)], "(") || Is(t[std::size_t(k)], "[") || Is(t[std::size_t(k)], "{")) &&
                EndsPrefix(t[std::size_t(k - 1)])) {
                i = k - 1;
                continue;
            }
            return k;
        }
        if (IsName(x)) {
            if (i >= 2 && (Is(t[std::size_t(i - 1)], ".") || Is(t[std::size_t(i - 1)], ":"))) {
                i -= 2;
                continue;
            }
            return i;
        }
        if (x.kind == EKind::STRING && i >= 1 && EndsPrefix(t[std::size_t(i - 1)])) {
            --i;
            continue;
        }
        return i;
    }
    return 0;
}

// Tells a unary minus from a binary one by the token before it: after an operator, an opening
// bracket or a keyword such as "return" the minus is a sign, while after a name, a number or a
// closing bracket it subtracts.
bool IsBinaryOrOpen(const SToken& t)
{
    if (t.kind == EKind::OP)
        return !IsCloser(t);
    return t.kind == EKind::NAME && IsKeyword(t.text) && t.text != "end" && t.text != "nil" && t.text != "true" &&
           t.text != "false";
}

// The first token of the left operand of the division at slash.
long LeftStart(const std::vector<SToken>& t, long slash)
{
    long j = TermStart(t, slash - 1);
    // Takes in what binds at least as tightly as the division to its left. In a - b * c / d the
    // term c grows over "*" to b and stops at the binary minus, so the operand is b * c.
    for (;;) {
        while (j >= 1 && (Is(t[std::size_t(j - 1)], "not") ||
                          (Is(t[std::size_t(j - 1)], "-") && (j == 1 || IsBinaryOrOpen(t[std::size_t(j - 2)]))))) {
            --j;
        }
        if (j >= 2 && (Is(t[std::size_t(j - 1)], "^") || Is(t[std::size_t(j - 1)], "*"))) {
            j = TermStart(t, j - 2);
            continue;
        }
        return j;
    }
}

long SuffixedEnd(const std::vector<SToken>& t, long j)
{
    const SToken& x = t[std::size_t(j)];
    long k = j;
    bool prefix = false;
    if (Is(x, "(")) {
        k = MatchForward(t, j);
        prefix = true;
    } else if (Is(x, "{")) {
        // Constructors and function bodies end at their own closer and take no suffixes; numbers,
        // strings and other words end at themselves.
        return MatchForward(t, j);
    } else if (Is(x, "function")) {
        return MatchEnd(t, j);
    } else if (IsName(x)) {
        prefix = true;
    }
    while (prefix && k + 1 < long(t.size())) {
        const SToken& s = t[std::size_t(k + 1)];
        if ((Is(s, ".") || Is(s, ":")) && k + 2 < long(t.size()) && IsName(t[std::size_t(k + 2)]))
            k += 2;
        else if (IsOpener(s))
            k = MatchForward(t, k + 1);
        else if (s.kind == EKind::STRING)
            k += 1;
        else
            break;
    }
    return k;
}

// The last token of the right operand that starts at j.
long RightEnd(const std::vector<SToken>& t, long j)
{
    const long last = long(t.size()) - 2;
    // Signs in front belong to the operand and are skipped before its end is sought.
    while (j < last && (Is(t[std::size_t(j)], "-") || Is(t[std::size_t(j)], "not") || Is(t[std::size_t(j)], "#")))
        ++j;
    if (j > last)
        return last;
    long k = SuffixedEnd(t, j);
    // A power binds tighter than division and groups to the right, hence the recursion: in x / y ^
    // 2 the operand is y ^ 2. A "*" is not followed, so x / y * z still multiplies the quotient.
    if (k + 2 <= last && Is(t[std::size_t(k + 1)], "^"))
        return RightEnd(t, k + 2);
    return k;
}

SToken Op(const char* text)
{
    return {EKind::OP, "", text};
}

void RewriteDivisions(std::vector<SToken>& t)
{
    for (long i = 1; i + 1 < long(t.size()); ++i) {
        if (!Is(t[std::size_t(i)], "/") || t[std::size_t(i + 1)].kind == EKind::END)
            continue;
        const long left = LeftStart(t, i);
        const long right = RightEnd(t, i + 1);
        if (left < 0 || right <= i)
            continue;
        // Inserted from right to left, so that i and left still point at the same tokens for the
        // next edits.
        t.insert(t.begin() + right + 1, Op(")"));
        t[std::size_t(i)].text = ",";
        // The helper takes over the white space before the operand, which keeps the line breaks
        // where they were.
        SToken helper{EKind::NAME, t[std::size_t(left)].space, CLuaTranslator::DIV_HELPER};
        t[std::size_t(left)].space.clear();
        t.insert(t.begin() + left, {helper, Op("(")});
        // The two tokens put in front moved the comma to i + 2, so the scan goes on inside the
        // right operand. For a / b / c the first pass makes a helper call of a and b, and the
        // second "/" then finds that whole call as its left operand.
        i += 2;
    }
}

void RewriteLoops(std::vector<SToken>& t)
{
    for (std::size_t i = 0; i + 5 < t.size(); ++i) {
        // Matches loops with exactly two names before "in"; numeric and one-variable loops stay as
        // they are.
        if (!Is(t[i], "for") || !IsName(t[i + 1]) || !Is(t[i + 2], ",") || !IsName(t[i + 3]) || !Is(t[i + 4], "in"))
            continue;
        std::size_t k = i + 5;
        int depth = 0;
        for (; k < t.size() && t[k].kind != EKind::END; ++k) {
            // Brackets are counted so that a "do" inside a function passed as an argument does not
            // end the expression.
            if (IsOpener(t[k]))
                ++depth;
            else if (IsCloser(t[k]))
                --depth;
            else if (depth == 0 && Is(t[k], "do"))
                break;
        }
        if (k >= t.size() || t[k].kind == EKind::END)
            continue;
        // The closing bracket goes in first because the later insertion at i + 5 would shift k.
        // "for k, v in t do" then has the helper at i + 5, "(" at i + 6 and t at i + 7, whose
        // leading space is cleared.
        t.insert(t.begin() + long(k), Op(")"));
        t.insert(t.begin() + long(i + 5), {SToken{EKind::NAME, " ", CLuaTranslator::PAIRS_HELPER}, Op("(")});
        t[i + 7].space.clear();
    }
}

}  // namespace

std::string CLuaTranslator::Translate(const std::string& source)
{
    std::vector<SToken> t = Tokenize(source);
    // Upvalues: "%x" is the enclosing local x.
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (Is(t[i], "%") && IsName(t[i + 1])) {
            // Done before the divisions are rewritten, since TermStart would stop at the name and
            // leave the mark in front of the helper call.
            t[i + 1].space = t[i].space;
            t.erase(t.begin() + long(i));
        }
    RewriteLoops(t);
    RewriteDivisions(t);
    std::string out;
    out.reserve(source.size() + 64);
    for (std::size_t i = 0; i < t.size(); ++i) {
        out += t[i].space;
        out += t[i].text;
        // Two words must not run together where the space between them was a comment.
        if (i + 1 < t.size() && t[i + 1].space.empty() && !t[i].text.empty() && !t[i + 1].text.empty() &&
            (std::isalnum(static_cast<unsigned char>(t[i].text.back())) || t[i].text.back() == '_') &&
            (std::isalnum(static_cast<unsigned char>(t[i + 1].text.front())) || t[i + 1].text.front() == '_'))
            out += ' ';
    }
    return out;
}

/*
 * Turns C++ source into a flat token list, together with its #include lines and the number of its
 * last line. splice first rewrites the source into one string with a parallel table of physical
 * lines; the scanner then works on that string alone and looks lines up by index instead of
 * counting them. run fixes the order of the tests: whitespace, comments, directives, and then a
 * token or skipped text, depending on the innermost open conditional. The reading and skipping
 * helpers share the position pos and leave it past what they consumed. Malformed input ends the
 * scan with a LexError.
 */
#include "lexer.h"

#include <cctype>
#include <cstring>

namespace yxmeta {

namespace {

// Bytes from 0x80 up belong to UTF-8 sequences: both compilers accept
// extended characters in identifiers, and any that are not allowed there
// are the compiler's to reject, not ours.
bool isIdentStart(char c)
{
    // The cast comes first because std::isalpha is undefined for negative values, which a plain
    // char can hold for bytes from 0x80 up.
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || c == '$' || u >= 0x80;
}

bool isIdentChar(char c)
{
    return isIdentStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The source as the compiler sees it after its first phases: no byte-order
// mark, continued lines joined. line[i] is the physical line of text[i].
struct Spliced
{
    std::string text;
    std::vector<int> line;
};

Spliced splice(const std::string &source)
{
    Spliced out;
    out.text.reserve(source.size());
    out.line.reserve(source.size() + 1);
    // On a source shorter than three bytes compare sees fewer characters and reports a difference,
    // so an empty source simply starts at 0.
    size_t i = source.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line = 1;
    while (i < source.size()) {
        const char c = source[i];
        if (c == '\\') {
            size_t j = i + 1;
            if (j < source.size() && source[j] == '\r')
                ++j;
            if (j < source.size() && source[j] == '\n') {
                i = j + 1;
                ++line;
                continue;
            }
        }
        out.text += c;
        out.line.push_back(line);
        if (c == '\n')
            ++line;
        ++i;
    }
    // One entry more than there are characters: it gives the end position a line for the End token
    // and keeps the table from being empty, which lineAt relies on.
    out.line.push_back(line);
    return out;
}

enum class Condition { False, True, Unknown };

// Only constant conditions are evaluated: an integer literal or true/false,
// in parentheses or not, negated with '!' or not.
Condition evaluate(std::string expr)
{
    auto trim = [](std::string &s) {
        size_t b = 0, e = s.size();
        while (b < e && isBlank(s[b]))
            ++b;
        while (e > b && isBlank(s[e - 1]))
            --e;
        s = s.substr(b, e - b);
    };
    bool negate = false;
    for (;;) {
        trim(expr);
        // The two parentheses need not belong together. "(1) || (0)" is cut to "1) || (0", whose
        // ')' after the digit then makes the result Unknown, so a wrong pairing costs nothing.
        if (expr.size() >= 2 && expr.front() == '(' && expr.back() == ')') {
            // Peeled in a loop, so "!!1" flips negate twice and "!(0)" is negated first and
            // unwrapped in the next round.
            expr = expr.substr(1, expr.size() - 2);
        } else if (!expr.empty() && expr.front() == '!' && (expr.size() < 2 || expr[1] != '=')) {
            negate = !negate;
            expr.erase(0, 1);
        } else {
            break;
        }
    }
    bool value;
    if (expr == "true") {
        value = true;
    } else if (expr == "false") {
        value = false;
    } else {
        // Decimal digits with an optional integer suffix are accepted: "201703L" is true and "00"
        // is false. "0x1" stops at the 'x' and "1 > 0" at the blank, and both are Unknown, which
        // keeps the branch.
        size_t i = 0;
        while (i < expr.size() && std::isdigit(static_cast<unsigned char>(expr[i])))
            ++i;
        if (i == 0)
            return Condition::Unknown;
        const std::string digits = expr.substr(0, i);
        for (; i < expr.size(); ++i)
            if (!std::strchr("uUlL", expr[i]))
                return Condition::Unknown;
        value = digits.find_first_not_of('0') != std::string::npos;
    }
    // Inequality of two bools is an exclusive or: for "!0" value is false and negate is true,
    // which gives True.
    return value != negate ? Condition::True : Condition::False;
}

class Lexer
{
public:
    // src refers to the text inside sp, so sp must stay declared before src, and a copied Lexer
    // would still read the text of the one it was copied from.
    explicit Lexer(const std::string &source) : sp(splice(source)), src(sp.text) {}

    // Comments are consumed before the test for an active branch, so a "#endif" inside a block
    // comment is not taken for a directive even in skipped code. Directives are read in skipped
    // code too, because nested conditionals there must still be matched.
    LexedSource run()
    {
        bool lineStart = true;
        while (pos < src.size()) {
            const char c = src[pos];
            if (c == '\n') {
                ++pos;
                lineStart = true;
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos;
                continue;
            }
            if (c == '/' && peek(1) == '/') {
                skipLineComment();
                continue;
            }
            if (c == '/' && peek(1) == '*') {
                skipBlockComment();
                continue;
            }
            // Whitespace and comments leave lineStart set, so an indented '#' or one behind a
            // comment still opens a directive, while one after other text on the line does not.
            if (c == '#' && lineStart) {
                directive();
                continue;
            }
            lineStart = false;
            if (!active()) {
                skipInactive();
                continue;
            }
            token();
        }
        // The back of the stack is the innermost conditional still open; it is reported at its own
        // line, not at the end of the source.
        if (!conditions.empty())
            throw LexError{conditions.back().line, "unterminated #" + conditions.back().directive
                                                       + " (missing #endif)"};
        out.tokens.push_back({TokenKind::End, std::string(), lineAt(src.size())});
        out.lastLine = src.empty() ? 1 : lineAt(src.size() - 1);
        // out is a member and not a local variable, so without std::move the return would copy all
        // tokens. The Lexer cannot be run again afterwards.
        return std::move(out);
    }

private:
    // One open #if. parentActive is fixed when it opens, so that no later branch can become active
    // inside skipped code; line and directive serve the error messages.
    struct Conditional
    {
        bool parentActive;
        bool active;
        bool taken; // a branch with a true constant condition came first
        bool sawElse;
        int line;
        std::string directive;
    };

    int lineAt(size_t i) const { return sp.line[i < sp.line.size() ? i : sp.line.size() - 1]; }
    // Yields '\0' past the end, which matches none of the characters tested for, so callers can
    // look ahead without a bounds check.
    char peek(size_t n) const { return pos + n < src.size() ? src[pos + n] : '\0'; }
    bool active() const { return conditions.empty() || conditions.back().active; }

    void token()
    {
        const char c = src[pos];
        const int tokLine = lineAt(pos);
        if (isIdentStart(c)) {
            size_t j = pos;
            while (j < src.size() && isIdentChar(src[j]))
                ++j;
            std::string word = src.substr(pos, j - pos);
            // Encoding prefixes and raw strings.
            if (j < src.size() && (src[j] == '"' || src[j] == '\'')
                && (word == "u8" || word == "u" || word == "U" || word == "L" || word == "R" || word == "u8R"
                    || word == "uR" || word == "UR" || word == "LR")) {
                // pos moves to the quote because both readers start there. The prefix is put back
                // in front, so u8"x" becomes a single String token and not an identifier followed
                // by a string.
                const bool raw = word.back() == 'R';
                pos = j;
                if (raw && src[j] == '"')
                    out.tokens.push_back({TokenKind::String, word + readRawString(), tokLine});
                else
                    out.tokens.push_back({src[j] == '"' ? TokenKind::String : TokenKind::Char,
                                          word + readQuoted(src[j]), tokLine});
                return;
            }
            pos = j;
            out.tokens.push_back({TokenKind::Identifier, word, tokLine});
            return;
        }
        if (std::isdigit(static_cast<unsigned char>(c))
            || (c == '.' && std::isdigit(static_cast<unsigned char>(peek(1))))) {
            size_t j = pos;
            while (j < src.size()) {
                const char d = src[j];
                // A quote counts as a digit separator only when an identifier character follows,
                // as in 1'000; otherwise it is left to start a character literal.
                if (isIdentChar(d) || d == '.' || (d == '\'' && j + 1 < src.size() && isIdentChar(src[j + 1]))) {
                    // A sign belongs to the number only right after an exponent letter: "1e+5" is
                    // one token, "1+5" is three. The first character is a digit or '.', so src[j -
                    // 1] stays inside the number here.
                    ++j;
                } else if ((d == '+' || d == '-') && (src[j - 1] == 'e' || src[j - 1] == 'E' || src[j - 1] == 'p'
                                                      || src[j - 1] == 'P')) {
                    ++j;
                } else {
                    break;
                }
            }
            out.tokens.push_back({TokenKind::Number, src.substr(pos, j - pos), tokLine});
            pos = j;
            return;
        }
        if (c == '"' || c == '\'') {
            out.tokens.push_back({c == '"' ? TokenKind::String : TokenKind::Char, readQuoted(c), tokLine});
            return;
        }
        // Multi-character punctuators the parser cares about. '>' stays
        // single so that "A<B<int>>" closes two template lists.
        static const char *const multi[] = {"...", "::", "->", "&&", "||", "==", "!=", "<=", "<<",
                                            "++",  "--", "+=", "-=", "*=", "/=", "|=", "^=", "%="};
        // No entry is the beginning of another, so their order does not matter. Operators missing
        // from the table come out in pieces: ">=" as ">" and "=", "<<=" as "<<" and "=".
        for (const char *m : multi) {
            const size_t n = std::char_traits<char>::length(m);
            if (src.compare(pos, n, m) == 0) {
                out.tokens.push_back({TokenKind::Punct, m, tokLine});
                pos += n;
                return;
            }
        }
        out.tokens.push_back({TokenKind::Punct, std::string(1, c), tokLine});
        ++pos;
    }

    // Text in a branch that is not taken need not be valid C++ (prose with
    // an apostrophe, say): it is passed over up to the next line break, with
    // comments and literals closed on the same line respected, so that a
    // "/*" inside a string does not hide the #endif.
    void skipInactive()
    {
        while (pos < src.size() && src[pos] != '\n') {
            const char c = src[pos];
            if (c == '/' && (peek(1) == '/' || peek(1) == '*'))
                return; // the main loop skips comments
            if (c == '"' || c == '\'') {
                // The quote opens a literal only if it is closed on this line. In "don't" no
                // second apostrophe is found, and the first is passed over like a letter.
                size_t j = pos + 1;
                while (j < src.size() && src[j] != '\n' && src[j] != c)
                    j += src[j] == '\\' ? 2 : 1;
                if (j < src.size() && src[j] == c) {
                    pos = j + 1;
                    continue;
                }
            }
            ++pos;
        }
    }

    void skipLineComment()
    {
        while (pos < src.size() && src[pos] != '\n')
            ++pos;
    }

    void skipBlockComment()
    {
        const int startLine = lineAt(pos);
        const size_t end = src.find("*/", pos + 2);
        if (end == std::string::npos)
            throw LexError{startLine, "unterminated comment"};
        pos = end + 2;
    }

    // The directive's text from '#' to the end of its line, comments
    // replaced by a space as the compiler does.
    std::string readDirectiveText()
    {
        std::string text;
        ++pos; // '#'
        // Stops in front of the line break, which run needs to see to set lineStart again. A block
        // comment may cross line breaks, and the directive then goes on after it.
        while (pos < src.size() && src[pos] != '\n') {
            if (src[pos] == '/' && peek(1) == '*') {
                skipBlockComment();
                text += ' ';
                continue;
            }
            if (src[pos] == '/' && peek(1) == '/') {
                skipLineComment();
                break;
            }
            text += src[pos++];
        }
        return text;
    }

    void directive()
    {
        const int line = lineAt(pos);
        const std::string text = readDirectiveText();
        size_t i = 0;
        while (i < text.size() && isBlank(text[i]))
            ++i;
        size_t j = i;
        while (j < text.size() && isIdentChar(text[j]))
            ++j;
        const std::string name = text.substr(i, j - i);
        const std::string rest = text.substr(j);

        if (name == "if" || name == "ifdef" || name == "ifndef") {
            // #ifdef and #ifndef count as Unknown, since no macro definitions are tracked; their
            // branches and those of a following #else are both kept.
            const Condition c = name == "if" ? evaluate(rest) : Condition::Unknown;
            const bool parent = active();
            // After "#if 0" active and taken are both false, so #else is kept; after "#if 1" taken
            // is true and #else is dropped.
            conditions.push_back({parent, parent && c != Condition::False, c == Condition::True, false, line, name});
        } else if (name == "elif" || name == "elifdef" || name == "elifndef") {
            Conditional &cond = openConditional(name, line);
            const Condition c = name == "elif" ? evaluate(rest) : Condition::Unknown;
            // active must be computed before taken is updated. In the other order a true #elif
            // would see itself as already taken and switch itself off.
            cond.active = cond.parentActive && !cond.taken && c != Condition::False;
            cond.taken = cond.taken || c == Condition::True;
        } else if (name == "else") {
            Conditional &cond = openConditional(name, line);
            cond.active = cond.parentActive && !cond.taken;
            cond.sawElse = true;
        } else if (name == "endif") {
            if (conditions.empty())
                throw LexError{line, "#endif without #if"};
            conditions.pop_back();
        } else if (name == "include" && active()) {
            size_t k = 0;
            while (k < rest.size() && isBlank(rest[k]))
                ++k;
            if (k < rest.size() && (rest[k] == '"' || rest[k] == '<')) {
                // The search begins behind the opening character, because '"' also serves as its
                // own closer. Without a closer nothing is recorded.
                const size_t close = rest.find(rest[k] == '"' ? '"' : '>', k + 1);
                if (close != std::string::npos)
                    out.includes.push_back({rest.substr(k + 1, close - k - 1), line, false});
            } else if (k < rest.size()) {
                out.includes.push_back({rest.substr(k), line, true}); // #include MACRO
            }
        }
    }

    // The returned reference points into the conditions vector and holds only until the next push
    // or pop; callers change the entry in place.
    Conditional &openConditional(const std::string &name, int line)
    {
        if (conditions.empty())
            throw LexError{line, "#" + name + " without #if"};
        if (conditions.back().sawElse)
            throw LexError{line, "#" + name + " after #else"};
        return conditions.back();
    }

    std::string readQuoted(char quote)
    {
        const int startLine = lineAt(pos);
        const size_t start = pos;
        ++pos;
        while (pos < src.size()) {
            const char c = src[pos];
            if (c == '\\') {
                pos += 2;
                continue;
            }
            if (c == '\n')
                break;
            ++pos;
            if (c == quote)
                return src.substr(start, pos - start);
        }
        throw LexError{startLine, quote == '"' ? "unterminated string literal" : "unterminated character literal"};
    }

    std::string readRawString()
    {
        const int startLine = lineAt(pos);
        const size_t start = pos;
        ++pos; // '"'
        const size_t open = src.find('(', pos);
        if (open == std::string::npos)
            throw LexError{startLine, "malformed raw string literal"};
        // The closer is built from the literal's own delimiter: for R"x(a)")x" it is )x", so the
        // )" in the middle does not end the string. Escapes and line breaks have no meaning here,
        // unlike in readQuoted.
        const std::string delim = ")" + src.substr(pos, open - pos) + "\"";
        const size_t end = src.find(delim, open);
        if (end == std::string::npos)
            throw LexError{startLine, "unterminated raw string literal"};
        pos = end + delim.size();
        return src.substr(start, pos - start);
    }

    const Spliced sp;
    const std::string &src;
    size_t pos = 0;
    std::vector<Conditional> conditions;
    LexedSource out;
};

} // namespace

LexedSource tokenize(const std::string &source)
{
    return Lexer(source).run();
}

} // namespace yxmeta

#include "lexer.h"

#include <cctype>

namespace yxmeta {

namespace {

bool isIdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

bool isIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

class Lexer
{
public:
    explicit Lexer(const std::string &s) : src(s) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        bool lineStart = true;
        while (pos < src.size()) {
            const char c = src[pos];
            if (c == '\n') {
                ++line;
                ++pos;
                lineStart = true;
                continue;
            }
            if (c == '\\' && peek(1) == '\n') { // continued line outside a directive
                pos += 2;
                ++line;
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
            if (c == '#' && lineStart) {
                skipDirective();
                continue;
            }
            lineStart = false;
            const int tokLine = line;
            if (isIdentStart(c)) {
                size_t j = pos;
                while (j < src.size() && isIdentChar(src[j]))
                    ++j;
                std::string word = src.substr(pos, j - pos);
                // Encoding prefixes and raw strings.
                if (j < src.size() && (src[j] == '"' || src[j] == '\'')
                    && (word == "u8" || word == "u" || word == "U" || word == "L" || word == "R"
                        || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
                    const bool raw = word.back() == 'R';
                    pos = j;
                    if (raw && src[j] == '"')
                        out.push_back({TokenKind::String, word + readRawString(), tokLine});
                    else
                        out.push_back({src[j] == '"' ? TokenKind::String : TokenKind::Char,
                                       word + readQuoted(src[j]), tokLine});
                    continue;
                }
                pos = j;
                out.push_back({TokenKind::Identifier, word, tokLine});
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(c))
                || (c == '.' && std::isdigit(static_cast<unsigned char>(peek(1))))) {
                size_t j = pos;
                while (j < src.size()) {
                    const char d = src[j];
                    if (isIdentChar(d) || d == '.' || (d == '\'' && j + 1 < src.size() && isIdentChar(src[j + 1]))) {
                        ++j;
                    } else if ((d == '+' || d == '-') && (src[j - 1] == 'e' || src[j - 1] == 'E'
                                                          || src[j - 1] == 'p' || src[j - 1] == 'P')) {
                        ++j;
                    } else {
                        break;
                    }
                }
                out.push_back({TokenKind::Number, src.substr(pos, j - pos), tokLine});
                pos = j;
                continue;
            }
            if (c == '"') {
                out.push_back({TokenKind::String, readQuoted('"'), tokLine});
                continue;
            }
            if (c == '\'') {
                out.push_back({TokenKind::Char, readQuoted('\''), tokLine});
                continue;
            }
            // Multi-character punctuators the parser cares about. '>' stays
            // single so that "A<B<int>>" closes two template lists.
            static const char *const multi[] = {"...", "::", "->", "&&", "||", "==", "!=", "<=", "<<", "++", "--",
                                                "+=", "-=", "*=", "/=", "|=", "^=", "%="};
            bool matched = false;
            for (const char *m : multi) {
                const size_t n = std::char_traits<char>::length(m);
                if (src.compare(pos, n, m) == 0) {
                    out.push_back({TokenKind::Punct, m, tokLine});
                    pos += n;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                out.push_back({TokenKind::Punct, std::string(1, c), tokLine});
                ++pos;
            }
        }
        out.push_back({TokenKind::End, std::string(), line});
        return out;
    }

private:
    char peek(size_t n) const { return pos + n < src.size() ? src[pos + n] : '\0'; }

    void skipLineComment()
    {
        while (pos < src.size() && src[pos] != '\n') {
            if (src[pos] == '\\' && peek(1) == '\n') {
                ++line;
                ++pos;
            }
            ++pos;
        }
    }

    void skipBlockComment()
    {
        const int startLine = line;
        pos += 2;
        while (pos < src.size()) {
            if (src[pos] == '*' && peek(1) == '/') {
                pos += 2;
                return;
            }
            if (src[pos] == '\n')
                ++line;
            ++pos;
        }
        throw LexError{startLine, "unterminated comment"};
    }

    void skipDirective()
    {
        while (pos < src.size() && src[pos] != '\n') {
            if (src[pos] == '\\' && peek(1) == '\n') {
                ++line;
                pos += 2;
                continue;
            }
            if (src[pos] == '/' && peek(1) == '*') {
                skipBlockComment();
                continue;
            }
            if (src[pos] == '/' && peek(1) == '/') {
                skipLineComment();
                return;
            }
            ++pos;
        }
    }

    std::string readQuoted(char quote)
    {
        const int startLine = line;
        const size_t start = pos;
        ++pos;
        while (pos < src.size()) {
            const char c = src[pos];
            if (c == '\\') {
                if (peek(1) == '\n')
                    ++line;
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
        const int startLine = line;
        const size_t start = pos;
        ++pos; // '"'
        size_t open = src.find('(', pos);
        if (open == std::string::npos)
            throw LexError{startLine, "malformed raw string literal"};
        const std::string delim = ")" + src.substr(pos, open - pos) + "\"";
        const size_t end = src.find(delim, open);
        if (end == std::string::npos)
            throw LexError{startLine, "unterminated raw string literal"};
        for (size_t i = pos; i < end; ++i)
            line += src[i] == '\n';
        pos = end + delim.size();
        return src.substr(start, pos - start);
    }

    const std::string &src;
    size_t pos = 0;
    int line = 1;
};

} // namespace

std::vector<Token> tokenize(const std::string &source)
{
    return Lexer(source).run();
}

} // namespace yxmeta

// lexer.h - splits C++ source into the tokens the declaration parser needs.
// It does what the compiler's first phases do that matter for declarations:
// drops a UTF-8 byte-order mark, joins backslash-continued lines, drops
// comments, and keeps only the branches of #if/#elif/#else that can be taken
// (a condition it cannot evaluate keeps every branch). Other directives are
// dropped; #include lines are remembered. String and character literals are
// kept whole, so parentheses or commas inside them never confuse the parser.
#ifndef YXMETA_LEXER_H
#define YXMETA_LEXER_H

#include <string>
#include <vector>

namespace yxmeta {

enum class TokenKind { Identifier, Number, String, Char, Punct, End };

struct Token
{
    TokenKind kind;
    std::string text;
    int line;

    bool is(const char *s) const { return text == s && kind != TokenKind::String && kind != TokenKind::Char; }
    bool isIdent() const { return kind == TokenKind::Identifier; }
};

struct IncludeDirective
{
    std::string path; // between the quotes or angle brackets
    int line;
    bool computed;    // names a macro: the path is known only to the compiler
};

struct LexedSource
{
    std::vector<Token> tokens; // ends with an End token
    std::vector<IncludeDirective> includes;
    int lastLine = 1;          // the line of the last character
};

struct LexError
{
    int line;
    std::string message;
};

// Throws LexError on an unterminated comment or literal and on unbalanced
// conditional directives.
LexedSource tokenize(const std::string &source);

} // namespace yxmeta

#endif // YXMETA_LEXER_H

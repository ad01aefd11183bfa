// lexer.h - splits C++ source into the tokens the declaration parser needs.
// Comments and preprocessor lines (with their continuations) are dropped;
// string and character literals are kept whole, so parentheses or commas
// inside them never confuse the parser.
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

struct LexError
{
    int line;
    std::string message;
};

// Throws LexError on an unterminated comment or literal.
std::vector<Token> tokenize(const std::string &source);

} // namespace yxmeta

#endif // YXMETA_LEXER_H

// yxmetatypename_p.h - the canonical spelling of type names and method
// signatures. The generator writes signatures in this form and the run time
// normalises what callers pass the same way, so both must share this code:
// it is header-only, plain C++17, and used by YxCore and by yxmeta.
//
// Rules: spaces only between two words ("unsigned int", "const char*");
// "const T &", "T const &" and a by-value "const T" become "T"; a const
// after the last '*' goes; integer spellings are reduced ("unsigned" ->
// "unsigned int", "long int" -> "long", "signed" -> "int"); closing
// template brackets are written ">>".
#ifndef YXMETATYPENAME_P_H
#define YXMETATYPENAME_P_H

#include <cctype>
#include <string>
#include <vector>

namespace YxMetaTypeName {

// Bytes of UTF-8 sequences belong to words: identifiers may hold them.
inline bool isWordChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

inline std::vector<std::string> splitTokens(const char *text, size_t len)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < len) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (isWordChar(c)) {
            size_t j = i;
            while (j < len && isWordChar(text[j]))
                ++j;
            out.emplace_back(text + i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < len && text[i + 1] == ':') {
            out.emplace_back("::");
            i += 2;
        } else if (c == '&' && i + 1 < len && text[i + 1] == '&') {
            out.emplace_back("&&");
            i += 2;
        } else {
            out.emplace_back(1, c);
            ++i;
        }
    }
    return out;
}

inline std::string joinTokens(const std::vector<std::string> &tokens)
{
    std::string out;
    for (const std::string &t : tokens) {
        if (!out.empty() && isWordChar(out.back()) && isWordChar(t.front()))
            out += ' ';
        out += t;
    }
    return out;
}

inline bool isIntegerWord(const std::string &t)
{
    return t == "unsigned" || t == "signed" || t == "short" || t == "long" || t == "int" || t == "char";
}

// Reduces a leading run of integer keywords to one spelling.
inline void normaliseIntegerWords(std::vector<std::string> &tokens, size_t from)
{
    size_t end = from;
    while (end < tokens.size() && isIntegerWord(tokens[end]))
        ++end;
    if (end == from)
        return;
    int nUnsigned = 0, nSigned = 0, nShort = 0, nLong = 0, nChar = 0;
    for (size_t i = from; i < end; ++i) {
        const std::string &t = tokens[i];
        nUnsigned += t == "unsigned";
        nSigned += t == "signed";
        nShort += t == "short";
        nLong += t == "long";
        nChar += t == "char";
    }
    std::vector<std::string> words;
    if (nChar) {
        if (nUnsigned)
            words.emplace_back("unsigned");
        else if (nSigned)
            words.emplace_back("signed");
        words.emplace_back("char");
    } else {
        if (nUnsigned)
            words.emplace_back("unsigned");
        if (nShort)
            words.emplace_back("short");
        else if (nLong >= 2) {
            words.emplace_back("long");
            words.emplace_back("long");
        } else if (nLong == 1)
            words.emplace_back("long");
        else
            words.emplace_back("int");
    }
    tokens.erase(tokens.begin() + long(from), tokens.begin() + long(end));
    tokens.insert(tokens.begin() + long(from), words.begin(), words.end());
}

inline std::string normalizedType(const char *text, size_t len)
{
    std::vector<std::string> t = splitTokens(text, len);
    if (t.empty())
        return std::string();
    // "const T &" and "T const &" -> "T"; a non-const reference stays.
    if (t.size() >= 2 && t.back() == "&") {
        if (t.front() == "const") {
            t.pop_back();
            t.erase(t.begin());
        } else if (t[t.size() - 2] == "const") {
            t.pop_back();
            t.pop_back();
        }
    } else {
        // Top-level const of a value: "const int", "int const", "char *const".
        while (t.size() >= 2 && t.back() == "const")
            t.pop_back();
        bool pointerOrRef = false;
        for (const std::string &s : t)
            pointerOrRef = pointerOrRef || s == "*" || s == "&" || s == "&&";
        if (!pointerOrRef && t.size() >= 2 && t.front() == "const")
            t.erase(t.begin());
    }
    // "T const *" -> "const T*" keeps one spelling for pointers to const.
    if (t.size() >= 3 && t.front() != "const") {
        for (size_t i = 1; i + 1 < t.size(); ++i) {
            if (t[i] == "const" && t[i + 1] == "*" && i == 1) {
                t.erase(t.begin() + 1);
                t.insert(t.begin(), "const");
                break;
            }
        }
    }
    normaliseIntegerWords(t, t.front() == "const" ? 1 : 0);
    return joinTokens(t);
}

inline std::string normalizedType(const std::string &text)
{
    return normalizedType(text.data(), text.size());
}

// "name ( const YxString & , int )" -> "name(YxString,int)". Parameter names
// are not expected; what cannot be a signature is returned compacted only.
inline std::string normalizedSignature(const char *text, size_t len)
{
    size_t open = 0;
    while (open < len && text[open] != '(')
        ++open;
    std::string name = joinTokens(splitTokens(text, open));
    if (open == len)
        return name;
    size_t close = len;
    while (close > open && text[close - 1] != ')')
        --close;
    if (close <= open)
        return joinTokens(splitTokens(text, len));
    --close; // at ')'
    std::string out = name + "(";
    int depth = 0;
    size_t start = open + 1;
    bool first = true;
    for (size_t i = open + 1; i <= close; ++i) {
        const char c = i < close ? text[i] : ',';
        if (c == '<' || c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == '>' || c == ')' || c == ']' || c == '}')
            --depth;
        if ((c == ',' && depth == 0) || i == close) {
            std::string part = normalizedType(text + start, i - start);
            if (!(first && i == close && part.empty())) {
                if (!first)
                    out += ',';
                out += part;
            }
            first = false;
            start = i + 1;
        }
    }
    out += ')';
    return out;
}

inline std::string normalizedSignature(const std::string &text)
{
    return normalizedSignature(text.data(), text.size());
}

// Whether normalizedSignature(text) is text itself, decided without building
// anything: the run time asks this on every lookup that misses. It may say
// no to a text that is in fact canonical (the caller then normalises), never
// yes to one that is not. Without blanks no two words touch, so the split
// and join above give the text back; what is left are the rewrites, and each
// needs one of: '&', a word "const", "signed" or "unsigned", or text after
// the last ')'. Bytes from 0x80 up go the slow way, as the character classes
// above depend on the locale for them. eachByte sees every byte of the
// NUL-terminated text, so a caller can hash it in the same pass.
struct SignatureCharClasses
{
    enum : unsigned char { Other, Word, Rewritten };
    unsigned char of[256];
    constexpr SignatureCharClasses() : of()
    {
        for (int c = 0; c < 256; ++c) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                || c == '$')
                of[c] = Word;
            else if (c >= 0x80 || c == '&' || c == ' ' || (c >= '\t' && c <= '\r'))
                of[c] = Rewritten;
        }
    }
};
inline constexpr SignatureCharClasses signatureCharClasses{};

inline bool isRewrittenWord(const char *word, size_t n)
{
    switch (n) {
    case 5: return std::char_traits<char>::compare(word, "const", 5) == 0;
    case 6: return std::char_traits<char>::compare(word, "signed", 6) == 0;
    case 8: return std::char_traits<char>::compare(word, "unsigned", 8) == 0;
    default: return false;
    }
}

template <typename EachByte>
inline bool isNormalizedSignature(const char *text, EachByte &&eachByte)
{
    bool normal = true;
    bool open = false;
    const char *p = text;
    for (;;) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (signatureCharClasses.of[c] == SignatureCharClasses::Word) {
            // Most of a signature is words: a loop of their own.
            const char *word = p;
            do {
                eachByte(c);
                c = static_cast<unsigned char>(*++p);
            } while (signatureCharClasses.of[c] == SignatureCharClasses::Word);
            normal = normal && !isRewrittenWord(word, size_t(p - word));
        }
        if (!c)
            break;
        eachByte(c);
        normal = normal && signatureCharClasses.of[c] != SignatureCharClasses::Rewritten;
        open = open || c == '(';
        ++p;
    }
    return normal && (!open || p[-1] == ')');
}

inline bool isNormalizedSignature(const char *text)
{
    return isNormalizedSignature(text, [](unsigned char) {});
}

} // namespace YxMetaTypeName

#endif // YXMETATYPENAME_P_H

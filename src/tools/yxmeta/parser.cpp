/*
 * Finds reflected classes in a token list and records their base, methods and enums, using one
 * cursor p that moves forward through the tokens. parseScope walks namespaces and hands each class
 * to parseClassHead, which reads the bases and the body and lets finishClass check and store the
 * result; nested classes recurse through the same path. A body is parsed before it is known
 * whether the class is reflected, since the marker stands inside it. What need not be understood
 * is skipped by matching brackets. The first error throws ParseError, and there is no recovery.
 */
#include "parser.h"

#include "yxmetatypename_p.h"

#include <set>

namespace yxmeta {

namespace {

// Needs two characters and at least one capital: "YX_A1" qualifies, "__" and "_1" do not. A single
// letter such as T is left out, so a one-letter type name is not mistaken for a macro.
bool isAllCapsMacro(const std::string &s)
{
    if (s.size() < 2)
        return false;
    bool upper = false;
    for (char c : s) {
        if (c >= 'A' && c <= 'Z')
            upper = true;
        else if (!(c == '_' || (c >= '0' && c <= '9')))
            return false;
    }
    return upper;
}

// parseParameters asks this set whether the last word of a parameter can be its name: in "unsigned
// int" the "int" belongs to the type.
const std::set<std::string> &typeKeywords()
{
    static const std::set<std::string> k = {"void", "bool", "char", "char8_t", "char16_t", "char32_t", "wchar_t",
                                            "short", "int", "long", "signed", "unsigned", "float", "double",
                                            "auto", "const", "volatile", "struct", "class", "enum", "typename",
                                            "union"};
    return k;
}

// Specifiers that may precede a member function and are not part of its type.
const std::set<std::string> &declSpecifiers()
{
    static const std::set<std::string> k = {"virtual", "static", "inline", "explicit", "constexpr", "consteval",
                                            "extern", "mutable", "YX_INVOKABLE", "YX_CORE_EXPORT",
                                            "YX_TEST_EXPORT", "YX_DECL_EXPORT", "YX_DECL_IMPORT"};
    return k;
}

// Joins the tokens from index from up to but not including to, with a space only where two words
// would otherwise run together. The range must not reach the End token: its text is empty, and
// front() needs a character.
std::string render(const std::vector<Token> &toks, size_t from, size_t to)
{
    std::string out;
    for (size_t i = from; i < to; ++i) {
        const std::string &t = toks[i].text;
        if (!out.empty() && YxMetaTypeName::isWordChar(out.back()) && YxMetaTypeName::isWordChar(t.front()))
            out += ' ';
        out += t;
    }
    return out;
}

class Parser
{
public:
    // The list must end with an End token, as tokenize delivers it: atEnd is what stops the loops,
    // and cur does no bounds check.
    explicit Parser(std::vector<Token> tokens) : t(std::move(tokens)) {}

    std::vector<ClassDef> run()
    {
        parseScope({}, false);
        // A marker the class parser never met sits where no class can be
        // reflected (a class in a function body, say); without this the
        // user would meet it as an undefined meta-object at link time.
        for (size_t i = 0; i < t.size(); ++i) {
            // Indices are compared, not names, so one marker read properly does not excuse another
            // one elsewhere. is() does not match string or character literals, so a marker name
            // quoted in a literal is not reported.
            if ((t[i].is("YX_OBJECT") || t[i].is("YX_GADGET")) && !readMarkers.count(i))
                fail(t[i].text + " outside a class that can be reflected (classes in function bodies cannot be)",
                     t[i].line);
        }
        return classes;
    }

private:
    // The first reflection marker of a class, for the error when the class
    // has no YX_OBJECT.
    static void noteMarker(ClassDef &cls, const Token &tok)
    {
        if (cls.firstMarker.empty())
            cls.firstMarker = tok.text;
    }

    const Token &cur() const { return t[p]; }
    // Lookahead beyond the list yields the End token. Its text is empty and it is not an
    // identifier, so tests such as at(p + 2).is("{") are simply false near the end.
    const Token &at(size_t i) const { return t[i < t.size() ? i : t.size() - 1]; }
    bool atEnd() const { return cur().kind == TokenKind::End; }
    // A negative line stands for the line of the current token. Callers that have already moved
    // past the culprit must pass its line themselves.
    [[noreturn]] void fail(const std::string &msg, int line = -1) const
    {
        throw ParseError{line >= 0 ? line : cur().line, msg};
    }

    // Skips a bracketed group starting at the current opening token. Every
    // bracket inside must close with its own kind: a stray closer means the
    // innermost open group was never closed, and that is reported where it
    // opened.
    void skipGroup()
    {
        struct Open
        {
            char opener;
            int line;
        };
        std::vector<Open> open;
        const auto closerOf = [](char c) { return c == '(' ? ')' : c == '[' ? ']' : '}'; };
        while (!atEnd()) {
            const Token &tok = cur();
            // Checking the kind keeps a character or string literal from being counted as a
            // bracket.
            if (tok.kind == TokenKind::Punct && tok.text.size() == 1) {
                const char c = tok.text[0];
                if (c == '(' || c == '[' || c == '{') {
                    open.push_back({c, tok.line});
                } else if (c == ')' || c == ']' || c == '}') {
                    // In "f(a[1)" the ')' arrives while '[' is innermost, so the loop ends and the
                    // '[' is reported with its line, not the ')' where the mismatch showed.
                    if (open.empty() || closerOf(open.back().opener) != c)
                        break;
                    open.pop_back();
                }
            }
            ++p;
            // The last closer has been stepped over by now, so p is on the first token after the
            // group.
            if (open.empty())
                return;
        }
        if (open.empty())
            fail("unexpected end of file");
        const Open &unclosed = open.back();
        fail(std::string("unbalanced '") + unclosed.opener + "' (missing '" + closerOf(unclosed.opener) + "')",
             unclosed.line);
    }

    // Skips "<...>" of a template parameter or argument list.
    void skipAngles()
    {
        const int line = cur().line;
        // Counting single '>' tokens works because the lexer does not join ">>": the end of
        // "A<B<int>>" lowers depth from 2 to 0 in two steps. Bracketed groups are skipped whole,
        // so the '>' in "(a > b)" does not count.
        int depth = 0;
        while (!atEnd()) {
            const Token &tok = cur();
            if (tok.is("(") || tok.is("[") || tok.is("{")) {
                skipGroup();
                continue;
            }
            if (tok.is("<"))
                ++depth;
            else if (tok.is(">"))
                --depth;
            ++p;
            if (depth == 0)
                return;
        }
        fail("unbalanced '<'", line);
    }

    bool containsReflectionMarker(size_t from, size_t to) const
    {
        for (size_t i = from; i < to && i < t.size(); ++i)
            if (t[i].is("YX_OBJECT") || t[i].is("YX_GADGET"))
                return true;
        return false;
    }

    // A declaration outside reflected classes: up to ';' or the end of a body.
    void skipDeclaration()
    {
        // Leaves p behind the declaration, or on a '}' that closes the enclosing scope.
        while (!atEnd()) {
            if (cur().is(";")) {
                ++p;
                return;
            }
            if (cur().is("}"))
                return; // end of the enclosing scope; the caller consumes it
            if (cur().is("(") || cur().is("[")) {
                skipGroup();
                continue;
            }
            // A function body ends its declaration without a ';'. Scanning on for one would
            // swallow whatever is declared next.
            if (cur().is("{")) {
                skipGroup();
                if (cur().is(";"))
                    ++p;
                else if (cur().is(",") || cur().is("="))
                    continue; // "S s{1}, t{2};"
                return;
            }
            ++p;
        }
    }

    void skipAttributes()
    {
        // Loops because several attributes may stand in a row, as in "[[a]] alignas(8)". With no
        // attribute present it leaves p alone, so callers need not test first.
        for (;;) {
            if (cur().is("[") && at(p + 1).is("[")) {
                skipGroup();
            } else if ((cur().is("alignas") || cur().is("__attribute__") || cur().is("__declspec"))
                       && at(p + 1).is("(")) {
                ++p;
                skipGroup();
            } else {
                return;
            }
        }
    }

    // Reads declarations until the '}' that closes this scope, or until the end of the tokens when
    // nested is false. The caller has consumed the '{'; the '}' is consumed here.
    void parseScope(const std::vector<std::string> &ns, bool nested)
    {
        while (!atEnd()) {
            const Token &tok = cur();
            if (tok.is("}")) {
                if (!nested)
                    fail("unexpected '}'");
                ++p;
                return;
            }
            if (tok.is(";")) {
                ++p;
                continue;
            }
            // Drops only the "inline"; the next round then sees "namespace" like any other.
            if (tok.is("inline") && at(p + 1).is("namespace")) {
                ++p;
                continue;
            }
            if (tok.is("namespace")) {
                parseNamespace(ns);
                continue;
            }
            // A linkage block adds no name, so its contents are parsed with the same ns. Skipping
            // it as a declaration would lose the classes inside. The form without braces falls
            // through to skipDeclaration.
            if (tok.is("extern") && at(p + 1).kind == TokenKind::String && at(p + 2).is("{")) {
                p += 3;
                parseScope(ns, true);
                continue;
            }
            if (tok.is("template")) {
                skipTemplate();
                continue;
            }
            if (tok.is("class") || tok.is("struct") || tok.is("union")) {
                parseClassHead(ns, std::string(), nullptr);
                continue;
            }
            // Such a macro call may stand without a ';', so it is complete after its group.
            // skipDeclaration would run on to the next ';' or body and could take a class that
            // follows with it.
            if (tok.isIdent() && isAllCapsMacro(tok.text) && at(p + 1).is("(")) {
                ++p;
                skipGroup();
                if (cur().is(";"))
                    ++p;
                continue;
            }
            // Functions, variables and enums at this level are passed over whole. Classes inside
            // function bodies are therefore not parsed, which is why run looks for unread markers
            // afterwards.
            skipDeclaration();
        }
        if (nested)
            fail("unexpected end of file: missing '}'");
    }

    // Handles named, nested and anonymous namespaces as well as aliases. The names are appended to
    // a copy of ns, so the caller's list is unchanged when the scope ends.
    void parseNamespace(const std::vector<std::string> &ns)
    {
        ++p; // namespace
        std::vector<std::string> inner = ns;
        std::vector<std::string> names;
        skipAttributes();
        // "a::inline b" yields a and b: the "::" is stepped over after a, "inline" is dropped, and
        // the loop ends after b because no "::" follows.
        while (cur().isIdent()) {
            if (cur().is("inline")) {
                ++p;
                continue;
            }
            names.push_back(cur().text);
            ++p;
            if (cur().is("::"))
                ++p;
            else
                break;
        }
        skipAttributes();
        if (cur().is("=")) { // alias
            skipDeclaration();
            return;
        }
        if (!cur().is("{"))
            fail("expected '{' after namespace");
        ++p;
        // An anonymous namespace still takes up one level, held as an empty string, which
        // finishClass leaves out of the qualified name.
        if (names.empty())
            inner.emplace_back();
        for (const std::string &n : names)
            inner.push_back(n);
        parseScope(inner, true);
    }

    void skipTemplate()
    {
        const int line = cur().line;
        ++p; // template
        // An explicit instantiation, "template class X<int>;", has no parameter list here.
        if (cur().is("<"))
            skipAngles();
        const size_t start = p;
        if (cur().is("class") || cur().is("struct") || cur().is("union")) {
            // Skip the whole template class; it may not be reflected.
            while (!atEnd() && !cur().is("{") && !cur().is(";"))
                ++p;
            if (cur().is("{")) {
                // skipGroup leaves p behind the body, so start to p covers the head and the body
                // of the template. The error names the line of "template".
                skipGroup();
                if (containsReflectionMarker(start, p))
                    fail("class templates cannot be reflected (YX_OBJECT/YX_GADGET in a template)", line);
            }
            skipDeclaration();
            return;
        }
        // Function, variable and alias templates end up here, including a constructor template
        // with its initialiser list.
        skipMemberLikeDeclaration();
    }

    // Skips one member or namespace-level declaration, including a function
    // body or a constructor's initialiser list.
    void skipMemberLikeDeclaration()
    {
        // Decides what later tokens mean. Before a parameter list ':' introduces a bit-field width
        // and '{' an initialiser, after which the ';' is still to come; after it they begin an
        // initialiser list and a body.
        bool sawParams = false;
        while (!atEnd()) {
            const Token &tok = cur();
            if (tok.is(";")) {
                ++p;
                return;
            }
            if (tok.is("}"))
                return;
            if (tok.is("(")) {
                skipGroup();
                sawParams = true;
                continue;
            }
            if (tok.is("[")) {
                skipGroup();
                continue;
            }
            if (tok.is(":") && sawParams) {
                ++p;
                skipInitializerList();
                return;
            }
            if (tok.is("{")) {
                skipGroup();
                // A body ends the declaration with or without a ';' behind it, while "int a{1};"
                // goes on to its ';'.
                if (sawParams) {
                    if (cur().is(";"))
                        ++p;
                    return;
                }
                continue;
            }
            ++p;
        }
    }

    // After a constructor's ':' - member(args) or member{args}, comma
    // separated, then the body.
    void skipInitializerList()
    {
        // What follows a group tells where the list stands. In "a(1), b{2} {}" the comma after
        // "(1)" leads to the next member, and the '{' straight after "{2}" can only be the
        // constructor's body.
        while (!atEnd()) {
            if (cur().is("(") || cur().is("{")) {
                skipGroup();
                if (cur().is("..."))
                    ++p;
                if (cur().is(",")) {
                    ++p;
                    continue;
                }
                if (cur().is("{")) {
                    skipGroup();
                    return;
                }
                fail("cannot parse constructor initialiser list");
            }
            // The list must end in a body, so a ';' or '}' met before one cannot belong to it.
            if (cur().is(";") || cur().is("}"))
                fail("cannot parse constructor initialiser list");
            ++p;
        }
    }

    // class/struct/union at the current token. outer is the enclosing class
    // (null at namespace scope).
    void parseClassHead(const std::vector<std::string> &ns, const std::string &outerNested, ClassDef *outer)
    {
        // kw stays usable after p moves on, because the token vector is not changed while parsing.
        // Of outer only its being null or not matters here.
        const Token &kw = cur();
        const bool isClassKw = kw.is("class");
        const int line = kw.line;
        ++p;
        skipAttributes();
        // Collects every name before the '{' or ':', since export macros may come first. "class
        // YX_CORE_EXPORT Foo final" gives three entries; "final" is removed and the last one left,
        // Foo, is the class name.
        std::vector<std::string> idents;
        while (!atEnd()) {
            skipAttributes();
            if (cur().isIdent()) {
                std::string name = cur().text;
                ++p;
                // A qualified name is joined into one entry, so "class A::B" is called "A::B" and
                // not "B".
                while (cur().is("::") && at(p + 1).isIdent()) {
                    name += "::" + at(p + 1).text;
                    p += 2;
                }
                if (cur().is("<")) { // explicit specialisation: not reflected
                    skipAngles();
                }
                idents.push_back(name);
                continue;
            }
            break;
        }
        if (!idents.empty() && idents.back() == "final")
            idents.pop_back();
        if (!cur().is("{") && !cur().is(":")) {
            // Forward declaration or elaborated type in a declaration.
            if (outer)
                skipMemberLikeDeclaration();
            else
                skipDeclaration();
            return;
        }
        ClassDef cls;
        cls.name = idents.empty() ? std::string() : idents.back();
        cls.line = line;
        cls.namespaces = ns;
        // For a class B inside A this gives "A::B". The namespaces are kept apart and added in
        // finishClass.
        cls.nestedName = outerNested.empty() ? cls.name : outerNested + "::" + cls.name;
        if (cur().is(":")) {
            ++p;
            parseBases(cls, isClassKw);
        }
        if (!cur().is("{"))
            fail("expected '{' in the declaration of class " + cls.name);
        ++p;
        // Members before the first access specifier are private in a class and public in a struct
        // or union.
        parseClassBody(cls, isClassKw ? Access::Private : Access::Public);
        // declarators after the body: "} instance;"
        skipDeclaration();
        // Checked only after the whole body, because the marker, the enums and the methods may
        // come in any order. Nested classes are finished during parseClassBody and so stand before
        // their outer class in the result.
        if (cls.isObject || cls.isGadget)
            finishClass(cls);
        else if (!cls.firstMarker.empty() && !cls.writesOwnMetaObject)
            fail("class " + cls.name + " has " + cls.firstMarker + " but no YX_OBJECT (write YX_OBJECT first in "
                     "its body)",
                 cls.line);
    }

    // Starts behind the ':' and stops on the '{' without consuming it. Every base is walked over,
    // but only the first public one is kept as superClass: for "class A : B, public C" that is C,
    // since B is private by default.
    void parseBases(ClassDef &cls, bool isClassKw)
    {
        bool first = true;
        while (!atEnd() && !cur().is("{")) {
            Access access = isClassKw ? Access::Private : Access::Public;
            size_t start = p;
            while (cur().is("virtual") || cur().is("public") || cur().is("protected") || cur().is("private")) {
                if (cur().is("public"))
                    access = Access::Public;
                else if (cur().is("protected"))
                    access = Access::Protected;
                else if (cur().is("private"))
                    access = Access::Private;
                ++p;
            }
            // Taken after the access words and "virtual", so that the rendered base name does not
            // contain them.
            start = p;
            while (!atEnd() && !cur().is(",") && !cur().is("{")) {
                // Skipped as a unit, so the comma in "Base<X, Y>" does not end the base. The
                // arguments stay in the rendered name, because render works on the whole token
                // range.
                if (cur().is("<")) {
                    skipAngles();
                    continue;
                }
                if (cur().is("(")) {
                    skipGroup();
                    continue;
                }
                ++p;
            }
            if (p == start)
                fail("expected a base class name");
            if (access == Access::Public && cls.superClass.empty())
                cls.superClass = render(t, start, p);
            if (cur().is(","))
                ++p;
            first = false;
        }
        (void)first;
    }

    // access and kind describe the current section and apply to each member until the next section
    // label changes them. Starts behind the '{' and consumes the closing '}'.
    void parseClassBody(ClassDef &cls, Access access)
    {
        MethodKind kind = MethodKind::Method;
        while (!atEnd()) {
            const Token &tok = cur();
            if (tok.is("}")) {
                ++p;
                return;
            }
            if (tok.is(";")) {
                ++p;
                continue;
            }
            if (tok.is("public") || tok.is("protected") || tok.is("private")) {
                access = tok.is("public") ? Access::Public : tok.is("protected") ? Access::Protected : Access::Private;
                ++p;
                // A plain label ends a slot or signal section; kind becomes Slot again only if
                // YX_SLOTS follows directly.
                kind = MethodKind::Method;
                if (cur().is("YX_SLOTS")) {
                    noteMarker(cls, cur());
                    kind = MethodKind::Slot;
                    ++p;
                }
                if (!cur().is(":"))
                    fail("expected ':' after access specifier");
                ++p;
                continue;
            }
            // The branch above consumes a YX_SLOTS that follows an access word, so one met here
            // has none.
            if (tok.is("YX_SLOTS"))
                fail("YX_SLOTS needs an access specifier (public, protected or private YX_SLOTS:)");
            if (tok.is("YX_SIGNALS")) {
                noteMarker(cls, tok);
                ++p;
                if (!cur().is(":"))
                    fail("expected ':' after YX_SIGNALS");
                ++p;
                // Signals get public access whatever the section before them was, and members
                // after a signal section stay in it until another label comes.
                access = Access::Public;
                kind = MethodKind::Signal;
                continue;
            }
            if (tok.is("YX_OBJECT") || tok.is("YX_GADGET")) {
                if (cls.isObject || cls.isGadget)
                    fail("YX_OBJECT or YX_GADGET given twice in class " + cls.name);
                (tok.is("YX_OBJECT") ? cls.isObject : cls.isGadget) = true;
                // Must happen before p moves, since run looks up this very index; otherwise a
                // correctly placed marker would be reported as outside a class.
                readMarkers.insert(p);
                ++p;
                if (cur().is(";"))
                    ++p;
                continue;
            }
            if (tok.is("YX_ENUM")) {
                const int line = tok.line;
                ++p;
                if (!cur().is("(") || !at(p + 1).isIdent() || !at(p + 2).is(")"))
                    fail("expected YX_ENUM(EnumName)");
                // Only noted here. The enum may be declared further down in the class, so
                // finishClass looks it up once the body is complete.
                cls.reflectedEnums.emplace_back(at(p + 1).text, line);
                p += 3;
                if (cur().is(";"))
                    ++p;
                continue;
            }
            if (tok.is("friend") || tok.is("using") || tok.is("typedef") || tok.is("static_assert")) {
                skipMemberLikeDeclaration();
                continue;
            }
            if (tok.is("template")) {
                const size_t start = p;
                skipTemplate();
                if (kind != MethodKind::Method && containsReflectionMarker(start, p))
                    fail("class templates cannot be reflected");
                continue;
            }
            if (tok.is("enum")) {
                parseEnum(cls);
                continue;
            }
            if (tok.is("class") || tok.is("struct") || tok.is("union")) {
                // The nested class becomes a ClassDef of its own, with this class's nestedName as
                // its prefix. Its members do not enter cls.
                parseClassHead(cls.namespaces, cls.nestedName, &cls);
                continue;
            }
            // A class may itself be named in capitals: in "class ID { ID(int); };" the inner ID is
            // a constructor and is left to parseMember. For a macro in front of a member, only the
            // macro and its group are consumed here, and the member is parsed in the next round.
            if (tok.isIdent() && isAllCapsMacro(tok.text) && at(p + 1).is("(") && !tok.is("YX_INVOKABLE")
                && tok.text != cls.name) {
                // A macro that expands to declarations (YX_DISABLE_COPY(X)).
                ++p;
                skipGroup();
                if (cur().is(";"))
                    ++p;
                continue;
            }
            parseMember(cls, access, kind);
        }
        // Reached only when the tokens run out, so the class's first line is given; the current
        // line would be the end of the source.
        fail("unexpected end of file in class " + cls.name + " (missing '}')", cls.line);
    }

    // Records the enumerator names, not their values. Enums without a name and opaque declarations
    // are read past and not stored, so YX_ENUM cannot refer to them.
    void parseEnum(ClassDef &cls)
    {
        Enum e;
        e.line = cur().line;
        ++p; // enum
        if (cur().is("class") || cur().is("struct")) {
            e.scoped = true;
            ++p;
        }
        skipAttributes();
        if (cur().isIdent()) {
            e.name = cur().text;
            ++p;
        }
        if (cur().is(":")) { // underlying type
            ++p;
            while (!atEnd() && !cur().is("{") && !cur().is(";"))
                ++p;
        }
        if (cur().is(";")) { // opaque declaration
            ++p;
            return;
        }
        // Here "enum" merely began a member such as "enum E e;" and no enum is defined.
        if (!cur().is("{")) {
            // "enum E e;" - a member of enum type
            skipMemberLikeDeclaration();
            return;
        }
        ++p;
        // A name counts as an enumerator only right after '{' or a comma. In "A = f(1, 2), B" the
        // tokens after A are passed over and the group is skipped with its comma, so the keys are
        // A and B. After a trailing comma the '}' ends the loop before another name is demanded.
        bool expectKey = true;
        while (!atEnd() && !cur().is("}")) {
            if (expectKey) {
                if (!cur().isIdent())
                    fail("expected an enumerator in enum " + e.name);
                e.keys.push_back(cur().text);
                ++p;
                expectKey = false;
                continue;
            }
            if (cur().is(",")) {
                expectKey = true;
                ++p;
                continue;
            }
            if (cur().is("(") || cur().is("[") || cur().is("{")) {
                skipGroup();
                continue;
            }
            ++p; // "= value" tokens, attributes
        }
        if (atEnd())
            fail("unexpected end of file in enum " + e.name, e.line);
        ++p; // }
        skipDeclaration(); // declarators and ';'
        if (!e.name.empty())
            cls.enums.push_back(e);
    }

    // One member declaration inside a class body.
    void parseMember(ClassDef &cls, Access access, MethodKind sectionKind)
    {
        // Works in two passes. The loop below finds the parameter list and the end of the head and
        // moves p past the whole declaration; after that p stays put, and the recorded indices are
        // used to pick out the specifiers, type, name and qualifiers.
        const int line = cur().line;
        const size_t start = p;
        // Collect the declaration's head: up to ';', '{' of a body, '=' or
        // ':' after the parameter list.
        int angle = 0;
        bool sawParams = false;
        bool sawAssign = false;
        // Indices of the '(' and ')' of the parameter list, valid only when sawParams is set.
        // headEnd is the token that ends the head; 0 can mean "not found" because a member cannot
        // be the first token of a source.
        size_t paramOpen = 0, paramClose = 0;
        size_t headEnd = 0;
        bool hasBody = false;
        bool pureOrDefault = false;
        while (!atEnd()) {
            const Token &tok = cur();
            if (tok.is(";") && angle <= 0) {
                headEnd = p;
                ++p;
                break;
            }
            if (tok.is("}")) {
                fail("unexpected '}' in a member declaration", line);
            }
            // '<' opens a template list only after a name or another '>', and not in an
            // initialiser: in "int a = b < c;" it is a comparison, and counting it would hide the
            // ';' from the test above.
            if (tok.is("<") && !sawAssign && p > start
                && (at(p - 1).isIdent() || at(p - 1).is(">"))) {
                ++angle;
                ++p;
                continue;
            }
            if (tok.is(">") && angle > 0) {
                --angle;
                ++p;
                continue;
            }
            // Comes before the '(' test and advances past the symbol itself, so in
            // "operator()(int)" the empty pair is not taken for the parameters, and the '<' of
            // "operator<" is not looked at again by the test above.
            if (tok.is("operator") && !sawParams && !sawAssign) {
                // operator(), operator==, operator bool...: the next group
                // after the operator's symbol is the parameter list
                ++p;
                if (cur().is("(") && at(p + 1).is(")"))
                    p += 2;
                while (!atEnd() && !cur().is("(") && !cur().is(";"))
                    ++p;
                if (cur().is("(")) {
                    paramOpen = p;
                    skipGroup();
                    paramClose = p - 1;
                    sawParams = true;
                }
                continue;
            }
            if (tok.is("(") && angle == 0) {
                if (!sawParams && !sawAssign) {
                    // the parameter list follows the declarator name; a group
                    // after a macro-like attribute or decltype is not it
                    const Token &prev = at(p - 1);
                    // Sorts out groups that are not parameters: in "decltype(x) f(int)" the first
                    // group is skipped and the one after f is taken. A name in capitals that opens
                    // the declaration is treated as a macro, unless it is the class's own name and
                    // so a constructor.
                    const bool named = p > start && prev.isIdent() && !prev.is("decltype")
                                       && !prev.is("noexcept") && !prev.is("throw") && !prev.is("alignas")
                                       && !prev.is("__attribute__") && !prev.is("__declspec")
                                       && !(isAllCapsMacro(prev.text) && p - 1 == start
                                            && !cls.name.empty() && prev.text != cls.name)
                                       && !isMacroGroup(p);
                    if (named) {
                        paramOpen = p;
                        skipGroup();
                        paramClose = p - 1;
                        sawParams = true;
                        continue;
                    }
                }
                skipGroup();
                continue;
            }
            if (tok.is("(") || tok.is("[")) {
                skipGroup();
                continue;
            }
            if (tok.is("{") && angle == 0) {
                // After the parameters a brace is the body and ends the declaration without
                // needing a ';'. In "int a{3};" there were no parameters, so the loop goes on to
                // the ';'.
                if (sawParams && !sawAssign) {
                    headEnd = p;
                    skipGroup();
                    hasBody = true;
                    if (cur().is(";"))
                        ++p;
                    break;
                }
                skipGroup(); // brace initialiser
                continue;
            }
            if (tok.is("{")) {
                skipGroup();
                continue;
            }
            if (tok.is("=") && angle == 0) {
                // After a parameter list this is "= 0", "= default" or "= delete", and ending the
                // head here keeps those tokens out of the qualifier check. Otherwise a data
                // member's initialiser begins, and sawAssign stops the group in "int x = f(3);"
                // from passing for a parameter list.
                if (sawParams && !sawAssign) {
                    headEnd = p;
                    pureOrDefault = true;
                    while (!atEnd() && !cur().is(";")) {
                        if (cur().is("{") || cur().is("(")) {
                            skipGroup();
                            continue;
                        }
                        ++p;
                    }
                    if (cur().is(";"))
                        ++p;
                    break;
                }
                sawAssign = true;
                ++p;
                continue;
            }
            // Without a parameter list the ':' belongs to a bit-field, "int a : 3;", and is passed
            // over like any other token.
            if (tok.is(":") && angle == 0 && sawParams && !sawAssign) {
                headEnd = p;
                ++p;
                skipInitializerList();
                hasBody = true;
                break;
            }
            ++p;
        }
        if (headEnd == 0)
            fail("unexpected end of file in a member declaration", line);
        (void)pureOrDefault;

        // Specifiers and YX_INVOKABLE.
        bool invokable = false;
        bool isStatic = false;
        size_t i = start;
        // Holds indices into t instead of copies, since the specifiers and attributes left out
        // make gaps and the checks below still need a token's neighbours.
        std::vector<size_t> typeTokens;
        // Before a parameter list stand the return type and the name; without one the whole head
        // is looked at.
        const size_t limit = sawParams ? paramOpen : headEnd;
        for (; i < limit; ++i) {
            const Token &tok = t[i];
            if (tok.is("YX_INVOKABLE")) {
                noteMarker(cls, tok);
                invokable = true;
                continue;
            }
            if (tok.is("static"))
                isStatic = true;
            if (declSpecifiers().count(tok.text) && tok.isIdent())
                continue;
            if (tok.is("[") && at(i + 1).is("[")) { // attribute
                // For "[[nodiscard]]" the depth goes 1, 2, 1, 0 and leaves i on the last ']',
                // which the outer loop then steps over.
                int depth = 0;
                for (; i < limit; ++i) {
                    depth += t[i].is("[") ? 1 : t[i].is("]") ? -1 : 0;
                    if (depth == 0)
                        break;
                }
                continue;
            }
            // decltype is not in this list, because its group is part of the type and has to stay
            // in typeTokens.
            if (tok.isIdent() && at(i + 1).is("(")
                && (tok.is("__attribute__") || tok.is("__declspec") || tok.is("alignas") || isMacroGroup(i + 1))) {
                int depth = 0;
                for (++i; i < limit; ++i) {
                    depth += t[i].is("(") ? 1 : t[i].is(")") ? -1 : 0;
                    if (depth == 0)
                        break;
                }
                continue;
            }
            typeTokens.push_back(i);
        }
        const bool reflected = invokable || sectionKind != MethodKind::Method;
        if (!sawParams || sawAssign) {
            // In a declaration without an initialiser the last token is the member's name. A class
            // that declares this member itself may use the section markers without YX_OBJECT; see
            // the end of parseClassHead.
            if (!typeTokens.empty() && t[typeTokens.back()].is("staticMetaObject"))
                cls.writesOwnMetaObject = true;
            if (invokable)
                fail("YX_INVOKABLE must mark a member function", line);
            return; // data member, or something we need not read
        }
        if (typeTokens.empty())
            return;
        // The declarator name is the last token before '('.
        const size_t nameIdx = typeTokens.back();
        const Token &nameTok = t[nameIdx];
        bool isOperator = false;
        for (size_t k : typeTokens)
            isOperator = isOperator || t[k].is("operator");
        // Operators must leave before the name check below: the last token of "operator==" is
        // punctuation and would raise an error in a slot section.
        if (isOperator)
            return;
        if (!nameTok.isIdent()) {
            if (reflected)
                fail("cannot parse this member declaration", line);
            return;
        }
        // The '~' right before the name tells "~Foo()" from a constructor; without this exit it
        // would be taken for a return type.
        const bool destructor = typeTokens.size() >= 2 && t[typeTokens[typeTokens.size() - 2]].is("~");
        if (destructor)
            return;
        // Everything before the name. For a constructor nothing is left, since "explicit" and the
        // like were dropped above, and an empty list is how one is recognised.
        std::vector<size_t> retTokens = withoutAttributeMacros(typeTokens.begin(), typeTokens.end() - 1);
        if (retTokens.empty()) {
            // a constructor, or a macro without a semicolon
            if (nameTok.text != cls.name && reflected && !isAllCapsMacro(nameTok.text))
                fail("missing return type of " + nameTok.text, line);
            return;
        }
        if (nameIdx > 0 && at(nameIdx - 1).is("::"))
            return; // qualified name: not a member declaration we reflect
        // Ordinary members leave before parseParameters, so function pointers, arrays and "..." in
        // their parameters raise no error.
        if (!reflected)
            return;

        Method m;
        m.name = nameTok.text;
        m.line = line;
        m.access = access;
        // YX_INVOKABLE matters for members of ordinary sections; inside a slot or signal section
        // the section decides the kind.
        m.kind = invokable && sectionKind == MethodKind::Method ? MethodKind::Method : sectionKind;
        m.isStatic = isStatic;
        {
            // Spaces the tokens as render does, but from a list of indices, because a removed
            // macro can leave a gap that a plain range would include again.
            std::string ret;
            for (size_t k : retTokens) {
                const std::string &s = t[k].text;
                if (!ret.empty() && YxMetaTypeName::isWordChar(ret.back()) && YxMetaTypeName::isWordChar(s.front()))
                    ret += ' ';
                ret += s;
            }
            m.returnType = ret;
        }
        parseParameters(m, paramOpen + 1, paramClose);
        // Qualifiers after the parameter list.
        for (size_t k = paramClose + 1; k < headEnd; ++k) {
            // The head ends before any body, "= 0" or initialiser, so only qualifiers are expected
            // here. An unknown token is an error instead of being dropped, so no part of the
            // signature is lost unnoticed.
            const Token &tok = t[k];
            if (tok.is("const")) {
                m.isConst = true;
            } else if (tok.is("volatile")) {
                fail("volatile member functions cannot be reflected", tok.line);
            } else if (tok.is("&") || tok.is("&&")) {
                m.refQualifier = tok.text;
            } else if (tok.is("noexcept")) {
                m.isNoexcept = true;
                if (at(k + 1).is("(")) {
                    int depth = 0;
                    for (++k; k < headEnd; ++k) {
                        depth += t[k].is("(") ? 1 : t[k].is(")") ? -1 : 0;
                        if (depth == 0)
                            break;
                    }
                }
            } else if (tok.is("override") || tok.is("final")) {
            } else if (tok.is("throw") && at(k + 1).is("(") && at(k + 2).is(")")) {
                k += 2;
            } else if (tok.is("[") && at(k + 1).is("[")) {
                int depth = 0;
                for (; k < headEnd; ++k) {
                    depth += t[k].is("[") ? 1 : t[k].is("]") ? -1 : 0;
                    if (depth == 0)
                        break;
                }
            } else if (tok.is("->")) {
                // In "auto size() const -> int" returnType is "auto" up to this point and becomes
                // "int". If it is still "auto" after the loop, the type is deduced and cannot be
                // written into generated code.
                if (m.returnType != "auto")
                    fail("trailing return type without 'auto'", tok.line);
                m.returnType = render(t, k + 1, headEnd);
                k = headEnd;
            } else {
                fail("unexpected '" + tok.text + "' after the parameter list of " + m.name, tok.line);
            }
        }
        if (m.returnType == "auto")
            fail("cannot reflect " + m.name + ": its return type is deduced", line);
        // Must follow the loop above, since a trailing return type replaces returnType there.
        m.normalizedReturnType = YxMetaTypeName::normalizedType(m.returnType);
        if (m.kind == MethodKind::Signal) {
            if (hasBody)
                fail("signal " + m.name + " must not have a body: yxmeta writes it", line);
            if (isStatic)
                fail("signal " + m.name + " cannot be static", line);
        }
        cls.methods.push_back(std::move(m));
    }

    // Whether the group opening at index open follows an attribute-like
    // macro (YX_DEPRECATED_X("why") void f();) rather than being a parameter
    // list: the name before it is in capitals, and the declaration goes on
    // with more of its type after the group instead of qualifiers.
    bool isMacroGroup(size_t open) const
    {
        // open must be the index of a '('. The token after its matching ')' decides: in "YX_X(1)
        // void f();" it is "void", so the group belongs to a macro; in "int ID() const;" it is
        // "const", and in "int ID();" it is no name, so both are parameter lists.
        if (open == 0 || !t[open - 1].isIdent() || !isAllCapsMacro(t[open - 1].text))
            return false;
        int depth = 0;
        size_t k = open;
        for (; k < t.size(); ++k) {
            depth += t[k].is("(") ? 1 : t[k].is(")") ? -1 : 0;
            if (depth == 0)
                break;
        }
        const Token &next = at(k + 1);
        static const std::set<std::string> qualifiers = {"const", "volatile", "noexcept", "override", "final",
                                                         "throw"};
        return next.isIdent() && !qualifiers.count(next.text);
    }

    // The return type's tokens without attribute-like macros. A name in
    // capitals (MY_EXPORT, YX_DEPRECATED) counts as such a macro when
    // another name or a fundamental type keyword follows it among the
    // declaration's specifiers: then the type lies further on and the
    // capitals cannot be part of it. A name in capitals that is the whole
    // type (HANDLE f();) or is qualified, templated or inside template
    // arguments (NS::T, VEC<int>, std::vector<ID>) is a type and stays.
    std::vector<size_t> withoutAttributeMacros(std::vector<size_t>::const_iterator from,
                                               std::vector<size_t>::const_iterator to) const
    {
        static const std::set<std::string> notTypeNames = {"const", "volatile", "struct", "class", "enum",
                                                           "typename", "union"};
        const std::vector<size_t> tokens(from, to);
        std::vector<size_t> kept;
        int angle = 0;
        for (size_t n = 0; n < tokens.size(); ++n) {
            const Token &tok = t[tokens[n]];
            if (tok.is("<"))
                ++angle;
            else if (tok.is(">"))
                --angle;
            bool macro = false;
            // The last token is ruled out by n + 1 < tokens.size(): for "HANDLE f();" the caller
            // passes HANDLE alone, and it stays as the type.
            if (angle == 0 && tok.isIdent() && isAllCapsMacro(tok.text) && !(n > 0 && t[tokens[n - 1]].is("::"))
                && n + 1 < tokens.size() && !t[tokens[n + 1]].is("::") && !t[tokens[n + 1]].is("<")) {
                int depth = 0;
                // Looks for a real type name further on. In "MY_EXPORT const int" the "const" does
                // not count but "int" does, so MY_EXPORT goes; in "HANDLE const" nothing else
                // follows, and HANDLE stays.
                for (size_t k = n + 1; k < tokens.size() && !macro; ++k) {
                    const Token &later = t[tokens[k]];
                    depth += later.is("<") ? 1 : later.is(">") ? -1 : 0;
                    macro = depth == 0 && later.isIdent() && !notTypeNames.count(later.text);
                }
            }
            if (!macro)
                kept.push_back(tokens[n]);
        }
        return kept;
    }

    // Reads the tokens between the parentheses, from up to but not including to, and appends the
    // result to m.parameters. The first loop splits them into parts; the second separates type,
    // name and default in each part.
    void parseParameters(Method &m, size_t from, size_t to)
    {
        // Split at top-level commas.
        std::vector<std::pair<size_t, size_t>> parts;
        int depth = 0, angle = 0;
        bool inDefault = false;
        size_t s = from;
        for (size_t k = from; k < to; ++k) {
            const Token &tok = t[k];
            if (tok.is("(") || tok.is("[") || tok.is("{"))
                ++depth;
            else if (tok.is(")") || tok.is("]") || tok.is("}"))
                --depth;
            else if (depth == 0 && tok.is("=") && angle == 0)
                inDefault = true;
            else if (depth == 0 && tok.is("<") && k > s && (t[k - 1].isIdent() || t[k - 1].is(">")))
                ++angle;
            else if (depth == 0 && tok.is(">") && angle > 0)
                --angle;
            else if (depth == 0 && angle == 0 && tok.is(",")) {
                // Only commas outside brackets and template lists split: "std::map<int, int> m,
                // int n" gives two parts, because angle is 1 at the first comma and 0 at the
                // second.
                parts.emplace_back(s, k);
                s = k + 1;
                inDefault = false;
            }
        }
        (void)inDefault;
        // The last part has no comma behind it and is added here. An empty range adds nothing, so
        // "()" gives no parameters.
        if (to > from)
            parts.emplace_back(s, to);
        // "(void)" is the older way to write an empty list and must not become a parameter of type
        // void.
        if (parts.size() == 1 && parts[0].second - parts[0].first == 1 && t[parts[0].first].is("void"))
            return;
        bool seenDefault = false;
        for (const auto &part : parts) {
            Parameter prm;
            size_t end = part.second;
            int d = 0, a = 0;
            for (size_t k = part.first; k < part.second; ++k) {
                const Token &tok = t[k];
                if (tok.is("(") || tok.is("[") || tok.is("{"))
                    ++d;
                else if (tok.is(")") || tok.is("]") || tok.is("}"))
                    --d;
                else if (d == 0 && tok.is("<") && k > part.first && (t[k - 1].isIdent() || t[k - 1].is(">")))
                    ++a;
                else if (d == 0 && tok.is(">") && a > 0)
                    --a;
                else if (d == 0 && a == 0 && tok.is("=")) {
                    // end moves back to the '=', so the default value is invisible to the checks
                    // below: "int n = f(1)" is accepted although its default contains a '('.
                    end = k;
                    prm.hasDefault = true;
                    break;
                }
            }
            // Nothing stands between the '=' and the next comma or the closing ')'.
            if (prm.hasDefault && end + 1 >= part.second)
                fail("missing default value of a parameter of " + m.name, t[end].line);
            if (end == part.first)
                fail("empty parameter in " + m.name, t[part.first].line);
            for (size_t k = part.first; k < end; ++k) {
                if (t[k].is("..."))
                    fail("variadic functions cannot be reflected (" + m.name + ")", t[k].line);
                if (t[k].is("(") || t[k].is("["))
                    fail("unsupported parameter declarator in " + m.name
                             + " (function pointers and arrays need a typedef)",
                         t[k].line);
            }
            // A trailing identifier that is not part of the type is the name.
            size_t typeEnd = end;
            const Token &last = t[end - 1];
            if (end - part.first >= 2 && last.isIdent() && !typeKeywords().count(last.text)
                && !t[end - 2].is("::")) {
                // A last word counts as the name only if something besides qualifiers remains as
                // the type. In "const Foo" only "const" would be left, so Foo is the type and the
                // parameter is unnamed; in "unsigned n" the name is n.
                bool typeLeft = false;
                for (size_t k = part.first; k < end - 1; ++k)
                    if (!t[k].is("const") && !t[k].is("volatile") && !t[k].is("struct") && !t[k].is("class")
                        && !t[k].is("enum") && !t[k].is("typename"))
                        typeLeft = true;
                if (typeLeft) {
                    prm.name = last.text;
                    typeEnd = end - 1;
                }
            }
            prm.type = render(t, part.first, typeEnd);
            prm.normalizedType = YxMetaTypeName::normalizedType(prm.type);
            if (seenDefault && !prm.hasDefault)
                fail("a parameter without default follows a defaulted one in " + m.name, t[part.first].line);
            seenDefault = seenDefault || prm.hasDefault;
            m.parameters.push_back(std::move(prm));
        }
    }

    // Checks that need the complete class; errors carry the line of the class, the method or the
    // YX_ENUM concerned. Only a class that passes them all is added to classes.
    void finishClass(ClassDef &cls)
    {
        if (cls.name.empty())
            fail("anonymous classes cannot be reflected", cls.line);
        std::string q;
        // Empty entries stand for anonymous namespaces and have no spelling: with the namespaces
        // "a" and "", class B gets the name "a::B".
        for (const std::string &n : cls.namespaces)
            if (!n.empty())
                q += n + "::";
        cls.qualifiedName = q + cls.nestedName;
        // Both branches of an #if that could not be evaluated reach the parser, so a class
        // declared once in each shows up twice. Comparing qualified names lets classes of the same
        // name live in different namespaces.
        for (const ClassDef &other : classes) {
            if (other.qualifiedName == cls.qualifiedName)
                fail("class " + cls.qualifiedName + " is declared again (first at line "
                         + std::to_string(other.line)
                         + "); the generator keeps every branch of an #if whose condition is not a constant",
                     cls.line);
        }
        if (cls.isObject && cls.superClass.empty())
            fail("class " + cls.name + " has YX_OBJECT but no public base class (derive from YxObject)",
                 cls.line);
        if (cls.isGadget) {
            // fail throws, so the loop does not get past the first method: it means "if there is
            // any" and supplies that method's line.
            for (const Method &m : cls.methods)
                fail("YX_GADGET class " + cls.name + " cannot have signals, slots or invokable methods",
                         m.line);
        }
        for (const auto &re : cls.reflectedEnums) {
            bool found = false;
            for (const Enum &e : cls.enums)
                found = found || e.name == re.first;
            if (!found)
                fail("YX_ENUM(" + re.first + "): no enum of that name is declared in class " + cls.name,
                     re.second);
        }
        classes.push_back(cls);
    }

    // Not modified after construction, so the Token references taken throughout the parser stay
    // valid while p advances.
    std::vector<Token> t;
    size_t p = 0;
    std::vector<ClassDef> classes;
    std::set<size_t> readMarkers; // indices of the YX_OBJECT/YX_GADGET tokens read in class bodies
};

} // namespace

ParsedSource parseSource(const std::string &source)
{
    // Errors from both stages pass through to the caller: tokenize throws LexError before any
    // parsing begins, and the Parser throws ParseError.
    LexedSource lexed = tokenize(source);
    ParsedSource parsed;
    parsed.includes = std::move(lexed.includes);
    parsed.lastLine = lexed.lastLine;
    // The tokens are moved into the Parser, so lexed.tokens must not be used after this line.
    parsed.classes = Parser(std::move(lexed.tokens)).run();
    return parsed;
}

} // namespace yxmeta

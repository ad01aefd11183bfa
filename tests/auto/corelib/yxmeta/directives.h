// directives.h - what the compiler's first phases decide about a source,
// which the generator must decide the same way: this file starts with a
// UTF-8 byte-order mark, has branches that are never compiled, a marker
// split by a continued line, attribute-like macros before return types and
// names in UTF-8.
#ifndef DIRECTIVES_H
#define DIRECTIVES_H

#include <yxobject.h>
#include <yxstring.h>

#define DIRECTIVES_EXPORT __attribute__((visibility("default")))
#define DIRECTIVES_NODISCARD(why) [[nodiscard]]
#define DIRECTIVES_VISIBLE(why) __attribute__((visibility("default")))

typedef int COUNT;

namespace directives {

#if 0
// Never compiled, so never reflected: the generated code would not compile.
class Disabled : public YxObject
{
    YX_OBJECT
public YX_SLOTS:
    void take(NoSuchType value);
};
Text in here need not be C++: an unbalanced { or ( and "/*" in a string.
#endif

class Branches : public YxObject
{
    YX_OBJECT
public YX_SLOTS:
#if 1
    void taken();
#else
    void notTaken(NoSuchType);
#endif
#if 0
    void zero(NoSuchType);
#elif 1
    void elifTaken();
#elif 1
    void secondElif(NoSuchType);
#else
    void elseAfterElif(NoSuchType);
#endif
#if (0) // constant in parentheses, with a comment
    void parenthesised(NoSuchType);
#elif !0
    void negated();
#endif
#if 0
#if 1
    void nestedInZero(NoSuchType);
#else
    void nestedElseInZero(NoSuchType);
#endif
#else
#if 0
    void nestedZero(NoSuchType);
#else
    void nestedElse();
#endif
#endif
    // A condition the generator cannot evaluate keeps every branch; this
    // one has nothing in its first branch, so the class compiles either way.
#ifdef DIRECTIVES_NEVER_DEFINED
#else
    void unknownElse();
#endif
};

class Continued : public YxObject
{
    YX_OB\
JECT
public YX_SLOTS:
    void con\
tinued(int \
value);

public:
    DIRECTIVES_EXPORT YX_INVOKABLE YxString exported() const { return YxString("exported"); }
    DIRECTIVES_NODISCARD("the count") YX_INVOKABLE COUNT counted() const { return 3; }
    YX_INVOKABLE COUNT plainCapitals() const { return 4; }
    YX_INVOKABLE static DIRECTIVES_VISIBLE("kept") int staticExported() { return 5; }

    int lastValue = 0;
};

class Größen : public YxObject
{
    YX_OBJECT
public YX_SLOTS:
    void größe(int maß);
YX_SIGNALS:
    void geändert(int maß);

public:
    int letzteGröße = 0;
};

} // namespace directives

#endif // DIRECTIVES_H

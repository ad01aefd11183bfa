// Looking methods up by signature: a text in the generator's spelling is
// answered straight from the table, any other is normalised first. Both
// paths must agree with each other and with normalizedSignature, above all
// for texts that have no blanks and still are not canonical.
#include <yxtest.h>

#include <yxbytearray.h>
#include <yxlist.h>
#include <yxmetamethod.h>
#include <yxobject.h>
#include <yxstring.h>

class Lookup : public YxObject
{
    YX_OBJECT
public:
    YX_INVOKABLE void takeUnsigned(unsigned) {}
    YX_INVOKABLE void takeSigned(signed) {}
    YX_INVOKABLE void takePointer(char *const) {}
    YX_INVOKABLE void takeText(const YxString &) {}
    YX_INVOKABLE void takeRef(YxString &) {}
    YX_INVOKABLE void takeConstPointer(const char *) {}
    YX_INVOKABLE void takeList(const YxList<unsigned> &) {}
    YX_INVOKABLE void constant() {}
    YX_INVOKABLE void noArgs() {}
};

class TestYxMetaLookup : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void spellingsFindTheSameMethod();
};

void TestYxMetaLookup::spellingsFindTheSameMethod()
{
    const YxMetaObject &mo = Lookup::staticMetaObject;
    struct Case
    {
        const char *asked;
        const char *found; // the signature of the method found; null: none
    };
    const Case cases[] = {
        // already canonical
        {"takeUnsigned(unsigned int)", "takeUnsigned(unsigned int)"},
        {"takeRef(YxString&)", "takeRef(YxString&)"},
        {"takeConstPointer(const char*)", "takeConstPointer(const char*)"},
        {"constant()", "constant()"},
        // canonical although it holds a word the rewrites look for
        {"takeList(YxList<unsigned>)", "takeList(YxList<unsigned>)"},
        {"noArgs()", "noArgs()"},
        // no blanks, yet rewritten
        {"takeUnsigned(unsigned)", "takeUnsigned(unsigned int)"},
        {"takeSigned(signed)", "takeSigned(int)"},
        {"takePointer(char*const)", "takePointer(char*)"},
        {"takeText(YxString const&)", "takeText(YxString)"},
        {"takeText(const YxString&)", "takeText(YxString)"},
        {"takeConstPointer(char const*)", "takeConstPointer(const char*)"},
        {"takeList(const YxList<unsigned>&)", "takeList(YxList<unsigned>)"},
        // the normaliser drops what follows the parameter list
        {"noArgs()trailing", "noArgs()"},
        // blanks of every kind
        {"\tnoArgs()", "noArgs()"},
        {"noArgs(\n)", "noArgs()"},
        {"takeSigned( signed int )", "takeSigned(int)"},
        // misses
        {"noArgs_data()", nullptr},
        {"takeUnsigned(int)", nullptr},
        {"takeRef(YxString)", nullptr},
        {"takeText(YxString&)", nullptr},
        {"constant(const)", nullptr},
        {"noArgs", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        const int index = mo.indexOfMethod(c.asked);
        if (!c.found) {
            YXVERIFY2(index == -1, c.asked);
        } else {
            YXVERIFY2(index >= 0, c.asked);
            YXCOMPARE(mo.method(index).methodSignature(), YxByteArray(c.found));
        }
        // The lookup and the public normaliser agree on every text.
        const YxByteArray normalized = YxMetaObject::normalizedSignature(c.asked);
        YXCOMPARE(mo.indexOfMethod(normalized.constData()), index);
    }
}

YXTEST_MAIN(TestYxMetaLookup)
#include "tst_yxmetalookup.yxmeta"

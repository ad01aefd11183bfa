/*
 * Reads a text file through a ":/" resource path and compares its whole content, final newline
 * included, with the expected bytes.
 */
#include <yxtest.h>
#include <yxbytearray.h>
#include <yxfile.h>
#include <yxobject.h>
#include <yxstring.h>

class InstalledResources : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void embedded()
    {
        YxFile f(YxString(":/installed/data/hello.txt"));
        YXVERIFY(f.open(YxFile::ReadOnly));
        YXCOMPARE(f.readAll(), YxByteArray("hello from an installed resource\n"));
    }
};

YXTEST_APPLESS_MAIN(InstalledResources)
#include "tst_resources.yxmeta"

// tst_csv.cpp - the CSV benchmark logger: the exact lines it writes, that
// nothing but benchmark results reaches its output, and that an independent
// CSV reader gets every field back, quotes and commas included; a line feed
// in a tag comes back as the two characters \n, one record per line.
#include "../testlog/childprocess.h"
#include "../testlog/transcript.h"

#include <yxbytearray.h>
#include <yxlist.h>
#include <yxobject.h>
#include <yxtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

struct TemporaryPath
{
    TemporaryPath()
    {
        const int fd = mkstemp(path);
        if (fd >= 0)
            close(fd);
    }
    ~TemporaryPath() { unlink(path); }
    char path[64] = "/tmp/tst_csv_XXXXXX";
};

// The history of csv_scenarios.cpp as the logger writes it.
const char *const historyCsv = R"~("f","r","WalltimeMilliseconds",250,1000,4
"f","g:r","Events",42,42,1
"f","g","CPUTicks",3.333333333333e+14,1e+15,3
"UnknownTestFunc","","WalltimeNanoseconds",0.5,0.5,1
"quotes","g:say ""hi"", then """"bye""""","InstructionReads",333.3333333333,1000,3
"quotes","g:say ""hi"", then """"bye""""","BytesAllocated",1024,2048,2
"quotes","two\nlines,""x""","Events",1,7,7
)~";

// The same history as rows of fields, one JSON array per record.
const char *const historyFields = R"~(["f", "r", "WalltimeMilliseconds", "250", "1000", "4"]
["f", "g:r", "Events", "42", "42", "1"]
["f", "g", "CPUTicks", "3.333333333333e+14", "1e+15", "3"]
["UnknownTestFunc", "", "WalltimeNanoseconds", "0.5", "0.5", "1"]
["quotes", "g:say \"hi\", then \"\"bye\"\"", "InstructionReads", "333.3333333333", "1000", "3"]
["quotes", "g:say \"hi\", then \"\"bye\"\"", "BytesAllocated", "1024", "2048", "2"]
["quotes", "two\\nlines,\"x\"", "Events", "1", "7", "7"]
)~";

} // namespace

class TestCsv : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void writesOneLinePerResultAndNothingElse();
    void csvReaderGetsTheFieldsBack();
    void longTagKeepsItsRecordWhole();
    void hugeTagIsCutVisibly();
};

void TestCsv::writesOneLinePerResultAndNothingElse()
{
    const ChildResult r = runChild(SCENARIOS, { "history" });
    YXCOMPARE(r.exitCode, 0);
    // Verdicts, messages and the run's start and end write nothing, and there
    // is no header line.
    YXCOMPARE(r.out, YxByteArray(historyCsv));
}

void TestCsv::csvReaderGetsTheFieldsBack()
{
#ifndef PYTHON3
    YXSKIP("python3 was not found when the build was configured");
#else
    TemporaryPath file;
    const ChildResult written = runChild(SCENARIOS, { "history", file.path });
    YXCOMPARE(written.exitCode, 0);
    YXCOMPARE(written.out, YxByteArray());

    static const char *const reader =
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='') as f:\n"
        "    for row in csv.reader(f, strict=True):\n"
        "        print(json.dumps(row))\n";
    const ChildResult read = runChild(PYTHON3, { "-c", reader, file.path });
    YXVERIFY2(read.err.isEmpty(), read.err.constData());
    YXCOMPARE(read.exitCode, 0);
    compareTranscript(read.out, historyFields);
#endif
}

// A cut record would lose its closing quote and line feed, and a reader
// would merge it with whatever follows.
void TestCsv::longTagKeepsItsRecordWhole()
{
    const ChildResult r = runChild(SCENARIOS, { "longtag" });
    YXCOMPARE(r.exitCode, 0);
    const YxByteArray expected = YxByteArray("\"long\",\"") + YxByteArray(3000, 't')
            + YxByteArray("\",\"Events\",3,9,3\n");
    YXCOMPARE(r.out, expected);
}

// Beyond what a record may hold, the tag is cut and says so; the record
// keeps its quotes, its other fields and its line feed.
void TestCsv::hugeTagIsCutVisibly()
{
#ifndef PYTHON3
    YXSKIP("python3 was not found when the build was configured");
#else
    TemporaryPath file;
    const ChildResult written = runChild(SCENARIOS, { "hugetag", file.path });
    YXCOMPARE(written.exitCode, 0);
    static const char *const reader =
        "import csv, re, sys\n"
        "csv.field_size_limit(1 << 24)\n"
        "with open(sys.argv[1], newline='') as f:\n"
        "    rows = list(csv.reader(f, strict=True))\n"
        "tag = rows[0][1]\n"
        "m = re.fullmatch(r't+\\.\\.\\. ([0-9]+) bytes not shown', tag)\n"
        "print(len(rows), rows[0][0], rows[0][2:], m is not None and tag.index('.') + int(m.group(1)))\n";
    const ChildResult read = runChild(PYTHON3, { "-c", reader, file.path });
    YXVERIFY2(read.err.isEmpty(), read.err.constData());
    YXCOMPARE(read.out, YxByteArray("1 long ['Events', '3', '9', '3'] 3145728\n"));
#endif
}

YXTEST_APPLESS_MAIN(TestCsv)
#include "tst_csv.yxmeta"

// Tests of resources: files embedded by yx_add_resources and read back at
// ":/" paths through YxFile, YxFileInfo, YxDir and YxDirIterator; writes
// refused; the embedder's handling of a missing input.
#include <yxtest.h>
#include <yxtestchildprocess.h>

#include <yxbytearray.h>
#include <yxdir.h>
#include <yxdiriterator.h>
#include <yxfile.h>
#include <yxfileinfo.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxtemporarydir.h>

#include "largebinary.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string utf8(const YxString &s)
{
    return s.toUtf8().constData();
}

std::string bytes(const YxByteArray &a)
{
    // The size is passed along, so NUL bytes survive. utf8() above stops at the first NUL, which
    // is enough for paths and messages.
    return std::string(a.constData(), size_t(a.size()));
}

std::string readDisk(const std::string &path)
{
    // A file that cannot be opened yields an empty string, not an error, so callers must rule out
    // an empty result where it would hide a missing file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string readResource(const char *path)
{
    YxFile f{YxString::fromUtf8(path)};
    // A failure comes back as text with the reason in it, so a comparison with the expected
    // content fails and shows why.
    if (!f.open(YxFile::ReadOnly))
        return "<cannot open: " + utf8(f.errorString()) + ">";
    return bytes(f.readAll());
}

} // namespace

class tst_YxResource : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void readBack_data();
    void readBack();
    void largeBinary();
    void directories();
    void readOnly();
    void embedderReportsMissingInput();
};

void tst_YxResource::readBack_data()
{
    // The column names must equal the names that readBack() fetches. Each row gives one run of
    // readBack(), pairing a resource path with the source file it was made from.
    YxTest::addColumn<YxString>("resource");
    YxTest::addColumn<YxString>("source");
    YxTest::newRow("prefixed") << YxString(":/res/data/a.txt") << YxString("data/a.txt");
    YxTest::newRow("subdirectory") << YxString(":/res/data/sub/b.txt") << YxString("data/sub/b.txt");
    YxTest::newRow("space in name") << YxString(":/res/data/with space.txt") << YxString("data/with space.txt");
    YxTest::newRow("default prefix") << YxString(":/root.txt") << YxString("root.txt");
}

void tst_YxResource::readBack()
{
    YXFETCH(YxString, resource);
    YXFETCH(YxString, source);
    const std::string expected = readDisk(std::string(RESOURCE_SOURCE_DIR) + "/" + utf8(source));
    // Without this check a missing source file would read as empty and could agree with an empty
    // resource.
    YXVERIFY(!expected.empty());
    YXCOMPARE(readResource(utf8(resource).c_str()), expected);

    const YxFileInfo info(resource);
    YXVERIFY(info.exists() && info.isFile() && !info.isDir() && info.isReadable());
    YXCOMPARE(info.size(), yxint64(expected.size()));
    YXVERIFY(YxFile::exists(resource));

    // Line by line, as the blacklist reader uses it.
    YxFile f(resource);
    YXVERIFY(f.open(YxFile::ReadOnly));
    // One readLine() has to return the whole content, so the data files must each stay a single
    // line.
    YXCOMPARE(bytes(f.readLine()), expected);
    YXVERIFY(f.atEnd());
}

void tst_YxResource::largeBinary()
{
    const std::string expected = largeBinaryContent();
    YxFile f(YxString(":/res/generated/large.bin"));
    // The size is available before the file is opened.
    YXCOMPARE(f.size(), yxsizetype(expected.size()));
    YXVERIFY(f.open(YxFile::ReadOnly));
    YXVERIFY(bytes(f.read(10)) == expected.substr(0, 10));
    // readAll() continues where read(10) stopped, so it must return the content from byte 10 on.
    YXVERIFY(bytes(f.readAll()) == expected.substr(10));

    // Copied to disk byte for byte.
    YxTemporaryDir tmp;
    const YxString copy = tmp.filePath(YxString("large.bin"));
    YXVERIFY(YxFile::copy(YxString(":/res/generated/large.bin"), copy));
    YXVERIFY(readDisk(utf8(copy)) == expected);
}

void tst_YxResource::directories()
{
    // A trailing or doubled slash names the same directory. A directory exists for YxFileInfo and
    // YxDir but not for YxFile::exists(), which answers for files.
    for (const char *dir : {":/", ":/res", ":/res/data", ":/res/data/sub/", ":/res//data"}) {
        YXVERIFY2(YxFileInfo(YxString(dir)).isDir(), dir);
        YXVERIFY2(YxDir(YxString(dir)).exists(), dir);
        YXVERIFY2(!YxFile::exists(YxString(dir)), dir);
    }
    YXVERIFY(!YxFileInfo(YxString(":/res/missing")).exists());
    YXVERIFY(!YxFileInfo(YxString(":/res/data/a.txt/x")).exists());
    // A canonical path is given just for something that exists; for an existing file it also
    // collapses the doubled slash.
    YXVERIFY(YxFileInfo(YxString(":/res/data/missing.txt")).canonicalFilePath().isEmpty());
    YXCOMPARE(YxFileInfo(YxString(":/res//data/a.txt")).canonicalFilePath(), YxString(":/res/data/a.txt"));

    const YxDir data(YxString(":/res/data"));
    YXVERIFY(data.exists(YxString("sub/b.txt")));
    // The entries are compared in order, so the listing has to be sorted and to mix files with
    // directories.
    YXCOMPARE(data.entryList().join(YxString(",")), YxString("a.txt,sub,with space.txt"));
    YXCOMPARE(data.entryList(YxDir::Dirs).join(YxString(",")), YxString("sub"));
    YXCOMPARE(YxDir(YxString(":/")).entryList().join(YxString(",")), YxString("res,root.txt"));

    YxDirIterator it(YxString(":/res"), YxDirIterator::Subdirectories);
    YxStringList walked;
    while (it.hasNext())
        walked.append(it.next());
    // The walk lists a directory before its content and finishes that content before the next
    // sibling. New data files have to be added here and to the listings above.
    YXCOMPARE(walked.join(YxString(",")),
              YxString(":/res/data,:/res/data/a.txt,:/res/data/sub,:/res/data/sub/b.txt,"
                       ":/res/data/with space.txt,:/res/generated,:/res/generated/large.bin"));
}

void tst_YxResource::readOnly()
{
    const YxString name(":/res/data/a.txt");
    // The content is kept here and compared after all the refused operations, since a call could
    // report failure and still have changed something.
    const std::string before = readResource(":/res/data/a.txt");
    YxFile f(name);
    YXVERIFY(!f.open(YxFile::WriteOnly));
    YXVERIFY(f.errorString().contains(YxString("read-only")));
    YXVERIFY(!f.open(YxFile::Append));
    YXVERIFY(!f.remove());
    YXVERIFY(f.errorString().contains(YxString("read-only")));
    YXVERIFY(!f.rename(YxString(":/res/data/c.txt")));
    YXVERIFY(!f.setPermissions(YxFile::ReadOwner | YxFile::WriteOwner));
    YXVERIFY(!YxFile::copy(YxString(":/root.txt"), name));
    YXVERIFY(!YxDir(YxString(":/res")).mkpath(YxString("new")));
    YxDir dir(YxString(":/res/data"));
    YXVERIFY(!dir.removeRecursively());
    YXVERIFY(YxFile::permissions(name) & YxFile::ReadOwner);
    YXVERIFY(!(YxFile::permissions(name) & YxFile::WriteOwner));
    YXCOMPARE(readResource(":/res/data/a.txt"), before);
    YXVERIFY(!YxFile(YxString(":/res/nothing")).open(YxFile::ReadOnly));
}

void tst_YxResource::embedderReportsMissingInput()
{
    YxTemporaryDir tmp;
    const std::string out = utf8(tmp.filePath(YxString("out.cpp")));
    const std::string missing = utf8(tmp.filePath(YxString("no such.txt")));
    // The missing path contains a space and is expected in quotes in the message. An empty
    // run.problem shows that the child could be started, so exit code 1 is the embedder's own
    // answer.
    const YxTestChildResult run = yxRunChild(YXEMBED_PATH, {"-o", out, "--file", "/x.txt", missing});
    YXVERIFY2(run.problem.empty(), run.problem.c_str());
    YXCOMPARE(run.exitCode, 1);
    YXVERIFY2(run.err.find("'" + missing + "'") != std::string::npos, run.err.c_str());
    YXVERIFY2(run.err.find("No such file or directory") != std::string::npos, run.err.c_str());
    YXVERIFY(!YxFileInfo(YxString::fromUtf8(out.c_str())).exists());
    // A failed run must leave neither the output nor its ".partial" companion, or a later build
    // could take it for a finished file.
    YXVERIFY(!YxFileInfo(YxString::fromUtf8((out + ".partial").c_str())).exists());
}

YXTEST_MAIN(tst_YxResource)
#include "tst_yxresource.yxmeta"

// Tests of YxFile with real files in a temporary directory: reading and
// writing, lines of any length, copy/rename/remove, permissions, and how
// each operation reports failure.
#include <yxtest.h>

#include <yxbytearray.h>
#include <yxdir.h>
#include <yxfile.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxtemporarydir.h>

#include <cstring>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Spaces and characters outside ASCII, so that the UTF-8 name on disk is
// checked byte for byte.
const char *const oddName = "donn\xc3\xa9" "es \xe2\x82\xac 1.txt";

// Copies the bytes, because the pointer from constData() does not outlive the temporary array.
std::string utf8(const YxString &s)
{
    return s.toUtf8().constData();
}

// Comparing with the full size makes a short write count as failure, as well as an error result of
// -1. Existing content is replaced.
bool writeFile(const YxString &name, const YxByteArray &content)
{
    YxFile f(name);
    return f.open(YxFile::WriteOnly) && f.write(content) == content.size();
}

// The mask keeps the permission bits and the three special bits above them and removes the file
// type. If stat() fails, the result is mode_t(-1), which no masked mode can equal.
mode_t modeOf(const YxString &name)
{
    struct stat st;
    return ::stat(utf8(name).c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// Runs check as an unprivileged user when we are root (root reads every
// file): the effective user changes for the whole process and back.
bool withoutPrivileges(bool (*check)(const char *), const char *arg)
{
    // Without root rights the permission bits already apply, so nothing needs switching.
    if (geteuid() != 0)
        return check(arg);
    // Only the effective user changes. The real user stays root, which is what allows seteuid(0)
    // below to succeed.
    if (seteuid(65534) != 0)
        return false;
    const bool ok = check(arg);
    // seteuid(0) stands first so that it runs even when the check failed; with the operands
    // swapped, a failed check would leave the process without its rights for the tests that
    // follow.
    return seteuid(0) == 0 && ok;
}

// A plain function, so that it can be passed as a pointer. The error text is compared too, since
// an open that fails for another reason, such as a wrong path, would prove nothing.
bool refusesToRead(const char *path)
{
    YxFile f(YxString::fromUtf8(path));
    return !f.open(YxFile::ReadOnly) && f.errorString().contains(YxString("Permission denied"));
}

} // namespace

class tst_YxFile : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void initTestCase();
    void writeReadAppend();
    void readLineAnyLength();
    void copyRenameRemove();
    void permissions();
    void failures();
    void unreadableFile();

private:
    // Owned by this object and shared by the tests, so a file left by one is visible to the next.
    // It is null until initTestCase() has run, and path() dereferences it without a check.
    YxTemporaryDir *m_dir = nullptr;
    YxString path(const char *name) const { return m_dir->filePath(YxString::fromUtf8(name)); }

public:
    ~tst_YxFile() override { delete m_dir; }
};

void tst_YxFile::initTestCase()
{
    m_dir = new YxTemporaryDir;
    YXVERIFY2(m_dir->isValid(), utf8(m_dir->errorString()).c_str());
}

void tst_YxFile::writeReadAppend()
{
    // The literal of oddName is split after \xa9 because a hex escape takes in every hex digit
    // that follows, and the "e" of "es" is one.
    const YxString name = path(oddName);
    YXVERIFY(!YxFile::exists(name));
    {
        // There is no explicit close: the end of the block destroys f, and the checks after it
        // expect the data to be on disk by then.
        YxFile f(name);
        YXVERIFY2(f.open(YxFile::WriteOnly), utf8(f.errorString()).c_str());
        YXCOMPARE(f.write(YxByteArray("first\n")), yxsizetype(6));
        // The length is passed because the data starts with a zero byte, which would end it as a C
        // string. Zero, "bin" and \xff make five bytes.
        YXCOMPARE(f.write("\0bin\xff", 5), yxsizetype(5));
    }
    YXVERIFY(YxFile::exists(name));

    // The name on disk is the UTF-8 encoding of the YxString.
    bool found = false;
    // The directory is read with the system calls, so an error in the conversion of names cannot
    // cancel itself out on the way back.
    DIR *d = opendir(utf8(m_dir->path()).c_str());
    YXVERIFY(d);
    while (dirent *e = readdir(d))
        found = found || std::strcmp(e->d_name, oddName) == 0;
    closedir(d);
    YXVERIFY(found);

    {
        YxFile f(name);
        YXVERIFY(f.open(YxFile::Append));
        YXCOMPARE(f.write(YxByteArray("last")), yxsizetype(4));
    }
    YxFile f(name);
    // 6 + 5 + 4 bytes from the three writes; the size is available before the file is opened.
    YXCOMPARE(f.size(), yxsizetype(15));
    YXVERIFY(f.open(YxFile::ReadOnly));
    YXCOMPARE(f.read(3), YxByteArray("fir"));
    YXCOMPARE(f.pos(), yxsizetype(3));
    // readAll() continues at the position left by read(3): 3 bytes remain of "first\n", then come
    // the 5 binary ones and the 4 of "last", 12 in all.
    YXCOMPARE(f.readAll(), YxByteArray("st\n\0bin\xfflast", 12));
    YXVERIFY(f.atEnd());
    YXVERIFY(f.readAll().isEmpty());
    f.close();

    // WriteOnly truncates.
    YXVERIFY(writeFile(name, YxByteArray("x")));
    // Down from 15 bytes to 1, so nothing of the old content is left behind the new.
    YXCOMPARE(YxFile(name).size(), yxsizetype(1));
}

void tst_YxFile::readLineAnyLength()
{
    // A line far longer than the read-ahead block, an empty line and a last
    // line without its line feed.
    const std::string longLine(100 * 1024 + 17, 'a');
    const std::string content = "short\n" + longLine + "\n\nend";
    const YxString name = path("lines.txt");
    YXVERIFY(writeFile(name, YxByteArray(content.data(), yxsizetype(content.size()))));

    YxFile f(name);
    YXVERIFY(f.open(YxFile::ReadOnly));
    YXCOMPARE(f.readLine(), YxByteArray("short\n"));
    const YxByteArray line = f.readLine();
    YXCOMPARE(line.size(), yxsizetype(longLine.size() + 1));
    YXVERIFY(std::string(line.constData(), size_t(line.size())) == longLine + "\n");
    // The position counts what was handed out, not what was read ahead: 6 + 102417 + 1 = 102424.
    YXCOMPARE(f.pos(), yxsizetype(6 + longLine.size() + 1));
    // An empty line still returns its line feed, which tells it apart from the empty result at the
    // end of the file.
    YXCOMPARE(f.readLine(), YxByteArray("\n"));
    YXCOMPARE(f.readLine(), YxByteArray("end"));
    YXVERIFY(f.atEnd());
    YXVERIFY(f.readLine().isEmpty());
    // read() after readLine() continues where the line ended.
    YXVERIFY(f.seek(0));
    YXCOMPARE(f.readLine(), YxByteArray("short\n"));
    YXCOMPARE(f.read(2), YxByteArray("aa"));
}

void tst_YxFile::copyRenameRemove()
{
    const YxString a = path("a.txt");
    const YxString b = path("b c.txt");
    const YxString c = path(oddName);
    // An earlier test may have left this name in the shared directory, and rename() refuses an
    // existing target. The result is ignored because the file may just as well be absent.
    YxFile::remove(c);
    YXVERIFY(writeFile(a, YxByteArray("payload")));
    // Sets 0640 explicitly, so the mode found on the copy can be traced to the source and not to
    // the process's defaults.
    YXVERIFY(YxFile::setPermissions(a, YxFile::ReadUser | YxFile::WriteUser | YxFile::ReadGroup));

    YxFile source(a);
    YXVERIFY2(source.copy(b), utf8(source.errorString()).c_str());
    YXCOMPARE(modeOf(b), mode_t(0640));
    YxFile copy(b);
    YXVERIFY(copy.open(YxFile::ReadOnly));
    YXCOMPARE(copy.readAll(), YxByteArray("payload"));
    copy.close();

    // Neither copy nor rename overwrites.
    YXVERIFY(!source.copy(b));
    // Checks that the refusal is due to the existing target and not to some other error.
    YXVERIFY(source.errorString().contains(YxString("exists")));
    YXVERIFY(!YxFile::rename(a, b));

    YxFile moving(b);
    YXVERIFY2(moving.rename(c), utf8(moving.errorString()).c_str());
    // After a successful rename the object refers to the new name.
    YXCOMPARE(moving.fileName(), c);
    YXVERIFY(!YxFile::exists(b));
    YXVERIFY(YxFile::exists(c));

    YXVERIFY(YxFile::remove(c));
    YXVERIFY(!YxFile::exists(c));
    // The member function is used here because the static one leaves no object to ask for the
    // error text.
    YxFile gone(c);
    YXVERIFY(!gone.remove());
    YXVERIFY(gone.errorString().contains(YxString("No such file")));
}

void tst_YxFile::permissions()
{
    const YxString name = path("perm.txt");
    YXVERIFY(writeFile(name, YxByteArray("p")));
    // Each hex digit holds the three bits of one octal digit, so 0x640 ends up as mode 0640 on
    // disk.
    YXVERIFY(YxFile::setPermissions(name, YxFile::Permissions::fromInt(0x640)));
    YXCOMPARE(modeOf(name), mode_t(0640));
    // Only the user and group bits were set, yet the owner's rights are read back twice, as Owner
    // and as User flags.
    YXCOMPARE(YxFile::permissions(name).toInt(),
              unsigned(YxFile::ReadOwner | YxFile::WriteOwner | YxFile::ReadUser | YxFile::WriteUser
                       | YxFile::ReadGroup));
    // The Owner flags alone are enough to set the owner's bits: read and execute give 5, the group
    // gets 0 and others get 4, hence 0504.
    YXVERIFY(YxFile::setPermissions(name, YxFile::ReadOwner | YxFile::ExeOwner | YxFile::ReadOther));
    YXCOMPARE(modeOf(name), mode_t(0504));
    // A missing file reports no permissions, which looks the same as an existing file with mode 0.
    YXCOMPARE(YxFile::permissions(path("missing")).toInt(), 0u);
    YXVERIFY(!YxFile::setPermissions(path("missing"), YxFile::ReadOwner));
}

void tst_YxFile::failures()
{
    struct Case
    {
        const char *what;
        YxString name;
        YxFile::OpenMode mode;
        const char *error;
    };
    // The directory row needs a check of its own in YxFile: the system's open() accepts a
    // directory for reading and would fail only at the first read. The last two rows are refused
    // for their arguments, not by the file system.
    const Case cases[] = {
        {"missing file", path("missing.txt"), YxFile::ReadOnly, "No such file or directory"},
        {"missing directory", path("no/such/dir/f.txt"), YxFile::WriteOnly, "No such file or directory"},
        {"a directory", m_dir->path(), YxFile::ReadOnly, "Is a directory"},
        {"no mode", path("x"), YxFile::NotOpen, "No open mode given"},
        {"no name", YxString(), YxFile::ReadOnly, "No file name given"},
    };
    for (const Case &c : cases) {
        YxFile f(c.name);
        YXVERIFY2(!f.open(c.mode), c.what);
        YXVERIFY2(!f.isOpen(), c.what);
        YXVERIFY2(f.errorString().contains(YxString(c.error)), (std::string(c.what) + ": " + utf8(f.errorString())).c_str());
        // After a failed open, reading gives an empty array and writing -1.
        YXVERIFY2(f.readAll().isEmpty() && f.write(YxByteArray("x")) == -1, c.what);
    }
    // Opening for writing creates the file at most, not the directories above it.
    YXVERIFY(!YxFile::exists(path("no/such/dir/f.txt")));

    // A file open for reading refuses writes, and the other way round.
    const YxString name = path("mode.txt");
    YXVERIFY(writeFile(name, YxByteArray("m")));
    YxFile reading(name);
    YXVERIFY(reading.open(YxFile::ReadOnly));
    YXCOMPARE(reading.write(YxByteArray("x")), yxsizetype(-1));
    YXVERIFY(!reading.errorString().isEmpty());
    YxFile writing(name);
    YXVERIFY(writing.open(YxFile::WriteOnly));
    YXVERIFY(writing.readAll().isEmpty());
    YXVERIFY(!writing.errorString().isEmpty());

    // A failed copy leaves no destination behind.
    YXVERIFY(!YxFile::copy(path("missing.txt"), path("dest.txt")));
    YXVERIFY(!YxFile::exists(path("dest.txt")));
    // The source exists here, so the failure comes from the destination's missing directory.
    YXVERIFY(!YxFile::copy(name, path("no/such/dir/dest.txt")));
}

void tst_YxFile::unreadableFile()
{
    // Beside the others but in a directory everyone may enter.
    YxTemporaryDir open(YxDir::tempPath() + YxString("/tst_yxfile-open-XXXXXX"));
    YXVERIFY(open.isValid());
    YXVERIFY(::chmod(utf8(open.path()).c_str(), 0755) == 0);
    const YxString name = open.filePath(YxString("secret.txt"));
    YXVERIFY(writeFile(name, YxByteArray("s")));
    // An empty set of flags means mode 0, which refuses even the owner; only root can still read
    // the file.
    YXVERIFY(YxFile::setPermissions(name, YxFile::Permissions()));
    // The temporary from utf8() lives until the whole expression ends, so the pointer stays valid
    // during the check. Root rights are back before the directory is removed.
    YXVERIFY(withoutPrivileges(refusesToRead, utf8(name).c_str()));
}

YXTEST_APPLESS_MAIN(tst_YxFile)
#include "tst_yxfile.yxmeta"

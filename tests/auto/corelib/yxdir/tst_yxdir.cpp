// Tests of YxFileInfo, YxDir, YxDirIterator and YxTemporaryDir with real
// directories: path parts, absolute and canonical forms, entry lists,
// creating and removing trees, walks, and temporary directories.
#include <yxtest.h>

#include <yxbytearray.h>
#include <yxdir.h>
#include <yxdiriterator.h>
#include <yxfile.h>
#include <yxfileinfo.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxstringlist.h>
#include <yxtemporarydir.h>

#include <climits>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns an owned copy. constData() points into the temporary byte array from toUtf8(), which is
// gone once the return statement ends, so handing out the pointer itself would leave it dangling.
std::string utf8(const YxString &s)
{
    return s.toUtf8().constData();
}

// Succeeds only if the open works and all five bytes are accepted. fileInfoOnDisk() relies on that
// length when it expects a size of 5.
bool touch(const YxString &name)
{
    YxFile f(name);
    return f.open(YxFile::WriteOnly) && f.write(YxByteArray("12345")) == 5;
}

// An empty list gives an empty string, and the order of the entries is part of the result, so one
// string comparison checks both the names and their sorting.
std::string joined(const YxStringList &list)
{
    std::string out;
    for (const YxString &s : list)
        out += (out.empty() ? "" : ",") + utf8(s);
    return out;
}

} // namespace

class tst_YxDir : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void pathParts();
    void cleanPath();
    void fileInfoOnDisk();
    void entriesAndRemoval();
    void iterator();
    void temporaryDir();
};

void tst_YxDir::pathParts()
{
    struct Case
    {
        const char *path, *fileName, *dir;
    };
    // The split is at the last slash. "/x/y/" therefore has an empty file name and the directory
    // "/x/y", and a name without a slash lies in ".". A slash that forms the root is kept:
    // "/b.txt" gives "/" and ":/a.txt" gives ":/", not ":".
    const Case cases[] = {
        {"a/b.txt", "b.txt", "a"},
        {"b.txt", "b.txt", "."},
        {"/b.txt", "b.txt", "/"},
        {"/x/y/", "", "/x/y"},
        {"", "", "."},
        {":/res/a.txt", "a.txt", ":/res"},
        {":/a.txt", "a.txt", ":/"},
    };
    for (const Case &c : cases) {
        const YxFileInfo info{YxString::fromUtf8(c.path)};
        // The path doubles as the failure message, so a failing row can be told from the others.
        YXVERIFY2(utf8(info.fileName()) == c.fileName, c.path);
        YXVERIFY2(utf8(info.path()) == c.dir, c.path);
    }
    const std::string cwd = utf8(YxDir::currentPath());
    char buffer[PATH_MAX];
    YXVERIFY(getcwd(buffer, sizeof buffer));
    // getcwd() gives a reference that does not depend on YxDir; the expectations below build on
    // cwd.
    YXCOMPARE(cwd, std::string(buffer));
    // The absolute form is worked out on the text alone: "x" cancels with "..", "." drops out and
    // cwd goes in front. None of these directories needs to exist.
    YXCOMPARE(utf8(YxFileInfo(YxString("x/../y/./z.txt")).absoluteFilePath()), cwd + "/y/z.txt");
    YXCOMPARE(utf8(YxFileInfo(YxString("x/../y/./z.txt")).absolutePath()), cwd + "/y");
    YXCOMPARE(utf8(YxFileInfo(YxDir(YxString("/base")), YxString("f")).filePath()), std::string("/base/f"));
    // An absolute file name wins over the directory it is combined with.
    YXCOMPARE(utf8(YxFileInfo(YxDir(YxString("/base")), YxString("/abs")).filePath()), std::string("/abs"));
    YXCOMPARE(utf8(YxDir(YxString("rel")).absoluteFilePath(YxString("f"))), cwd + "/rel/f");
    YXVERIFY(YxFileInfo(YxString("rel")).isRelative());
    // The ":/" prefix counts as a root, so such a path is not completed with the current
    // directory.
    YXVERIFY(!YxFileInfo(YxString(":/res")).isRelative());
    YXCOMPARE(YxDir::toNativeSeparators(YxString("a/b")), YxString("a/b"));
}

void tst_YxDir::cleanPath()
{
    struct Case
    {
        const char *in, *out;
    };
    // In "a//b/./c/../d" the empty and "." parts vanish and ".." takes "c" with it, leaving
    // "a/b/d". At the root ".." has nothing to remove and is dropped, but a leading ".." in a
    // relative path must stay, so "../a/.." ends as "..". A path that cleans away completely
    // becomes ".", not an empty string.
    const Case cases[] = {
        {"a//b/./c/../d", "a/b/d"}, {"/../x", "/x"}, {"../a/..", ".."}, {"./", "."},
        {"/", "/"},                 {"a/b/", "a/b"}, {":/a//b/../c/", ":/a/c"},
    };
    for (const Case &c : cases)
        YXVERIFY2(utf8(YxDir::cleanPath(YxString(c.in))) == c.out,
                  (std::string(c.in) + " -> " + utf8(YxDir::cleanPath(YxString(c.in)))).c_str());
}

void tst_YxDir::fileInfoOnDisk()
{
    YxTemporaryDir tmp;
    YXVERIFY(tmp.isValid());
    // The name has a space and a two-byte UTF-8 character, so every check below also covers the
    // conversion of names between YxString and the disk.
    const YxString dir = tmp.filePath(YxString::fromUtf8("sub dir \xc3\xbc"));
    YXVERIFY(YxDir(tmp.path()).mkpath(YxString::fromUtf8("sub dir \xc3\xbc")));
    const YxString file = dir + YxString("/f.txt");
    YXVERIFY(touch(file));
    const YxString link = tmp.filePath(YxString("link"));
    YXVERIFY(::symlink(utf8(dir).c_str(), utf8(link).c_str()) == 0);

    const YxFileInfo f(file);
    YXVERIFY(f.exists() && f.isFile() && !f.isDir() && f.isReadable());
    // These are the five bytes written by touch().
    YXCOMPARE(f.size(), yxint64(5));
    const YxFileInfo d(dir);
    YXVERIFY(d.exists() && d.isDir() && !d.isFile());
    // A directory reports 0, not the size that stat() gives for it.
    YXCOMPARE(d.size(), yxint64(0));

    // Canonical forms resolve the link; the absolute form keeps it.
    const YxFileInfo viaLink(link + YxString("/f.txt"));
    YXVERIFY(viaLink.isFile());
    YXCOMPARE(viaLink.absoluteFilePath(), link + YxString("/f.txt"));
    // realpath() supplies the expected value because the temporary directory may itself be reached
    // through a link; the text of file need not be canonical.
    char real[PATH_MAX];
    YXVERIFY(realpath(utf8(file).c_str(), real));
    YXCOMPARE(utf8(viaLink.canonicalFilePath()), std::string(real));
    // The canonical path is the directory part after resolving, so it must equal the canonical
    // form of the link's target.
    YXCOMPARE(viaLink.canonicalPath(), YxFileInfo(dir).canonicalFilePath());

    // Neither "missing" nor "x" exists. There is nothing to resolve, so the canonical path is
    // empty, while the size and the entry list fall back to zero and empty instead of failing.
    const YxFileInfo missing(tmp.filePath(YxString("missing/x")));
    YXVERIFY(!missing.exists() && !missing.isFile() && !missing.isDir());
    YXVERIFY(missing.canonicalFilePath().isEmpty());
    YXCOMPARE(missing.size(), yxint64(0));
    YXVERIFY(!YxDir(tmp.filePath(YxString("missing"))).exists());
    YXVERIFY(YxDir(tmp.filePath(YxString("missing"))).entryList().isEmpty());
}

void tst_YxDir::entriesAndRemoval()
{
    YxTemporaryDir tmp;
    YXVERIFY(tmp.isValid());
    YxDir root(tmp.path());
    YXVERIFY(root.mkpath(YxString("tree/a/b/c")));
    YXVERIFY(root.mkpath(YxString("tree/a/b/c"))); // existing: still true
    YXVERIFY(YxDir(tmp.filePath(YxString("tree/a/b/c"))).exists());
    YXVERIFY(touch(tmp.filePath(YxString("tree/z.txt"))));
    YXVERIFY(touch(tmp.filePath(YxString("tree/.hidden"))));
    YXVERIFY(touch(tmp.filePath(YxString("tree/a/b/c/deep.txt"))));
    YXVERIFY(root.mkpath(YxString("tree/m")));
    // A file in the way of mkpath.
    YXVERIFY(!root.mkpath(YxString("tree/z.txt/under")));

    const YxDir tree(tmp.filePath(YxString("tree")));
    YXVERIFY(tree.exists(YxString("z.txt")) && tree.exists(YxString("a/b")));
    YXVERIFY(!tree.exists(YxString("nope")));
    // Without a filter, files and directories come mixed, in name order. Hidden entries and the
    // "." and ".." entries are left out, and only direct children are listed, so deep.txt does not
    // show.
    YXCOMPARE(joined(tree.entryList()), std::string("a,m,z.txt"));
    YXCOMPARE(joined(tree.entryList(YxDir::Files)), std::string("z.txt"));
    YXCOMPARE(joined(tree.entryList(YxDir::Dirs)), std::string("a,m"));
    // Hidden adds to the entry types and has to be combined with them. The dot sorts before the
    // letters, which puts ".hidden" first.
    YXCOMPARE(joined(tree.entryList(YxDir::AllEntries | YxDir::Hidden)), std::string(".hidden,a,m,z.txt"));

    // A link out of the tree is removed, not followed.
    YxTemporaryDir outside;
    YXVERIFY(touch(outside.filePath(YxString("keep.txt"))));
    // The link sits one level down, in tree/a, so removal meets it during its recursion and not as
    // a direct child of the directory it was asked to remove.
    YXVERIFY(::symlink(utf8(outside.path()).c_str(), utf8(tmp.filePath(YxString("tree/a/out"))).c_str()) == 0);
    YxDir doomed(tmp.filePath(YxString("tree")));
    YXVERIFY(doomed.removeRecursively());
    YXVERIFY(!doomed.exists());
    // If removal had gone through the link, this file would have been deleted along with the tree.
    YXVERIFY(YxFile::exists(outside.filePath(YxString("keep.txt"))));
    YXVERIFY(doomed.removeRecursively()); // nothing left to remove
}

void tst_YxDir::iterator()
{
    YxTemporaryDir tmp;
    YxDir root(tmp.path());
    YXVERIFY(root.mkpath(YxString("d/e")));
    YXVERIFY(touch(tmp.filePath(YxString("b.txt"))));
    YXVERIFY(touch(tmp.filePath(YxString("d/c.txt"))));
    YXVERIFY(touch(tmp.filePath(YxString("d/e/f.txt"))));
    const std::string base = utf8(tmp.path());

    // Turns a whole walk into one string of paths relative to tmp, so that order, completeness and
    // the behaviour at the end are checked by a single comparison.
    auto walk = [&](YxDirIterator::IteratorFlag flags) {
        YxDirIterator it(tmp.path(), flags);
        std::string out;
        while (it.hasNext()) {
            // next() moves the iterator, so it has to come before fileInfo(), which is then asked
            // about the entry just returned.
            const std::string p = utf8(it.next());
            // An entry outside the directory or one that does not exist shows as itself.
            const bool inside = p.compare(0, base.size() + 1, base + "/") == 0 && it.fileInfo().exists();
            // With a base of "/tmp/t", the entry "/tmp/t/d/c.txt" becomes "d/c.txt"; the extra 1
            // skips the slash. Anything unexpected keeps its full path behind a "!" and so breaks
            // the comparison visibly.
            out += (out.empty() ? "" : ",") + (inside ? p.substr(base.size() + 1) : "!" + p);
        }
        if (!it.next().isEmpty())
            out += ",!next after the end";
        return out;
    };
    // Without the flag "d" is reported but not entered.
    YXCOMPARE(walk(YxDirIterator::NoIteratorFlags), std::string("b.txt,d"));
    // A directory comes before its own contents, and siblings are in name order.
    YXCOMPARE(walk(YxDirIterator::Subdirectories), std::string("b.txt,d,d/c.txt,d/e,d/e/f.txt"));
    YXVERIFY(!YxDirIterator(tmp.filePath(YxString("missing")), YxDirIterator::Subdirectories).hasNext());
}

void tst_YxDir::temporaryDir()
{
    // Declared outside the block because a is destroyed at its end and the path is checked after
    // that.
    YxString kept;
    {
        YxTemporaryDir a;
        YxTemporaryDir b;
        YXVERIFY2(a.isValid(), utf8(a.errorString()).c_str());
        YXVERIFY(a.path() != b.path());
        YXVERIFY(YxDir(a.path()).exists());
        struct stat st;
        YXVERIFY(::stat(utf8(a.path()).c_str(), &st) == 0);
        // The mask strips the file type bits from st_mode. What remains must give access to the
        // owner alone.
        YXCOMPARE(st.st_mode & 0777, mode_t(0700));
        YXVERIFY(YxDir(a.path()).mkpath(YxString("x/y")));
        YXVERIFY(touch(a.filePath(YxString("x/y/z"))));
        kept = a.path();
        // With automatic removal off, only the explicit remove() below can account for the
        // directory being gone.
        b.setAutoRemove(false);
        YXVERIFY(!b.autoRemove());
        // Saved before remove(), so the check does not depend on what path() returns afterwards.
        const YxString bPath = b.path();
        YXVERIFY(b.remove());
        YXVERIFY(!YxDir(bPath).exists());
    }
    YXVERIFY(!YxFileInfo(kept).exists()); // removed with its contents

    YxString survivor;
    {
        YxTemporaryDir c(YxDir::tempPath() + YxString("/tst_yxdir-keep-XXXXXX"));
        YXVERIFY(c.isValid());
        // The run of X is replaced by generated characters, so only the fixed part of the name can
        // be compared.
        YXVERIFY(utf8(c.path()).find("tst_yxdir-keep-") != std::string::npos);
        c.setAutoRemove(false);
        survivor = c.path();
    }
    YXVERIFY(YxDir(survivor).exists());
    // Nothing else deletes this directory once automatic removal is off; without this call each
    // run would leave one behind.
    YXVERIFY(YxDir(survivor).removeRecursively());

    // The parent directory does not exist, so creation fails. The object then stays usable for
    // queries: not valid, with an empty path and the system's reason as its error text.
    YxTemporaryDir bad(YxString("/nonexistent-dir-for-tst_yxdir/t-XXXXXX"));
    YXVERIFY(!bad.isValid());
    YXVERIFY(bad.path().isEmpty());
    YXVERIFY(bad.errorString().contains(YxString("No such file or directory")));
}

YXTEST_APPLESS_MAIN(tst_YxDir)
#include "tst_yxdir.yxmeta"

// yxfilesystem.cpp - helpers of yxfilesystem_p.h.
#include "yxfilesystem_p.h"

#include "yxbytearray.h"
#include "yxresource_p.h"

#include <cerrno>
#include <climits>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace YxFileSystemPrivate {

std::string nativeName(const YxString &path)
{
    const YxByteArray utf8 = path.toUtf8();
    // The size is passed explicitly, so the length does not depend on a terminating zero.
    return std::string(utf8.constData(), size_t(utf8.size()));
}

YxString fromNative(const std::string &name)
{
    return YxString::fromUtf8(name.data(), yxsizetype(name.size()));
}

YxString cleanPath(const YxString &path)
{
    if (path.isEmpty())
        return path;
    // The trip through the key does the cleaning: ":/a//b/" becomes "/a/b" and comes back as
    // ":/a/b".
    if (YxResourcePrivate::isResourcePath(path))
        return YxResourcePrivate::pathOf(YxResourcePrivate::keyOf(path));
    const std::string in = nativeName(path);
    const bool absolutePath = in[0] == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    // The last part ends at in.size(), which sets i to in.size() + 1 and ends the loop. For a path
    // ending in "/", i equals in.size() for one more round; substr() allows that and yields an
    // empty part, which is dropped.
    while (i <= in.size()) {
        size_t j = in.find('/', i);
        if (j == std::string::npos)
            j = in.size();
        const std::string part = in.substr(i, j - i);
        if (part == "..") {
            // ".." cancels the part before it, but not another "..": "a/../../b" pushes "a", pops
            // it, keeps the second ".." and gives "../b". In an absolute path a ".." at the root
            // is dropped, so "/../b" gives "/b".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolutePath)
                parts.push_back(part); // a relative path may climb out of where it starts
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out = absolutePath ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k)
            out += '/';
        out += parts[k];
    }
    // A relative path that cancels out, such as "a/..", names its starting directory; an empty
    // string would read as no path at all.
    if (out.empty())
        out = ".";
    return fromNative(out);
}

bool isAbsolute(const YxString &path)
{
    return !path.isEmpty() && (path.at(0) == YxChar('/') || YxResourcePrivate::isResourcePath(path));
}

YxString currentPath()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()))
            return fromNative(buffer.data());
        // ERANGE means the buffer was too small, so it is doubled and the call repeated. Other
        // errors, such as a removed current directory, end the loop with an empty string.
        if (errno != ERANGE)
            return YxString();
        buffer.resize(buffer.size() * 2);
    }
}

YxString absolute(const YxString &path)
{
    if (isAbsolute(path))
        return cleanPath(path);
    const YxString cwd = currentPath();
    return cleanPath(path.isEmpty() ? cwd : cwd + YxString::fromLatin1("/") + path);
}

Kind kindOf(const YxString &path)
{
    if (path.isEmpty())
        return Kind::Missing;
    if (YxResourcePrivate::isResourcePath(path)) {
        const std::string key = YxResourcePrivate::keyOf(path);
        // Files are looked up first, so a key that is both a registered file and the parent of
        // others is reported as a file.
        if (YxResourcePrivate::findFile(key))
            return Kind::File;
        return YxResourcePrivate::isDirectory(key) ? Kind::Directory : Kind::Missing;
    }
    struct stat st;
    if (::stat(nativeName(path).c_str(), &st) != 0)
        return Kind::Missing;
    return S_ISDIR(st.st_mode) ? Kind::Directory : Kind::File;
}

} // namespace YxFileSystemPrivate

// yxtemporarydir.cpp - mkdtemp() makes the name unique and the directory
// private (mode 0700).
#include "yxlatin1string.h"
#include "yxtemporarydir.h"

#include "yxdir.h"
#include "yxfilesystem_p.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <errno.h>

using namespace YxFileSystemPrivate;

YxTemporaryDir::YxTemporaryDir()
{
    const char *program = program_invocation_short_name;
    const YxString name = program && *program ? fromNative(program) : YxString::fromLatin1("yx");
    create(YxDir::tempPath() + YxString::fromLatin1("/") + name + YxString::fromLatin1("-XXXXXX"));
}

YxTemporaryDir::YxTemporaryDir(const YxString &templatePath)
{
    create(templatePath);
}

YxTemporaryDir::~YxTemporaryDir()
{
    // The result is dropped here; a caller that needs to know whether the removal worked has to
    // call remove() itself beforehand.
    if (m_autoRemove)
        remove();
}

void YxTemporaryDir::create(const YxString &templatePath)
{
    // Made absolute before the directory is created, so a later change of the current directory
    // does not alter what path() and remove() refer to.
    YxString pattern = absolute(templatePath);
    if (!pattern.endsWith(YxLatin1String("XXXXXX")))
        pattern += YxString::fromLatin1("XXXXXX");
    std::string buffer = nativeName(pattern);
    // mkdtemp() overwrites the X characters in place, so it needs a writable copy that ends in a
    // zero byte.
    std::vector<char> writable(buffer.begin(), buffer.end());
    writable.push_back('\0');
    if (!mkdtemp(writable.data())) {
        m_error = YxString::fromLatin1("Cannot create a temporary directory from ") + pattern
                + YxString::fromLatin1(": ") + YxString::fromLocal8Bit(strerror(errno));
        // m_path stays empty, which is what makes isValid() false and turns filePath() and
        // remove() into no-ops.
        return;
    }
    m_path = fromNative(writable.data());
}

YxString YxTemporaryDir::filePath(const YxString &name) const
{
    if (!isValid())
        return YxString();
    return m_path + YxString::fromLatin1("/") + name;
}

bool YxTemporaryDir::remove()
{
    if (!isValid())
        return false;
    YxDir dir(m_path);
    if (!dir.removeRecursively())
        return false;
    // Cleared only after success, so the destructor does not remove the directory a second time.
    // After a failure the path is kept and the removal can be tried again.
    m_path.clear();
    return true;
}

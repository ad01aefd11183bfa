// yxfile.cpp - POSIX underneath: open/read/write/close on descriptors, the
// names converted to UTF-8 at the boundary.
#include "yxfile.h"

#include "yxresource_p.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns an owned copy. Callers pass c_str() of the temporary straight to a system call, which is
// valid because the temporary lives until that full expression ends.
std::string nativeName(const YxString &name)
{
    const YxByteArray utf8 = name.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

// Null means either that name is no resource path or that no such resource file exists; callers
// that must tell the two apart ask isResourcePath() themselves.
const YxResourceFile *resourceFile(const YxString &name)
{
    if (!YxResourcePrivate::isResourcePath(name))
        return nullptr;
    return YxResourcePrivate::findFile(YxResourcePrivate::keyOf(name));
}

// POSIX mode bits and the flags that name them; the owner bits answer to
// both the owner and the user flags.
struct ModeBit
{
    mode_t bit;
    unsigned flags;
};
const ModeBit modeBits[] = {
    {S_IRUSR, YxFile::ReadOwner | YxFile::ReadUser},
    {S_IWUSR, YxFile::WriteOwner | YxFile::WriteUser},
    {S_IXUSR, YxFile::ExeOwner | YxFile::ExeUser},
    {S_IRGRP, YxFile::ReadGroup},
    {S_IWGRP, YxFile::WriteGroup},
    {S_IXGRP, YxFile::ExeGroup},
    {S_IROTH, YxFile::ReadOther},
    {S_IWOTH, YxFile::WriteOther},
    {S_IXOTH, YxFile::ExeOther},
};

// A mode of 0640 gives read and write for owner and user plus ReadGroup. Bits outside the table,
// such as the file type, are dropped.
YxFile::Permissions permissionsOfMode(mode_t mode)
{
    unsigned p = 0;
    for (const ModeBit &m : modeBits) {
        if (mode & m.bit)
            p |= m.flags;
    }
    return YxFile::Permissions::fromInt(p);
}

// One flag of a row is enough to set its bit: ReadOwner alone or ReadUser alone both give S_IRUSR.
mode_t modeOfPermissions(YxFile::Permissions p)
{
    mode_t mode = 0;
    for (const ModeBit &m : modeBits) {
        if (p.toInt() & m.flags)
            mode |= m.bit;
    }
    return mode;
}

// write() may take fewer bytes than offered, so the rest is offered again until none is left. On
// false, errno is still that of the failed write() and part of the data may already be written.
bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Grows in doubling steps: a buffer that is resized block by block must not
// copy everything it holds on every block.
void resizeGrowing(YxByteArray &buffer, yxsizetype size)
{
    // With a capacity of 100, a request for 150 reserves 200, while a request for 300 reserves
    // exactly 300.
    if (size > buffer.capacity())
        buffer.reserve(std::max(size, 2 * buffer.capacity()));
    buffer.resize(size);
}

const char readOnlyResource[] = "Resources are read-only";

} // namespace

YxFile::YxFile(const YxString &name) : m_name(name)
{
}

YxFile::~YxFile()
{
    close();
}

void YxFile::setFileName(const YxString &name)
{
    // The open descriptor belongs to the old name, so it must go before the name changes.
    close();
    m_name = name;
}

// Returns false in every case so that callers can report and leave in one statement. errno is
// passed as an argument, which reads it before the string calls here could change it.
bool YxFile::fail(const char *what, int error)
{
    m_error = YxString::fromUtf8(what) + YxString::fromLatin1(": ")
            + YxString::fromLocal8Bit(strerror(error));
    return false;
}

bool YxFile::failText(const char *text)
{
    m_error = YxString::fromUtf8(text);
    return false;
}

bool YxFile::exists() const
{
    return exists(m_name);
}

bool YxFile::exists(const YxString &name)
{
    // Only files count, in the resources as on disk, so a directory gives false. stat() follows
    // links, so a link with a missing target does not exist here.
    if (YxResourcePrivate::isResourcePath(name))
        return resourceFile(name) != nullptr;
    if (name.isEmpty())
        return false;
    struct stat st;
    return ::stat(nativeName(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool YxFile::open(OpenMode mode)
{
    // This refusal leaves the file open with its mode and position as they were.
    if (isOpen())
        return failText("The file is already open");
    m_error.clear();
    // Must come before the test below, which would otherwise reject Append given on its own.
    if (mode & Append)
        mode |= WriteOnly;
    if (!(mode & ReadWrite))
        return failText("No open mode given");
    if (m_name.isEmpty())
        return failText("No file name given");

    if (YxResourcePrivate::isResourcePath(m_name)) {
        if (mode & WriteOnly)
            return failText(readOnlyResource);
        // The pointer is borrowed: close() only forgets it. While it is set, the other methods
        // work on the resource's memory and m_resourcePos instead of a descriptor.
        m_resource = resourceFile(m_name);
        if (!m_resource)
            return failText("No such resource");
        m_resourcePos = 0;
        m_mode = mode;
        return true;
    }

    // O_CLOEXEC keeps the descriptor from leaking into programs started with exec.
    int flags = O_CLOEXEC;
    if (mode.testFlag(ReadWrite))
        flags |= O_RDWR | O_CREAT;
    else if (mode & WriteOnly)
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    // Writing alone empties an existing file, reading and writing keeps its contents unless
    // Truncate is given, and Append keeps them even with Truncate.
    if (mode & Append)
        flags |= O_APPEND;
    else if ((mode & Truncate) || !(mode & ReadOnly))
        flags |= O_TRUNC;
    // O_EXCL makes the kernel refuse an existing name in the same step that creates the file.
    if (mode & NewOnly)
        flags |= O_CREAT | O_EXCL;

    int fd;
    do {
        fd = ::open(nativeName(m_name).c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail("Cannot open the file", errno);
    // open() succeeds on a directory when only reading is asked for. The check uses the descriptor
    // rather than the name, so it concerns exactly what was opened.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return failText("Is a directory");
    }
    // The members are set only after the last check, so a failed open() leaves the object closed.
    m_fd = fd;
    m_mode = mode;
    m_buffer.clear();
    m_bufferPos = 0;
    return true;
}

// Can be called on a closed file and does nothing harmful then, which the destructor,
// setFileName(), remove() and rename() rely on. The name and the last error text are kept.
void YxFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_resource = nullptr;
    m_resourcePos = 0;
    m_buffer.clear();
    m_bufferPos = 0;
    m_mode = NotOpen;
}

yxsizetype YxFile::size() const
{
    if (m_resource)
        return m_resource->size;
    struct stat st;
    // The descriptor is asked before the name, so the answer stays that of the open file even if
    // the name now leads elsewhere. -1 means that the size cannot be told.
    if (m_fd >= 0)
        return ::fstat(m_fd, &st) == 0 ? yxsizetype(st.st_size) : -1;
    if (const YxResourceFile *r = resourceFile(m_name))
        return r->size;
    if (m_name.isEmpty() || YxResourcePrivate::isResourcePath(m_name))
        return -1;
    return ::stat(nativeName(m_name).c_str(), &st) == 0 ? yxsizetype(st.st_size) : -1;
}

yxsizetype YxFile::pos() const
{
    if (m_resource)
        return m_resourcePos;
    if (m_fd < 0)
        return 0;
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0)
        return 0;
    // The kernel's offset runs ahead by what readLine() has buffered. After a first line of 10
    // bytes with 65536 bytes read, the offset is 65536, 65526 bytes are unread, and the position
    // is 10.
    return yxsizetype(at) - (m_buffer.size() - m_bufferPos);
}

bool YxFile::seek(yxsizetype position)
{
    if (position < 0)
        return failText("Negative position");
    if (m_resource) {
        // A resource position is held at the end at most, which keeps the remaining size in read()
        // and readLine() from going negative. On disk, a position past the end is accepted by
        // lseek().
        m_resourcePos = position < m_resource->size ? position : m_resource->size;
        return true;
    }
    if (m_fd < 0)
        return failText("The file is not open");
    // The buffered bytes belong to the old position and would otherwise be returned by the next
    // read.
    m_buffer.clear();
    m_bufferPos = 0;
    if (::lseek(m_fd, off_t(position), SEEK_SET) < 0)
        return fail("Cannot seek", errno);
    return true;
}

bool YxFile::atEnd() const
{
    if (!isOpen())
        return true;
    if (m_resource)
        return m_resourcePos >= m_resource->size;
    // Unread buffered bytes settle the question without a system call.
    if (m_bufferPos < m_buffer.size())
        return false;
    return pos() >= size();
}

// Returns up to maxSize bytes. An empty result means the end only if errorString() is empty as
// well; copy() depends on the error being cleared here on each call.
YxByteArray YxFile::read(yxsizetype maxSize)
{
    if (!(m_mode & ReadOnly)) {
        failText("The file is not open for reading");
        return YxByteArray();
    }
    m_error.clear();
    if (maxSize <= 0)
        return YxByteArray();
    if (m_resource) {
        const yxsizetype n = std::min(maxSize, m_resource->size - m_resourcePos);
        YxByteArray result(m_resource->data + m_resourcePos, n);
        m_resourcePos += n;
        return result;
    }
    YxByteArray result;
    // What readLine() read ahead comes first.
    if (m_bufferPos < m_buffer.size()) {
        const yxsizetype n = std::min(maxSize, m_buffer.size() - m_bufferPos);
        result.append(m_buffer.constData() + m_bufferPos, n);
        m_bufferPos += n;
        // With 10 bytes buffered and maxSize 100, those 10 are taken first and 90 are left for the
        // descriptor.
        maxSize -= n;
    }
    if (maxSize == 0)
        return result;
    const yxsizetype start = result.size();
    // The result is stretched to its full size so that read() can write straight into it; the part
    // not filled is cut off after the loop.
    result.resize(start + maxSize);
    yxsizetype got = 0;
    // Pipes and terminals may deliver less than asked for, so only 0, an error or a full result
    // ends the loop. After an error, the bytes read so far are still returned.
    while (got < maxSize) {
        const ssize_t n = ::read(m_fd, result.data() + start + got, size_t(maxSize - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot read the file", errno);
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    result.resize(start + got);
    return result;
}

YxByteArray YxFile::readAll()
{
    if (!(m_mode & ReadOnly)) {
        failText("The file is not open for reading");
        return YxByteArray();
    }
    if (m_resource)
        return read(m_resource->size - m_resourcePos);
    m_error.clear();
    YxByteArray result = m_buffer.mid(m_bufferPos);
    // The buffer must be emptied before pos() is called below, so that expected counts only what
    // the descriptor still has. For a 100000-byte file with 65536 bytes read ahead, that is 34464.
    m_buffer.clear();
    m_bufferPos = 0;
    // Files of /proc and pipes report no size: read until the end.
    const yxsizetype expected = size() - pos();
    yxsizetype chunk = expected > 0 ? expected : 16384;
    for (;;) {
        const yxsizetype start = result.size();
        // A 100-byte file is read in one chunk of 100; a second read() then returns 0 and ends the
        // loop. Data added in the meantime is picked up by the later chunks.
        resizeGrowing(result, start + chunk);
        const ssize_t n = ::read(m_fd, result.data() + start, size_t(chunk));
        if (n < 0) {
            // Cuts off the unfilled tail, so that neither a retry nor the returned result contains
            // it.
            result.resize(start);
            if (errno == EINTR)
                continue;
            fail("Cannot read the file", errno);
            break;
        }
        result.resize(start + n);
        if (n == 0)
            break;
        chunk = 65536;
    }
    return result;
}

// Appends one block to the unread bytes, which move to the start of the buffer, so offsets taken
// before the call are no longer valid. False means that nothing was added, at the end or after an
// error; only the error sets m_error.
bool YxFile::fillBuffer()
{
    // Drop what was consumed, so the buffer never holds more than one line
    // plus one block.
    if (m_bufferPos > 0) {
        m_buffer.remove(0, m_bufferPos);
        m_bufferPos = 0;
    }
    const yxsizetype block = 65536;
    const yxsizetype start = m_buffer.size();
    resizeGrowing(m_buffer, start + block);
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.data() + start, size_t(block));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("Cannot read the file", errno);
        // After a short read, an error or the end, the buffer is cut back to real data.
        m_buffer.resize(start + (n > 0 ? n : 0));
        return n > 0;
    }
}

// The newline stays part of the line, so a blank line returns one byte and an empty result means
// that nothing was left. A last line without a newline is returned as it is.
YxByteArray YxFile::readLine()
{
    if (!(m_mode & ReadOnly)) {
        failText("The file is not open for reading");
        return YxByteArray();
    }
    m_error.clear();
    if (m_resource) {
        const char *begin = m_resource->data + m_resourcePos;
        const yxsizetype left = m_resource->size - m_resourcePos;
        const void *nl = memchr(begin, '\n', size_t(left));
        // The + 1 takes the newline along. At the end left is 0, memchr() finds nothing and the
        // result is empty.
        const yxsizetype n = nl ? yxsizetype(static_cast<const char *>(nl) - begin) + 1 : left;
        m_resourcePos += n;
        return YxByteArray(begin, n);
    }
    // Search only the bytes not searched before, so a long line costs its
    // length, not its length squared.
    yxsizetype searched = m_bufferPos;
    for (;;) {
        const void *nl = memchr(m_buffer.constData() + searched, '\n',
                                size_t(m_buffer.size() - searched));
        if (nl) {
            const yxsizetype end = yxsizetype(static_cast<const char *>(nl) - m_buffer.constData()) + 1;
            YxByteArray line = m_buffer.mid(m_bufferPos, end - m_bufferPos);
            m_bufferPos = end;
            return line;
        }
        // With m_bufferPos 5 and a size of 7, searched becomes 2: the two unread bytes move to
        // offsets 0 and 1, and the search goes on at the first new byte.
        searched = m_buffer.size() - m_bufferPos; // offset after fillBuffer() moved the bytes
        if (!fillBuffer()) {
            YxByteArray rest = m_buffer.mid(m_bufferPos);
            m_buffer.clear();
            m_bufferPos = 0;
            return rest;
        }
    }
}

yxsizetype YxFile::write(const char *data, yxsizetype size)
{
    // Tested before the mode so that an open resource gets the more exact message. The comma drops
    // failText()'s false and returns -1.
    if (m_resource)
        return failText(readOnlyResource), -1;
    if (!(m_mode & WriteOnly))
        return failText("The file is not open for writing"), -1;
    // Null data is accepted with size 0, which then succeeds without writing.
    if (size < 0 || (size > 0 && !data))
        return failText("Invalid data"), -1;
    m_error.clear();
    // Bytes read ahead by readLine() are given back before the position moves.
    if (m_bufferPos < m_buffer.size()) {
        ::lseek(m_fd, -off_t(m_buffer.size() - m_bufferPos), SEEK_CUR);
        // With 65536 bytes buffered and 10 consumed, the descriptor has just stepped back 65526
        // bytes, so the write lands right after the last line returned. The buffer has to go too,
        // because pos() subtracts its unread part.
        m_buffer.clear();
        m_bufferPos = 0;
    }
    if (!writeAll(m_fd, data, size_t(size)))
        return fail("Cannot write the file", errno), -1;
    return size;
}

bool YxFile::copy(const YxString &newName)
{
    m_error.clear();
    if (newName.isEmpty())
        return failText("No destination given");
    if (YxResourcePrivate::isResourcePath(newName))
        return failText(readOnlyResource);
    if (exists(newName))
        return failText("The destination file exists");

    // A second YxFile does the reading, so the position and buffer of this one are not disturbed
    // if it is open.
    YxFile source(m_name);
    if (!source.open(ReadOnly)) {
        m_error = source.errorString();
        return false;
    }
    // permissions() reports resources as read-only, which would make the copy unwritable for its
    // owner, so they get 0644 instead.
    const mode_t mode = m_resource || resourceFile(m_name)
            ? mode_t(0644)
            : modeOfPermissions(permissions());
    int out;
    do {
        // O_EXCL also refuses what exists() above does not report, such as a directory or a link
        // without a target. Mode 0600 keeps the contents from other users while the copy is being
        // filled.
        out = ::open(nativeName(newName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (out < 0 && errno == EINTR);
    if (out < 0)
        return fail("Cannot create the destination", errno);
    bool ok = true;
    for (;;) {
        const YxByteArray block = source.read(1 << 20);
        // Checked before the empty test, because a failed read can return an empty block that
        // would pass for the end of the file.
        if (!source.errorString().isEmpty()) {
            m_error = source.errorString();
            ok = false;
            break;
        }
        if (block.isEmpty())
            break;
        if (!writeAll(out, block.constData(), size_t(block.size()))) {
            ok = fail("Cannot write the destination", errno);
            break;
        }
    }
    // Set on the descriptor after the data is written; unlike the mode given to open(), it is not
    // narrowed by the umask.
    if (ok && ::fchmod(out, mode) != 0)
        ok = fail("Cannot set the permissions of the destination", errno);
    // close() can report a write error that was held back until then. It stands first so that it
    // runs in every case, and ok keeps an earlier error text from being replaced.
    if (::close(out) != 0 && ok)
        ok = fail("Cannot write the destination", errno);
    if (!ok)
        ::unlink(nativeName(newName).c_str()); // no half copy is left behind
    return ok;
}

bool YxFile::copy(const YxString &fileName, const YxString &newName)
{
    // The temporary object takes its error text with it, so the static forms tell only whether
    // they succeeded.
    return YxFile(fileName).copy(newName);
}

bool YxFile::remove()
{
    m_error.clear();
    if (YxResourcePrivate::isResourcePath(m_name))
        return failText(readOnlyResource);
    if (m_name.isEmpty())
        return failText("No file name given");
    // The file is closed even if unlink() then fails.
    close();
    if (::unlink(nativeName(m_name).c_str()) != 0)
        return fail("Cannot remove the file", errno);
    return true;
}

bool YxFile::remove(const YxString &fileName)
{
    return YxFile(fileName).remove();
}

bool YxFile::rename(const YxString &newName)
{
    m_error.clear();
    if (YxResourcePrivate::isResourcePath(m_name) || YxResourcePrivate::isResourcePath(newName))
        return failText(readOnlyResource);
    if (m_name.isEmpty() || newName.isEmpty())
        return failText("No file name given");
    struct stat st;
    // ::rename() would silently replace an existing file, so any existing name is refused. lstat()
    // also catches a link whose target is missing.
    if (::lstat(nativeName(newName).c_str(), &st) == 0)
        return failText("The destination file exists");
    close();
    if (::rename(nativeName(m_name).c_str(), nativeName(newName).c_str()) != 0)
        return fail("Cannot rename the file", errno);
    // The object follows the file to its new name but stays closed. If ::rename() fails, the old
    // name is kept.
    m_name = newName;
    return true;
}

bool YxFile::rename(const YxString &oldName, const YxString &newName)
{
    return YxFile(oldName).rename(newName);
}

YxFile::Permissions YxFile::permissions() const
{
    if (YxResourcePrivate::isResourcePath(m_name))
        return resourceFile(m_name) ? ReadOwner | ReadUser | ReadGroup | ReadOther : Permissions();
    struct stat st;
    // No flags at all can mean a file that cannot be examined as well as one with no permissions.
    if (m_name.isEmpty() || ::stat(nativeName(m_name).c_str(), &st) != 0)
        return Permissions();
    return permissionsOfMode(st.st_mode);
}

YxFile::Permissions YxFile::permissions(const YxString &fileName)
{
    return YxFile(fileName).permissions();
}

bool YxFile::setPermissions(Permissions permissions)
{
    m_error.clear();
    if (YxResourcePrivate::isResourcePath(m_name))
        return failText(readOnlyResource);
    if (m_name.isEmpty())
        return failText("No file name given");
    // Replaces the whole set: with ReadOwner alone the mode becomes 0400, and the other bits are
    // cleared.
    if (::chmod(nativeName(m_name).c_str(), modeOfPermissions(permissions)) != 0)
        return fail("Cannot set the permissions", errno);
    return true;
}

bool YxFile::setPermissions(const YxString &fileName, Permissions permissions)
{
    return YxFile(fileName).setPermissions(permissions);
}

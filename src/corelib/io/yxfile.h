// yxfile.h - YxFile, a file on disk or an embedded resource (":/path"),
// read and written through POSIX calls, named in UTF-8.
//
// Nothing here throws or aborts: an operation that fails returns false (or
// -1, or an empty result) and leaves its reason in errorString(). Writes go
// straight to the file, unbuffered; reads are buffered only for readLine().
#ifndef YXFILE_H
#define YXFILE_H

#include "yxglobal.h"
#include "yxbytearray.h"
#include "yxflags.h"
#include "yxstring.h"

struct YxResourceFile;

class YX_CORE_EXPORT YxFile
{
public:
    enum OpenModeFlag : unsigned {
        NotOpen = 0x0,
        ReadOnly = 0x1,
        WriteOnly = 0x2,
        ReadWrite = ReadOnly | WriteOnly,
        Append = 0x4,   // writes go to the end; implies WriteOnly
        Truncate = 0x8, // WriteOnly alone also truncates, unless Append or ReadOnly is given
        NewOnly = 0x40  // fail when the file exists
    };
    using OpenMode = YxFlags<OpenModeFlag>;

    // Owner and User name the same bits on POSIX; both are reported.
    enum Permission : unsigned {
        ReadOwner = 0x4000, WriteOwner = 0x2000, ExeOwner = 0x1000,
        ReadUser = 0x0400, WriteUser = 0x0200, ExeUser = 0x0100,
        ReadGroup = 0x0040, WriteGroup = 0x0020, ExeGroup = 0x0010,
        ReadOther = 0x0004, WriteOther = 0x0002, ExeOther = 0x0001
    };
    using Permissions = YxFlags<Permission>;

    YxFile() = default;
    explicit YxFile(const YxString &name);
    ~YxFile();
    YX_DISABLE_COPY(YxFile)

    YxString fileName() const { return m_name; }
    // Closes the file first when it is open.
    void setFileName(const YxString &name);

    bool exists() const;
    static bool exists(const YxString &name);

    // Files are created with 0666 less the umask. A resource opens for
    // reading only.
    bool open(OpenMode mode);
    bool isOpen() const { return m_mode.toInt() != 0; }
    OpenMode openMode() const { return m_mode; }
    void close();

    // The size of the open file, else of the named one; -1 when unknown.
    yxsizetype size() const;
    yxsizetype pos() const;
    bool seek(yxsizetype position);
    bool atEnd() const;

    // Up to maxSize bytes from the current position.
    YxByteArray read(yxsizetype maxSize);
    // Everything from the current position to the end.
    YxByteArray readAll();
    // The next line including its '\n' (the last line may lack it); empty at
    // the end. Lines of any length; the cost is linear in what is read.
    YxByteArray readLine();
    // The number of bytes written, or -1.
    yxsizetype write(const char *data, yxsizetype size);
    yxsizetype write(const YxByteArray &data) { return write(data.constData(), data.size()); }

    // Copies this file to newName, which must not exist yet. The copy gets
    // this file's permissions (for a resource: read-only for everyone, the
    // owner may write).
    bool copy(const YxString &newName);
    static bool copy(const YxString &fileName, const YxString &newName);
    bool remove();
    static bool remove(const YxString &fileName);
    // Fails when newName exists.
    bool rename(const YxString &newName);
    static bool rename(const YxString &oldName, const YxString &newName);

    Permissions permissions() const;
    static Permissions permissions(const YxString &fileName);
    bool setPermissions(Permissions permissions);
    static bool setPermissions(const YxString &fileName, Permissions permissions);

    // Why the last operation failed; empty after one that succeeded.
    YxString errorString() const { return m_error; }

private:
    bool fail(const char *what, int error);
    bool failText(const char *text);
    bool fillBuffer();

    YxString m_name;
    YxString m_error;
    OpenMode m_mode;
    int m_fd = -1;
    const YxResourceFile *m_resource = nullptr;
    yxsizetype m_resourcePos = 0;
    // readLine() reads ahead; the logical position is m_fd's minus what is
    // still unread here.
    YxByteArray m_buffer;
    yxsizetype m_bufferPos = 0;
};

YX_DECLARE_OPERATORS_FOR_FLAGS(YxFile::OpenMode)
YX_DECLARE_OPERATORS_FOR_FLAGS(YxFile::Permissions)

#endif // YXFILE_H

// yxtemporarydir.h - YxTemporaryDir, a fresh directory with a unique name,
// removed with its contents when the object goes away (unless told not to).
#ifndef YXTEMPORARYDIR_H
#define YXTEMPORARYDIR_H

#include "yxglobal.h"
#include "yxsharedpointer.h" // YXEXTRACTTESTDATA hands a directory out in one
#include "yxstring.h"

class YX_CORE_EXPORT YxTemporaryDir
{
public:
    // In YxDir::tempPath(), named after the program plus a unique suffix.
    YxTemporaryDir();
    // templatePath ends in "XXXXXX", which is replaced by a unique suffix;
    // without it the suffix is appended. A relative template is relative to
    // the current directory.
    explicit YxTemporaryDir(const YxString &templatePath);
    ~YxTemporaryDir();
    YX_DISABLE_COPY(YxTemporaryDir)

    bool isValid() const { return !m_path.isEmpty(); }
    // Why the directory could not be created; empty when it was.
    YxString errorString() const { return m_error; }
    // Absolute; empty when not valid.
    YxString path() const { return m_path; }
    // path() + "/" + name; empty when not valid.
    YxString filePath(const YxString &name) const;

    bool autoRemove() const { return m_autoRemove; }
    void setAutoRemove(bool on) { m_autoRemove = on; }
    // Removes the directory and its contents now; true when it is gone.
    bool remove();

private:
    void create(const YxString &templatePath);

    YxString m_path;
    YxString m_error;
    bool m_autoRemove = true;
};

#endif // YXTEMPORARYDIR_H

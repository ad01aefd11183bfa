// One test data lookup or extraction per run, for tst_testdata. The
// environment says what to do:
//   HELPER_BASE, HELPER_FILE, HELPER_BUILDDIR, HELPER_SOURCEDIR: the
//     arguments of yxFindTestData (an unset one is null); the result is
//     written to standard error as "result [<path>]";
//   HELPER_MAINSOURCE: the main source file to record; unset: none;
//   HELPER_DENY_CHMOD: extraction runs where changing permissions fails.
#include <yxtest.h>

#include <yxcoreapplication.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxtemporarydir.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace {

// From now on every chmod of this process fails with EPERM; fchmod, which
// a copy uses on the descriptor it writes, still works.
bool denyChmod()
{
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
#ifdef __NR_chmod
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_chmod, 2, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmodat, 2, 0),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmodat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
    };
    struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
            && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

class TestDataHelper : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void find()
    {
        const YxString found = YxTest::yxFindTestData(getenv("HELPER_BASE"), getenv("HELPER_FILE"), 42,
                                                      getenv("HELPER_BUILDDIR"),
                                                      getenv("HELPER_SOURCEDIR"));
        fprintf(stderr, "result [%s]\n", found.toUtf8().constData());
    }

    void extract()
    {
        if (getenv("HELPER_DENY_CHMOD"))
            YXVERIFY(denyChmod());
        const YxSharedPointer<YxTemporaryDir> dir = YXEXTRACTTESTDATA(YxString("/extract"));
        fprintf(stderr, "result [%s]\n", dir ? dir->path().toUtf8().constData() : "null");
    }
};

int main(int argc, char **argv)
{
    if (const char *mainSource = getenv("HELPER_MAINSOURCE"))
        YxTest::setMainSourcePath(mainSource, nullptr);
    YxCoreApplication app(argc, argv);
    TestDataHelper helper;
    return YxTest::yxExec(&helper, argc, argv);
}

#include "testdata_helper.yxmeta"

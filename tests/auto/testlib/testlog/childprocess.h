// childprocess.h - runs a scenario program as a child process and hands its
// exit status and both output streams back as byte arrays.
#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <yxbytearray.h>
#include <yxtestchildprocess.h>

#include <initializer_list>

struct ChildResult
{
    int exitCode = -1;   // valid when the child exited
    int signal = 0;      // the signal that ended it, else 0
    YxByteArray out;
    YxByteArray err;
};

// env entries are "NAME=value" set in the child only.
inline ChildResult runChild(const char *program, std::initializer_list<const char *> args,
                            std::initializer_list<const char *> env = {})
{
    YxTestChildOptions options;
    options.env.assign(env.begin(), env.end());
    // A scenario that deadlocks is killed instead of hanging the run.
    options.timeoutMs = 120000;
    const YxTestChildResult run =
            yxRunChild(program, std::vector<std::string>(args.begin(), args.end()), options);
    ChildResult result;
    result.exitCode = run.exitCode;
    result.signal = run.signal;
    result.out = YxByteArray(run.out.data(), yxsizetype(run.out.size()));
    result.err = YxByteArray(run.err.data(), yxsizetype(run.err.size()));
    return result;
}

#endif // CHILDPROCESS_H

/*
 * Reads the runner's environment variables once and keeps two pieces of process-wide state: the
 * shard share, handed out by reference, and the path of the marker file. Starting fills both.
 * Ending the run normally deletes the marker, while an escaping exception only forgets its path,
 * so a later normal finish finds nothing to delete.
 */
#include "yxtestrunnerprotocol.h"

#include "yxtestlog.h"

#include <yxbytearray.h>
#include <yxglobal.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace YxTestPrivate {

namespace {

ShardSettings shards;
// Empty when there is no marker to remove: not requested, not creatable, already removed, or meant
// to stay.
YxByteArray prematureExitFile;

// A whole non-negative decimal number, or -1.
long shardNumber(const YxByteArray &text)
{
    if (text.isEmpty())
        return -1;
    char *end = nullptr;
    const long value = strtol(text.constData(), &end, 10);
    // Text after the digits gives -1, so "4x" is refused; a value without digits was refused above
    // only if empty.
    return *end == '\0' && value >= 0 ? value : -1;
}

void readShards()
{
    shards = ShardSettings();
    const YxByteArray totalText = yxgetenv("TEST_TOTAL_SHARDS");
    if (totalText.isEmpty())
        return;
    // Once a total is set the index is required: a missing one becomes -1 and ends the process
    // below.
    const YxByteArray indexText = yxgetenv("TEST_SHARD_INDEX");
    const long total = shardNumber(totalText);
    const long index = shardNumber(indexText);
    if (total < 1 || index < 0 || index >= total) {
        fprintf(stderr,
                "Invalid test sharding: TEST_SHARD_INDEX='%s', TEST_TOTAL_SHARDS='%s' "
                "(the index must be a number from 0 to the total minus 1)\n",
                indexText.constData(), totalText.constData());
        exit(1);
    }
    shards.total = total;
    shards.index = index;
}

// Creates the file when missing and renews its modification time.
bool touch(const char *path)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // Opening an existing file leaves its times alone; null sets both to now.
    futimens(fd, nullptr);
    close(fd);
    return true;
}

} // namespace

void startRunnerProtocol()
{
    readShards();

    // Acknowledges that the shard variables were read; a runner that finds
    // no such file knows every shard ran everything.
    const YxByteArray statusFile = yxgetenv("TEST_SHARD_STATUS_FILE");
    if (!statusFile.isEmpty())
        touch(statusFile.constData());

    const YxByteArray junitFile = yxgetenv("XML_OUTPUT_FILE");
    if (!junitFile.isEmpty())
        YxTestLog::addLogger(YxTestLog::JUnitXML, junitFile.constData());

    prematureExitFile = yxgetenv("TEST_PREMATURE_EXIT_FILE");
    if (!prematureExitFile.isEmpty() && !touch(prematureExitFile.constData()))
        prematureExitFile = YxByteArray();
}

void finishRunnerProtocol()
{
    if (prematureExitFile.isEmpty())
        return;
    unlink(prematureExitFile.constData());
    prematureExitFile = YxByteArray();
}

void keepPrematureExitFile()
{
    prematureExitFile = YxByteArray();
}

const ShardSettings &shardSettings()
{
    return shards;
}

} // namespace YxTestPrivate

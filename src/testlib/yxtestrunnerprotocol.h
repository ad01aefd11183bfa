// yxtestrunnerprotocol.h - the environment variables through which a test
// runner drives a test program: shards, a JUnit report file, and a marker
// file that tells a crash from a normal end.
#ifndef YXTESTRUNNERPROTOCOL_H
#define YXTESTRUNNERPROTOCOL_H

namespace YxTestPrivate {

// The share of the test functions this process runs: those whose position
// in the selection, modulo total, is index.
struct ShardSettings
{
    long total = 1;
    long index = 0;
};

// Called once per run after the command line, before logging starts: reads
// TEST_TOTAL_SHARDS / TEST_SHARD_INDEX (invalid values end the process with
// exit code 1), touches TEST_SHARD_STATUS_FILE, adds a JUnit logger writing
// to XML_OUTPUT_FILE and creates TEST_PREMATURE_EXIT_FILE.
void startRunnerProtocol();

// Called when a run ends normally: removes TEST_PREMATURE_EXIT_FILE. A run
// that ends any other way (a crash, a time-out, exit() from a test, an
// exception leaving the run) leaves it behind for the runner to see.
void finishRunnerProtocol();
// An exception is leaving the run: the file stays, whatever follows.
void keepPrematureExitFile();

const ShardSettings &shardSettings();

} // namespace YxTestPrivate

#endif // YXTESTRUNNERPROTOCOL_H

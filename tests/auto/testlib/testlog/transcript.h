// transcript.h - comparing what a child process wrote with the expected text,
// line by line, for the test library's own tests.
#ifndef YXTEST_SELFTEST_TRANSCRIPT_H
#define YXTEST_SELFTEST_TRANSCRIPT_H

#include <yxbytearray.h>
#include <yxlist.h>
#include <yxtest.h>

// The lines of a text; a final line feed does not start another line.
inline YxList<YxByteArray> linesOf(const YxByteArray &text)
{
    YxList<YxByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Line by line, so a difference names the first line that differs.
inline void compareTranscript(const YxByteArray &actual, const char *expected)
{
    const YxList<YxByteArray> lines = linesOf(actual);
    const YxList<YxByteArray> wanted = linesOf(YxByteArray(expected));
    for (yxsizetype i = 0; i < lines.size() && i < wanted.size(); ++i)
        YXCOMPARE(lines.at(i), wanted.at(i));
    YXCOMPARE(lines.size(), wanted.size());
}

#endif // YXTEST_SELFTEST_TRANSCRIPT_H

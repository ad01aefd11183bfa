// yxtestxmlescape.h - the escaping shared by the XML logger and the JUnit
// document writer.
//
// Both operations take a fresh, empty buffer and a NUL-terminated text and
// leave the escaped text in the buffer, growing it (up to
// YxTestCharBuffer::MaxSize) as needed. They return false when the escaped
// text does not fit that limit or memory ran out; the caller then leaves the
// element or attribute out rather than writing a cut one. A null or empty
// text yields the empty string.
//
// The reports declare UTF-8, and a single stray byte makes the whole document
// unreadable for the tools that consume it. So besides the markup characters,
// both operations replace every byte that is not part of a well-formed UTF-8
// sequence, and the two noncharacters U+FFFE and U+FFFF, which XML does not
// allow either, by U+FFFD. Control bytes are not touched here: outputString
// turns them into '?' on the way out.
#ifndef YXTESTXMLESCAPE_H
#define YXTESTXMLESCAPE_H

#include "yxtestglobal.h"

#include <stddef.h>

struct YxTestCharBuffer;

namespace YxTestPrivate {

// For attribute values: '"' '&' '\'' '-' '<' '>' become entities, line
// feed, carriage return and tab character references.
YX_TEST_FUNCTION_EXPORT bool xmlEscapeAttribute(YxTestCharBuffer *destBuf, const char *src);

// For CDATA sections: every "]]>" is written as "]]]><![CDATA[]>", ending the
// section after "]]" and opening a new one that starts with ">".
YX_TEST_FUNCTION_EXPORT bool xmlEscapeCdata(YxTestCharBuffer *destBuf, const char *src);

// The same, for texts that must appear in the report however long they
// are: an escaped text longer than limit bytes is cut between whole
// characters and ends with "... N bytes not shown" (N counts the bytes of
// src left out). They never fail; the result fits limit bytes.
YX_TEST_FUNCTION_EXPORT void xmlEscapeAttributeCut(YxTestCharBuffer *destBuf, const char *src, size_t limit);
YX_TEST_FUNCTION_EXPORT void xmlEscapeCdataCut(YxTestCharBuffer *destBuf, const char *src, size_t limit);

} // namespace YxTestPrivate

#endif // YXTESTXMLESCAPE_H

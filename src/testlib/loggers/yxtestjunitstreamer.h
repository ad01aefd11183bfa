// yxtestjunitstreamer.h - writes a JUnit report tree as XML through its
// logger's outputString.
#ifndef YXTESTJUNITSTREAMER_H
#define YXTESTJUNITSTREAMER_H

#include "yxtestglobal.h"

class YxJUnitTestLogger;
class YxTestElement;
struct YxTestCharBuffer;

class YX_TEST_EXPORT YxTestJUnitStreamer
{
public:
    explicit YxTestJUnitStreamer(YxJUnitTestLogger *logger);
    ~YxTestJUnitStreamer();

    // Writes element and everything below it; a root element (no parent) is
    // preceded by the XML declaration.
    void writeTree(const YxTestElement *element) const;

private:
    YX_DISABLE_COPY_MOVE(YxTestJUnitStreamer)

    void formatStart(const YxTestElement *element, YxTestCharBuffer *formatted) const;
    void formatEnd(const YxTestElement *element, YxTestCharBuffer *formatted) const;
    void formatAfterAttributes(const YxTestElement *element, YxTestCharBuffer *formatted) const;
    void formatAttributes(const YxTestElement *element) const;
    void outputElements(const YxTestElement *element) const;
    void outputString(const char *text) const;

    YxJUnitTestLogger *testLogger;
};

#endif // YXTESTJUNITSTREAMER_H

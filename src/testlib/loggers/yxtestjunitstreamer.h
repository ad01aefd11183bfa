// yxtestjunitstreamer.h - writes a JUnit report tree as XML through its
// logger's outputString.
#ifndef YXTESTJUNITSTREAMER_H
#define YXTESTJUNITSTREAMER_H

#include "yxtestglobal.h"

#include <string>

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

    // The text writeTree would write for element if it sat depth levels
    // below the root, filtered as outputString filters, into out: the
    // logger prepares the parts of its report that a crash must still be
    // able to write.
    void renderTree(const YxTestElement *element, int depth, std::string *out) const;

private:
    YX_DISABLE_COPY_MOVE(YxTestJUnitStreamer)

    void formatStart(const YxTestElement *element, YxTestCharBuffer *formatted) const;
    void formatEnd(const YxTestElement *element, YxTestCharBuffer *formatted) const;
    void formatAfterAttributes(const YxTestElement *element, YxTestCharBuffer *formatted) const;
    void formatAttributes(const YxTestElement *element) const;
    void outputElements(const YxTestElement *element) const;
    void outputString(const char *text) const;

    int depthOf(const YxTestElement *element) const;
    void writeElement(const YxTestElement *element) const;

    YxJUnitTestLogger *testLogger;
    // While renderTree runs: where the text goes, and the depth of the
    // element rendered.
    mutable std::string *renderTarget = nullptr;
    mutable int renderDepth = 0;
    mutable const YxTestElement *renderRoot = nullptr;
};

#endif // YXTESTJUNITSTREAMER_H

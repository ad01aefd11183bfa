// yxtestjunitstreamer.cpp - the XML form of a JUnit report tree.
#include "yxtestjunitstreamer.h"

#include "yxjunittestlogger.h"
#include "yxtestelement.h"
#include "yxtestxmlescape.h"

#include <string.h>

namespace {

// Two spaces per ancestor, at most nine levels deep.
const char *indentFor(const YxTestElement *element)
{
    static const char spaces[] = "                  "; // 18
    int depth = 0;
    for (const YxTestElement *p = element->parentElement(); p && depth < 9; p = p->parentElement())
        ++depth;
    return spaces + (sizeof spaces - 1) - size_t(2 * depth);
}

} // namespace

YxTestJUnitStreamer::YxTestJUnitStreamer(YxJUnitTestLogger *logger) : testLogger(logger)
{
    YX_ASSERT(testLogger);
}

YxTestJUnitStreamer::~YxTestJUnitStreamer() = default;

void YxTestJUnitStreamer::outputString(const char *text) const
{
    testLogger->outputString(text);
}

void YxTestJUnitStreamer::formatStart(const YxTestElement *element,
                                      YxTestCharBuffer *formatted) const
{
    if (element->elementType() == YxTest::ET_Text) {
        YxTestPrivate::printfToBuffer(formatted, "%s<![CDATA[", indentFor(element));
        return;
    }
    YxTestPrivate::printfToBuffer(formatted, "%s<%s", indentFor(element), element->elementName());
}

void YxTestJUnitStreamer::formatEnd(const YxTestElement *element, YxTestCharBuffer *formatted) const
{
    if (element->childElements().isEmpty()) {
        formatted->clear();
        return;
    }
    YxTestPrivate::printfToBuffer(formatted, "%s</%s>\n", indentFor(element),
                                  element->elementName());
}

void YxTestJUnitStreamer::formatAfterAttributes(const YxTestElement *element,
                                                YxTestCharBuffer *formatted) const
{
    if (element->elementType() == YxTest::ET_Text)
        YxTestPrivate::printfToBuffer(formatted, "]]>\n");
    else if (element->childElements().isEmpty())
        YxTestPrivate::printfToBuffer(formatted, "/>\n");
    else
        YxTestPrivate::printfToBuffer(formatted, ">\n");
}

void YxTestJUnitStreamer::formatAttributes(const YxTestElement *element) const
{
    const bool isText = element->elementType() == YxTest::ET_Text;
    for (const YxTestAttribute *attribute : element->attributes()) {
        if (isText) {
            const YxTest::AttributeIndex attrindex = attribute->index();
            YX_ASSERT(attrindex == YxTest::AI_Value);
            YxTestCharBuffer cdata;
            if (YxTestPrivate::xmlEscapeCdata(&cdata, attribute->value()))
                outputString(cdata.constData());
            continue;
        }
        YxTestCharBuffer escaped;
        if (!YxTestPrivate::xmlEscapeAttribute(&escaped, attribute->value()))
            continue;
        YxTestCharBuffer formatted;
        const int length = YxTestPrivate::printfToBuffer(&formatted, " %s=\"%s\"",
                                                         attribute->name(), escaped.constData());
        // A cut attribute would break the document: leave it out like one
        // that could not be escaped.
        if (length >= 0 && length < formatted.size())
            outputString(formatted.constData());
    }
}

void YxTestJUnitStreamer::outputElements(const YxTestElement *element) const
{
    for (const YxTestElement *child : element->childElements())
        writeTree(child);
}

void YxTestJUnitStreamer::writeTree(const YxTestElement *element) const
{
    YX_ASSERT(element);

    if (!element->parentElement())
        outputString("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");

    YxTestCharBuffer buf;
    formatStart(element, &buf);
    outputString(buf.constData());

    formatAttributes(element);

    formatAfterAttributes(element, &buf);
    outputString(buf.constData());

    outputElements(element);

    formatEnd(element, &buf);
    if (buf.constData()[0])
        outputString(buf.constData());
}

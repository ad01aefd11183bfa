// yxtestjunitstreamer.cpp - the XML form of a JUnit report tree.
#include "yxtestjunitstreamer.h"

#include "yxjunittestlogger.h"
#include "yxtestelement.h"
#include "yxtestxmlescape.h"

#include <string.h>

namespace {

// Two spaces per ancestor, at most nine levels deep.
const char *indentOf(int depth)
{
    // The result points into the tail of this one string, so nothing is allocated or freed. For
    // depth 2 the offset is 18 - 4 = 14, which leaves four spaces before the NUL.
    static const char spaces[] = "                  "; // 18
    // A depth of 10 would need 20 spaces and give a pointer before the start of the array.
    if (depth > 9)
        depth = 9;
    return spaces + (sizeof spaces - 1) - size_t(2 * depth);
}

} // namespace

YxTestJUnitStreamer::YxTestJUnitStreamer(YxJUnitTestLogger *logger) : testLogger(logger)
{
    YX_ASSERT(testLogger);
}

YxTestJUnitStreamer::~YxTestJUnitStreamer() = default;

// Every piece of XML leaves through here, so testing renderTarget in this one place is enough to
// send the same writing code either to the logger or into a string.
void YxTestJUnitStreamer::outputString(const char *text) const
{
    if (!renderTarget) {
        testLogger->outputString(text);
        return;
    }
    // outputString's filter, so that prepared text equals written text.
    for (const char *p = text; *p; ++p) {
        // Unsigned, so that the bytes of multi-byte UTF-8 characters, 0x80 and up, do not compare
        // as negative and turn into '?'. A carriage return is replaced; tab and line feed are
        // kept.
        const unsigned char c = static_cast<unsigned char>(*p);
        renderTarget->push_back(((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) ? '?' : char(c));
    }
}

int YxTestJUnitStreamer::depthOf(const YxTestElement *element) const
{
    // A rendered element counts its depth from the root of the rendering,
    // whatever it is attached to.
    int depth = renderTarget ? renderDepth : 0;
    const YxTestElement *stop = renderTarget ? renderRoot : nullptr;
    // Counts parent links: an element with a parent and a grandparent gets 2. In a rendering that
    // starts at depth 2, the root of the rendering gets 2 and its children 3. The count ends at 9,
    // where indentOf stops growing too.
    for (const YxTestElement *q = element; q != stop && q->parentElement() && depth < 9;
         q = q->parentElement())
        ++depth;
    return depth;
}

void YxTestJUnitStreamer::renderTree(const YxTestElement *element, int depth,
                                     std::string *out) const
{
    YX_ASSERT(element);
    // These three members switch outputString and depthOf to rendering for the nested calls. The
    // text is appended to out, which is not cleared first.
    renderTarget = out;
    renderDepth = depth;
    renderRoot = element;
    // Calls writeElement rather than writeTree, so an element without a parent gets no XML
    // declaration in the rendered text.
    writeElement(element);
    // Without this reset, a later writeTree would go on filling the string instead of reaching the
    // logger. renderDepth may keep its value, since depthOf reads it only while renderTarget is
    // set.
    renderTarget = nullptr;
    renderRoot = nullptr;
}

// Leaves the tag or the CDATA section open; formatAttributes fills it in and formatAfterAttributes
// closes it.
void YxTestJUnitStreamer::formatStart(const YxTestElement *element,
                                      YxTestCharBuffer *formatted) const
{
    if (element->elementType() == YxTest::ET_Text) {
        YxTestPrivate::printfToBuffer(formatted, "%s<![CDATA[", indentOf(depthOf(element)));
        return;
    }
    YxTestPrivate::printfToBuffer(formatted, "%s<%s", indentOf(depthOf(element)), element->elementName());
}

void YxTestJUnitStreamer::formatEnd(const YxTestElement *element, YxTestCharBuffer *formatted) const
{
    // An element without children was already closed by formatAfterAttributes. The buffer still
    // holds that text, so it is cleared, and writeElement takes the empty text to mean that
    // nothing is left to write.
    if (element->childElements().isEmpty()) {
        formatted->clear();
        return;
    }
    YxTestPrivate::printfToBuffer(formatted, "%s</%s>\n", indentOf(depthOf(element)),
                                  element->elementName());
}

// Must agree with formatEnd: "/>" is chosen for the same empty child list for which formatEnd
// writes no closing tag.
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
    // Each attribute and each text is written on its own, so each may take
    // nearly a whole buffer; one longer still is cut, visibly, rather than
    // left out (a failure without its message, a message gone unseen).
    const size_t attributeLimit = YxTestCharBuffer::MaxSize / 2;
    const size_t textLimit = YxTestCharBuffer::MaxSize - 1;
    const bool isText = element->elementType() == YxTest::ET_Text;
    for (const YxTestAttribute *attribute : element->attributes()) {
        if (isText) {
            // A text element writes its value bare between the CDATA markers, without a name or
            // quotes.
            const YxTest::AttributeIndex attrindex = attribute->index();
            YX_ASSERT(attrindex == YxTest::AI_Value);
            YxTestCharBuffer cdata;
            YxTestPrivate::xmlEscapeCdataCut(&cdata, attribute->value(), textLimit);
            outputString(cdata.constData());
            continue;
        }
        // The escaped value takes at most half of the maximum size, which leaves the other half
        // for the name, the quotes and the leading space.
        YxTestCharBuffer escaped;
        YxTestPrivate::xmlEscapeAttributeCut(&escaped, attribute->value(), attributeLimit);
        YxTestCharBuffer formatted;
        YxTestPrivate::printfToBuffer(&formatted, " %s=\"%s\"", attribute->name(),
                                      escaped.constData());
        outputString(formatted.constData());
    }
}

void YxTestJUnitStreamer::outputElements(const YxTestElement *element) const
{
    for (const YxTestElement *child : element->childElements())
        writeElement(child);
}

void YxTestJUnitStreamer::writeTree(const YxTestElement *element) const
{
    YX_ASSERT(element);

    if (!element->parentElement())
        outputString("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
    writeElement(element);
}

void YxTestJUnitStreamer::writeElement(const YxTestElement *element) const
{
    // One buffer serves the start, the end of the tag and the closing tag, so each text must be
    // written out before the next format call reuses it.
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

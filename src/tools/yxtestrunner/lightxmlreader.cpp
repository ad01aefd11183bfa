// lightxmlreader.cpp - the light-XML report, read with expat.
#include "lightxmlreader.h"

#include <expat.h>

#include <cstdlib>
#include <cstring>

namespace Runner {

namespace {

// In the order of YxAbstractTestLogger::IncidentTypes and MessageTypes.
const char *const incidentNames[] = { "skip", "pass", "xfail", "fail", "xpass",
                                      "bpass", "bfail", "bxpass", "bxfail" };
// The index of a name becomes Event::type, which the replay passes on as a number, so a name put
// in the middle would shift those after it.
const char *const messageNames[] = { "yxdebug", "yxinfo", "yxwarn", "yxcritical",
                                     "yxfatal", "info", "warn" };

template <size_t N>
int indexOf(const char *const (&names)[N], const char *name)
{
    // "xfail" in incidentNames gives 2; an unknown or missing type gives -1, and start() then
    // drops the event.
    for (size_t i = 0; i < N; ++i) {
        if (strcmp(names[i], name) == 0)
            return int(i);
    }
    return -1;
}

const char *attribute(const char **attributes, const char *name)
{
    // Expat passes names and values alternately, ended by a null name, hence the step of two. A
    // missing attribute yields an empty string, so callers can hand the result straight to strcmp,
    // atoi or strtod.
    for (const char **a = attributes; a[0]; a += 2) {
        if (strcmp(a[0], name) == 0)
            return a[1];
    }
    return "";
}

int64_t msecsToNs(const char *text)
{
    // Adding 0.5 before the cast rounds to the nearest nanosecond: "1.5" gives 1500000, and empty
    // text gives 0.
    return int64_t(strtod(text, nullptr) * 1e6 + 0.5);
}

} // namespace

struct LightXmlReader::Parser
{
    XML_Parser xml;
};

LightXmlReader::LightXmlReader() : parser(new Parser)
{
    parser->xml = XML_ParserCreate("UTF-8");
    // The callbacks are static and get the reader back from this pointer, so the object must stay
    // at one address while the parser lives.
    XML_SetUserData(parser->xml, this);
    XML_SetElementHandler(parser->xml, &LightXmlReader::startElement, &LightXmlReader::endElement);
    XML_SetCharacterDataHandler(parser->xml, &LightXmlReader::characters);
    // The report is a sequence of elements: one root around all of them
    // makes it a document.
    static const char root[] = "<report>";
    // The root is never closed and no call is marked final. It holds no newline, so line numbers
    // in errors still match the report.
    XML_Parse(parser->xml, root, int(sizeof root - 1), 0);
}

LightXmlReader::~LightXmlReader()
{
    XML_ParserFree(parser->xml);
    delete parser;
}

void LightXmlReader::feed(const char *data, size_t size, int64_t nowNs)
{
    if (!error.empty() || size == 0)
        return;
    // Set before parsing, because the callbacks run inside XML_Parse and read it; all events
    // completed by one chunk share this time.
    now = nowNs;
    if (XML_Parse(parser->xml, data, int(size), 0) == XML_STATUS_ERROR) {
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser->xml))) + " at line "
                + std::to_string(XML_GetCurrentLineNumber(parser->xml));
    }
}

void LightXmlReader::startElement(void *self, const char *name, const char **attributes)
{
    static_cast<LightXmlReader *>(self)->start(name, attributes);
}

void LightXmlReader::endElement(void *self, const char *name)
{
    static_cast<LightXmlReader *>(self)->end(name);
}

void LightXmlReader::characters(void *self, const char *data, int length)
{
    LightXmlReader *reader = static_cast<LightXmlReader *>(self);
    // Expat may deliver one text in several pieces, so they are appended.
    if (reader->text)
        reader->text->append(data, size_t(length));
}

void LightXmlReader::start(const std::string &name, const char **attributes)
{
    ++depth;
    if (name == "TestFunction") {
        blocks.emplace_back();
        blocks.back().function = attribute(attributes, "name");
        open = true;
        blockStart = now;
        return;
    }
    if (name == "Duration") {
        // The root is depth 1, so a Duration outside a function at depth 2 is the report's total.
        if (open) {
            blocks.back().durationNs = msecsToNs(attribute(attributes, "msecs"));
            blocks.back().closed = true;
        } else if (depth == 2) {
            finished = true;
        }
        return;
    }
    if (name == "Incident" || name == "Message") {
        event = Event();
        event.kind = name == "Incident" ? Event::Incident : Event::Message;
        event.type = name == "Incident" ? indexOf(incidentNames, attribute(attributes, "type"))
                                        : indexOf(messageNames, attribute(attributes, "type"));
        event.file = attribute(attributes, "file");
        event.line = atoi(attribute(attributes, "line"));
        // With an unknown type, the tag and description inside the element are skipped too.
        inEvent = event.type >= 0;
        return;
    }
    if (inEvent && name == "DataTag") {
        event.hasTag = true;
        text = &event.tag;
        return;
    }
    if (inEvent && name == "Description") {
        text = &event.description;
        return;
    }
    if (name == "BenchmarkResult") {
        event = Event();
        event.kind = Event::Benchmark;
        event.type = -1;
        event.benchmarkTag = attribute(attributes, "tag");
        // Needed before the value: 0.5 per iteration over 100 iterations is stored as 50.
        event.iterations = atoi(attribute(attributes, "iterations"));
        // The report gives the value per iteration.
        event.value = strtod(attribute(attributes, "value"), nullptr) * event.iterations;
        event.description = attribute(attributes, "metric");
        inEvent = true;
    }
}

void LightXmlReader::end(const std::string &name)
{
    --depth;
    // Stops collecting, so whitespace between elements is not added to a tag or description.
    text = nullptr;
    if (name == "TestFunction") {
        open = false;
        return;
    }
    if (inEvent && (name == "Incident" || name == "Message" || name == "BenchmarkResult")) {
        inEvent = false;
        // A message logged between two functions belongs to no block: it
        // stays with the one before it, so that it is not lost.
        if (blocks.empty())
            blocks.emplace_back();
        // Relative to the latest function start: arrival at 900 after a start at 600 gives 300.
        event.atNs = now - blockStart;
        blocks.back().events.push_back(event);
    }
}

} // namespace Runner

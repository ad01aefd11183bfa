// lightxmlreader.h - reads a worker's light-XML report as it arrives.
//
// The report is a stream of top-level elements, so the reader puts it
// inside a root of its own before the XML parser sees it. Each finished
// TestFunction element becomes a Block; the closing total Duration marks a
// report that reached its end.
#ifndef LIGHTXMLREADER_H
#define LIGHTXMLREADER_H

#include "runrecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Runner {

class LightXmlReader
{
public:
    LightXmlReader();
    ~LightXmlReader();
    LightXmlReader(const LightXmlReader &) = delete;
    LightXmlReader &operator=(const LightXmlReader &) = delete;

    // nowNs: the arrival time of the data, on any monotonic clock.
    void feed(const char *data, size_t size, int64_t nowNs);

    // Blocks in report order; the last one may still be open.
    std::vector<Block> blocks;
    bool finished = false;   // the report's closing duration arrived
    std::string error;       // the stream was not well-formed: reading stopped

    bool inBlock() const { return open; }
    int64_t blockStartNs() const { return blockStart; }

private:
    static void startElement(void *self, const char *name, const char **attributes);
    static void endElement(void *self, const char *name);
    static void characters(void *self, const char *text, int length);
    void start(const std::string &name, const char **attributes);
    void end(const std::string &name);

    struct Parser;
    Parser *parser;
    int depth = 0;
    bool open = false;
    int64_t blockStart = 0;
    int64_t now = 0;
    Event event;
    bool inEvent = false;
    std::string *text = nullptr; // where character data goes, if anywhere
};

} // namespace Runner

#endif // LIGHTXMLREADER_H

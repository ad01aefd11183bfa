// yxxmltestlogger.cpp - the XML and light XML output formats.
#include "yxxmltestlogger.h"

#include "yxbenchmark.h"
#include "yxbenchmarkmetric.h"
#include "yxtestlog.h"
#include "yxtestresult.h"

#include <yxbytearray.h>
#include <yxlibraryinfo.h>
#include <yxstring.h>

namespace {

// Turns the events of a test run into XML, written with outputString as they arrive. startLogging
// opens the document and describes the environment, enterTestFunction and leaveTestFunction
// bracket a function, and stopLogging adds the total time and closes the root, so the tags balance
// only if the calls come in that order. Incidents and messages share writeEntry, which picks a
// printf template by the parts at hand. Names, tags and texts that come from outside are first
// escaped, each into its own buffer, and then formatted into a further one. The XML declaration
// and the root element appear only in WholeDocument mode.
const char *incidentTypeName(YxAbstractTestLogger::IncidentTypes type)
{
    switch (type) {
    case YxAbstractTestLogger::Skip: return "skip";
    case YxAbstractTestLogger::Pass: return "pass";
    case YxAbstractTestLogger::XFail: return "xfail";
    case YxAbstractTestLogger::Fail: return "fail";
    case YxAbstractTestLogger::XPass: return "xpass";
    case YxAbstractTestLogger::BPass: return "bpass";
    case YxAbstractTestLogger::BFail: return "bfail";
    case YxAbstractTestLogger::BXPass: return "bxpass";
    case YxAbstractTestLogger::BXFail: return "bxfail";
    }
    // The switch has no default label, so a compiler can warn about an enumerator without a case;
    // only a value outside the enumeration gets here.
    return "??????";
}

// The report's names do not simply repeat the enumerators: YxWarning becomes "yxwarn" and Warning
// becomes "warn".
const char *messageTypeName(YxAbstractTestLogger::MessageTypes type)
{
    switch (type) {
    case YxAbstractTestLogger::YxDebug: return "yxdebug";
    case YxAbstractTestLogger::YxInfo: return "yxinfo";
    case YxAbstractTestLogger::YxWarning: return "yxwarn";
    case YxAbstractTestLogger::YxCritical: return "yxcritical";
    case YxAbstractTestLogger::YxFatal: return "yxfatal";
    case YxAbstractTestLogger::Info: return "info";
    case YxAbstractTestLogger::Warning: return "warn";
    }
    return "??????";
}

// The templates of one incident or message: with tags and description, with
// a description only, with tags only, and with neither.
struct EntryTemplates
{
    // writeEntry passes the same seven arguments whichever template it picks: type, file, line,
    // global tag, separator, local tag and text. A template must take them in this order with
    // matching conversions; here the tags and separator fill the first section and the text the
    // second.
    const char *tagsAndDescription;
    const char *descriptionOnly;
    const char *tagsOnly;
    // Uses only the type, file and line; printf allows surplus arguments at the end of the list.
    const char *empty;
};

const EntryTemplates incidentTemplates = {
    "    <Incident type=\"%s\" file=\"%s\" line=\"%d\">\n"
    "      <DataTag><![CDATA[%s%s%s]]></DataTag>\n"
    "      <Description><![CDATA[%s]]></Description>\n"
    "    </Incident>\n",
    "    <Incident type=\"%s\" file=\"%s\" line=\"%d\">\n"
    "      <Description><![CDATA[%s%s%s%s]]></Description>\n"
    "    </Incident>\n",
    "    <Incident type=\"%s\" file=\"%s\" line=\"%d\">\n"
    "      <DataTag><![CDATA[%s%s%s%s]]></DataTag>\n"
    "    </Incident>\n",
    "    <Incident type=\"%s\" file=\"%s\" line=\"%d\" />\n",
};

// The same conversions in the same order as in incidentTemplates, because one printf call in
// writeEntry serves both sets. Only the element name and the indentation differ.
const EntryTemplates messageTemplates = {
    "  <Message type=\"%s\" file=\"%s\" line=\"%d\">\n"
    "    <DataTag><![CDATA[%s%s%s]]></DataTag>\n"
    "    <Description><![CDATA[%s]]></Description>\n"
    "  </Message>\n",
    "  <Message type=\"%s\" file=\"%s\" line=\"%d\">\n"
    "    <Description><![CDATA[%s%s%s%s]]></Description>\n"
    "  </Message>\n",
    "  <Message type=\"%s\" file=\"%s\" line=\"%d\">\n"
    "    <DataTag><![CDATA[%s%s%s%s]]></DataTag>\n"
    "  </Message>\n",
    "  <Message type=\"%s\" file=\"%s\" line=\"%d\" />\n",
};

// Milliseconds in the shortest form with up to six significant digits.
YxByteArray durationText(yxint64 nsecs)
{
    // 2500000 ns gives "2.5" and 1234567 ns gives "1.23457". From a million milliseconds on, the
    // 'g' format switches to an exponent, as in "1.23457e+06".
    return YxString::number(double(nsecs) / 1000000.0, 'g', 6).toUtf8();
}

// printfToBuffer cuts what does not fit the size limit; a cut element would
// break the document, so such an element is not written at all.
bool fitsBuffer(int length, const YxTestCharBuffer &buffer)
{
    // Strictly less, because the terminating NUL needs a byte as well: in a buffer of 512 bytes a
    // length of 511 fits and 512 does not.
    return length >= 0 && length < buffer.size();
}

} // namespace

YxXmlTestLogger::YxXmlTestLogger(XmlDocumentMode mode, const char *filename)
    : YxAbstractTestLogger(filename), xmlmode(mode)
{
}

YxXmlTestLogger::~YxXmlTestLogger() = default;

void YxXmlTestLogger::startLogging()
{
    // The base class starts before the first output; stopLogging mirrors this by calling its base
    // class after the last.
    YxAbstractTestLogger::startLogging();

    YxTestCharBuffer buf;
    if (xmlmode == WholeDocument) {
        outputString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        YxTestCharBuffer objectName;
        if (xmlEscapeAttribute(&objectName, YxTestResult::currentTestObjectName())) {
            YxTestPrivate::printfToBuffer(&buf, "<TestCase name=\"%s\">\n", objectName.constData());
            outputString(buf.constData());
        }
    }

    const char *build = YxLibraryInfo::build();
    YxTestCharBuffer escapedBuild;
    // A null build string is written as an empty element. The return skips only the Environment
    // block because that is the last thing this method writes; anything added below would be
    // skipped with it.
    if (!xmlEscapeAttribute(&escapedBuild, build ? build : ""))
        return;
    // yxVersion() is asked at run time, while YX_VERSION_STR is pasted into the format string when
    // this code is compiled, so the two can differ. Being part of the format, the macro must not
    // contain a percent sign.
    YxTestPrivate::printfToBuffer(&buf,
                                  "  <Environment>\n"
                                  "    <YxVersion>%s</YxVersion>\n"
                                  "    <YxBuild>%s</YxBuild>\n"
                                  "    <YxTestVersion>" YX_VERSION_STR "</YxTestVersion>\n"
                                  "  </Environment>\n",
                                  yxVersion(), escapedBuild.constData());
    outputString(buf.constData());
}

void YxXmlTestLogger::stopLogging()
{
    YxTestCharBuffer buf;
    // The temporary returned by durationText lives until the end of this statement, so its
    // constData() is valid throughout the call.
    YxTestPrivate::printfToBuffer(&buf, "  <Duration msecs=\"%s\"/>\n",
                                  durationText(YxTestLog::nsecsTotalTime()).constData());
    outputString(buf.constData());
    if (xmlmode == WholeDocument)
        outputString("</TestCase>\n");

    YxAbstractTestLogger::stopLogging();
}

void YxXmlTestLogger::enterTestFunction(const char *function)
{
    YxTestCharBuffer escapedName;
    if (!xmlEscapeAttribute(&escapedName, function))
        return;
    YxTestCharBuffer buf;
    YxTestPrivate::printfToBuffer(&buf, "  <TestFunction name=\"%s\">\n", escapedName.constData());
    outputString(buf.constData());
}

void YxXmlTestLogger::leaveTestFunction()
{
    YxTestCharBuffer buf;
    // The time is known only now, after the start tag has gone out, so it is written as a child
    // element and not as an attribute of TestFunction.
    YxTestPrivate::printfToBuffer(&buf,
                                  "    <Duration msecs=\"%s\"/>\n"
                                  "  </TestFunction>\n",
                                  durationText(YxTestLog::nsecsFunctionTime()).constData());
    outputString(buf.constData());
}

// Writes one element for a verdict or a message. The tags and the text decide which sections it
// has: global tag "en", local tag "row1" and text "x" give a DataTag of "en:row1" and a
// Description of "x", while without tags or text a single self-closing element remains.
void YxXmlTestLogger::writeEntry(bool isMessage, const char *typeName, const char *text,
                                 const char *file, int line)
{
    const char *localTag = YxTestResult::currentDataTag();
    const char *globalTag = YxTestResult::currentGlobalDataTag();
    // The colon stands only between two tags; if either pointer is null, the other tag is written
    // alone.
    const char *separator = localTag && globalTag ? ":" : "";
    const bool noTags = (!localTag || !*localTag) && (!globalTag || !*globalTag);

    // Every verdict and message keeps its element: a text too long for the
    // element's line is cut, visibly, rather than the element dropped
    // (readers would see neither pass nor fail). The shares add up to less
    // than one line.
    const size_t nameLimit = YxTestCharBuffer::MaxSize / 16;
    // The file and the two tags take up to a sixteenth each and the text a half, together 11/16 of
    // the maximum, which leaves 5/16 for the markup, the type and the line number. A further part
    // or a larger share has to fit into that remainder.
    const size_t textLimit = YxTestCharBuffer::MaxSize / 2;
    YxTestCharBuffer escapedFile;
    YxTestCharBuffer escapedGlobalTag;
    YxTestCharBuffer escapedLocalTag;
    YxTestCharBuffer escapedText;
    // The file name stands inside a quoted attribute and the other three inside CDATA sections, so
    // the escapes are not interchangeable: CDATA escaping leaves a '"' alone, and that would end
    // the attribute early.
    YxTestPrivate::xmlEscapeAttributeCut(&escapedFile, file, nameLimit);
    YxTestPrivate::xmlEscapeCdataCut(&escapedGlobalTag, globalTag, nameLimit);
    YxTestPrivate::xmlEscapeCdataCut(&escapedLocalTag, localTag, nameLimit);
    YxTestPrivate::xmlEscapeCdataCut(&escapedText, text, textLimit);

    const EntryTemplates &templates = isMessage ? messageTemplates : incidentTemplates;
    // Null and empty text are treated alike, and neither produces a Description element.
    const bool hasDescription = text && *text;
    const char *format = hasDescription ? (noTags ? templates.descriptionOnly
                                                  : templates.tagsAndDescription)
                                        : (noTags ? templates.empty : templates.tagsOnly);

    YxTestCharBuffer buf;
    // The templates without one of the two parts put the other four values
    // in their single section; the empty template ignores them.
    const int length = YxTestPrivate::printfToBuffer(
            &buf, format, typeName, escapedFile.constData(), line, escapedGlobalTag.constData(),
            separator, escapedLocalTag.constData(), escapedText.constData());
    if (fitsBuffer(length, buf))
        outputString(buf.constData());
}

void YxXmlTestLogger::addIncident(IncidentTypes type, const char *description, const char *file,
                                  int line)
{
    writeEntry(false, incidentTypeName(type), description, file, line);
}

void YxXmlTestLogger::addMessage(MessageTypes type, const YxString &message, const char *file,
                                 int line)
{
    // Kept in a named variable because writeEntry receives only a pointer into these bytes, which
    // must outlive the call.
    const YxByteArray utf8 = message.toUtf8();
    writeEntry(true, messageTypeName(type), utf8.constData(), file, line);
}

void YxXmlTestLogger::addBenchmarkResult(const YxBenchmarkResult &result)
{
    YxTestCharBuffer escapedMetric;
    YxTestCharBuffer escapedTag;
    const YxByteArray tag = result.context.dataTag.toUtf8();
    // The result stays, a tag too long for its line cut visibly.
    const size_t nameLimit = YxTestCharBuffer::MaxSize / 16;
    // Both values stand in attributes, hence the attribute escape for each. Together they take at
    // most an eighth of the maximum size, which leaves the rest of the line for the markup and the
    // numbers.
    YxTestPrivate::xmlEscapeAttributeCut(&escapedMetric,
                                         YxTest::benchmarkMetricName(result.measurement.metric),
                                         nameLimit);
    YxTestPrivate::xmlEscapeAttributeCut(&escapedTag, tag.constData(), nameLimit);

    YxTestCharBuffer buf;
    // The value written is per iteration: a measurement of 500 over 200 iterations appears as 2.5,
    // next to the iteration count of 200. A finite result needs a nonzero count.
    const int length = YxTestPrivate::printfToBuffer(
            &buf,
            "  <BenchmarkResult metric=\"%s\" tag=\"%s\" value=\"%.6g\" iterations=\"%d\" />\n",
            escapedMetric.constData(), escapedTag.constData(),
            result.measurement.value / double(result.iterations), result.iterations);
    if (fitsBuffer(length, buf))
        outputString(buf.constData());
}

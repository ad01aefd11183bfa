// yxxmltestlogger.h - the run as XML, written event by event: either one
// complete document (declaration and a TestCase root element) or, in the
// light mode, the same elements as a stream of top-level fragments for tools
// that embed or concatenate them.
//
// Every verdict and message it receives is written; verbosity does not
// apply. Free text (tags, descriptions, messages) goes into CDATA sections,
// names and file paths into attributes, both escaped so that any text keeps
// the document well-formed.
#ifndef YXXMLTESTLOGGER_H
#define YXXMLTESTLOGGER_H

#include "yxabstracttestlogger.h"
#include "yxtestxmlescape.h"

class YX_TEST_EXPORT YxXmlTestLogger final : public YxAbstractTestLogger
{
public:
    enum XmlDocumentMode { WholeDocument = 0, LightDocument = 1 };

    YxXmlTestLogger(XmlDocumentMode mode, const char *filename);
    ~YxXmlTestLogger() override;

    void startLogging() override;
    void stopLogging() override;

    void enterTestFunction(const char *function) override;
    void leaveTestFunction() override;

    void addIncident(IncidentTypes type, const char *description, const char *file,
                     int line) override;
    void addBenchmarkResult(const YxBenchmarkResult &result) override;

    using YxAbstractTestLogger::addMessage;
    void addMessage(MessageTypes type, const YxString &message, const char *file = nullptr,
                    int line = 0) override;

    // The escaping shared with the JUnit writer (see yxtestxmlescape.h).
    static bool xmlEscapeAttribute(YxTestCharBuffer *destBuf, const char *src)
    {
        return YxTestPrivate::xmlEscapeAttribute(destBuf, src);
    }
    static bool xmlEscapeCdata(YxTestCharBuffer *destBuf, const char *src)
    {
        return YxTestPrivate::xmlEscapeCdata(destBuf, src);
    }

private:
    // An incident (indented by four) or a message (by two) of the current
    // position; isMessage selects the templates.
    void writeEntry(bool isMessage, const char *typeName, const char *text, const char *file,
                    int line);

    XmlDocumentMode xmlmode;
};

#endif // YXXMLTESTLOGGER_H

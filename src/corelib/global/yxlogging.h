// yxlogging.h - message logging: message types and context, the replaceable
// message handler, message patterns and the message functions. Logging
// categories are in yxloggingcategory.h, the YxDebug stream in yxdebug.h.
//
// Every message, whatever form produced it (printf style, stream style, with
// or without a category), ends up as one call of the installed handler with
// a type, a context (file, line, function, category) and the text. A fatal
// message calls the handler and then ends the process with abort().
//
// The header is deliberately light: string classes are only forward
// declared, and the YxDebug stream is in yxdebug.h, so code that streams
// includes yxdebug.h (and yxstring.h for a YxString) itself.
#ifndef YXLOGGING_H
#define YXLOGGING_H

#include "yxglobal.h"

class YxString;
class YxStringView;
class YxLatin1String;
class YxByteArray;
class YxChar;
class YxDebug; // to stream a message, yxDebug() << ...: #include <yxdebug.h>
class YxLoggingCategory; // categories, yxCDebug() ...: #include <yxloggingcategory.h>

enum YxMsgType : int {
    YxDebugMsg = 0,
    YxWarningMsg = 1,
    YxCriticalMsg = 2,
    YxFatalMsg = 3,
    YxInfoMsg = 4
};

// Where a message was logged. The strings are borrowed: they point at
// literals (__FILE__, __func__, category names) that outlive the message.
class YxMessageLogContext
{
public:
    constexpr YxMessageLogContext() noexcept = default;
    constexpr YxMessageLogContext(const char *fileName, int lineNumber, const char *functionName,
                                  const char *categoryName) noexcept
        : line(lineNumber), file(fileName), function(functionName), category(categoryName)
    {
    }

    int version = 2;
    int line = 0;
    const char *file = nullptr;
    const char *function = nullptr;
    const char *category = nullptr;
};

using YxMessageHandler = void (*)(YxMsgType, const YxMessageLogContext &, const YxString &);

// Installs h and returns the handler it replaces. A null h reinstalls the
// default handler (which writes the formatted message and a line feed to
// standard error in one write). The first call returns the default handler
// itself, so handing back what a call returned always restores the old state.
// Safe to call while other threads log.
YX_CORE_FUNCTION_EXPORT YxMessageHandler yxInstallMessageHandler(YxMessageHandler h);

// Formats a message with the current message pattern. Placeholders:
//   %{message} %{type} (debug, info, warning, critical, fatal) %{file}
//   %{line} %{function} %{category} %{pid} %{threadid} %{appname}
//   %{time} (local time, ISO 8601 with milliseconds), %{time process}
//   (seconds since the process started), %{time boot} (seconds since boot),
//   %{time <strftime format>} (local time in that format),
//   %{if-debug} %{if-info} %{if-warning} %{if-critical} %{if-fatal}
//   %{if-category} ... %{endif} (conditional sections; they do not nest).
// Unknown placeholders are copied as they stand. The pattern comes from
// yxSetMessagePattern, else from the environment variable YX_MESSAGE_PATTERN,
// else the default "%{if-category}%{category}: %{endif}%{message}". The
// category "default" counts as no category, so by default the result is the
// message text itself.
YX_CORE_FUNCTION_EXPORT YxString yxFormatLogMessage(YxMsgType type, const YxMessageLogContext &context,
                                                    const YxString &message);
// Sets the pattern yxFormatLogMessage applies. An empty (or null) pattern
// returns to the environment variable (read again now) or the default.
YX_CORE_FUNCTION_EXPORT void yxSetMessagePattern(const YxString &pattern);

// Delivers a finished message: calls the installed handler (or, when the
// calling thread is already inside a handler, the default one, so a handler
// that logs can neither deadlock nor recurse), then aborts for YxFatalMsg.
YX_CORE_FUNCTION_EXPORT void yxMessageOutput(YxMsgType type, const YxMessageLogContext &context,
                                             const YxString &message);

// Produces messages with a fixed context; the yxDebug() family of macros
// creates one per call site.
class YX_CORE_EXPORT YxMessageLogger
{
public:
    constexpr YxMessageLogger() noexcept = default;
    constexpr YxMessageLogger(const char *file, int line, const char *function,
                              const char *category = "default") noexcept
        : m_context(file, line, function, category)
    {
    }

    void debug(const char *format, ...) const YX_PRINTF_LIKE(2, 3);
    void info(const char *format, ...) const YX_PRINTF_LIKE(2, 3);
    void warning(const char *format, ...) const YX_PRINTF_LIKE(2, 3);
    void critical(const char *format, ...) const YX_PRINTF_LIKE(2, 3);
    YX_NORETURN void fatal(const char *format, ...) const noexcept YX_PRINTF_LIKE(2, 3);

    // Category forms: a disabled level does not even format.
    void debug(const YxLoggingCategory &category, const char *format, ...) const YX_PRINTF_LIKE(3, 4);
    void info(const YxLoggingCategory &category, const char *format, ...) const YX_PRINTF_LIKE(3, 4);
    void warning(const YxLoggingCategory &category, const char *format, ...) const
        YX_PRINTF_LIKE(3, 4);
    void critical(const YxLoggingCategory &category, const char *format, ...) const
        YX_PRINTF_LIKE(3, 4);
    YX_NORETURN void fatal(const YxLoggingCategory &category, const char *format, ...) const noexcept
        YX_PRINTF_LIKE(3, 4);

    // Stream forms. A stream whose level is disabled collects but drops its
    // text. A fatal stream aborts once its message is delivered.
    YxDebug debug() const;
    YxDebug info() const;
    YxDebug warning() const;
    YxDebug critical() const;
    YxDebug fatal() const;
    YxDebug debug(const YxLoggingCategory &category) const;
    YxDebug info(const YxLoggingCategory &category) const;
    YxDebug warning(const YxLoggingCategory &category) const;
    YxDebug critical(const YxLoggingCategory &category) const;

    const YxMessageLogContext &context() const noexcept { return m_context; }

private:
    void logv(YxMsgType type, const char *format, va_list ap) const;
    YxDebug stream(YxMsgType type, const YxLoggingCategory &category) const;

    YxMessageLogContext m_context;
};

#define YX_MESSAGELOGGER_CONTEXT __FILE__, __LINE__, __func__

#define yxDebug YxMessageLogger(YX_MESSAGELOGGER_CONTEXT).debug
#define yxInfo YxMessageLogger(YX_MESSAGELOGGER_CONTEXT).info
#define yxWarning YxMessageLogger(YX_MESSAGELOGGER_CONTEXT).warning
#define yxCritical YxMessageLogger(YX_MESSAGELOGGER_CONTEXT).critical
#define yxFatal YxMessageLogger(YX_MESSAGELOGGER_CONTEXT).fatal

#endif // YXLOGGING_H

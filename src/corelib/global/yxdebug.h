// yxdebug.h - YxDebug, the stream form of message logging:
//
//     yxDebug() << "value" << 42;
//     yxCWarning(lcParser) << "unexpected token" << token;
//
// The message functions and macros themselves are in yxlogging.h.
#ifndef YXDEBUG_H
#define YXDEBUG_H

#include "yxlogging.h"

// A stream that builds one message. Items are separated by single spaces
// (unless nospace()), strings are quoted with escapes (unless noquote()).
// Copies share one stream; the message is delivered when the last copy goes
// away. YxDebug(&string) appends the text to a string instead of logging it.
class YX_CORE_EXPORT YxDebug
{
public:
    explicit YxDebug(YxMsgType type);
    explicit YxDebug(YxString *target);
    YxDebug(const YxDebug &other) noexcept;
    YxDebug &operator=(const YxDebug &other) noexcept;
    ~YxDebug();

    YxDebug &space();      // separate items again (and write a space now)
    YxDebug &nospace();    // no separator between items from now on
    YxDebug &maybeSpace(); // write the separator if spacing is on
    YxDebug &quote();
    YxDebug &noquote();
    bool autoInsertSpaces() const;
    void setAutoInsertSpaces(bool enable);
    bool quoteStrings() const;
    void setQuoteStrings(bool enable);

    YxDebug &operator<<(bool b);
    YxDebug &operator<<(char c);
    YxDebug &operator<<(signed char n);
    YxDebug &operator<<(unsigned char n);
    YxDebug &operator<<(char16_t c);
    YxDebug &operator<<(char32_t c);
    YxDebug &operator<<(short n);
    YxDebug &operator<<(unsigned short n);
    YxDebug &operator<<(int n);
    YxDebug &operator<<(unsigned int n);
    YxDebug &operator<<(long n);
    YxDebug &operator<<(unsigned long n);
    YxDebug &operator<<(long long n);
    YxDebug &operator<<(unsigned long long n);
    YxDebug &operator<<(float f);
    YxDebug &operator<<(double d);
    YxDebug &operator<<(long double d);
    YxDebug &operator<<(const char *text); // UTF-8, never quoted
    YxDebug &operator<<(const char16_t *text);
    YxDebug &operator<<(const YxString &text);
    YxDebug &operator<<(const YxStringView &text);
    YxDebug &operator<<(const YxLatin1String &text);
    YxDebug &operator<<(const YxByteArray &bytes);
    YxDebug &operator<<(const YxChar &c);
    YxDebug &operator<<(const void *pointer); // 0x...
    YxDebug &operator<<(decltype(nullptr));

    // Raw access for operator<< of other types: text written as it stands
    // (UTF-8), without separator or quoting. Follow with maybeSpace().
    YxDebug &writeRaw(const char *utf8, yxsizetype size = -1);

private:
    friend class YxMessageLogger;
    friend class YxDebugStateSaver;
    struct Stream;
    YxDebug(YxMsgType type, const YxMessageLogContext &context, bool enabled);
    void putQuoted(const char *utf8, yxsizetype size, char quote);
    Stream *stream;
};

// Restores spacing and quoting of a stream when it goes out of scope, for
// operator<< implementations that switch them temporarily.
class YX_CORE_EXPORT YxDebugStateSaver
{
public:
    explicit YxDebugStateSaver(YxDebug &debug);
    ~YxDebugStateSaver();
    YX_DISABLE_COPY_MOVE(YxDebugStateSaver)

private:
    YxDebug &m_debug;
    bool m_space;
    bool m_quote;
};

#endif // YXDEBUG_H

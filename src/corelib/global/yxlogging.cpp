// yxlogging.cpp - message delivery, message patterns, logging categories
// and the YxDebug stream.
#include "yxdebug.h"

#include "yxbytearray.h"
#include "yxchar.h"
#include "yxlatin1string.h"
#include "yxloggingcategory.h"
#include "yxstring.h"
#include "yxstringview.h"

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Small UTF-8 helpers (the stream collects UTF-8 and converts once)

namespace {

// Encodes one code point by range: the lead byte holds the length marker and the top bits, and
// each following byte holds six more bits. U+20AC takes the three-byte branch and becomes e2 82
// ac.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x110000) {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        // Values past U+10FFFF have no UTF-8 form and are replaced by U+FFFD. The recursion ends
        // after one step, since 0xfffd falls in the three-byte range.
        appendUtf8(out, 0xfffd);
    }
}

// Lone surrogates become U+FFFD rather than invalid UTF-8.
void appendUtf16(std::string &out, const char16_t *s, yxsizetype size)
{
    for (yxsizetype i = 0; i < size; ++i) {
        const char16_t c = s[i];
        // The check on i + 1 comes before the read of s[i + 1], so a high surrogate in the last
        // position is not paired with whatever lies behind the text.
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < size && s[i + 1] >= 0xdc00 && s[i + 1] < 0xe000) {
            // Each half carries ten bits above an offset of 0x10000. For d83d de00 that is 0x10000
            // + (0x3d << 10) + 0x200 = 0x1f600. The extra increment then steps over the low half.
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xd800) << 10) + (char32_t(s[i + 1]) - 0xdc00));
            ++i;
        } else if (c >= 0xd800 && c < 0xe000) {
            appendUtf8(out, 0xfffd);
        } else {
            appendUtf8(out, c);
        }
    }
}

YxString stringFromUtf8(const std::string &s)
{
    return YxString::fromUtf8(s.data(), yxsizetype(s.size()));
}

std::string utf8Of(const YxString &s)
{
    const YxByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Formats into a stack buffer first and allocates only for long results. A null format or a
// formatting error gives an empty string.
std::string vformat(const char *format, va_list ap)
{
    if (!format)
        return std::string();
    char small[256];
    va_list copy;
    // The first vsnprintf uses up the list it is given, so it works on a copy and ap stays fresh
    // for a second pass over the same arguments.
    va_copy(copy, ap);
    const int n = ::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    // vsnprintf returns the length without the terminator, so 255 characters still fit in the 256
    // bytes, while 256 need the heap pass below.
    if (size_t(n) < sizeof small)
        return std::string(small, size_t(n));
    // One extra byte gives vsnprintf room for its terminator; the resize afterwards drops it from
    // the string's length.
    std::string out(size_t(n) + 1, '\0');
    ::vsnprintf(&out[0], out.size(), format, ap);
    out.resize(size_t(n));
    return out;
}

const char *typeName(YxMsgType type)
{
    switch (type) {
    case YxDebugMsg:
        return "debug";
    case YxInfoMsg:
        return "info";
    case YxWarningMsg:
        return "warning";
    case YxCriticalMsg:
        return "critical";
    case YxFatalMsg:
        return "fatal";
    }
    return "unknown";
}

// Severity order, which differs from the enumerator values.
int severity(YxMsgType type)
{
    switch (type) {
    case YxDebugMsg:
        return 0;
    case YxInfoMsg:
        return 1;
    case YxWarningMsg:
        return 2;
    case YxCriticalMsg:
        return 3;
    case YxFatalMsg:
        return 4;
    }
    return 4;
}

// A null, empty or "default" name all count as uncategorized. Both the pattern's category
// condition and the filtering in YxMessageLogger depend on this one test.
bool isDefaultCategoryName(const char *category)
{
    return !category || !*category || std::strcmp(category, "default") == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Message patterns

namespace {

// One step of a compiled pattern. The text member is used only by Literal and TimeFormat, and the
// type member only by IfType; for the other kinds they keep their defaults.
struct PatternToken
{
    enum Kind {
        Literal,
        Message,
        Type,
        File,
        Line,
        Function,
        Category,
        Pid,
        ThreadId,
        AppName,
        TimeIso,
        TimeProcess,
        TimeBoot,
        TimeFormat,
        IfType,
        IfCategory,
        EndIf
    };
    Kind kind;
    std::string text;     // literal text, or the strftime format
    YxMsgType type = YxDebugMsg;
};

struct MessagePattern
{
    std::vector<PatternToken> tokens;
    // Set when the text equals the built-in pattern, which lets yxFormatLogMessage return
    // uncategorized messages untouched.
    bool isDefault = false;
};

const char defaultPatternText[] = "%{if-category}%{category}: %{endif}%{message}";

// Translates the text between "%{" and "}" into a token. It returns false for an unknown name and
// leaves the token alone, and compilePattern then keeps that text as literal output.
bool parsePlaceholder(const std::string &name, PatternToken *token)
{
    static const struct
    {
        const char *name;
        PatternToken::Kind kind;
    } simple[] = {
        {"message", PatternToken::Message},   {"type", PatternToken::Type},
        {"file", PatternToken::File},         {"line", PatternToken::Line},
        {"function", PatternToken::Function}, {"category", PatternToken::Category},
        {"pid", PatternToken::Pid},           {"threadid", PatternToken::ThreadId},
        {"appname", PatternToken::AppName},   {"time", PatternToken::TimeIso},
        {"if-category", PatternToken::IfCategory}, {"endif", PatternToken::EndIf},
    };
    for (const auto &entry : simple) {
        if (name == entry.name) {
            token->kind = entry.kind;
            return true;
        }
    }
    static const struct
    {
        const char *name;
        YxMsgType type;
    } conditions[] = {
        {"if-debug", YxDebugMsg},       {"if-info", YxInfoMsg},   {"if-warning", YxWarningMsg},
        {"if-critical", YxCriticalMsg}, {"if-fatal", YxFatalMsg},
    };
    for (const auto &entry : conditions) {
        if (name == entry.name) {
            token->kind = PatternToken::IfType;
            token->type = entry.type;
            return true;
        }
    }
    // Plain "time" was matched by the table above. Here the rest after the space selects a clock,
    // or else is kept as a strftime format, so "time %H:%M" stores "%H:%M".
    if (name.compare(0, 5, "time ") == 0) {
        const std::string arg = name.substr(5);
        if (arg == "process") {
            token->kind = PatternToken::TimeProcess;
        } else if (arg == "boot") {
            token->kind = PatternToken::TimeBoot;
        } else {
            token->kind = PatternToken::TimeFormat;
            token->text = arg;
        }
        return true;
    }
    return false;
}

// Splits the pattern into tokens once, so that logging a message only walks a list. Literal
// characters gather in one string, which is flushed before each recognized placeholder to keep the
// output in order.
std::shared_ptr<const MessagePattern> compilePattern(const std::string &text)
{
    auto pattern = std::make_shared<MessagePattern>();
    pattern->isDefault = text == defaultPatternText;
    std::string literal;
    auto flushLiteral = [&] {
        if (!literal.empty()) {
            PatternToken token{PatternToken::Literal, literal};
            pattern->tokens.push_back(std::move(token));
            literal.clear();
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "%{") == 0) {
            const size_t close = text.find('}', i + 2);
            if (close != std::string::npos) {
                PatternToken token{PatternToken::Literal, std::string()};
                if (parsePlaceholder(text.substr(i + 2, close - i - 2), &token)) {
                    flushLiteral();
                    pattern->tokens.push_back(std::move(token));
                    i = close + 1;
                    continue;
                }
            }
        }
        // Reached for ordinary characters and also for "%{" with no closing brace or an unknown
        // name. Only one character is taken, so scanning resumes right behind it and the
        // unrecognized text appears in the output as written.
        literal += text[i];
        ++i;
    }
    flushLiteral();
    return pattern;
}

// The pattern pointer is read and replaced only under the mutex, but the pattern it points to is
// immutable. Readers can therefore use their copy after unlocking.
struct PatternState
{
    std::mutex mutex;
    std::shared_ptr<const MessagePattern> pattern;
};

PatternState &patternState()
{
    // Leaked on purpose: messages may still be logged from static destructors.
    static PatternState *state = new PatternState;
    return *state;
}

std::shared_ptr<const MessagePattern> patternFromEnvironment()
{
    const YxByteArray env = yxgetenv("YX_MESSAGE_PATTERN");
    if (env.isEmpty())
        return compilePattern(defaultPatternText);
    return compilePattern(std::string(env.constData(), size_t(env.size())));
}

// Returns a shared reference, so a message being formatted keeps its pattern alive even if another
// thread installs a new one meanwhile. The environment is consulted here only if no pattern has
// been set yet.
std::shared_ptr<const MessagePattern> currentPattern()
{
    PatternState &state = patternState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.pattern)
        state.pattern = patternFromEnvironment();
    return state.pattern;
}

// Records the monotonic clock when this library's static objects are initialized; "%{time
// process}" counts from that point. The monotonic clock is used because changes to the wall clock
// do not move it.
struct ProcessStart
{
    timespec monotonic;
    ProcessStart() { clock_gettime(CLOCK_MONOTONIC, &monotonic); }
};
const ProcessStart processStart;

std::string secondsText(const timespec &t)
{
    char buf[64];
    // The division cuts nanoseconds down to whole milliseconds without rounding: 12 s and 45678901
    // ns print as "12.045".
    std::snprintf(buf, sizeof buf, "%lld.%03ld", static_cast<long long>(t.tv_sec), t.tv_nsec / 1000000);
    return buf;
}

std::string timeText(const PatternToken &token)
{
    timespec now;
    if (token.kind == PatternToken::TimeProcess) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        now.tv_sec -= processStart.monotonic.tv_sec;
        now.tv_nsec -= processStart.monotonic.tv_nsec;
        // Borrows a second when the nanoseconds went below zero. From a start of 10.9 s to 12.1 s
        // the raw difference is 2 s and -800000000 ns, which becomes 1 s and 200000000 ns, or
        // "1.200".
        if (now.tv_nsec < 0) {
            now.tv_nsec += 1000000000;
            --now.tv_sec;
        }
        return secondsText(now);
    }
    if (token.kind == PatternToken::TimeBoot) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        return secondsText(now);
    }
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    char buf[256];
    if (token.kind == PatternToken::TimeIso) {
        // strftime has no field for milliseconds, so they are appended behind the n characters it
        // wrote.
        const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
        std::snprintf(buf + n, sizeof buf - n, ".%03ld", now.tv_nsec / 1000000);
        return buf;
    }
    // strftime returns 0 when the result does not fit in the buffer and leaves its contents
    // unspecified. Building the string from n gives an empty text in that case instead of reading
    // the buffer.
    const size_t n = std::strftime(buf, sizeof buf, token.text.c_str(), &local);
    return std::string(buf, n);
}

} // namespace

void yxSetMessagePattern(const YxString &pattern)
{
    // Compiled before the lock is taken, so other threads are not held up by the parsing. An empty
    // pattern goes back to the environment's pattern, or to the built-in one if the variable is
    // empty or unset.
    std::shared_ptr<const MessagePattern> compiled =
        pattern.isEmpty() ? patternFromEnvironment() : compilePattern(utf8Of(pattern));
    PatternState &state = patternState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.pattern = std::move(compiled);
}

YxString yxFormatLogMessage(YxMsgType type, const YxMessageLogContext &context,
                            const YxString &message)
{
    // Held for the whole call, so all tokens come from one pattern even if it is replaced during
    // the loop.
    const std::shared_ptr<const MessagePattern> pattern = currentPattern();
    const bool hasCategory = !isDefaultCategoryName(context.category);
    // With the built-in pattern and no category the result would be the message itself, so the
    // conversion to UTF-8 and back is skipped. With category "net" the same pattern turns "up"
    // into "net: up".
    if (pattern->isDefault && !hasCategory)
        return message;

    std::string out;
    // A single flag and not a stack, so sections do not nest: the first endif ends skipping,
    // whichever condition started it. While skipping, further conditions are passed over without
    // being evaluated.
    bool skipping = false; // inside a conditional section whose condition failed
    for (const PatternToken &token : pattern->tokens) {
        if (token.kind == PatternToken::EndIf) {
            skipping = false;
            continue;
        }
        if (skipping)
            continue;
        switch (token.kind) {
        case PatternToken::Literal:
            out += token.text;
            break;
        case PatternToken::Message:
            out += utf8Of(message);
            break;
        case PatternToken::Type:
            out += typeName(type);
            break;
        case PatternToken::File:
            out += context.file ? context.file : "unknown";
            break;
        case PatternToken::Line:
            out += std::to_string(context.line);
            break;
        case PatternToken::Function:
            out += context.function ? context.function : "unknown";
            break;
        case PatternToken::Category:
            out += context.category ? context.category : "default";
            break;
        case PatternToken::Pid:
            out += std::to_string(static_cast<long long>(::getpid()));
            break;
        case PatternToken::ThreadId:
            out += std::to_string(static_cast<long long>(::syscall(SYS_gettid)));
            break;
        case PatternToken::AppName:
            out += program_invocation_short_name;
            break;
        case PatternToken::TimeIso:
        case PatternToken::TimeProcess:
        case PatternToken::TimeBoot:
        case PatternToken::TimeFormat:
            out += timeText(token);
            break;
        case PatternToken::IfType:
            skipping = token.type != type;
            break;
        case PatternToken::IfCategory:
            skipping = !hasCategory;
            break;
        case PatternToken::EndIf:
            break;
        }
    }
    return stringFromUtf8(out);
}

// ---------------------------------------------------------------------------
// Handlers

namespace {

// write may accept only part of the data or be interrupted by a signal, so the loop advances by
// what was taken and retries on EINTR. Any other error drops the rest, as there is nowhere left to
// report it.
void writeAllToStderr(const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        size -= size_t(n);
    }
}

void defaultMessageHandler(YxMsgType type, const YxMessageLogContext &context, const YxString &message)
{
    const YxByteArray text = yxFormatLogMessage(type, context, message).toLocal8Bit();
    // One write per message, so lines from several threads do not mix.
    std::string line(text.constData(), size_t(text.size()));
    line += '\n';
    writeAllToStderr(line.data(), line.size());
}

// Never null: it starts as the default handler, and yxInstallMessageHandler replaces a null
// argument with that handler. Callers can invoke what they load without a check.
std::atomic<YxMessageHandler> installedHandler{&defaultMessageHandler};
// One flag per thread, so a handler running on one thread does not divert messages that other
// threads log at the same time.
thread_local bool insideHandler = false;

} // namespace

YxMessageHandler yxInstallMessageHandler(YxMessageHandler h)
{
    // Returns the handler that was active before, which lets a caller restore it later. The
    // release half of the exchange pairs with the acquire load in yxMessageOutput: whatever a
    // thread prepared before installing its handler is visible to the threads that call it.
    return installedHandler.exchange(h ? h : &defaultMessageHandler, std::memory_order_acq_rel);
}

// The single point through which both printf-style and streamed messages reach a handler. No
// filtering happens here; callers decide beforehand whether a message is enabled.
void yxMessageOutput(YxMsgType type, const YxMessageLogContext &context, const YxString &message)
{
    // A message logged from inside a handler on the same thread would call
    // that handler again (and deadlock on its locks, or recurse): it goes to
    // the default handler instead.
    const bool nested = insideHandler;
    const YxMessageHandler handler =
        nested ? &defaultMessageHandler : installedHandler.load(std::memory_order_acquire);
    insideHandler = true;
    // Puts back the earlier value instead of plain false, so a nested message does not clear the
    // flag while the outer handler is still running. As a destructor it also runs when a handler
    // exits by exception.
    struct Reset
    {
        bool previous;
        ~Reset() { insideHandler = previous; }
    } reset{nested};
    handler(type, context, message);
    // The process ends here even if an installed handler returns normally from a fatal message.
    if (type == YxFatalMsg)
        std::abort();
}

// ---------------------------------------------------------------------------
// Logging categories

namespace {

// One parsed line of the filter rules. The name is stored without its asterisks, and the match
// kind remembers where they stood.
struct FilterRule
{
    enum Match { Exact, Prefix, Suffix, Contains, All };
    Match match = Exact;
    std::string name;
    int level = -1; // a YxMsgType, or -1 for every level
    bool enabled = true;

    bool matches(const char *category) const
    {
        const size_t len = std::strlen(category);
        switch (match) {
        case All:
            return true;
        case Exact:
            return name == category;
        case Prefix:
            // The length test comes first here and in the Suffix case. For suffixes it also keeps
            // the start pointer from falling before the category's first character.
            return len >= name.size() && std::strncmp(category, name.data(), name.size()) == 0;
        case Suffix:
            return len >= name.size()
                && std::strcmp(category + len - name.size(), name.c_str()) == 0;
        case Contains:
            return std::strstr(category, name.c_str()) != nullptr;
        }
        return false;
    }
};

std::string trimmed(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// Parses "category[.level]=true|false". For example, "net.*=false" becomes Prefix "net." for every
// level, and "*.debug=false" becomes All for debug only. It returns false for a malformed line,
// and parseRules then skips that line.
bool parseRule(const std::string &text, FilterRule *rule)
{
    const size_t eq = text.find('=');
    if (eq == std::string::npos)
        return false;
    std::string key = trimmed(text.substr(0, eq));
    const std::string value = trimmed(text.substr(eq + 1));
    if (value == "true")
        rule->enabled = true;
    else if (value == "false")
        rule->enabled = false;
    else
        return false;

    // Only a last part that is one of the four level names is cut off. In "net.http=true" the part
    // "http" is not a level, so the full name stays and the rule covers every level. "fatal" is
    // not in the table, so it too is read as part of a name.
    const size_t dot = key.rfind('.');
    if (dot != std::string::npos) {
        const std::string level = key.substr(dot + 1);
        static const struct
        {
            const char *name;
            YxMsgType type;
        } levels[] = {{"debug", YxDebugMsg},
                      {"info", YxInfoMsg},
                      {"warning", YxWarningMsg},
                      {"critical", YxCriticalMsg}};
        for (const auto &entry : levels) {
            if (level == entry.name) {
                rule->level = entry.type;
                key.resize(dot);
                break;
            }
        }
    }
    if (key.empty())
        return false;
    if (key == "*") {
        rule->match = FilterRule::All;
        return true;
    }
    // Both ends are examined before either asterisk is removed, since the combination decides the
    // match: "*net*" is Contains, "*net" is Suffix and "net*" is Prefix.
    const bool leading = key.front() == '*';
    const bool trailing = key.size() > 1 && key.back() == '*';
    if (leading)
        key.erase(0, 1);
    if (trailing)
        key.pop_back();
    if (key.find('*') != std::string::npos)
        return false; // wildcards only at the ends
    rule->name = key;
    rule->match = leading && trailing ? FilterRule::Contains
        : leading                     ? FilterRule::Suffix
        : trailing                    ? FilterRule::Prefix
                                      : FilterRule::Exact;
    return true;
}

// Rules are separated by semicolons or newlines and keep their order, which matters because
// applyRules lets later ones win. Null text gives no rules.
std::vector<FilterRule> parseRules(const char *text)
{
    std::vector<FilterRule> rules;
    if (!text)
        return rules;
    std::string current;
    auto flush = [&] {
        FilterRule rule;
        const std::string line = trimmed(current);
        if (!line.empty() && parseRule(line, &rule))
            rules.push_back(rule);
        current.clear();
    };
    for (const char *p = text; *p; ++p) {
        if (*p == ';' || *p == '\n')
            flush();
        else
            current += *p;
    }
    // The last rule needs no separator behind it, so it is flushed here.
    flush();
    return rules;
}

// All live categories and the current rules. The mutex guards every member. It is not recursive,
// so functions called with it held, such as loadRules and applyRules, must not lock it again.
struct CategoryRegistry
{
    std::mutex mutex;
    std::vector<YxLoggingCategory *> categories;
    std::vector<FilterRule> rules;
    bool rulesLoaded = false;

    void loadRules()
    {
        if (rulesLoaded)
            return;
        // Set before the variable is read, so the environment is consulted at most once.
        // setFilterRules sets the same flag, which keeps the environment from replacing rules
        // given by the program.
        rulesLoaded = true;
        const YxByteArray env = yxgetenv("YX_LOGGING_RULES");
        if (!env.isEmpty())
            rules = parseRules(env.constData());
    }
};

CategoryRegistry &registry()
{
    // Leaked on purpose: categories are destroyed in any order at exit.
    static CategoryRegistry *r = new CategoryRegistry;
    return *r;
}

} // namespace

// The name pointer is kept, not copied, so the string must live as long as the category. The four
// flags start out false and get their real values from applyRules below.
YxLoggingCategory::YxLoggingCategory(const char *category, YxMsgType enableForLevel)
    : m_name(category ? category : "default"),
      m_enableForLevel(enableForLevel),
      m_debug(false),
      m_info(false),
      m_warning(false),
      m_critical(false)
{
    // Registration and the first evaluation share one lock. A concurrent setFilterRules therefore
    // either finds this category in the list or has already stored the rules that applyRules uses
    // here.
    CategoryRegistry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.loadRules();
    r.categories.push_back(this);
    applyRules();
}

YxLoggingCategory::~YxLoggingCategory()
{
    // The entry must go before the object does, or a later setFilterRules would call applyRules on
    // a dead category.
    CategoryRegistry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (size_t i = 0; i < r.categories.size(); ++i) {
        if (r.categories[i] == this) {
            r.categories.erase(r.categories.begin() + yxsizetype(i));
            break;
        }
    }
}

// Called with the registry locked.
void YxLoggingCategory::applyRules()
{
    // Starts from the category's own threshold and then applies the matching rules in order. With
    // a threshold of YxWarningMsg, debug and info begin disabled, while warning and critical begin
    // enabled; a later matching rule overrides an earlier one.
    const int threshold = severity(m_enableForLevel);
    bool enabled[5] = {}; // indexed by YxMsgType
    for (YxMsgType type : {YxDebugMsg, YxWarningMsg, YxCriticalMsg, YxInfoMsg})
        enabled[type] = severity(type) >= threshold;
    for (const FilterRule &rule : registry().rules) {
        if (!rule.matches(m_name))
            continue;
        if (rule.level < 0) {
            // This also sets the slot for fatal, but that slot is not copied to a member:
            // isEnabled reports fatal messages as enabled whatever the rules say.
            for (bool &e : enabled)
                e = rule.enabled;
        } else {
            enabled[rule.level] = rule.enabled;
        }
    }
    // The registry lock does not cover code that merely checks a category, so the flags are
    // written atomically. Relaxed order is enough because each flag stands alone and publishes no
    // other data.
    __atomic_store_n(&m_debug, enabled[YxDebugMsg], __ATOMIC_RELAXED);
    __atomic_store_n(&m_info, enabled[YxInfoMsg], __ATOMIC_RELAXED);
    __atomic_store_n(&m_warning, enabled[YxWarningMsg], __ATOMIC_RELAXED);
    __atomic_store_n(&m_critical, enabled[YxCriticalMsg], __ATOMIC_RELAXED);
}

bool YxLoggingCategory::isEnabled(YxMsgType type) const noexcept
{
    switch (type) {
    case YxDebugMsg:
        return isDebugEnabled();
    case YxInfoMsg:
        return isInfoEnabled();
    case YxWarningMsg:
        return isWarningEnabled();
    case YxCriticalMsg:
        return isCriticalEnabled();
    case YxFatalMsg:
        return true;
    }
    return false;
}

void YxLoggingCategory::setEnabled(YxMsgType type, bool enable) noexcept
{
    // Changes the flag directly, without storing a rule, so the next setFilterRules call computes
    // it afresh and this setting is lost. A request for fatal is ignored.
    switch (type) {
    case YxDebugMsg:
        __atomic_store_n(&m_debug, enable, __ATOMIC_RELAXED);
        break;
    case YxInfoMsg:
        __atomic_store_n(&m_info, enable, __ATOMIC_RELAXED);
        break;
    case YxWarningMsg:
        __atomic_store_n(&m_warning, enable, __ATOMIC_RELAXED);
        break;
    case YxCriticalMsg:
        __atomic_store_n(&m_critical, enable, __ATOMIC_RELAXED);
        break;
    case YxFatalMsg:
        break;
    }
}

YxLoggingCategory *YxLoggingCategory::defaultCategory()
{
    // Leaked on purpose, so that messages logged during static destruction
    // still find it.
    static YxLoggingCategory *category = new YxLoggingCategory("default");
    return category;
}

void YxLoggingCategory::setFilterRules(const char *rules)
{
    // Replaces the whole rule set, including rules from the environment, and re-evaluates every
    // registered category under the same lock. Null or empty text leaves no rules, so each
    // category falls back to its own threshold.
    CategoryRegistry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.rulesLoaded = true;
    r.rules = parseRules(rules);
    for (YxLoggingCategory *category : r.categories)
        category->applyRules();
}

// ---------------------------------------------------------------------------
// YxDebug

struct YxDebug::Stream
{
    int ref = 1;
    std::string buffer;
    YxMsgType type = YxDebugMsg;
    YxMessageLogContext context;
    YxString *target = nullptr;
    bool space = true;
    bool quote = true;
    bool enabled = true;
    bool endsWithSeparator = false; // the last byte is a separator we added

    void put(const char *s, size_t n)
    {
        // Writing nothing must leave endsWithSeparator as it is. With spacing on, streaming "a",
        // "" and "b" then gives "a b" with one space, because the separator behind "a" is still
        // known.
        if (n == 0)
            return;
        buffer.append(s, n);
        endsWithSeparator = false;
    }
    void put(const std::string &s) { put(s.data(), s.size()); }
    // No separator at the very start: a message never begins with a space.
    void separate()
    {
        if (space && !endsWithSeparator && !buffer.empty()) {
            buffer += ' ';
            endsWithSeparator = true;
        }
    }
};

YxDebug::YxDebug(YxMsgType type) : stream(new Stream)
{
    stream->type = type;
    stream->context.category = "default";
}

YxDebug::YxDebug(YxString *target) : stream(new Stream)
{
    stream->target = target;
}

YxDebug::YxDebug(YxMsgType type, const YxMessageLogContext &context, bool enabled) : stream(new Stream)
{
    stream->type = type;
    stream->context = context;
    stream->enabled = enabled;
}

// Shares the stream instead of duplicating the text, so what is written through either copy lands
// in the same message.
YxDebug::YxDebug(const YxDebug &other) noexcept : stream(other.stream)
{
    ++stream->ref;
}

YxDebug &YxDebug::operator=(const YxDebug &other) noexcept
{
    // Two objects on the same stream, self-assignment included, need no work. Otherwise the
    // temporary takes over this object's reference: its copy raises the count, the line after it
    // lowers it again, and its destructor at the end of the block does the actual release.
    if (stream != other.stream) {
        YxDebug old(*this); // releases (and possibly delivers) our stream
        --stream->ref;
        stream = other.stream;
        ++stream->ref;
    }
    return *this;
}

YxDebug::~YxDebug()
{
    // Only the last copy goes further. This is why a streamed message appears when the temporary
    // from a logging statement is destroyed at the end of that statement.
    if (--stream->ref > 0)
        return;
    std::unique_ptr<Stream> s(stream);
    // Each item leaves a separator behind it for a possible successor; the one after the last item
    // is removed here. A space that the caller wrote as text does not set the flag and stays.
    if (s->endsWithSeparator)
        s->buffer.pop_back();
    if (s->target) {
        *s->target += stringFromUtf8(s->buffer);
        return;
    }
    // A disabled stream still collects its text and drops it here. A fatal one is delivered
    // regardless, and yxMessageOutput then ends the process.
    if (s->enabled || s->type == YxFatalMsg)
        yxMessageOutput(s->type, s->context, stringFromUtf8(s->buffer));
}

YxDebug &YxDebug::space()
{
    // Switching spacing on also adds a separator at once if there is text that does not already
    // end in one, whereas setAutoInsertSpaces only changes the flag.
    stream->space = true;
    stream->separate();
    return *this;
}

YxDebug &YxDebug::nospace()
{
    stream->space = false;
    return *this;
}

YxDebug &YxDebug::maybeSpace()
{
    stream->separate();
    return *this;
}

YxDebug &YxDebug::quote()
{
    stream->quote = true;
    return *this;
}

YxDebug &YxDebug::noquote()
{
    stream->quote = false;
    return *this;
}

bool YxDebug::autoInsertSpaces() const
{
    return stream->space;
}

void YxDebug::setAutoInsertSpaces(bool enable)
{
    stream->space = enable;
}

bool YxDebug::quoteStrings() const
{
    return stream->quote;
}

void YxDebug::setQuoteStrings(bool enable)
{
    stream->quote = enable;
}

YxDebug &YxDebug::writeRaw(const char *utf8, yxsizetype size)
{
    // A negative size means the text is NUL-terminated. Null is ignored, and no separator follows,
    // unlike with the << operators.
    if (utf8)
        stream->put(utf8, size < 0 ? std::strlen(utf8) : size_t(size));
    return *this;
}

// Quotes UTF-8 text, escaping the quote character, backslashes and control
// characters. Bytes of 0x80 and above pass unchanged (they are text).
void YxDebug::putQuoted(const char *utf8, yxsizetype size, char quoteChar)
{
    std::string out;
    out.reserve(size_t(size) + 2);
    out += quoteChar;
    for (yxsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
        case '\\':
            out += "\\\\";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        // Only the quote character in use is escaped: a double quote passes unchanged inside
        // single quotes, and the other way round.
        if (c == static_cast<unsigned char>(quoteChar)) {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    out += quoteChar;
    stream->put(out);
}

namespace {

// Byte arrays are not text: every byte outside printable ASCII is shown as
// \xNN. A hex digit right after such an escape would read as part of it, so
// the quoted string is closed and reopened there.
std::string quotedBytes(const char *data, yxsizetype size)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    bool afterHexEscape = false;
    for (yxsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        const bool isHexDigit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // The bytes 0x01 and 'a' come out as "\x01""a", which C++ reads as two adjacent literals,
        // so the 'a' is not taken for a third hex digit.
        if (afterHexEscape && isHexDigit)
            out += "\"\"";
        afterHexEscape = false;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
            afterHexEscape = true;
        } else {
            out += char(c);
        }
    }
    out += '"';
    return out;
}

std::string doubleText(double d)
{
    char buf[64];
    // %g keeps six significant digits, so 0.1 prints as "0.1" and 1234567.0 as "1.23457e+06".
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

} // namespace

YxDebug &YxDebug::operator<<(bool b)
{
    stream->put(b ? "true" : "false", b ? 4 : 5);
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(char c)
{
    // A plain char is written as a character, without quotes even when quoting is on; signed char
    // and unsigned char are printed as numbers by the overloads below.
    stream->put(&c, 1);
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(signed char n)
{
    return *this << int(n);
}

YxDebug &YxDebug::operator<<(unsigned char n)
{
    return *this << unsigned(n);
}

YxDebug &YxDebug::operator<<(char16_t c)
{
    return *this << YxChar(c);
}

YxDebug &YxDebug::operator<<(char32_t c)
{
    std::string utf8;
    appendUtf8(utf8, c);
    if (stream->quote)
        putQuoted(utf8.data(), yxsizetype(utf8.size()), '\'');
    else
        stream->put(utf8);
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(short n)
{
    // The narrower integer overloads widen to long long or unsigned long long, so the number
    // formatting and the separator are handled in just two places.
    return *this << (long long)n;
}

YxDebug &YxDebug::operator<<(unsigned short n)
{
    return *this << (unsigned long long)n;
}

YxDebug &YxDebug::operator<<(int n)
{
    return *this << (long long)n;
}

YxDebug &YxDebug::operator<<(unsigned int n)
{
    return *this << (unsigned long long)n;
}

YxDebug &YxDebug::operator<<(long n)
{
    return *this << (long long)n;
}

YxDebug &YxDebug::operator<<(unsigned long n)
{
    return *this << (unsigned long long)n;
}

YxDebug &YxDebug::operator<<(long long n)
{
    char buf[32];
    const int len = std::snprintf(buf, sizeof buf, "%lld", n);
    stream->put(buf, size_t(len));
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(unsigned long long n)
{
    char buf[32];
    const int len = std::snprintf(buf, sizeof buf, "%llu", n);
    stream->put(buf, size_t(len));
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(float f)
{
    stream->put(doubleText(double(f)));
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(double d)
{
    stream->put(doubleText(d));
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(long double d)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%Lg", d);
    stream->put(buf, std::strlen(buf));
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(const char *text)
{
    // C strings are written as they are, without quotes or escapes, even when quoting is on. The
    // text is taken as UTF-8.
    if (text)
        stream->put(text, std::strlen(text));
    else
        stream->put("(null)", 6);
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(const char16_t *text)
{
    std::string utf8;
    // A null pointer counts as empty text, so it shows as a pair of quotes, or as nothing when
    // quoting is off.
    if (text) {
        yxsizetype n = 0;
        while (text[n])
            ++n;
        appendUtf16(utf8, text, n);
    }
    if (stream->quote)
        putQuoted(utf8.data(), yxsizetype(utf8.size()), '"');
    else
        stream->put(utf8);
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(const YxString &text)
{
    const YxByteArray utf8 = text.toUtf8();
    if (stream->quote)
        putQuoted(utf8.constData(), utf8.size(), '"');
    else
        stream->put(utf8.constData(), size_t(utf8.size()));
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(const YxStringView &text)
{
    std::string utf8;
    appendUtf16(utf8, text.utf16(), text.size());
    if (stream->quote)
        putQuoted(utf8.data(), yxsizetype(utf8.size()), '"');
    else
        stream->put(utf8);
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(const YxLatin1String &text)
{
    std::string utf8;
    const char *data = text.latin1();
    // Latin-1 codes equal the first 256 Unicode code points, so each byte is encoded directly:
    // 0xe9 becomes c3 a9. The cast matters where char is signed, since a negative value would turn
    // into a huge code point.
    for (yxsizetype i = 0; i < text.size(); ++i)
        appendUtf8(utf8, static_cast<unsigned char>(data[i]));
    if (stream->quote)
        putQuoted(utf8.data(), yxsizetype(utf8.size()), '"');
    else
        stream->put(utf8);
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(const YxByteArray &bytes)
{
    if (stream->quote)
        stream->put(quotedBytes(bytes.constData(), bytes.size()));
    else
        stream->put(bytes.constData(), size_t(bytes.size()));
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(const YxChar &c)
{
    std::string utf8;
    const char16_t u = c.unicode();
    // A single UTF-16 unit cannot form a pair, so a surrogate on its own is shown as U+FFFD.
    appendUtf16(utf8, &u, 1);
    if (stream->quote)
        putQuoted(utf8.data(), yxsizetype(utf8.size()), '\'');
    else
        stream->put(utf8);
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(const void *pointer)
{
    char buf[32];
    const int len = std::snprintf(buf, sizeof buf, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(pointer));
    stream->put(buf, size_t(len));
    return maybeSpace();
}

YxDebug &YxDebug::operator<<(decltype(nullptr))
{
    stream->put("(nullptr)", 9);
    return maybeSpace();
}

// Keeps a reference to the stream object and a copy of its two settings, so the YxDebug must
// outlive the saver. An operator<< can then change spacing and quoting freely for its own parts.
YxDebugStateSaver::YxDebugStateSaver(YxDebug &debug)
    : m_debug(debug), m_space(debug.autoInsertSpaces()), m_quote(debug.quoteStrings())
{
}

YxDebugStateSaver::~YxDebugStateSaver()
{
    // Read before the settings are restored, as it tells whether spacing was off at the end of the
    // operator's work. In that case no separator has been added behind the item yet.
    const bool wasSpacing = m_debug.autoInsertSpaces();
    m_debug.setAutoInsertSpaces(m_space);
    m_debug.setQuoteStrings(m_quote);
    // The operator<< that switched spacing off wrote its item without the
    // trailing separator; add it now so the next item is separated.
    if (m_space && !wasSpacing)
        m_debug.maybeSpace();
}

// ---------------------------------------------------------------------------
// YxMessageLogger

namespace {

// The filter for messages logged without an explicit category argument. Uncategorized ones follow
// the flags of the default category.
bool defaultCategoryEnabled(const YxMessageLogContext &context, YxMsgType type)
{
    // Messages of a named category were already filtered by the yxC* macro
    // or the category overloads.
    if (!isDefaultCategoryName(context.category))
        return true;
    return YxLoggingCategory::defaultCategory()->isEnabled(type);
}

} // namespace

void YxMessageLogger::logv(YxMsgType type, const char *format, va_list ap) const
{
    yxMessageOutput(type, m_context, stringFromUtf8(vformat(format, ap)));
}

// Generates four overloads per severity. The printf forms return before formatting when the type
// is disabled. The stream forms cannot return early, so they hand the decision to YxDebug, which
// drops the text at the end. With a category argument, that category alone decides, and a
// temporary logger carries its name into the context.
#define YX_LOGGER_PRINTF(method, type) \
    void YxMessageLogger::method(const char *format, ...) const \
    { \
        if (!defaultCategoryEnabled(m_context, type)) \
            return; \
        va_list ap; \
        va_start(ap, format); \
        logv(type, format, ap); \
        va_end(ap); \
    } \
    void YxMessageLogger::method(const YxLoggingCategory &category, const char *format, ...) const \
    { \
        if (!category.isEnabled(type)) \
            return; \
        YxMessageLogger logger(m_context.file, m_context.line, m_context.function, \
                               category.categoryName()); \
        va_list ap; \
        va_start(ap, format); \
        logger.logv(type, format, ap); \
        va_end(ap); \
    } \
    YxDebug YxMessageLogger::method() const \
    { \
        return YxDebug(type, m_context, defaultCategoryEnabled(m_context, type)); \
    } \
    YxDebug YxMessageLogger::method(const YxLoggingCategory &category) const \
    { \
        return stream(type, category); \
    }

YX_LOGGER_PRINTF(debug, YxDebugMsg)
YX_LOGGER_PRINTF(info, YxInfoMsg)
YX_LOGGER_PRINTF(warning, YxWarningMsg)
YX_LOGGER_PRINTF(critical, YxCriticalMsg)

#undef YX_LOGGER_PRINTF

YxDebug YxMessageLogger::stream(YxMsgType type, const YxLoggingCategory &category) const
{
    // A copy, so the category applies to this one message and the logger's own context stays
    // unchanged.
    YxMessageLogContext context = m_context;
    context.category = category.categoryName();
    return YxDebug(type, context, category.isEnabled(type));
}

void YxMessageLogger::fatal(const char *format, ...) const noexcept
{
    // No category check comes first: a fatal message cannot be filtered out. The formatted text
    // goes through logv like any other, so an installed handler sees it before the process ends.
    va_list ap;
    va_start(ap, format);
    logv(YxFatalMsg, format, ap);
    va_end(ap);
    std::abort(); // not reached: yxMessageOutput aborts after a fatal message
}

void YxMessageLogger::fatal(const YxLoggingCategory &category, const char *format, ...) const noexcept
{
    // The category only labels the message here; whether it is enabled makes no difference.
    YxMessageLogger logger(m_context.file, m_context.line, m_context.function, category.categoryName());
    va_list ap;
    va_start(ap, format);
    logger.logv(YxFatalMsg, format, ap);
    va_end(ap);
    std::abort();
}

YxDebug YxMessageLogger::fatal() const
{
    // The process does not end in this call but when the last copy of the returned stream is
    // destroyed, after the whole message has been collected.
    return YxDebug(YxFatalMsg, m_context, true);
}

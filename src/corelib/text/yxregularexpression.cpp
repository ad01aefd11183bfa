/*
 * Matches UTF-16 strings against Perl-style patterns through the 16-bit PCRE2 library, which is
 * loaded at run time. A YxRegularExpression is a counted reference to a private object that
 * compiles its pattern on construction and afterwards changes only its reference count and a
 * warn-once flag; setting another pattern makes a new object. Each search goes through doMatch(),
 * which calls run() with a backtracking budget and copies the offsets into a result that keeps its
 * own regex and subject. The global iterator holds one match ahead, and next() works out the
 * following one from it.
 */
#include "yxlatin1string.h"
#include "yxregularexpression.h"

#include "yxlogging.h"
#include "yxstringview.h"

// Must precede pcre2.h: it makes the generic names below, such as pcre2_compile, stand for the
// 16-bit functions, whose "_16" names pcre2() looks up.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <atomic>
#include <string>
#include <vector>

#include <dlfcn.h>

// ---- the PCRE2 library -----------------------------------------------------------

namespace {

// Loaded by the first pattern that is compiled, not with YxCore: most
// programs, a test run among them, compile none, and loading and relocating
// a library at start-up is a good part of such a run. Its name is the
// library's ABI name, found when YxCore was configured.
struct Pcre2
{
    // decltype only reads the declared type, so these members create no link-time reference to the
    // library.
    decltype(&pcre2_compile) compile = nullptr;
    decltype(&pcre2_code_free) codeFree = nullptr;
    decltype(&pcre2_pattern_info) patternInfo = nullptr;
    decltype(&pcre2_jit_compile) jitCompile = nullptr;
    decltype(&pcre2_match_context_create) matchContextCreate = nullptr;
    decltype(&pcre2_match_context_free) matchContextFree = nullptr;
    decltype(&pcre2_set_match_limit) setMatchLimit = nullptr;
    decltype(&pcre2_set_depth_limit) setDepthLimit = nullptr;
    decltype(&pcre2_match) match = nullptr;
    decltype(&pcre2_match_data_create_from_pattern) matchDataCreateFromPattern = nullptr;
    decltype(&pcre2_match_data_free) matchDataFree = nullptr;
    decltype(&pcre2_get_ovector_pointer) getOvectorPointer = nullptr;
    decltype(&pcre2_get_error_message) getErrorMessage = nullptr;
    // True only when every pointer above is set. Code that calls through them needs either this
    // flag or a compiled pattern, which cannot exist without it.
    bool loaded = false;
    std::string loadError; // why it is not loaded
};

template <typename F> bool resolve(void *library, const char *name, F *function)
{
    *function = reinterpret_cast<F>(dlsym(library, name));
    return *function != nullptr;
}

const Pcre2 &pcre2()
{
    // A function-local static, so concurrent first callers wait for one load. A failure is kept as
    // well: later calls do not try again.
    static const Pcre2 library = [] {
        Pcre2 p;
        void *handle = dlopen(YX_PCRE2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char *why = dlerror();
            p.loadError = why ? why : YX_PCRE2_LIBRARY ": cannot be loaded";
            return p;
        }
        // The chain stops at the first name that is not found, leaving the remaining pointers
        // null.
        p.loaded = resolve(handle, "pcre2_compile_16", &p.compile)
                && resolve(handle, "pcre2_code_free_16", &p.codeFree)
                && resolve(handle, "pcre2_pattern_info_16", &p.patternInfo)
                && resolve(handle, "pcre2_jit_compile_16", &p.jitCompile)
                && resolve(handle, "pcre2_match_context_create_16", &p.matchContextCreate)
                && resolve(handle, "pcre2_match_context_free_16", &p.matchContextFree)
                && resolve(handle, "pcre2_set_match_limit_16", &p.setMatchLimit)
                && resolve(handle, "pcre2_set_depth_limit_16", &p.setDepthLimit)
                && resolve(handle, "pcre2_match_16", &p.match)
                && resolve(handle, "pcre2_match_data_create_from_pattern_16", &p.matchDataCreateFromPattern)
                && resolve(handle, "pcre2_match_data_free_16", &p.matchDataFree)
                && resolve(handle, "pcre2_get_ovector_pointer_16", &p.getOvectorPointer)
                && resolve(handle, "pcre2_get_error_message_16", &p.getErrorMessage);
        if (!p.loaded)
            p.loadError = std::string(YX_PCRE2_LIBRARY ": a function is missing");
        return p; // the library stays loaded: compiled patterns live in it
    }();
    return library;
}

} // namespace

// ---- compiled pattern ----------------------------------------------------------

class YxRegularExpressionPrivate
{
public:
    // Compiling here settles code, captures and the error fields before the object can be shared,
    // so that later readers need no lock.
    YxRegularExpressionPrivate(const YxString &p, YxRegularExpression::PatternOptions o)
        : pattern(p), options(o)
    {
        compile();
    }
    ~YxRegularExpressionPrivate()
    {
        // Both exist only where the library is loaded.
        if (code)
            pcre2().codeFree(code);
        if (matchContext)
            pcre2().matchContextFree(matchContext);
    }
    YX_DISABLE_COPY_MOVE(YxRegularExpressionPrivate)

    void compile();
    // One pcre2_match call, with the JIT falling back to the interpreter
    // when its stack is too small for this subject. A match that runs out of
    // its backtracking budget is reported once per pattern and comes back
    // as PCRE2_ERROR_NOMATCH.
    int run(const char16_t *subject, yxsizetype length, yxsizetype offset, uint32_t pcreOptions,
            pcre2_match_data *md) const;
    void warnLimitReached() const;

    // Starts at 1 for the YxRegularExpression that creates the object; the one that takes it to 0
    // deletes it.
    std::atomic<int> ref{1};
    YxString pattern;
    YxRegularExpression::PatternOptions options;
    // Null means the pattern is not usable, either because it failed to compile or because the
    // library is not loaded.
    pcre2_code *code = nullptr;
    pcre2_match_context *matchContext = nullptr;
    int errorCode = 0;
    yxsizetype errorOffset = -1;
    // Number of capture groups without the whole match, which is group 0; -1 while there is no
    // compiled code.
    int captures = -1;
    mutable std::atomic<bool> limitWarned{false};
};

namespace {

// Backtracking budget of one match. Honest work grows with the subject
// (a pattern visits each position a bounded number of times), runaway
// backtracking grows exponentially with it: so the budget is PCRE2's own
// default plus a fixed number of steps per code unit. A pattern like
// "(a+)+$" on a few dozen characters then gives up within a fraction of a
// second, while a linear match over megabytes of log keeps all it needs.
// The nesting depth of backtracking can never exceed the steps taken, so it
// gets the same budget; the interpreter's heap stays at PCRE2's default.
// Subjects up to sharedBudgetLength share one budget (and one context).
constexpr uint64_t baseMatchSteps = 10000000;
constexpr uint64_t matchStepsPerCodeUnit = 64;
constexpr yxsizetype sharedBudgetLength = 65536;

uint32_t matchBudget(yxsizetype length)
{
    // Subjects up to 65536 units all get 10000000 + 64 * 65536 = 14194304 steps, the value set on
    // the shared context.
    const uint64_t units = uint64_t(length < sharedBudgetLength ? sharedBudgetLength : length);
    const uint64_t steps = baseMatchSteps + matchStepsPerCodeUnit * units;
    // PCRE2 takes limits of 32 bits; from 66952614 units on, the sum no longer fits and is capped.
    return steps > 0xffffffffu ? 0xffffffffu : uint32_t(steps);
}

bool isLimitError(int rc)
{
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT
        || rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

} // namespace

void YxRegularExpressionPrivate::compile()
{
    using RE = YxRegularExpression;
    // Invalid UTF is accepted in subjects, so that an unpaired surrogate in a string does not turn
    // the whole match into an error. It is not accepted in the pattern itself.
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (options.testFlag(RE::CaseInsensitiveOption))
        flags |= PCRE2_CASELESS;
    if (options.testFlag(RE::DotMatchesEverythingOption))
        flags |= PCRE2_DOTALL;
    if (options.testFlag(RE::MultilineOption))
        flags |= PCRE2_MULTILINE;
    if (options.testFlag(RE::ExtendedPatternSyntaxOption))
        flags |= PCRE2_EXTENDED;
    if (options.testFlag(RE::InvertedGreedinessOption))
        flags |= PCRE2_UNGREEDY;
    if (options.testFlag(RE::DontCaptureOption))
        flags |= PCRE2_NO_AUTO_CAPTURE;
    if (options.testFlag(RE::UseUnicodePropertiesOption))
        flags |= PCRE2_UCP;

    const Pcre2 &library = pcre2();
    if (!library.loaded)
        return; // errorString() says why
    int error = 0;
    PCRE2_SIZE offset = 0;
    // The length is passed explicitly, so a NUL inside the pattern is part of it and does not end
    // it.
    code = library.compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                           flags, &error, &offset, nullptr);
    if (!code) {
        errorCode = error;
        // Counted in UTF-16 code units, like every other offset here.
        errorOffset = yxsizetype(offset);
        return;
    }
    uint32_t count = 0;
    library.patternInfo(code, PCRE2_INFO_CAPTURECOUNT, &count);
    captures = int(count);
    // The JIT is an optimisation only: where it is unavailable the
    // interpreter runs the same pattern.
    library.jitCompile(code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_SOFT | PCRE2_JIT_PARTIAL_HARD);
    // The shared context serves every subject within the shared budget;
    // longer ones get a context of their own in run().
    matchContext = library.matchContextCreate(nullptr);
    // Without a context, run() passes null and PCRE2 applies its default limits, so the pattern
    // stays usable.
    if (matchContext) {
        library.setMatchLimit(matchContext, matchBudget(0));
        library.setDepthLimit(matchContext, matchBudget(0));
    }
}

int YxRegularExpressionPrivate::run(const char16_t *subject, yxsizetype length, yxsizetype offset,
                                    uint32_t pcreOptions, pcre2_match_data *md) const
{
    const Pcre2 &library = pcre2();
    const PCRE2_SPTR s = reinterpret_cast<PCRE2_SPTR>(subject);
    // The context is shared between threads, so a larger budget is set on
    // a context of this call's own.
    pcre2_match_context *context = matchContext;
    pcre2_match_context *own = nullptr;
    const uint32_t budget = matchBudget(length);
    // If no context can be made, the shared one serves this long subject too, with its smaller
    // budget.
    if (length > sharedBudgetLength && (own = library.matchContextCreate(nullptr))) {
        library.setMatchLimit(own, budget);
        library.setDepthLimit(own, budget);
        context = own;
    }
    int rc = library.match(code, s, PCRE2_SIZE(length), PCRE2_SIZE(offset), pcreOptions, md, context);
    // The second call reuses md, so the caller sees only the interpreter's result.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = library.match(code, s, PCRE2_SIZE(length), PCRE2_SIZE(offset), pcreOptions | PCRE2_NO_JIT,
                           md, context);
    if (own)
        library.matchContextFree(own);
    // Callers cannot tell a search that was given up from one that found nothing; the warning is
    // the only sign.
    if (isLimitError(rc)) {
        warnLimitReached();
        rc = PCRE2_ERROR_NOMATCH;
    }
    return rc;
}

void YxRegularExpressionPrivate::warnLimitReached() const
{
    // exchange() lets exactly one thread see false. The flag guards no other data, so relaxed
    // order is enough. Copies of a regex share it, while setPattern() with a new pattern starts
    // afresh.
    if (limitWarned.exchange(true, std::memory_order_relaxed))
        return;
    yxWarning("YxRegularExpression: matching \"%s\" stopped at the backtracking limit; taken as no match",
              pattern.toUtf8().constData());
}

// ---- match results -----------------------------------------------------------

class YxRegularExpressionMatchPrivate
{
public:
    // A counted reference: it keeps the compiled code alive for lookups by name, even after the
    // caller's regex has been destroyed or given another pattern.
    YxRegularExpression regex;
    YxString subject;
    YxRegularExpression::MatchType matchType = YxRegularExpression::NoMatch;
    YxRegularExpression::MatchOptions matchOptions;
    // Tells only that the pattern compiled; a search without a match still has it set.
    bool valid = false;
    bool hasMatch = false;
    bool hasPartialMatch = false;
    // Highest group that took part, 0 for the whole match alone, -1 without a match. It can be
    // lower than the number of groups in the pattern.
    int lastCaptured = -1;
    // start, end pairs; -1 for groups that did not take part.
    std::vector<yxsizetype> offsets;

    // The group called name: with duplicate names the one that took part.
    int groupNumber(const pcre2_code *code, const YxString &name) const;
};

namespace {

uint32_t pcreMatchOptions(YxRegularExpression::MatchType type, YxRegularExpression::MatchOptions opts)
{
    // With "ab(cd)?" on "ab", the soft flag reports the complete match "ab", whereas the hard one
    // reports a partial match, because the end of the subject was reached while more could follow.
    uint32_t flags = 0;
    if (type == YxRegularExpression::PartialPreferCompleteMatch)
        flags |= PCRE2_PARTIAL_SOFT;
    else if (type == YxRegularExpression::PartialPreferFirstMatch)
        flags |= PCRE2_PARTIAL_HARD;
    if (opts.testFlag(YxRegularExpression::AnchorAtOffsetMatchOption))
        flags |= PCRE2_ANCHORED;
    return flags;
}

// Runs one match of re on subject at offset into a new result.
YxRegularExpressionMatchPrivate *doMatch(const YxRegularExpression &re, YxRegularExpressionPrivate *d,
                                         const YxString &subject, yxsizetype offset,
                                         YxRegularExpression::MatchType type,
                                         YxRegularExpression::MatchOptions opts, uint32_t extra)
{
    // The caller owns the result. It is never null: each early return below hands back a result
    // without a match that still carries the regex, subject and options.
    auto *m = new YxRegularExpressionMatchPrivate;
    m->regex = re;
    m->subject = subject;
    m->matchType = type;
    m->matchOptions = opts;
    m->valid = d->code != nullptr;
    // The NoMatch type runs no search and only reports whether the pattern is valid.
    if (!m->valid || type == YxRegularExpression::NoMatch)
        return m;
    // A negative offset counts from the end: -2 on five units means 3, while -6 becomes -1 and is
    // refused below.
    if (offset < 0)
        offset += subject.size();
    // An offset equal to the size is allowed, as an empty match can lie at the very end. One past
    // it finds nothing, which next() uses to finish an iteration.
    if (offset < 0 || offset > subject.size())
        return m;
    pcre2_match_data *md = pcre2().matchDataCreateFromPattern(d->code, nullptr);
    if (!md)
        return m;
    const int rc = d->run(subject.utf16(), subject.size(), offset, pcreMatchOptions(type, opts) | extra, md);
    const PCRE2_SIZE *ov = pcre2().getOvectorPointer(md);
    // rc is one more than the highest group that took part. "(a)|(b)|(c)" on "b" gives rc 3, so
    // lastCaptured is 2 and the offsets are 0,1, -1,-1, 0,1, -1,-1. Zero would mean too small an
    // offset vector, which cannot happen with match data sized from the pattern. Other errors
    // count as no match.
    if (rc > 0) {
        m->hasMatch = true;
        m->lastCaptured = rc - 1;
        // Sized for all groups in the pattern, not just rc of them, so that trailing groups that
        // took no part read as -1.
        m->offsets.assign(size_t(d->captures + 1) * 2, -1);
        for (int i = 0; i < rc; ++i) {
            if (ov[2 * i] == PCRE2_UNSET)
                continue;
            m->offsets[size_t(2 * i)] = yxsizetype(ov[2 * i]);
            m->offsets[size_t(2 * i + 1)] = yxsizetype(ov[2 * i + 1]);
        }
    } else if (rc == PCRE2_ERROR_PARTIAL) {
        // A partial match has only the range of the whole; no group offsets are taken over.
        m->hasPartialMatch = true;
        m->lastCaptured = 0;
        m->offsets.assign(size_t(d->captures + 1) * 2, -1);
        m->offsets[0] = yxsizetype(ov[0]);
        m->offsets[1] = yxsizetype(ov[1]);
    }
    // ov points into md, so the offsets must have been copied before this.
    pcre2().matchDataFree(md);
    return m;
}

} // namespace

// ---- YxRegularExpression -----------------------------------------------------

YxRegularExpression::YxRegularExpression() : d(new YxRegularExpressionPrivate(YxString(), NoPatternOption)) {}

YxRegularExpression::YxRegularExpression(const YxString &pattern, PatternOptions options)
    : d(new YxRegularExpressionPrivate(pattern, options))
{
}

YxRegularExpression::YxRegularExpression(const YxRegularExpression &other) noexcept : d(other.d)
{
    // Relaxed order is enough to add a reference, because other already holds one and the object
    // cannot vanish meanwhile.
    d->ref.fetch_add(1, std::memory_order_relaxed);
}

YxRegularExpression::YxRegularExpression(YxRegularExpression &&other) noexcept : d(other.d)
{
    // Leave other valid: give it a reference too rather than a null d.
    d->ref.fetch_add(1, std::memory_order_relaxed);
}

YxRegularExpression::~YxRegularExpression()
{
    // Release and acquire make everything other threads did with the object happen before its
    // deletion by the last holder.
    if (d->ref.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete d;
}

YxRegularExpression &YxRegularExpression::operator=(const YxRegularExpression &other) noexcept
{
    // The new reference is taken before the old one is dropped with copy, so assigning an object
    // to itself is harmless.
    YxRegularExpression copy(other);
    swap(copy);
    return *this;
}

YxRegularExpression &YxRegularExpression::operator=(YxRegularExpression &&other) noexcept
{
    // Only exchanges the pointers: other then holds the former pattern and releases it when it is
    // destroyed or reassigned.
    swap(other);
    return *this;
}

void YxRegularExpression::swap(YxRegularExpression &other) noexcept
{
    YxRegularExpressionPrivate *t = d;
    d = other.d;
    other.d = t;
}

YxString YxRegularExpression::pattern() const
{
    return d->pattern;
}

void YxRegularExpression::setPattern(const YxString &pattern)
{
    // An unchanged pattern is not compiled again. The null test keeps a null and an empty pattern
    // apart even where they compare equal. Otherwise a new private object replaces this one's, and
    // copies made earlier keep the old pattern.
    if (pattern == d->pattern && pattern.isNull() == d->pattern.isNull())
        return;
    *this = YxRegularExpression(pattern, d->options);
}

YxRegularExpression::PatternOptions YxRegularExpression::patternOptions() const
{
    return d->options;
}

void YxRegularExpression::setPatternOptions(PatternOptions options)
{
    if (options == d->options)
        return;
    *this = YxRegularExpression(d->pattern, options);
}

bool YxRegularExpression::isValid() const
{
    return d->code != nullptr;
}

YxString YxRegularExpression::errorString() const
{
    // Three sources, in this order: a valid pattern, a library that did not load, and the PCRE2
    // message for the stored compile error.
    if (d->code)
        return YxString("no error");
    const Pcre2 &library = pcre2();
    if (!library.loaded)
        return YxString::fromLocal8Bit(library.loadError.c_str());
    PCRE2_UCHAR buffer[256];
    // The size is given in code units, 256, not in bytes. A negative result means that PCRE2 gave
    // no complete message.
    const int len = library.getErrorMessage(d->errorCode, buffer, sizeof buffer / sizeof buffer[0]);
    if (len < 0)
        return YxString("unknown error");
    return YxString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), len);
}

yxsizetype YxRegularExpression::patternErrorOffset() const
{
    // Also -1 when the library did not load, since no error position was ever set.
    return d->code ? -1 : d->errorOffset;
}

int YxRegularExpression::captureCount() const
{
    return d->captures;
}

// The list is indexed by group number, with null strings for unnamed groups: "(a)(?<x>b)" gives
// three entries, and only the last, "x", is set. An invalid pattern gives an empty list.
YxStringList YxRegularExpression::namedCaptureGroups() const
{
    YxStringList names;
    if (!d->code)
        return names;
    for (int i = 0; i <= d->captures; ++i)
        names.append(YxString());
    uint32_t count = 0, entrySize = 0;
    PCRE2_SPTR table = nullptr;
    const Pcre2 &library = pcre2();
    library.patternInfo(d->code, PCRE2_INFO_NAMECOUNT, &count);
    library.patternInfo(d->code, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
    library.patternInfo(d->code, PCRE2_INFO_NAMETABLE, &table);
    for (uint32_t i = 0; i < count; ++i) {
        // entrySize is in code units. In the 16-bit library an entry is one unit with the group
        // number, followed by the NUL-terminated name.
        const PCRE2_SPTR entry = table + size_t(i) * entrySize;
        const int group = int(entry[0]);
        if (group >= 0 && group < names.size())
            names[group] = YxString::fromUtf16(reinterpret_cast<const char16_t *>(entry + 1));
    }
    return names;
}

YxRegularExpressionMatch YxRegularExpression::match(const YxString &subject, yxsizetype offset,
                                                    MatchType matchType, MatchOptions matchOptions) const
{
    return YxRegularExpressionMatch(doMatch(*this, d, subject, offset, matchType, matchOptions, 0));
}

YxRegularExpressionMatch YxRegularExpression::match(YxStringView subject, yxsizetype offset,
                                                    MatchType matchType, MatchOptions matchOptions) const
{
    // The result keeps its subject as a YxString, so the viewed text need not outlive this call.
    return match(subject.toString(), offset, matchType, matchOptions);
}

// Puts a backslash before each ASCII character other than letters, digits and underscore: "a.b"
// becomes "a\.b". Spaces and '#' are included, so the text also stays literal under the extended
// syntax option.
YxString YxRegularExpression::escape(const YxString &str)
{
    YxString out;
    out.reserve(str.size() * 2);
    for (yxsizetype i = 0; i < str.size(); ++i) {
        const char16_t c = str.utf16()[i];
        // Units from 0x80 up are copied bare; a backslash before each half would tear a surrogate
        // pair apart.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c >= 0x80) {
            out.append(YxChar(c));
        } else if (c == 0) {
            // Not "\0": a digit after it would turn it into another octal escape.
            out.append(YxLatin1String("\\x{0}"));
        } else {
            out.append(YxChar('\\'));
            out.append(YxChar(c));
        }
    }
    // Keeps an empty but non-null input from turning into a null result.
    if (out.isNull() && !str.isNull())
        out = YxString("");
    return out;
}

YxString YxRegularExpression::anchoredPattern(const YxString &expression)
{
    // The group makes the anchors apply to the whole expression. Without it, "a|b" would become
    // "\Aa|b\z", which also matches "ax".
    return YxString("\\A(?:") + expression + YxLatin1String(")\\z");
}

bool YxRegularExpression::operator==(const YxRegularExpression &other) const
{
    return d == other.d || (d->pattern == other.d->pattern && d->options == other.d->options);
}

// Built from the pattern and options alone, the two things operator== compares, so equal objects
// hash alike whether or not they share a private object. With no options set, the hash is that of
// the pattern.
size_t yxHash(const YxRegularExpression &key, size_t seed) noexcept
{
    return yxHash(key.pattern(), seed) ^ (size_t(key.patternOptions().toInt()) * 0x9e3779b97f4a7c15ull);
}

// ---- YxRegularExpressionMatch --------------------------------------------------

int YxRegularExpressionMatchPrivate::groupNumber(const pcre2_code *code, const YxString &name) const
{
    // The -1 can go straight to the numbered accessors, which treat it as a group that took no
    // part.
    if (!code || name.isEmpty())
        return -1;
    uint32_t count = 0, entrySize = 0;
    PCRE2_SPTR table = nullptr;
    const Pcre2 &library = pcre2();
    library.patternInfo(code, PCRE2_INFO_NAMECOUNT, &count);
    library.patternInfo(code, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
    library.patternInfo(code, PCRE2_INFO_NAMETABLE, &table);
    int found = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const PCRE2_SPTR entry = table + size_t(i) * entrySize;
        if (YxStringView(reinterpret_cast<const char16_t *>(entry + 1)) != YxStringView(name))
            continue;
        const int group = int(entry[0]);
        // With duplicate names, the group that took part wins.
        if (size_t(2 * group) < offsets.size() && offsets[size_t(2 * group)] >= 0)
            return group;
        // The first group of that name is the fallback when none took part, for example when there
        // was no match at all.
        if (found < 0)
            found = group;
    }
    return found;
}

YxRegularExpressionMatch::YxRegularExpressionMatch() : d(new YxRegularExpressionMatchPrivate) {}

YxRegularExpressionMatch::YxRegularExpressionMatch(YxRegularExpressionMatchPrivate *dd) : d(dd) {}

YxRegularExpressionMatch::YxRegularExpressionMatch(const YxRegularExpressionMatch &other)
    : d(new YxRegularExpressionMatchPrivate(*other.d))
{
}

YxRegularExpressionMatch::YxRegularExpressionMatch(YxRegularExpressionMatch &&other) noexcept
    : d(other.d)
{
    // Leaves other without a private part; the destructor copes with null, and the accessors below
    // go through orEmpty() or test d.
    other.d = nullptr;
}

YxRegularExpressionMatch::~YxRegularExpressionMatch()
{
    delete d;
}

YxRegularExpressionMatch &YxRegularExpressionMatch::operator=(const YxRegularExpressionMatch &other)
{
    YxRegularExpressionMatch copy(other);
    swap(copy);
    return *this;
}

YxRegularExpressionMatch &YxRegularExpressionMatch::operator=(YxRegularExpressionMatch &&other) noexcept
{
    swap(other);
    return *this;
}

void YxRegularExpressionMatch::swap(YxRegularExpressionMatch &other) noexcept
{
    YxRegularExpressionMatchPrivate *t = d;
    d = other.d;
    other.d = t;
}

namespace {

// A moved-from match has no private part; it answers like an empty one.
const YxRegularExpressionMatchPrivate &orEmpty(const YxRegularExpressionMatchPrivate *d)
{
    // Shared by all moved-from matches and never changed, so returning references to it is fine.
    static const YxRegularExpressionMatchPrivate empty;
    return d ? *d : empty;
}

} // namespace

YxRegularExpression YxRegularExpressionMatch::regularExpression() const { return orEmpty(d).regex; }
YxRegularExpression::MatchType YxRegularExpressionMatch::matchType() const { return orEmpty(d).matchType; }
YxRegularExpression::MatchOptions YxRegularExpressionMatch::matchOptions() const { return orEmpty(d).matchOptions; }
bool YxRegularExpressionMatch::isValid() const { return orEmpty(d).valid; }
bool YxRegularExpressionMatch::hasMatch() const { return orEmpty(d).hasMatch; }
bool YxRegularExpressionMatch::hasPartialMatch() const { return orEmpty(d).hasPartialMatch; }
int YxRegularExpressionMatch::lastCapturedIndex() const { return orEmpty(d).lastCaptured; }

yxsizetype YxRegularExpressionMatch::capturedStart(int nth) const
{
    const auto &m = orEmpty(d);
    // offsets is empty without a match, so this one test covers negative, too large and unmatched
    // requests.
    if (nth < 0 || size_t(2 * nth) >= m.offsets.size())
        return -1;
    return m.offsets[size_t(2 * nth)];
}

yxsizetype YxRegularExpressionMatch::capturedEnd(int nth) const
{
    const auto &m = orEmpty(d);
    if (nth < 0 || size_t(2 * nth + 1) >= m.offsets.size() || m.offsets[size_t(2 * nth)] < 0)
        return -1;
    return m.offsets[size_t(2 * nth + 1)];
}

// 0 for a group that took no part as well as for one that captured nothing; hasCaptured() tells
// the two apart.
yxsizetype YxRegularExpressionMatch::capturedLength(int nth) const
{
    const yxsizetype start = capturedStart(nth);
    return start < 0 ? 0 : capturedEnd(nth) - start;
}

bool YxRegularExpressionMatch::hasCaptured(int nth) const
{
    return capturedStart(nth) >= 0;
}

YxString YxRegularExpressionMatch::captured(int nth) const
{
    const yxsizetype start = capturedStart(nth);
    if (start < 0)
        return YxString();
    const yxsizetype len = capturedEnd(nth) - start;
    // An empty capture comes back empty but not null, unlike the null string for a group that took
    // no part.
    return len == 0 ? YxString("") : orEmpty(d).subject.mid(start, len);
}

YxStringView YxRegularExpressionMatch::capturedView(int nth) const
{
    const yxsizetype start = capturedStart(nth);
    if (start < 0)
        return YxStringView();
    // Points into the subject stored in this match, so keep the match alive while the view is in
    // use.
    return YxStringView(orEmpty(d).subject).mid(start, capturedEnd(nth) - start);
}

YxStringList YxRegularExpressionMatch::capturedTexts() const
{
    YxStringList texts;
    // Ends at the last group that took part: "(a)|(b)" on "a" gives two texts, although the
    // pattern has two groups besides the whole match. Groups skipped in between appear as null
    // strings.
    for (int i = 0; i <= lastCapturedIndex(); ++i)
        texts.append(captured(i));
    return texts;
}

bool YxRegularExpressionMatch::hasCaptured(const YxString &name) const
{
    // The regex and offsets come from the same result, so the group number fits the offsets. An
    // unknown name gives -1 and therefore false.
    return d && hasCaptured(d->groupNumber(d->regex.d->code, name));
}

YxString YxRegularExpressionMatch::captured(const YxString &name) const
{
    return d ? captured(d->groupNumber(d->regex.d->code, name)) : YxString();
}

yxsizetype YxRegularExpressionMatch::capturedStart(const YxString &name) const
{
    return d ? capturedStart(d->groupNumber(d->regex.d->code, name)) : -1;
}

yxsizetype YxRegularExpressionMatch::capturedEnd(const YxString &name) const
{
    return d ? capturedEnd(d->groupNumber(d->regex.d->code, name)) : -1;
}

yxsizetype YxRegularExpressionMatch::capturedLength(const YxString &name) const
{
    return d ? capturedLength(d->groupNumber(d->regex.d->code, name)) : 0;
}

// ---- YxRegularExpressionMatchIterator ------------------------------------------

class YxRegularExpressionMatchIteratorPrivate
{
public:
    YxRegularExpression regex;
    YxRegularExpressionMatch pending; // the match next() returns
};


// The first match is searched for here, not in the first next(), so hasNext() has only to look at
// the stored result.
YxRegularExpressionMatchIterator YxRegularExpression::globalMatch(const YxString &subject, yxsizetype offset,
                                                                  MatchType matchType,
                                                                  MatchOptions matchOptions) const
{
    YxRegularExpressionMatchIterator it;
    it.d->regex = *this;
    it.d->pending = YxRegularExpressionMatch(doMatch(*this, d, subject, offset, matchType, matchOptions, 0));
    return it;
}

YxRegularExpressionMatchIterator::YxRegularExpressionMatchIterator()
    : d(new YxRegularExpressionMatchIteratorPrivate)
{
}

YxRegularExpressionMatchIterator::YxRegularExpressionMatchIterator(const YxRegularExpressionMatchIterator &other)
    : d(new YxRegularExpressionMatchIteratorPrivate(*other.d))
{
}

YxRegularExpressionMatchIterator::YxRegularExpressionMatchIterator(YxRegularExpressionMatchIterator &&other) noexcept
    : d(other.d)
{
    other.d = nullptr;
}

YxRegularExpressionMatchIterator::~YxRegularExpressionMatchIterator()
{
    delete d;
}

YxRegularExpressionMatchIterator &
YxRegularExpressionMatchIterator::operator=(const YxRegularExpressionMatchIterator &other)
{
    YxRegularExpressionMatchIterator copy(other);
    // After the exchange, copy holds the former state and deletes it on return.
    YxRegularExpressionMatchIteratorPrivate *t = d;
    d = copy.d;
    copy.d = t;
    return *this;
}

YxRegularExpressionMatchIterator &
YxRegularExpressionMatchIterator::operator=(YxRegularExpressionMatchIterator &&other) noexcept
{
    YxRegularExpressionMatchIteratorPrivate *t = d;
    d = other.d;
    other.d = t;
    return *this;
}

bool YxRegularExpressionMatchIterator::isValid() const
{
    // About the pattern, not the position: an iterator that has run out is still valid, a
    // moved-from one is not.
    return d && d->regex.isValid();
}

bool YxRegularExpressionMatchIterator::hasNext() const
{
    return d && (d->pending.hasMatch() || d->pending.hasPartialMatch());
}

YxRegularExpressionMatch YxRegularExpressionMatchIterator::peekNext() const
{
    return d ? d->pending : YxRegularExpressionMatch();
}

YxRegularExpression YxRegularExpressionMatchIterator::regularExpression() const
{
    return d ? d->regex : YxRegularExpression();
}

YxRegularExpressionMatch YxRegularExpressionMatchIterator::next()
{
    // Past the end, this returns the stored result without a match and can be repeated; nothing is
    // searched again.
    if (!hasNext())
        return d ? d->pending : YxRegularExpressionMatch();
    // A copy, because cur and subject below refer into it and must survive the assignments to
    // d->pending.
    YxRegularExpressionMatch current = d->pending;
    const YxRegularExpressionMatchPrivate &cur = *current.d;
    YxRegularExpressionPrivate *rd = d->regex.d;
    if (cur.hasPartialMatch) {
        // A partial match reaches the end of the subject: nothing follows.
        d->pending = YxRegularExpressionMatch(doMatch(d->regex, rd, cur.subject, cur.subject.size() + 1,
                                                      cur.matchType, cur.matchOptions, 0));
        return current;
    }
    const yxsizetype start = current.capturedStart();
    const yxsizetype end = current.capturedEnd();
    const YxString &subject = cur.subject;
    // Continues where this match ended. That can yield an empty match there: "a*" on "aab" gives
    // 0-2, then an empty one at 2, then one at 3.
    if (start != end) {
        d->pending = YxRegularExpressionMatch(
            doMatch(d->regex, rd, subject, end, cur.matchType, cur.matchOptions, 0));
        return current;
    }
    // Searching again from the end of an empty match would find the same one forever. So first
    // look for a non-empty match at this very position: "|a" on "a" matches empty at 0, and this
    // retry then finds 0-1.
    YxRegularExpressionMatch retry(doMatch(d->regex, rd, subject, end, cur.matchType, cur.matchOptions,
                                           PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED));
    if (retry.hasMatch()) {
        d->pending = retry;
        return current;
    }
    // Nothing but the empty match starts here, so step one character on, taking a surrogate pair
    // as a whole so as not to start inside it. At the end of the subject this gives size + 1,
    // which doMatch() answers without a match, ending the iteration.
    yxsizetype advance = end + 1;
    if (end + 1 < subject.size() && YxChar::isHighSurrogate(subject.utf16()[end])
        && YxChar::isLowSurrogate(subject.utf16()[end + 1]))
        advance = end + 2;
    d->pending = YxRegularExpressionMatch(
        doMatch(d->regex, rd, subject, advance, cur.matchType, cur.matchOptions, 0));
    return current;
}

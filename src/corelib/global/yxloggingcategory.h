// yxloggingcategory.h - logging categories: named switches for messages,
// with their filter rules, and the yxCDebug() family of macros that log
// through them.
#ifndef YXLOGGINGCATEGORY_H
#define YXLOGGINGCATEGORY_H

#include "yxlogging.h"

// A named switchboard for messages. Levels are enabled from enableForLevel
// up (debug < info < warning < critical); fatal messages are always
// delivered. Filter rules (YX_LOGGING_RULES, or setFilterRules) are applied
// when a category is created and when the rules change. A rule is
// "<category>[.<level>]=true|false"; rules are separated by ';' or line
// breaks; the category may start and/or end with '*'; the level is one of
// debug, info, warning, critical; later rules win over earlier ones.
class YX_CORE_EXPORT YxLoggingCategory
{
public:
    explicit YxLoggingCategory(const char *category, YxMsgType enableForLevel = YxDebugMsg);
    ~YxLoggingCategory();
    YX_DISABLE_COPY_MOVE(YxLoggingCategory)

    const char *categoryName() const noexcept { return m_name; }

    bool isDebugEnabled() const noexcept { return __atomic_load_n(&m_debug, __ATOMIC_RELAXED); }
    bool isInfoEnabled() const noexcept { return __atomic_load_n(&m_info, __ATOMIC_RELAXED); }
    bool isWarningEnabled() const noexcept { return __atomic_load_n(&m_warning, __ATOMIC_RELAXED); }
    bool isCriticalEnabled() const noexcept { return __atomic_load_n(&m_critical, __ATOMIC_RELAXED); }
    bool isEnabled(YxMsgType type) const noexcept;
    // Enabling or disabling YxFatalMsg has no effect.
    void setEnabled(YxMsgType type, bool enable) noexcept;

    // Lets yxCDebug(cat) and friends accept both a category object and the
    // accessor function that YX_LOGGING_CATEGORY defines.
    const YxLoggingCategory &operator()() const noexcept { return *this; }

    // The category of messages logged without one; its name is "default".
    static YxLoggingCategory *defaultCategory();
    // Replaces the rules from the environment and re-applies them to every
    // existing category (levels not named by any rule go back to the
    // category's initial state). A null pointer clears the rules.
    static void setFilterRules(const char *rules);

private:
    void applyRules();

    const char *m_name;
    YxMsgType m_enableForLevel;
    // Read and written with the compiler's atomic built-ins (relaxed).
    bool m_debug;
    bool m_info;
    bool m_warning;
    bool m_critical;
};

#define YX_DECLARE_LOGGING_CATEGORY(name) \
    extern const YxLoggingCategory &name();

#define YX_LOGGING_CATEGORY(name, ...) \
    const YxLoggingCategory &name() \
    { \
        static const YxLoggingCategory category(__VA_ARGS__); \
        return category; \
    }

// yxCDebug(cat) << ... and yxCDebug(cat, "fmt", ...): cat is a category or
// the accessor function of YX_LOGGING_CATEGORY. Nothing after the macro is
// evaluated when the level is disabled.
#define YX_LOGGING_CATEGORY_IMPL(category, level, enabledCheck) \
    for (bool yxCategoryEnabled = (category)().enabledCheck(); yxCategoryEnabled; \
         yxCategoryEnabled = false) \
        YxMessageLogger(YX_MESSAGELOGGER_CONTEXT, (category)().categoryName()).level

#define yxCDebug(category, ...) \
    YX_LOGGING_CATEGORY_IMPL(category, debug, isDebugEnabled)(__VA_ARGS__)
#define yxCInfo(category, ...) \
    YX_LOGGING_CATEGORY_IMPL(category, info, isInfoEnabled)(__VA_ARGS__)
#define yxCWarning(category, ...) \
    YX_LOGGING_CATEGORY_IMPL(category, warning, isWarningEnabled)(__VA_ARGS__)
#define yxCCritical(category, ...) \
    YX_LOGGING_CATEGORY_IMPL(category, critical, isCriticalEnabled)(__VA_ARGS__)

#endif // YXLOGGINGCATEGORY_H

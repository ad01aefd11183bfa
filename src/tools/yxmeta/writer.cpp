#include "writer.h"

#include <map>
#include <sstream>

namespace yxmeta {

namespace {

// Built-in meta type ids; must match YxMetaType::Type.
int builtinTypeId(const std::string &normalized)
{
    static const std::map<std::string, int> ids = {
        {"bool", 1},           {"int", 2},          {"unsigned int", 3},   {"long long", 4},
        {"unsigned long long", 5}, {"double", 6},   {"YxChar", 7},         {"YxString", 10},
        {"YxStringList", 11},  {"YxByteArray", 12}, {"void*", 31},         {"long", 32},
        {"short", 33},         {"char", 34},        {"unsigned long", 35}, {"unsigned short", 36},
        {"unsigned char", 37}, {"float", 38},       {"YxObject*", 39},     {"signed char", 40},
        {"YxVariant", 41},     {"void", 43},        {"YxRegularExpression", 44},
        {"std::nullptr_t", 51}};
    auto it = ids.find(normalized);
    return it == ids.end() ? -1 : it->second;
}

std::string quote(const std::string &s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string stripRef(const std::string &type)
{
    return "YxTraits::RemoveReferenceT<" + type + ">";
}

struct Entry
{
    const Method *method;
    int parameterCount; // fewer than the method's for clones
    bool cloned;
};

std::string signatureOf(const Method &m, int n)
{
    std::string s = m.name + "(";
    for (int i = 0; i < n; ++i) {
        if (i)
            s += ',';
        s += m.parameters[size_t(i)].normalizedType;
    }
    return s + ")";
}

std::string callArgs(const Method &m, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        const std::string &type = m.parameters[size_t(i)].type;
        const bool rvalue = type.size() >= 2 && type.compare(type.size() - 2, 2, "&&") == 0;
        std::string arg = "*static_cast<" + stripRef(type) + " *>(_a[" + std::to_string(i + 1) + "])";
        if (rvalue)
            arg = "YxTraits::move(" + arg + ")";
        if (i)
            s += ", ";
        s += arg;
    }
    return s;
}

std::string pointerToMemberType(const ClassDef &c, const Method &m)
{
    std::string s = m.returnType + " (" + c.nestedName + "::*)(";
    for (size_t i = 0; i < m.parameters.size(); ++i) {
        if (i)
            s += ", ";
        s += m.parameters[i].type;
    }
    s += ")";
    if (m.isConst)
        s += " const";
    if (!m.refQualifier.empty())
        s += " " + m.refQualifier;
    if (m.isNoexcept)
        s += " noexcept";
    return s;
}

// The statement that calls a method and stores its result in _a[0] when
// the caller asked for it. callee is the call without its arguments.
void writeCallStatement(std::ostream &out, const Method &m, int parameterCount, const std::string &callee,
                        const char *indent)
{
    const std::string call = callee + "(" + callArgs(m, parameterCount) + ")";
    if (m.normalizedReturnType == "void") {
        out << indent << call << ";\n";
        return;
    }
    out << indent << "if (_a[0])\n"
        << indent << "    *static_cast<YxTraits::RemoveCvT<" << stripRef(m.returnType) << "> *>(_a[0]) = " << call
        << ";\n"
        << indent << "else\n"
        << indent << "    static_cast<void>(" << call << ");\n";
}

// Dispatch by tables, so that compile time and memory grow with the number
// of methods as little as the methods' own declarations do. Member
// functions of one type share one invoker and one finder, which index an
// array of member pointers: a class whose test functions are all
// "void f()" gets two small functions and arrays, whatever their number.
// Static methods and the clones that leave out defaulted parameters get an
// invoker each (a member pointer cannot supply default arguments).
void writeDispatch(std::ostream &out, const ClassDef &c, const std::vector<Entry> &entries)
{
    const std::string &Q = c.nestedName;
    struct Group
    {
        std::string type;       // pointer-to-member type; empty for an invoker of one entry
        std::vector<size_t> entries;
    };
    std::vector<Group> groups;
    std::map<std::string, size_t> groupOfType;
    std::vector<std::pair<size_t, size_t>> where(entries.size()); // entry -> group, member
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        size_t g;
        if (e.cloned || e.method->isStatic) {
            g = groups.size();
            groups.push_back({std::string(), {}});
        } else {
            const std::string type = pointerToMemberType(c, *e.method);
            auto it = groupOfType.find(type);
            if (it == groupOfType.end()) {
                it = groupOfType.emplace(type, groups.size()).first;
                groups.push_back({type, {}});
            }
            g = it->second;
        }
        where[i] = {g, groups[g].entries.size()};
        groups[g].entries.push_back(i);
    }
    size_t memberGroups = 0;
    for (const Group &g : groups)
        memberGroups += !g.type.empty();
    // The common case of a test class, every method of one member type: the
    // group's index of an entry is the entry's index, and the dispatch needs
    // no tables to find the group.
    const bool oneGroup = groups.size() == 1 && memberGroups == 1;

    if (!entries.empty()) {
        out << "struct " << Q << "::yx_meta_data::dispatch\n{\n";
        for (size_t g = 0; g < groups.size(); ++g) {
            const Group &group = groups[g];
            const Entry &first = entries[group.entries.front()];
            const Method &m = *first.method;
            const bool usesArgs = m.normalizedReturnType != "void" || first.parameterCount > 0;
            if (!group.type.empty()) {
                out << "    using type_" << g << " = " << group.type << ";\n"
                    << "    static constexpr type_" << g << " members_" << g << "[] = {";
                for (size_t k = 0; k < group.entries.size(); ++k)
                    out << (k ? ", " : "") << "&" << Q << "::" << entries[group.entries[k]].method->name;
                out << "};\n";
                if (!oneGroup) {
                    out << "    static constexpr int entries_" << g << "[] = {";
                    for (size_t k = 0; k < group.entries.size(); ++k)
                        out << (k ? ", " : "") << group.entries[k];
                    out << "};\n";
                }
            }
            out << "    static void call_" << g << "(YxObject *_o, int _k, void **_a)\n    {\n";
            if (group.type.empty())
                out << "        YX_UNUSED(_k);\n";
            if (!usesArgs)
                out << "        YX_UNUSED(_a);\n";
            if (m.isStatic) {
                out << "        YX_UNUSED(_o);\n";
                writeCallStatement(out, m, first.parameterCount, Q + "::" + m.name, "        ");
            } else {
                out << "        " << Q << " *_t = static_cast<" << Q << " *>(_o);\n";
                // The member pointer is read into a local first: g++ 12 at
                // -O0 with address and undefined-behaviour sanitizers
                // miscompiles a call through an indexed constexpr array.
                if (!group.type.empty())
                    out << "        const type_" << g << " _m = members_" << g << "[_k];\n";
                const std::string object = m.refQualifier == "&&" ? "YxTraits::move(*_t)" : "(*_t)";
                const std::string callee = group.type.empty() ? object + "." + m.name : "(" + object + ".*_m)";
                writeCallStatement(out, m, first.parameterCount, callee, "        ");
            }
            out << "    }\n";
            if (group.type.empty())
                continue;
            // Which entry a member pointer names, or -1. Pointers of other
            // types are compared as this one, as before: every member
            // function pointer has the same size.
            out << "    static int find_" << g << "(void *_f)\n    {\n"
                << "        const type_" << g << " _p = *static_cast<type_" << g << " *>(_f);\n"
                << "        for (int _k = 0; _k < " << group.entries.size() << "; ++_k) {\n"
                << "            if (_p == members_" << g << "[_k])\n"
                << "                return " << (oneGroup ? "_k" : "entries_" + std::to_string(g) + "[_k]") << ";\n"
                << "        }\n"
                << "        return -1;\n"
                << "    }\n";
        }
        if (!oneGroup) {
            out << "    struct Entry\n    {\n        void (*call)(YxObject *, int, void **);\n        int member;\n    };\n"
                << "    static constexpr Entry calls[] = {\n";
            for (size_t i = 0; i < entries.size(); ++i)
                out << "        {&call_" << where[i].first << ", " << where[i].second << "},\n";
            out << "    };\n";
            if (memberGroups) {
                out << "    static constexpr int (*finders[])(void *) = {";
                bool firstFinder = true;
                for (size_t g = 0; g < groups.size(); ++g) {
                    if (groups[g].type.empty())
                        continue;
                    out << (firstFinder ? "" : ", ") << "&find_" << g;
                    firstFinder = false;
                }
                out << "};\n";
            }
        }
        out << "};\n\n";
    }

    out << "void " << Q << "::yx_static_metacall(YxObject *_o, int _c, int _id, void **_a)\n{\n";
    if (entries.empty()) {
        out << "    YX_UNUSED(_o);\n    YX_UNUSED(_c);\n    YX_UNUSED(_id);\n    YX_UNUSED(_a);\n}\n";
        return;
    }
    const std::string d = Q + "::yx_meta_data::dispatch";
    if (oneGroup) {
        out << "    if (_c == YxMetaObject::InvokeMetaMethod) {\n"
            << "        if (_id >= 0 && _id < " << entries.size() << ")\n"
            << "            " << d << "::call_0(_o, _id, _a);\n"
            << "    } else if (_c == YxMetaObject::IndexOfMethod) {\n"
            << "        int *_result = static_cast<int *>(_a[0]);\n"
            << "        const int _i = " << d << "::find_0(_a[1]);\n"
            << "        if (_i >= 0 && (*_result < 0 || _i < *_result))\n"
            << "            *_result = _i;\n"
            << "    }\n}\n";
        return;
    }
    out << "    if (_c == YxMetaObject::InvokeMetaMethod) {\n"
        << "        if (_id >= 0 && _id < " << entries.size() << ")\n"
        << "            " << d << "::calls[_id].call(_o, " << d << "::calls[_id].member, _a);\n";
    if (memberGroups) {
        // The lowest index wins, as a search in declaration order would.
        out << "    } else if (_c == YxMetaObject::IndexOfMethod) {\n"
            << "        int *_result = static_cast<int *>(_a[0]);\n"
            << "        for (int (*_find)(void *) : " << d << "::finders) {\n"
            << "            const int _i = _find(_a[1]);\n"
            << "            if (_i >= 0 && (*_result < 0 || _i < *_result))\n"
            << "                *_result = _i;\n"
            << "        }\n";
    }
    out << "    }\n}\n";
}

void writeClass(std::ostream &out, const ClassDef &c)
{
    const std::string &Q = c.nestedName;
    std::vector<Entry> entries;
    for (const Method &m : c.methods) {
        const int n = int(m.parameters.size());
        entries.push_back({&m, n, false});
        for (int k = n - 1; k >= 0 && m.parameters[size_t(k)].hasDefault; --k)
            entries.push_back({&m, k, true});
    }
    std::vector<const Enum *> enums;
    for (const auto &re : c.reflectedEnums)
        for (const Enum &e : c.enums)
            if (e.name == re.first)
                enums.push_back(&e);

    for (const std::string &ns : c.namespaces)
        out << "namespace " << ns << (ns.empty() ? "" : " ") << "{\n";
    if (!c.namespaces.empty())
        out << "\n";

    // Tables. A nested class of the reflected class, so it may name private
    // types and enumerators.
    out << "struct " << Q << "::yx_meta_data\n{\n";
    if (!entries.empty())
        out << "    struct dispatch;\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        if (e.parameterCount == 0)
            continue;
        const Method &m = *e.method;
        out << "    static constexpr const char *types_" << i << "[] = {";
        for (int k = 0; k < e.parameterCount; ++k)
            out << (k ? ", " : "") << quote(m.parameters[size_t(k)].normalizedType);
        out << "};\n    static constexpr const char *names_" << i << "[] = {";
        for (int k = 0; k < e.parameterCount; ++k)
            out << (k ? ", " : "") << quote(m.parameters[size_t(k)].name);
        out << "};\n    static constexpr int ids_" << i << "[] = {";
        for (int k = 0; k < e.parameterCount; ++k)
            out << (k ? ", " : "") << builtinTypeId(m.parameters[size_t(k)].normalizedType);
        out << "};\n";
    }
    if (!entries.empty()) {
        out << "    using M = YxMetaMethodData;\n"
            << "    static constexpr M methods[] = {\n";
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry &e = entries[i];
            const Method &m = *e.method;
            const char *kind = m.kind == MethodKind::Signal ? "M::KindSignal"
                               : m.kind == MethodKind::Slot ? "M::KindSlot"
                                                            : "M::KindMethod";
            const char *access = m.access == Access::Public      ? "M::AccessPublic"
                                 : m.access == Access::Protected ? "M::AccessProtected"
                                                                 : "M::AccessPrivate";
            const std::string idx = std::to_string(i);
            const bool params = e.parameterCount > 0;
            out << "        {" << quote(m.name) << ", " << quote(signatureOf(m, e.parameterCount)) << ", " << kind
                << " | " << access << (e.cloned ? " | M::Cloned" : "");
            // The record's defaults describe a void method without parameters.
            if (params || m.normalizedReturnType != "void") {
                out << ", " << quote(m.normalizedReturnType) << ", " << builtinTypeId(m.normalizedReturnType);
                if (params)
                    out << ", " << e.parameterCount << ", types_" << idx << ", names_" << idx << ", ids_" << idx;
            }
            out << "},\n";
        }
        out << "    };\n";
    }
    for (size_t i = 0; i < enums.size(); ++i) {
        const Enum &e = *enums[i];
        const std::string scope = Q + "::" + (e.scoped ? e.name + "::" : std::string());
        out << "    static constexpr const char *enum_keys_" << i << "[] = {";
        for (size_t k = 0; k < e.keys.size(); ++k)
            out << (k ? ", " : "") << quote(e.keys[k]);
        out << "};\n    static constexpr int enum_values_" << i << "[] = {";
        for (size_t k = 0; k < e.keys.size(); ++k)
            out << (k ? ", " : "") << "int(" << scope << e.keys[k] << ")";
        out << "};\n";
    }
    if (!enums.empty()) {
        out << "    static constexpr YxMetaEnumData enums[] = {\n";
        for (size_t i = 0; i < enums.size(); ++i)
            out << "        {" << quote(enums[i]->name) << ", enum_keys_" << i << ", enum_values_" << i << ", "
                << enums[i]->keys.size() << ", " << (enums[i]->scoped ? "YxMetaEnumData::Scoped" : "0u")
                << "},\n";
        out << "    };\n";
    }
    out << "};\n\n";

    // The meta-object. Names in the initialiser are looked up in the class's
    // scope, so the superclass is found as the class declaration spells it.
    out << "const YxMetaObject " << Q << "::staticMetaObject = {{\n"
        << "    " << (c.isObject ? "&" + c.superClass + "::staticMetaObject" : std::string("nullptr")) << ",\n"
        << "    " << quote(c.qualifiedName) << ",\n"
        << "    " << (entries.empty() ? std::string("nullptr") : Q + "::yx_meta_data::methods") << ", "
        << entries.size() << ",\n"
        << "    " << (enums.empty() ? std::string("nullptr") : Q + "::yx_meta_data::enums") << ", "
        << enums.size() << ",\n"
        << "    &" << Q << "::yx_static_metacall,\n"
        << "}};\n\n";

    if (c.isObject)
        out << "const YxMetaObject *" << Q << "::metaObject() const\n{\n    return &staticMetaObject;\n}\n\n";

    writeDispatch(out, c, entries);

    // Signal bodies.
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        const Method &m = *e.method;
        if (e.cloned || m.kind != MethodKind::Signal)
            continue;
        out << "\n// SIGNAL " << i << "\nauto " << Q << "::" << m.name << "(";
        for (size_t k = 0; k < m.parameters.size(); ++k)
            out << (k ? ", " : "") << m.parameters[k].type << " _t" << k + 1;
        out << ")" << (m.isConst ? " const" : "") << (m.refQualifier.empty() ? "" : " " + m.refQualifier)
            << (m.isNoexcept ? " noexcept" : "") << " -> " << m.returnType << "\n{\n";
        const bool hasResult = m.normalizedReturnType != "void";
        if (hasResult)
            out << "    YxTraits::RemoveCvT<" << stripRef(m.returnType) << "> _r{};\n";
        out << "    void *_a[] = {" << (hasResult ? "const_cast<void *>(static_cast<const void *>(&_r))" : "nullptr");
        for (size_t k = 0; k < m.parameters.size(); ++k)
            out << ", const_cast<void *>(static_cast<const void *>(&_t" << k + 1 << "))";
        out << "};\n";
        out << "    YxMetaObject::activate(" << (m.isConst ? "const_cast<" + Q + " *>(this)" : std::string("this"))
            << ", &staticMetaObject, " << i << ", _a);\n";
        if (hasResult)
            out << "    return _r;\n";
        out << "}\n";
    }

    if (!c.namespaces.empty())
        out << "\n";
    for (size_t i = c.namespaces.size(); i-- > 0;)
        out << "} // namespace " << c.namespaces[i] << "\n";
    out << "\n";
}

} // namespace

std::string writeMetaCode(const std::vector<ClassDef> &classes, const std::string &inputName,
                          const std::string &includePath)
{
    std::ostringstream out;
    out << "// Meta-object code for " << inputName << ", written by yxmeta. Do not edit.\n";
    if (classes.empty()) {
        out << "// No YX_OBJECT or YX_GADGET class is declared there.\n";
        return out.str();
    }
    if (!includePath.empty())
        out << "#include " << quote(includePath) << "\n";
    out << "#include <yxmetaobject.h>\n#include <yxobject.h>\n\n";
    for (const ClassDef &c : classes)
        writeClass(out, c);
    return out.str();
}

} // namespace yxmeta

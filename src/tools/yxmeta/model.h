// model.h - what the parser learns about reflected classes.
#ifndef YXMETA_MODEL_H
#define YXMETA_MODEL_H

#include <string>
#include <vector>

namespace yxmeta {

enum class Access { Private = 0, Protected = 1, Public = 2 };
enum class MethodKind { Method = 0, Signal = 1, Slot = 2 };

struct Parameter
{
    std::string type;           // as written, for generated C++ ("const YxString&")
    std::string normalizedType; // for signatures ("YxString")
    std::string name;           // may be empty
    bool hasDefault = false;
};

struct Method
{
    std::string name;
    std::string returnType; // as written
    std::string normalizedReturnType;
    std::vector<Parameter> parameters;
    MethodKind kind = MethodKind::Method;
    Access access = Access::Private;
    bool isConst = false;
    bool isNoexcept = false;
    bool isStatic = false;
    std::string refQualifier; // "", "&" or "&&"
    int line = 0;
};

struct Enum
{
    std::string name;
    bool scoped = false;
    std::vector<std::string> keys;
    int line = 0;
};

struct ClassDef
{
    std::string name;          // unqualified
    std::string nestedName;    // within its namespace ("Outer::Inner")
    std::vector<std::string> namespaces; // enclosing namespaces, "" for anonymous ones
    std::string qualifiedName; // "ns::Outer::Inner", for className()
    std::string superClass;    // first public base as written, or empty
    bool isObject = false;
    bool isGadget = false;
    std::vector<Method> methods;
    std::vector<Enum> enums;               // every enum declared in the class
    std::vector<std::pair<std::string, int>> reflectedEnums; // YX_ENUM names and lines
    std::string firstMarker;   // the first YX_SLOTS, YX_SIGNALS or YX_INVOKABLE in the body
    bool writesOwnMetaObject = false; // declares staticMetaObject itself, as the root class does
    int line = 0;
};

} // namespace yxmeta

#endif // YXMETA_MODEL_H

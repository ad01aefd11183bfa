// yxobjectdefs.h - the markers that the reflection generator (yxmeta) reads
// in class declarations, and what they expand to for the compiler.
//
//   class Counter : public YxObject
//   {
//       YX_OBJECT
//   public:
//       YX_INVOKABLE int value() const;
//   public YX_SLOTS:
//       void setValue(int v);
//   YX_SIGNALS:
//       void valueChanged(int v);
//   };
//
// YX_OBJECT declares the meta-object, the virtual metaObject() and the
// dispatch function the generator defines; it leaves the class in a private
// section. YX_GADGET does the same for a plain class (no virtual, no
// signals): its meta-object carries its reflected enums. YX_ENUM(Name), written
// after the enum, makes the enum known to the meta-object and lets the meta
// type system print its values by key name.
#ifndef YXOBJECTDEFS_H
#define YXOBJECTDEFS_H

#include "yxglobal.h"

class YxObject;
class YxMetaObject;

#define YX_SLOTS
#define YX_SIGNALS public
#define YX_EMIT
#define YX_INVOKABLE

// Meta-object bookkeeping shared by YX_OBJECT and YX_GADGET. yx_meta_data is
// defined by the generated code; as a nested class it may name the class's
// private members and types.
#define YX_META_COMMON_DECLS \
public: \
    static const YxMetaObject staticMetaObject; \
    static void yx_static_metacall(YxObject *yx_object, int yx_call, int yx_index, void **yx_args); \
private: \
    struct yx_meta_data;

// Subclasses of YxObject: metaObject() is always an override (the root class
// YxObject declares it itself), so no compiler warns about a missing override.
#define YX_OBJECT \
    YX_META_COMMON_DECLS \
public: \
    const YxMetaObject *metaObject() const override; \
private:

#define YX_GADGET \
    YX_META_COMMON_DECLS \
public: \
    const YxMetaObject *metaObject() const { return &staticMetaObject; } \
private:

// Found by argument-dependent lookup from the enum type, so the meta type
// system can reach an enum's meta-object without knowing the class.
#define YX_ENUM(Enum) \
    friend const YxMetaObject *yx_enumMetaObject(Enum) noexcept { return &staticMetaObject; } \
    friend constexpr const char *yx_enumName(Enum) noexcept { return #Enum; }

#endif // YXOBJECTDEFS_H

#pragma once

#include <QObject>
#include <QPointer>

#include <type_traits>
#include <typeinfo>

namespace kvx {

// A non-owning, typed link from a grid cell to an object of the program
// (a train in column 0, for example).
//
// The link remembers the exact type it was made with, so As<T>() answers null
// for an object of any other type: "the object of the cell when it is a train"
// is a plain As<Train>() with no cast that could go wrong. Objects derived from
// QObject are held through a QPointer and read as null once they are
// destroyed; plain objects cannot be watched, so whoever frees one that is
// still linked clears the link (clearing or removing the row does it, or
// StringGrid::ForgetObject).
class CellObject {
public:
    CellObject() = default;

    template <class T> explicit CellObject(T* object) {
        if (object == nullptr)
            return;
        address_ = const_cast<void*>(static_cast<const void*>(object));
        type_ = &typeid(T);
        if constexpr (std::is_base_of_v<QObject, T>) {
            qobject_ = const_cast<QObject*>(static_cast<const QObject*>(object));
            isQObject_ = true;
        }
    }

    // The object when it was linked as a T (for QObjects also as a base or
    // derived class of it) and still exists; else null.
    template <class T> T* As() const {
        if (address_ == nullptr)
            return nullptr;
        if constexpr (std::is_base_of_v<QObject, T>) {
            if (isQObject_)
                return dynamic_cast<T*>(qobject_.data());
        }
        if (isQObject_ || *type_ != typeid(T))
            return nullptr;
        return static_cast<T*>(address_);
    }

    bool IsNull() const { return Address() == nullptr; }

    // The linked object's address, null when there is none or a linked
    // QObject was destroyed. Only for comparing.
    const void* Address() const {
        if (isQObject_ && qobject_.isNull())
            return nullptr;
        return address_;
    }

    friend bool operator==(const CellObject& a, const CellObject& b) { return a.Address() == b.Address(); }
    friend bool operator!=(const CellObject& a, const CellObject& b) { return !(a == b); }

private:
    void* address_ = nullptr;
    const std::type_info* type_ = nullptr;
    QPointer<QObject> qobject_;
    bool isQObject_ = false;
};

} // namespace kvx

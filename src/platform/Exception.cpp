#include "platform/Exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace kvx {

Exception::Exception(QString message) : message_(std::move(message)), what_(message_.toStdString()) {}

QString ExceptionClassName(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->ClassName();
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
}

QString ExceptionMessage(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

QString UserMessage(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("Der Arbeitsspeicher reicht nicht aus.");
    // A runtime error carries the text its thrower gave it.
    if (dynamic_cast<const std::runtime_error*>(&e))
        return QString::fromUtf8(e.what());
    // The library's own errors (an index out of range, a bad cast) name
    // the fault in English words the user cannot act on.
    return QStringLiteral("Unerwarteter Programmfehler (%1).").arg(ExceptionClassName(e));
}

} // namespace kvx

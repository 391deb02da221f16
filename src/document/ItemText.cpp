/*
 * Forwards interning, look-up and counting to one pool, made on first use.
 */
#include "document/ItemText.h"

kvx::TextPool& ItemText::MakePool() {
    pool_ = new kvx::TextPool;
    return *pool_;
}

std::uint32_t ItemText::Intern(QStringView text) {
    return Pool().Intern(text);
}

std::uint32_t ItemText::Intern(const QString& text) {
    return Pool().Intern(text);
}

const QString& ItemText::TextOf(std::uint32_t id) {
    return Pool().Text(id);
}

const QString& ItemText::Empty() {
    // Static, because text() hands out a reference to it for id 0.
    static const QString none;
    return none;
}

std::size_t ItemText::PoolSize() {
    return Pool().Live();
}

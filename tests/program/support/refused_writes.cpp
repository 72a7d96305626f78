/*
 * For its lifetime, installs a write check that refuses each listed path with the system's EACCES
 * message and raises no objection to any other path.
 */
#include "support/refused_writes.h"

#include <cerrno>
#include <cstring>

#include "services/files/write_access.h"

namespace tenvik::testing {

RefusedWrites::RefusedWrites() {
  // The lambda captures this, so the destructor replaces it with an empty check before refused_
  // goes away.
  program::SetWriteRefusalCheck([this](const QByteArray& path) -> std::optional<QString> {
    if (!refused_.contains(path)) return std::nullopt;
    return QString::fromLocal8Bit(std::strerror(EACCES));
  });
}

RefusedWrites::~RefusedWrites() { program::SetWriteRefusalCheck({}); }

}  // namespace tenvik::testing

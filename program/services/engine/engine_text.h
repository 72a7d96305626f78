#pragma once
// Texts the engine writes into a buffer the program owns: 4096 bytes (the
// Linux path limit), emptied before the call, cut at the first NUL after it.
#include <QByteArray>
#include <array>
#include <cstdint>
#include <cstring>

#include "tenvik130/api.h"

namespace tenvik::program {

inline QByteArray CutAtNul(const char* buffer, size_t size) {
  const void* nul = std::memchr(buffer, '\0', size);
  const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - buffer) : size;
  return QByteArray(buffer, static_cast<qsizetype>(length));
}

// `call(buffer, size)` answers the engine's result; `result` receives it.
template <class Call>
QByteArray ReadEngineText(int32_t* result, Call&& call) {
  std::array<char, TV_TEXT_BUFFER_SIZE> buffer{};
  const int32_t answer = call(buffer.data(), static_cast<int32_t>(buffer.size()));
  if (result != nullptr) *result = answer;
  return CutAtNul(buffer.data(), buffer.size());
}

}  // namespace tenvik::program

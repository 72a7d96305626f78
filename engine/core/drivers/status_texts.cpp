/*
 * Builds the host's status-line text and the record messages of a run. SendStatus joins a fixed
 * prefix to a file name and passes the result to the host, while the other functions return whole
 * messages built in growing strings.
 */
#include "drivers/status_texts.h"

#include <charconv>

#include "bridge/callbacks.h"

namespace tenvik::drivers {

void SendStatus(std::string_view prefix, std::string_view subject) {
  // Sent twice or more for every file: one text's memory serves them all.
  thread_local std::string text;
  // Assigning and then appending reuses this thread's buffer, so it only allocates when a longer
  // text than any before arrives; each thread has its own buffer.
  text.assign(prefix).append(subject);
  bridge::ShowInfo(text);
}

std::string CouldNotBeOpened(std::string_view path) {
  return std::string(path) + " could not be opened";
}

std::string NonPrintableAt(std::string_view name, uint64_t position, uint8_t byte) {
  char hex[8];
  // Lowercase hex with no padding: byte 0x0A gives "a" and 0xFF gives "ff", so eight characters
  // are far more than needed.
  const auto end = std::to_chars(hex, hex + sizeof hex, byte, 16).ptr;
  return std::string(name) + " contains a non printable character at position " +
         std::to_string(position) + " (0x" + std::string(hex, end) + ") ";
}

std::string SafeStoreFailed(std::string_view path, std::string_view reason) {
  std::string record = "Error safe storing file " + std::string(path) + ". File has been skipped";
  if (!reason.empty()) record.append(": ").append(reason);
  return record;
}

}  // namespace tenvik::drivers

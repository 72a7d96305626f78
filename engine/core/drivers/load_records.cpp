/*
 * Builds the text records for files a run failed to load. Each failure kind in a LoadOutcome
 * becomes the shared could-not-be-opened text followed by a colon and a reason. The exception is a
 * changed file, which names only the path and the size it had when the read began.
 */
#include "drivers/load_records.h"

#include "drivers/status_texts.h"
#include "platform/file_ops.h"

namespace tenvik::drivers {

namespace {

// Appends ": " and the reason to CouldNotBeOpened's text, as in "<that text>: it is empty".
std::string CouldNotBeOpenedBecause(std::string_view path, std::string_view reason) {
  return CouldNotBeOpened(path).append(": ").append(reason);
}

}  // namespace

std::string LoadFailedRecord(std::string_view path, const LoadOutcome& load) {
  switch (load.failure) {
    case LoadFailure::kChanged:
      return std::string(path) + " changed while it was read (it held " +
             std::to_string(load.listed_size) + " bytes when the read began)";
    case LoadFailure::kNotRegular: return CouldNotBeOpenedBecause(path, "it is not a regular file");
    case LoadFailure::kTooLarge:
      return CouldNotBeOpenedBecause(path, "it is too large (" + std::to_string(load.listed_size) +
                                               " bytes; the limit is " +
                                               std::to_string(kLargestLoad) + ")");
    default:
      // The failed call's own reason: no such file, permission denied, no
      // memory for the content, an input/output error, ...
      return CouldNotBeOpenedBecause(path, platform::Reason(load.error));
  }
}

std::string EmptyFileRefused(std::string_view path) {
  return CouldNotBeOpenedBecause(path, "it is empty");
}

}  // namespace tenvik::drivers

#pragma once
// The status texts a run sends as it meets each file, and the messages of
// its records; composed in growing strings, so no path is ever cut.
#include <cstdint>
#include <string>
#include <string_view>

namespace tenvik::drivers {

namespace status {
inline constexpr std::string_view kLoading = "Now loading file ";
inline constexpr std::string_view kBinaryChecking = "Now binary checking ";
inline constexpr std::string_view kParsing = "Now parsing file ";
inline constexpr std::string_view kPreparing = "Preparing for display ";
inline constexpr std::string_view kReporting = "Now reporting to file ";
inline constexpr std::string_view kReplacing = "Now replacing in file ";
inline constexpr std::string_view kInserting = "Now inserting in file ";
inline constexpr std::string_view kInsertingBefore = "Now inserting before in file ";
inline constexpr std::string_view kInsertingAfter = "Now inserting after in file ";
inline constexpr std::string_view kChangingCase = "Now changing case in file ";
}  // namespace status

// Sends prefix + subject to the host's status line.
void SendStatus(std::string_view prefix, std::string_view subject);

// Record messages and contexts.
inline constexpr const char* kLoadingContext = "loading file";
inline constexpr const char* kSafeCopyContext = "Error saving file for undo purpose";
inline constexpr const char* kInvalidOption = "Invalid option";
inline constexpr const char* kPromptContext = "Prompting user option";

std::string CouldNotBeOpened(std::string_view path);
std::string NonPrintableAt(std::string_view name, uint64_t position, uint8_t byte);
// The one record of a file whose safe copy failed, with the reason where
// one is known.
std::string SafeStoreFailed(std::string_view path, std::string_view reason = {});

}  // namespace tenvik::drivers

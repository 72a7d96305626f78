#pragma once
// The text forms in which the file lists show times, sizes and attributes.
// Numbers are formatted the same whatever the user's locale.
#include <cstdint>
#include <string>

namespace tenvik {

// A stored file time as local time: "dd/mm/yyyy hh:mm:ss", or without the
// seconds. False when the time cannot be converted to local time.
bool FormatFileTime(uint64_t ticks, bool with_seconds, std::string& out);

// "1.5 KB" when the size is more than 1024 bytes, else "1024 B".
void FormatFileSize(uint64_t size, std::string& out);

// The letters R, H, A, S and C for the bits that are set, in that order.
void FormatAttributes(uint32_t attributes, std::string& out);

// The sum of sizes as a short text ("1.50 KB") and a long one ("1.50 KB (1536 Bytes)").
void FormatSizeSum(double total, std::string& short_text, std::string& long_text);

// `value` with `decimals` digits after the point, always a "." point.
void AppendFixed(std::string& out, double value, int decimals);

}  // namespace tenvik

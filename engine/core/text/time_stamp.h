#pragma once
// The engine's time stamps, "yyyy/mm/dd-hh:mm:ss" in local time, as the
// error log and the undo list write them.
#include <ctime>
#include <string>

namespace tenvik {

std::string FormatTimeStamp(const std::tm& local_time);
std::tm LocalTimeNow();

}  // namespace tenvik

/*
 * Writes the parts of a find run's report file through a writers::OutputFile, ending each line in
 * CR LF.
 */
#include "drivers/report_file.h"

namespace tenvik::drivers {

bool ReportFile::Create(const char* name, const char* routine) {
  // A null or empty name returns false here without a record.
  if (name == nullptr || *name == '\0') return false;
  return file_.Create(name, routine, "The report file could not be opened");
}

void ReportFile::WritePath(std::string_view path) {
  file_.Append(path);
  file_.AppendLineEnd();
}

void ReportFile::WriteHeading() {
  file_.Append("\r\nNumber\tOffset\tLength\r\n------\t------\t------\r\n");
}

void ReportFile::WriteEntry(int64_t number, uint64_t offset, std::string_view bytes) {
  file_.AppendNumber(number);
  file_.Append("\t");
  // The number, offset and length share one tab-separated line, and the match bytes follow,
  // unchanged, between the two marker lines.
  file_.AppendNumber(static_cast<int64_t>(offset));
  file_.Append("\t");
  file_.AppendNumber(static_cast<int64_t>(bytes.size()));
  file_.Append("\r\n-------------MATCH-------------\r\n");
  file_.Append(bytes);
  file_.Append("\r\n-----------END MATCH-----------\r\n");
}

}  // namespace tenvik::drivers

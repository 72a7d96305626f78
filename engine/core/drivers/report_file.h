#pragma once
// The report file (".rep") of a find run: binary, every line end CR LF.
//   path CR LF
//   [CR LF "Number\tOffset\tLength" CR LF "------\t------\t------" CR LF
//    per kept match: number TAB offset TAB length CR LF
//      "-------------MATCH-------------" CR LF bytes CR LF
//      "-----------END MATCH-----------" CR LF
//    CR LF]
#include <cstdint>
#include <string>
#include <string_view>

#include "writers/output_file.h"

namespace tenvik::drivers {

class ReportFile {
 public:
  // A name that is missing or empty asks for no report; false when a named
  // report cannot be created (the run then goes on without one), with one
  // record naming `routine`.
  bool Create(const char* name, const char* routine);
  bool is_open() const { return file_.is_open(); }
  const std::string& name() const { return file_.path(); }
  writers::OutputFile& file() { return file_; }

  void WritePath(std::string_view path);
  void WriteHeading();
  void WriteEntry(int64_t number, uint64_t offset, std::string_view bytes);
  void WriteLineEnd() { file_.AppendLineEnd(); }

 private:
  writers::OutputFile file_;
};

}  // namespace tenvik::drivers

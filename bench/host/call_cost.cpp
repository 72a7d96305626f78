// tenvik-call-cost: what the engine's calls cost a host, apart from the work
// they do: the frame every export enters, and a replace of one small file
// per call from the process's first thread. It binds libTenvik130 from the
// folder given, so one host times two builds of the library alike
// (bench/call_cost.sh alternates them).
//
//   tenvik-call-cost LIBRARY_FOLDER exports FOLDER CALLS
//       lists FOLDER, then asks GetFullName of its first file CALLS times
//   tenvik-call-cost LIBRARY_FOLDER listing FOLDER
//       lists FOLDER with its subfolders (size and times), then reads the
//       path, size and modification time of every file listed
//   tenvik-call-cost LIBRARY_FOLDER replace FILE UNDO_FILE CALLS
//       CALLS replace runs over FILE alone (undo on), each turning "needle"
//       into "pin" or back
//
// Prints "<wall seconds> <processor seconds>" of the part timed (processor:
// user and system time of the process and all its threads).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine_binder.h"

namespace {

double ProcessorSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class Timed {
 public:
  Timed() : wall_(std::chrono::steady_clock::now()), processor_(ProcessorSeconds()) {}
  void Print() const {
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_;
    std::printf("%.6f %.6f\n", wall.count(), ProcessorSeconds() - processor_);
  }

 private:
  std::chrono::steady_clock::time_point wall_;
  double processor_;
};

int32_t NoInterrupt() { return 0; }
int32_t Shown(const char16_t*) { return 1; }
int32_t Reported(const ProgressRecord*) { return 1; }
int32_t Errors() { return 1; }
int32_t Prompted(const char16_t*) { return 1; }
int32_t Reviewed(const char16_t*, int32_t) { return 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: tenvik-call-cost LIBRARY_FOLDER exports FOLDER CALLS\n"
               "       tenvik-call-cost LIBRARY_FOLDER listing FOLDER\n"
               "       tenvik-call-cost LIBRARY_FOLDER replace FILE UNDO_FILE CALLS\n");
  return 2;
}

int Exports(tenvik::EngineBinder& engine, const std::string& folder, long calls) {
  const uint8_t columns[TV_COLUMN_COUNT] = {};
  const std::string spec = "0" + folder + "/*.*";
  if (engine.FindFiles(TV_SCAN_LIST, spec.c_str(), columns, "") < 1) return 1;
  char path[TV_TEXT_BUFFER_SIZE];
  const Timed timed;
  for (long i = 0; i < calls; ++i) {
    if (engine.GetFullName(TV_SCAN_LIST, 0, path, sizeof path) < 0) return 1;
  }
  timed.Print();
  return 0;
}

int Listing(tenvik::EngineBinder& engine, const std::string& folder) {
  uint8_t columns[TV_COLUMN_COUNT] = {};
  columns[TV_COL_FILENAME] = columns[TV_COL_PATH] = columns[TV_COL_SIZE] = 1;
  columns[TV_COL_MODIFIED] = 1;
  const std::string spec = "1" + folder + "/*.*";
  const Timed timed;
  const int32_t count = engine.FindFiles(TV_SCAN_LIST, spec.c_str(), columns, "");
  if (count < 1) return 1;
  char path[TV_TEXT_BUFFER_SIZE];
  char size[64];
  char modified[64];
  for (int32_t i = 0; i < count; ++i) {
    if (engine.GetFullName(TV_SCAN_LIST, i, path, sizeof path) < 0 ||
        engine.GetSize(TV_SCAN_LIST, i, size, sizeof size) < 0 ||
        engine.GetMTime(TV_SCAN_LIST, i, modified, sizeof modified) < 0) {
      return 1;
    }
  }
  timed.Print();
  return 0;
}

int Replace(tenvik::EngineBinder& engine, const std::string& file, const std::string& undo,
            long calls) {
  const uint8_t columns[TV_COLUMN_COUNT] = {};
  if (engine.SetUndoFile(undo.c_str()) != 1) return 1;
  const std::string folder = file.substr(0, file.rfind('/'));
  const std::string spec = "0" + folder + file.substr(file.rfind('/'));
  if (engine.FindFiles(TV_SCAN_LIST, spec.c_str(), columns, "") != 1) return 1;
  engine.SetState(TV_SCAN_LIST, -1, 1);
  const Timed timed;
  for (long i = 0; i < calls; ++i) {
    const bool forth = i % 2 == 0;
    if (engine.SetPattern("", forth ? "needle" : "pin", "", 0, 0, 0, 0, 0, 0) < 0 ||
        engine.ReplaceBlock(forth ? "pin" : "needle", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0) != 1) {
      std::fprintf(stderr, "replace run %ld did not replace the file\n", i + 1);
      return 1;
    }
  }
  timed.Print();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string what = argv[2];
  try {
    tenvik::EngineBinder engine(argv[1]);
    if (engine.Initialize() != 1) return 1;
    const EngineCallbacks callbacks{&Errors, &Reported, &NoInterrupt, &Shown, &Prompted, &Reviewed};
    engine.SetCallBacks(&callbacks);
    if (const char* errors = std::getenv("ERROR_FILE")) engine.SetErrorFile(errors);
    int answer = 2;
    if (what == "exports" && argc == 5) answer = Exports(engine, argv[3], std::atol(argv[4]));
    if (what == "listing" && argc == 4) answer = Listing(engine, argv[3]);
    if (what == "replace" && argc == 6) {
      answer = Replace(engine, argv[3], argv[4], std::atol(argv[5]));
    }
    engine.Terminate();
    return answer == 2 ? Usage() : answer;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tenvik-call-cost: %s\n", e.what());
    return 1;
  }
}

#pragma once
// A fresh engine for each test: callbacks registered to the recorder,
// Initialize called, the error file in a temporary folder, the throttle
// counters reset; Terminate afterwards.
#include <gtest/gtest.h>

#include <string>

#include "support/host_recorder.h"
#include "support/temp_dir.h"

namespace tenvik::testing {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HostRecorder& host() { return HostRecorder::Current(); }
  std::string ErrorLogText() const;
  // The number of records in the error file.
  int ErrorRecordCount() const;
  // The record lines of the error file, without the time stamps between
  // them: what two runs that must agree can compare.
  std::string ErrorRecordLines() const;

  TempDir temp_;
  std::string error_file_;
};

void ResetAllThrottleCounters();

}  // namespace tenvik::testing

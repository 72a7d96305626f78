#pragma once
// The program's one application object: it owns the engine wrapper and the
// program-wide service objects that every window borrows (the error object,
// the interruption flag, the chronometer, the progress monitor and the host
// of the engine's callbacks). One exists while
// the program runs; tests make their own.
#include <QString>
#include <memory>

#include "services/engine/engine.h"
#include "services/engine/program_host.h"
#include "services/errors/data_folder.h"
#include "services/errors/error_object.h"
#include "services/progress/chronometer.h"
#include "services/progress/interrupt_flag.h"
#include "services/progress/progress_monitor.h"

class QWidget;

namespace tenvik::program {

class Application {
 public:
  // `engine_folder` holds libTenvik130.so: the program's own folder.
  explicit Application(const QString& engine_folder);
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The application object of the running program; null before it exists.
  static Application* Instance();

  Engine& engine() { return engine_; }
  ErrorObject& errors() { return errors_; }
  InterruptFlag& interrupt() { return interrupt_; }
  // The program's answers to the engine's callbacks (set as their host).
  ProgramEngineHost& engineHost() { return engine_host_; }
  Chronometer& chronometer() { return chrono_; }
  // The progress display of the engine's callbacks.
  ProgressMonitor& monitor() { return monitor_; }

  // Hands the callbacks to the engine and initialises it; a library that
  // cannot be bound is reported (module "frmMain", routine "Form_Load") and
  // answers false.
  bool StartEngine();
  // Ends the engine's objects (Terminate); failures are reported.
  void StopEngine();
  // Sets the error object up for the running program: records go to the
  // per-user Error.log that the engine shares, `reference_form` centres the
  // error box and `indicator` is made visible by each report. A data folder
  // that cannot be used keeps both from logging (the user is told about the
  // folder instead, see dataFolderProblem).
  bool SetUpErrorLog(QWidget* reference_form, QWidget* indicator);
  // What was wrong with the data folder when the error log was set up.
  const FolderProblem& dataFolderProblem() const { return data_folder_problem_; }

 private:
  Engine engine_;
  ErrorObject errors_;
  InterruptFlag interrupt_;
  Chronometer chrono_;
  ProgressMonitor monitor_;
  ProgramEngineHost engine_host_{interrupt_};
  FolderProblem data_folder_problem_;
};

// The program's version: major, minor and revision joined by ".".
QString GetVersion();
// A version as the program writes it: the three numbers in decimal without
// leading zeros, joined by "." (10, 2, 15 give "10.2.15").
QString FormatVersion(int major, int minor, int revision);
// Names the program and its maker, which decide the per-user data and
// settings folders; called before anything reads them.
void SetProgramIdentity();

}  // namespace tenvik::program

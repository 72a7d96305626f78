#pragma once
// A file dialog's file model reads folders on a thread of its own, and is
// deleted only once that thread has stopped. Where a folder it read holds
// the mount of a file system that does not answer, the thread waits in
// that mount, and so would the window as the dialog goes. So the model
// leaves the dialog as the dialog is deleted, and goes only once its
// thread is free: it reads one more folder, which its thread does after
// everything asked before.
#include <memory>

class QFileDialog;

namespace tenvik::program {

// Deletes `dialog` at once, and its file model once its thread is free.
void DeleteWithoutWaiting(std::unique_ptr<QFileDialog> dialog);

}  // namespace tenvik::program

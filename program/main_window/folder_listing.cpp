// DisplayFile: a folder's files into the folder list, or into the output
// list file. The listing itself (FindFiles under the progress monitor) is
// added with the files tab; until then a listing changes nothing.
#include "main_window/main_window.h"

namespace tenvik::program {

void MainWindow::DisplayFile(const QString&, bool, const QString&) {}

}  // namespace tenvik::program

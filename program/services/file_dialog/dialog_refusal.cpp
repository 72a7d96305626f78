/*
 * Shows the refusal as a warning over the dialog, titled as the dialog is.
 */
#include "services/file_dialog/dialog_refusal.h"

#include <QWidget>

#include "services/messages/display_message.h"

namespace tenvik::program {

void RefuseInDialog(QWidget* dialog, const QString& message) {
  ShowMessage(dialog, message, dialog->windowTitle(), kIconWarning);
}

}  // namespace tenvik::program

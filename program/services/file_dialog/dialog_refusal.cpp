#include "services/file_dialog/dialog_refusal.h"

#include <QWidget>

#include "services/messages/display_message.h"

namespace tenvik::program {

void RefuseInDialog(QWidget* dialog, const QString& message) {
  MessageRequest request;
  request.message = message;
  request.title = dialog->windowTitle();
  request.icon = kIconWarning;
  request.buttons = kAnswerOk;
  request.focus = kAnswerOk;
  request.referenceForm = dialog;
  request.owner = dialog;
  DisplayMessage(request);
}

}  // namespace tenvik::program

#pragma once
// An option button that the user selects but never clears by clicking it
// again; the window clears the other one of its pair itself (neither may
// be selected), so the pair is not auto-exclusive. A screen reader still
// meets it as a radio button (Qt reads a button that is not auto-exclusive
// as a check box).
#include <QRadioButton>

namespace tenvik::program {

class OptionButton : public QRadioButton {
  Q_OBJECT

 public:
  explicit OptionButton(QWidget* parent = nullptr);

 protected:
  void nextCheckState() override;
};

}  // namespace tenvik::program

// The match viewer's display options, its match extract and the input it
// must survive: each step a user takes checked against what the engine's
// match view then holds, on real runs over fixture files.
#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <functional>

#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "review/review_fixture.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "support/access_check.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

void TypeHexNumber(MatchWindow* viewer, const QString& keys) {
  QLineEdit* box = viewer->controls().txtHexNbr;
  box->setFocus();
  box->clear();
  QTest::keyClicks(box, keys);
}

// What a user does in the viewer with the keyboard: Space on the control a
// reader names so ("Next match"), or a row width typed, then Space on
// Apply ("Apply 8") or Enter in the box ("Enter 32").
void Act(MatchWindow* viewer, const QString& action) {
  QString control = action;
  if (action.startsWith("Apply ") || action.startsWith("Enter ")) {
    TypeHexNumber(viewer, action.mid(6));
    if (action.startsWith("Enter ")) {
      QTest::keyClick(viewer->controls().txtHexNbr, Qt::Key_Return);
      return;
    }
    control = QStringLiteral("Apply");
  }
  for (QAbstractButton* button : viewer->findChildren<QAbstractButton*>()) {
    if (AccessibleName(button) != control) continue;
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    return;
  }
  QFAIL(qPrintable("no control named " + control));
}

// The match the view draws as the one under review, found by what it tells
// a reader (its selection: the match's characters, or its hexadecimal
// digits); -1 when it shows none.
int MatchDrawnAsCurrent(Engine& engine, MatchWindow* viewer) {
  PaintNow(viewer);
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(viewer->view())->textInterface();
  if (text->selectionCount() != 1) return -1;
  int start = -1, end = -1;
  text->selection(0, &start, &end);
  const QString selected = text->text(start, end);
  QString digits = selected;
  digits.remove(QLatin1Char(' '));
  static const QRegularExpression kHexDigits(QStringLiteral("^[0-9A-Fa-f]+$"));
  const QByteArray bytes =
      kHexDigits.match(digits).hasMatch() ? QByteArray::fromHex(digits.toLatin1()) : selected.toUtf8();
  for (int match = 0; match < engine.GetCount(MatchList); ++match) {
    if (engine.GetMatchText(MatchList, match) == bytes) return match;
  }
  return -2;  // a selection that is no match
}

struct OptionStep {
  const char* name;
  std::function<void(MatchWindow*)> act;
  int hexWidth;
  int lines;
  QByteArray separator;
  bool hexControls;  // the box, its label and Apply enabled; separators and font not
};

}  // namespace

class MatchViewerOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  // In the hexadecimal layout a blank cell parts each row's last byte from
  // the divider before the characters: no digit touches it.
  void hexDigitsStayClearOfTheDivider() {
    ReviewFixture review;
    review.folder.Write("picture.txt", ViewerPictureText());
    review.Prepare("alpha", "omega");
    ModalAnswerer answers;
    QImage picture;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      viewer->controls().chkLines->setChecked(false);
      viewer->controls().chkHexa->setChecked(true);
      PaintNow(viewer);
      picture = viewer->view()->viewport()->grab().toImage();
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(!picture.isNull());
    // The background is the commonest colour; a divider is a column of one
    // other colour from top to bottom.
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y)];
    }
    const QRgb background = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(),
                                             [](auto a, auto b) { return a.second < b.second; })->first;
    auto uniform = [&](int x) {
      const QRgb colour = picture.pixel(x, 0);
      for (int y = 1; y < picture.height(); ++y) {
        if (picture.pixel(x, y) != colour) return false;
      }
      return colour != background;
    };
    int divider = -1;
    for (int x = 1; x < picture.width() && divider < 0; ++x) {
      if (uniform(x)) divider = x;
    }
    QVERIFY2(divider > 0, "no divider painted");
    for (int x = divider - 2; x < divider; ++x) {
      for (int y = 0; y < picture.height(); ++y) {
        QVERIFY2(picture.pixel(x, y) == background,
                 qPrintable(QStringLiteral("ink at %1,%2, next to the divider at %3").arg(x).arg(y).arg(divider)));
      }
    }
  }

  // Each option as the user sets it, and what the engine's view holds then.
  void displayOptionsReachTheEngine() {
    ReviewFixture review;
    review.folder.Write("a.txt", "one\r\ntwo alpha\r\nthree");  // 21 bytes
    review.Prepare("alpha", "omega");
    const std::vector<OptionStep> steps = {
        {"shown (lines split at LF)", [](MatchWindow*) {}, 0, 3, "\n", false},
        {"View hexadecimal with 16", [](MatchWindow* v) { v->controls().chkHexa->setChecked(true); },
         16, 2, "\n", true},
        {"Apply 32", [](MatchWindow* v) {
           TypeHexNumber(v, "32");
           v->controls().comHexNbr->click();
         }, 32, 1, "\n", true},
        {"Enter with 0 applies 16", [](MatchWindow* v) {
           TypeHexNumber(v, "0");
           QTest::keyClick(v->controls().txtHexNbr, Qt::Key_Return);
         }, 16, 2, "\n", true},
        {"Enter on an empty box applies 16", [](MatchWindow* v) {
           TypeHexNumber(v, "8");
           QTest::keyClick(v->controls().txtHexNbr, Qt::Key_Return);
           TypeHexNumber(v, "");
           QTest::keyClick(v->controls().txtHexNbr, Qt::Key_Return);
         }, 16, 2, "\n", true},
        {"Apply 1", [](MatchWindow* v) {
           TypeHexNumber(v, "1");
           v->controls().comHexNbr->click();
         }, 1, 21, "\n", true},
        {"letters are not typed", [](MatchWindow* v) {
           TypeHexNumber(v, "a1b2 c");
           v->controls().comHexNbr->click();
         }, 12, 2, "\n", true},
        {"a fourth digit is not typed", [](MatchWindow* v) {
           TypeHexNumber(v, "1024");
           v->controls().comHexNbr->click();
         }, 102, 1, "\n", true},
        {"pasted letters count as 0: the text layout", [](MatchWindow* v) {
           v->controls().txtHexNbr->setText("abc");
           v->controls().comHexNbr->click();
         }, 0, 3, "\n", true},
        {"View hexadecimal off", [](MatchWindow* v) {
           v->controls().txtHexNbr->setText("16");
           v->controls().chkHexa->setChecked(false);
         }, 0, 3, "\n", false},
        {"CrLf line separator", [](MatchWindow* v) { v->controls().optCrLf->click(); }, 0, 3,
         "\r\n", false},
        {"Lf line separator", [](MatchWindow* v) { v->controls().optLf->click(); }, 0, 3, "\n",
         false},
        {"line numbers and font only repaint", [](MatchWindow* v) {
           v->controls().chkLines->setChecked(false);
           v->controls().chkFont->setChecked(false);
         }, 0, 3, "\n", false},
    };
    QStringList mismatches;
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      const MatchWindow::Controls& c = viewer->controls();
      Engine& engine = review.engine();
      for (const OptionStep& step : steps) {
        step.act(viewer);
        PaintNow(viewer);
        const QString lines_label =
            QStringLiteral("%1 line%2").arg(step.lines).arg(step.lines == 1 ? "" : "s");
        const bool hex_controls = c.txtHexNbr->isEnabled() && c.comHexNbr->isEnabled() &&
                                  c.labHexCol->isEnabled() && !c.optLf->isEnabled() &&
                                  !c.optCrLf->isEnabled() && !c.chkFont->isEnabled();
        const bool text_controls = !c.txtHexNbr->isEnabled() && !c.comHexNbr->isEnabled() &&
                                   c.optLf->isEnabled() && c.optCrLf->isEnabled() &&
                                   c.chkFont->isEnabled();
        const QString got = QStringLiteral("width %1, %2, separator %3, controls %4, option %5")
                                .arg(engine.get_view_hex_width())
                                .arg(c.labLine->text())
                                .arg(QString::fromLatin1(engine.get_view_separator().toHex()))
                                .arg(hex_controls ? "hex" : text_controls ? "text" : "mixed")
                                .arg(c.optCrLf->isChecked() ? "CrLf" : c.optLf->isChecked() ? "Lf" : "none");
        const QString want = QStringLiteral("width %1, %2, separator %3, controls %4, option %5")
                                 .arg(step.hexWidth)
                                 .arg(lines_label)
                                 .arg(QString::fromLatin1(step.separator.toHex()))
                                 .arg(step.hexControls ? "hex" : "text")
                                 .arg(step.separator == "\r\n" ? "CrLf" : "Lf");
        if (got != want) mismatches << QStringLiteral("%1: %2 (expected %3)").arg(step.name, got, want);
      }
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join("\n")));
  }

  // After every change of the view, the list's current row, the arrows and
  // the match the view draws and tells a reader as the one under review
  // are one and the same. Four matches, each written differently, in lines
  // of 8 bytes: no row width below cuts one.
  void theViewShowsTheListsMatch_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("current");  // the match under review after it
    using L = QStringList;
    const QString hex = QStringLiteral("View hexadecimal");
    const QString next = QStringLiteral("Next match");
    QTest::newRow("View hexadecimal on, from match 2") << L{next} << hex << 0;
    QTest::newRow("View hexadecimal off, from match 2")
        << L{hex, next, "Previous match", next} << hex << 0;
    QTest::newRow("Apply 8, from match 3") << L{hex, next, next} << "Apply 8" << 2;
    QTest::newRow("Enter 32, from match 2") << L{hex, next} << "Enter 32" << 1;
    QTest::newRow("CrLf line separator, from match 2") << L{next} << "CrLf line separator" << 1;
    QTest::newRow("Lf line separator, from match 4")
        << L{"CrLf line separator", next, next, next} << "Lf line separator" << 3;
    QTest::newRow("show line numbers off, from match 3") << L{next, next} << "show line numbers" << 2;
    QTest::newRow("show line numbers off in hexadecimal, from match 4")
        << L{hex, next, next, next} << "show line numbers" << 3;
    QTest::newRow("fixed width font off, from match 2") << L{next} << "fixed width font" << 1;
  }

  void theViewShowsTheListsMatch() {
    QFETCH(QStringList, before);
    QFETCH(QString, change);
    QFETCH(int, current);
    ReviewFixture review;
    review.folder.Write("a.txt", "alpha \r\nALPHA \r\nAlpha \r\nalPHA \r\n");
    review.Prepare("alpha", "omega");
    QString seen;
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      for (const QString& action : before) Act(viewer, action);
      Act(viewer, change);
      const MatchWindow::Controls& c = viewer->controls();
      seen = QStringLiteral("list %1, << %2, >> %3, view %4")
                 .arg(viewer->matchList()->GetHotItem())
                 .arg(c.comPrevious->isEnabled())
                 .arg(c.comNext->isEnabled())
                 .arg(MatchDrawnAsCurrent(review.engine(), viewer));
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(seen, QStringLiteral("list %1, << %2, >> %3, view %1")
                       .arg(current)
                       .arg(current > 0)
                       .arg(current < 3));
  }

  // The next file's review finds the options as the user left them: the
  // separator from the engine, the row width and check boxes in the window.
  void optionsStayForTheNextReview() {
    ReviewFixture review;
    review.folder.Write("a.txt", "alpha\r\nalpha");
    review.folder.Write("b.txt", "alpha");
    review.Prepare("alpha", "omega");
    ModalAnswerer answers;
    QStringList seen;
    QPoint off_centre;
    answers.Do(kViewer, [&](QWidget* window) {
      // The first review centres the viewer over its owner.
      off_centre = window->frameGeometry().center() - review.owner.frameGeometry().center();
      const MatchWindow::Controls& c = Viewer(window)->controls();
      c.optCrLf->click();
      c.chkLines->setChecked(false);
      window->move(window->pos() + QPoint(40, 30));
      seen << QStringLiteral("%1,%2").arg(window->x()).arg(window->y());
    });
    answers.Press(kViewer, "comDoFile");
    answers.Do(kViewer, [&](QWidget* window) {
      const MatchWindow::Controls& c = Viewer(window)->controls();
      seen << QStringLiteral("%1,%2").arg(window->x()).arg(window->y());
      seen << QStringLiteral("CrLf %1, lines %2").arg(c.optCrLf->isChecked()).arg(c.chkLines->isChecked());
      seen << window->windowTitle();
    });
    answers.Do(kViewer, [](QWidget* window) { window->close(); });
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(off_centre.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(off_centre.x()).arg(off_centre.y())));
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[1], seen[0]);
    QCOMPARE(seen[2], QStringLiteral("CrLf 1, lines 0"));
    QCOMPARE(seen[3], review.folder.path() + "/b.txt");

    // Closed by its window box: the next review starts from the design
    // states, with the engine's separator.
    ModalAnswerer again;
    QString states;
    again.Do(kViewer, [&](QWidget* window) {
      const MatchWindow::Controls& c = Viewer(window)->controls();
      states = QStringLiteral("lines %1, font %2, CrLf %3, box %4")
                   .arg(c.chkLines->isChecked())
                   .arg(c.chkFont->isChecked())
                   .arg(c.optCrLf->isChecked())
                   .arg(c.txtHexNbr->text());
    });
    again.Press(kViewer, "comSkipAll");
    review.Find();
    QVERIFY2(again.Done(), qPrintable(again.Failure()));
    QCOMPARE(states, QStringLiteral("lines 1, font 1, CrLf 1, box 16"));
  }

  // The kept matches, each followed by CR LF; "WorkDir" follows the file
  // chosen; a cancelled dialog writes nothing; a failed save is told.
  void matchExtract_data() {
    QTest::addColumn<QString>("name");  // typed in the dialog; empty: Cancel
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("told");
    QTest::newRow("saved") << "kept.occ" << QByteArray("alpha\r\nALPHA\r\n") << false;
    QTest::newRow("the default extension") << "kept" << QByteArray("alpha\r\nALPHA\r\n") << false;
    QTest::newRow("cancelled") << "" << QByteArray() << false;
    // A link to a folder that does not exist: the file cannot be created.
    QTest::newRow("a file that cannot be created") << "dangling.occ" << QByteArray() << true;
  }

  void matchExtract() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, told);
    ReviewFixture review;
    // Matched without case: the extract holds each match's own bytes.
    review.folder.Write("a.txt", "alpha Alpha ALPHA");
    review.Prepare("alpha", "omega");
    QFile::link(review.folder.path() + "/no such folder/matches.occ",
                review.folder.path() + "/dangling.occ");
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      // The middle match dropped, as Space on its row does.
      MatchWindow* viewer = Viewer(window);
      viewer->matchList()->SetActiveItem(1);
      QTest::keyClick(viewer->matchList()->hWnd(), Qt::Key_Space);
    });
    answers.Press(kViewer, "comSave");
    const QString path = review.folder.path() + "/" + name;
    if (name.isEmpty()) {
      answers.Press("dlgFile", "CancelButton");
    } else {
      answers.Type("dlgFile", "fileNameEdit", path);
      answers.Press("dlgFile", "OkButton");
    }
    QString message;
    if (told) {
      answers.Do("frmMsgBox", [&](QWidget* box) {
        message = box->findChild<QLabel*>("LabMessage")->text();
      });
      answers.Press("frmMsgBox", "ComOK");
    }
    answers.Press(kViewer, "comSkipFile");
    SetRegistryValue(setting::kWorkDir, "/");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    // Skipped by its button, not closed.
    QVERIFY(MatchViewerReviewer::LoadedViewer() != nullptr);
    const QStringList extracts = QDir(review.folder.path()).entryList({"*.occ"}, QDir::Files);
    if (bytes.isEmpty()) {
      QVERIFY2(extracts.isEmpty(), qPrintable(extracts.join(", ")));
    } else {
      QCOMPARE(extracts, QStringList{name.endsWith(".occ") ? name : name + ".occ"});
      QCOMPARE(review.folder.Read(extracts.front()), bytes);
    }
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}),
             name.isEmpty() ? QByteArray("/") : review.folder.pathBytes() + "/");
    QCOMPARE(message.contains(name) && message.startsWith("The selected matches could not be saved"),
             told);
  }
};

TENVIK_PROGRAM_TEST_MAIN(MatchViewerOptionsTest)
#include "match_viewer_options_test.moc"

// Folders whose names are not UTF-8 (an old Latin-1 archive: "caf\xE9"), as
// a user meets them on the "Select Files" tab: the tree shows them with
// U+FFFD and lists them by their exact bytes, whichever route lists them,
// and the folder the window starts in keeps its bytes from one session to
// the next.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include "main_window/folder_tree.h"
#include "main_window/main_window.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::FixtureFolder;
using tenvik::testing::MainWindowFixture;
using tenvik::testing::Settings;
using tenvik::testing::TestProgram;

namespace {

const Settings kAllColumns{{"Columns", "1111111111"}};

// The Latin-1 name, and what the window shows for it.
const QByteArray kLatin1Name("caf\xE9");
const QString kShownName = QString::fromUtf8(kLatin1Name);

void MakeFolder(const QByteArray& path) { QCOMPARE(::mkdir(path.constData(), 0755), 0); }

void MakeFile(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  QVERIFY(fd >= 0);
  QCOMPARE(::write(fd, "text\n", 5), 5);
  ::close(fd);
}

// top.txt beside caf\xE9/, which holds menu.txt and deeper/soup.txt.
struct OddTree {
  FixtureFolder folder;
  QByteArray odd;

  OddTree() : odd(folder.pathBytes() + "/" + kLatin1Name) {
    MakeFile(folder.pathBytes() + "/top.txt");
    MakeFolder(odd);
    MakeFile(odd + "/menu.txt");
    MakeFolder(odd + "/deeper");
    MakeFile(odd + "/deeper/soup.txt");
  }
  QString shown() const { return folder.path() + "/" + kShownName; }
};

void Activate(MainWindowFixture& w) {
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.window()));
}

void ClickFolder(MainWindowFixture& w, const QByteArray& path) {
  FolderTree* tree = w->ui.treFolder;
  QVERIFY(tree->SetCurrentFolder(path));
  const QPoint point = tree->visualRect(tree->currentIndex()).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

void Search(MainWindowFixture& w, const QString& path) {
  w->ui.cboFullPath->setEditText(path);
  w->ui.comGo->click();
}

QStringList Names(MainWindowFixture& w) {
  QStringList names;
  for (int row = 0; row < w->VL_List->RowCount(); ++row) {
    names << w->VL_List->AskText(row, w->m_list_map[TV_COL_FILENAME].position);
  }
  names.sort();
  return names;
}

}  // namespace

class FolderNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  // Every route that lists the folder shown reaches the folder itself.
  void theFolderIsListedByItsBytes_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("a click on it in the tree") << "click" << QStringList{"menu.txt"};
    QTest::newRow("a click on its parent with sub-folders")
        << "click parent recursively" << QStringList{"menu.txt", "soup.txt", "top.txt"};
    QTest::newRow("Apply with a pattern while it is shown") << "apply" << QStringList{"menu.txt"};
    QTest::newRow("the recursion box ticked while it is shown")
        << "recurse box" << QStringList{"menu.txt", "soup.txt"};
    QTest::newRow("Search of the path as shown") << "search shown" << QStringList{"menu.txt"};
    QTest::newRow("Search of a path relative to it")
        << "search relative" << QStringList{"soup.txt"};
    QTest::newRow("Search of it as shown after another folder")
        << "search shown later" << QStringList{"menu.txt"};
  }
  void theFolderIsListedByItsBytes() {
    QFETCH(QString, route);
    QFETCH(QStringList, listed);
    OddTree tree;
    MainWindowFixture w(kAllColumns);
    Activate(w);
    if (route == "click parent recursively") {
      w->ui.chkRecurse->setChecked(true);
      ClickFolder(w, tree.folder.pathBytes());
    } else {
      ClickFolder(w, tree.odd);
      QCOMPARE(w->ui.fraFolder->title(), " Content of '" + tree.shown() + "' ");
      QCOMPARE(w->m_current_folder, tree.shown());
      QCOMPARE(w->m_current_folder_path, tree.odd);
    }
    if (route == "apply") {
      w->ui.cboFolderFile->setEditText("*.txt");
      w->ui.comFilter->click();
    } else if (route == "recurse box") {
      w->ui.chkRecurse->setChecked(true);
    } else if (route == "search shown") {
      Search(w, tree.shown());
    } else if (route == "search relative") {
      Search(w, "deeper");
      QCOMPARE(w->m_current_folder_path, tree.odd + "/deeper");
    } else if (route == "search shown later") {
      ClickFolder(w, tree.folder.pathBytes());
      QCOMPARE(Names(w), QStringList{"top.txt"});
      Search(w, tree.shown());
      QCOMPARE(w->m_current_folder_path, tree.odd);
    }
    QCOMPARE(Names(w), listed);
    // The files' folder shows readably and is kept exactly by the engine.
    const int menu = static_cast<int>(Names(w).indexOf("menu.txt"));
    if (menu >= 0 && listed.size() == 1) {
      QCOMPARE(w->VL_List->AskText(0, w->m_list_map[TV_COL_PATH].position), tree.shown());
      QCOMPARE(w.app().engine().GetFullName(FolderList, 0), tree.odd + "/menu.txt");
    }
    QCOMPARE(TestProgram::ErrorLogText(), QByteArray());
  }

  // The tree shows the name readably, and so does the hint over it.
  void theTreeShowsTheNameWithTheReplacementCharacter() {
    OddTree tree;
    MainWindowFixture w(kAllColumns);
    FolderTree* folders = w->ui.treFolder;
    QVERIFY(folders->SetCurrentFolder(tree.odd));
    QCOMPARE(folders->currentIndex().data().toString(), kShownName);
    QCOMPARE(folders->CurrentFolderPath(), tree.odd);
    QCOMPARE(folders->CurrentFolder(), tree.shown());
    const QPoint point = folders->visualRect(folders->currentIndex()).center();
    QTest::mouseMove(folders->viewport(), point);
    QTRY_COMPARE(w->Panel("TEXT")->text(), tree.shown() + "/");
  }

  // The folder the window was left in comes back, though its name is not
  // UTF-8: "WorkDir" holds its bytes.
  void theStartFolderKeepsItsBytes() {
    OddTree tree;
    {
      MainWindowFixture w({{setting::kWorkDir, tree.odd + "/"}});
      QCOMPARE(w->ui.treFolder->CurrentFolderPath(), tree.odd);
      QCOMPARE(w->m_current_folder, tree.shown());
      w->ui.cboFolderFile->setEditText("*.txt");
      w->ui.comFilter->click();
      QCOMPARE(Names(w), QStringList{"menu.txt"});
      w.Close();
    }
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), tree.odd + "/");
  }

  // A picture of the tab with the folder clicked in the tree
  // (scripts/capture_windows.sh folder_names_test theOddFolderLooksRight).
  void theOddFolderLooksRight() {
    OddTree tree;
    MainWindowFixture w(kAllColumns);
    Activate(w);
    ClickFolder(w, tree.odd);
    QCOMPARE(Names(w), QStringList{"menu.txt"});
    QTest::qWait(50);
    tenvik::testing::CaptureWindow(&w.window(), "frmMain-folder-not-utf8");
  }
};

TENVIK_PROGRAM_TEST_MAIN(FolderNamesTest)
#include "folder_names_test.moc"

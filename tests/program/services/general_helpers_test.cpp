// The general helpers: the editor command split before its placeholders
// are filled in and started through the launcher (recorded here, never
// run), the refusals of a command that cannot be used, the control
// character table and the histories.
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "services/general/control_characters.h"
#include "services/general/edit_file.h"
#include "services/general/editor_command.h"
#include "services/general/program_launcher.h"
#include "services/general/program_values.h"
#include "services/general/string_history.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/recording_launcher.h"

using namespace tenvik::program;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::RecordingLauncher;

// Each test's editor starts go to launcher_, because init installs it as the program launcher; the
// refusal test checks that its started list stays empty.
class GeneralHelpersTest : public QObject {
  Q_OBJECT

  RecordingLauncher launcher_;

 private slots:
  // Qt Test calls init before every test function, so started only ever holds the starts of the
  // test that is running.
  void init() { SetLauncher(&launcher_); launcher_.started.clear(); }
  // Runs after every test function and removes the launcher again, so the program does not keep a
  // pointer to this object's member.
  void cleanup() { SetLauncher(nullptr); }

  // The command is split into words first, and only then are the placeholders filled in. With
  // "gedit -n %N -d %P" and "/home/user/My Docs/a.txt", %N becomes the name "a.txt" and %P becomes
  // the folder "/home/user/My Docs". The blank inside the folder therefore stays within one
  // argument.
  void editorCommandsAreSplitBeforeTheFileIsFilledIn_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");  // program, then the arguments
    const QByteArray docs = "/home/user/My Docs/a.txt";
    QTest::newRow("the default") << "xdg-open %F" << docs
                                 << QStringList{"xdg-open", "/home/user/My Docs/a.txt"};
    QTest::newRow("several placeholders") << "gedit -n %N -d %P" << docs
                                          << QStringList{"gedit", "-n", "a.txt", "-d", "/home/user/My Docs"};
    QTest::newRow("a placeholder inside an argument") << "kate --file=%F" << docs
                                                      << QStringList{"kate", "--file=/home/user/My Docs/a.txt"};
    QTest::newRow("no blank: the program alone") << "gedit" << docs << QStringList{"gedit"};
    QTest::newRow("blanks and tabs around and between") << "  vim \t -R   %F  " << docs
                                                        << QStringList{"vim", "-R", "/home/user/My Docs/a.txt"};
    QTest::newRow("quotes keep a program path with blanks")
        << "\"/opt/My Editor/edit\" \"%F\"" << docs
        << QStringList{"/opt/My Editor/edit", "/home/user/My Docs/a.txt"};
    // The filled-in text is not scanned again. %F puts the whole path in, and %N gives "100%Pure
    // %N.txt", with the %P and %N of the file name left as they are.
    QTest::newRow("a file name holding a placeholder stays as it is")
        << "ed %F %N" << QByteArray("/tmp/100%Pure %N.txt")
        << QStringList{"ed", "/tmp/100%Pure %N.txt", "100%Pure %N.txt"};
    // The file's quotes and semicolon arrive after the split, so they neither quote nor separate
    // anything, and the path comes out as a single argument.
    QTest::newRow("a file name holding quotes and a semicolon stays one argument")
        << "ed %F" << QByteArray("/tmp/a\" ; rm -rf ~ \".txt")
        << QStringList{"ed", "/tmp/a\" ; rm -rf ~ \".txt"};
    // %P of a file directly under the root is "/", not an empty folder.
    QTest::newRow("a file directly under the root has the folder /") << "ed %P" << QByteArray("/a.txt")
                                                                      << QStringList{"ed", "/"};
    // An unknown placeholder such as %d is kept. In "%%F" only the second percent sign joins the
    // F, so the first one stays in front of the path; a doubled percent sign is not an escape.
    QTest::newRow("other percent signs are kept") << "ed %d %%F" << docs
                                                  << QStringList{"ed", "%d", "%/home/user/My Docs/a.txt"};
  }

  // For every row the error must be empty, and the program must come first, followed by its
  // arguments.
  void editorCommandsAreSplitBeforeTheFileIsFilledIn() {
    QFETCH(QString, command);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    const EditorLaunch launch = parse_editor_command(command, file);
    QCOMPARE(launch.error, QString());
    QCOMPARE(QStringList{launch.program} + launch.arguments, expected);
  }

  // As the expected entry shows, the recording launcher joins the program and its arguments with
  // "|". The path with a blank stays one argument, and a successful start leaves reason empty.
  void theEditorIsStartedThroughTheLauncher() {
    QString reason;
    QVERIFY(StartEditor(QStringLiteral("sh -n %F"), "/tmp/x y.txt", reason));
    QCOMPARE(reason, QString());
    QCOMPARE(launcher_.started, QStringList{"sh|-n|/tmp/x y.txt"});
  }

  // Every window's Edit: the program's own message, the reason on its
  // second line where there is one.
  void aCommandThatCannotBeUsedIsShownAndNothingStarts_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    // Every expected message opens with this line naming the file. An empty command and a command
    // of blanks only both give the "none set" text.
    const QString cannot = "The file /tmp/a.txt could not be edited !\n";
    const QString none_set = cannot + "No external editor is set.\n"
                                      "Please enter an editor command in the options, such as "
                                      "\"xdg-open %F\".";
    const QString check = "\nPlease check the editor command in the options.";
    QTest::newRow("empty") << "" << none_set;
    QTest::newRow("blanks only") << "  \t " << none_set;
    QTest::newRow("an unclosed quote")
        << "\"/opt/edit %F"
        << cannot + "The external editor command\n\"/opt/edit %F\nhas a quote that is not closed.";
    QTest::newRow("a program that is not there")
        << "no-such-editor-here %F"
        << cannot + "The external editor 'no-such-editor-here' could not be found." + check;
    // A path that exists but is a folder is refused with the same "could not be found" text as a
    // missing program.
    QTest::newRow("a folder in place of the program")
        << "/tmp %F" << cannot + "The external editor '/tmp' could not be found." + check;
  }

  // EditFile shows a modal box and does not return until the box is answered, so the reading
  // action and the OK press are registered first.
  void aCommandThatCannotBeUsedIsShownAndNothingStarts() {
    QFETCH(QString, command);
    QFETCH(QString, message);
    // EditorCommand() gives something assignable, and this sets the command that EditFile reads.
    EditorCommand() = command;
    QString shown, title;
    ModalAnswerer answers;
    answers.Do("frmMsgBox", [&](QWidget* box) {
      shown = box->findChild<QLabel*>("LabMessage")->text();
      title = box->windowTitle();
    });
    answers.Press("frmMsgBox", "ComOK");
    QVERIFY(!EditFile(nullptr, "/tmp/a.txt", QStringLiteral("/tmp/a.txt"), false));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(title, QStringLiteral("Error editing file"));
    QCOMPARE(shown, message);
    // A refused command must reach the launcher not even once.
    QVERIFY(launcher_.started.isEmpty());
  }

  // get_control_characters needs room for more than 128 entries. With 128 it fails and leaves
  // entry 0 empty; with 129 it fills 0 to 127 and leaves entry 128 empty. Codes 0 to 31 get caret
  // keywords, from ^@ to ^_. A printable code such as 65 names itself. 127 has the character
  // itself as keyword and "Del" as description.
  void theControlCharacterTable() {
    std::vector<CharacterEntry> table(128);
    QVERIFY(!get_control_characters(table));
    QVERIFY(table[0].Keyword.isEmpty());
    table.resize(129);
    QVERIFY(get_control_characters(table));
    QCOMPARE(table[0].Keyword, QStringLiteral("^@"));
    QCOMPARE(table[0].Description, QStringLiteral("Null"));
    QCOMPARE(table[13].Keyword, QStringLiteral("^M"));
    QCOMPARE(table[13].Description, QStringLiteral("Carriage Return"));
    QCOMPARE(table[28].Keyword, QStringLiteral("^\\"));
    QCOMPARE(table[31].Keyword, QStringLiteral("^_"));
    QCOMPARE(table[31].Description, QStringLiteral("Unit separator"));
    QCOMPARE(table[65].Keyword, QStringLiteral("A"));
    QCOMPARE(table[65].Description, QStringLiteral("A"));
    QCOMPARE(table[127].Keyword, QString(QChar(127)));
    QCOMPARE(table[127].Description, QStringLiteral("Del"));
    QVERIFY(table[128].Keyword.isEmpty());
  }

  // AddToStringList drops the empty text and the repeated "a", but keeps "B" beside "b", so the
  // match is case-sensitive. New texts are appended at the end.
  void historiesKeepEachTextOnceAndListTheNewestFirst() {
    QStringList history;
    for (const char* text : {"a", "b", "", "a", "B", "c"}) AddToStringList(history, text);
    QCOMPARE(history, (QStringList{"a", "b", "B", "c"}));

    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("typed"));
    // The combo lists the history in reverse, newest first: "c" at 0 and "a" at 3. With false the
    // typed edit text is kept; with true the current text becomes the first item.
    LoadComboWithStringList(history, &combo, false);
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.itemText(0), QStringLiteral("c"));
    QCOMPARE(combo.itemText(3), QStringLiteral("a"));
    QCOMPARE(combo.currentText(), QStringLiteral("typed"));
    LoadComboWithStringList(history, &combo, true);
    QCOMPARE(combo.currentText(), QStringLiteral("c"));
  }
};

// Supplies main for this test class. The .moc include is needed because a Q_OBJECT class is
// defined in this .cpp file.
TENVIK_PROGRAM_TEST_MAIN(GeneralHelpersTest)
#include "general_helpers_test.moc"

// The file picker driven through its real widgets on the offscreen platform.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "shell/gui/configwindow.hpp"
#include "shell/gui/mainwindow.hpp"
#include "shell/gui/pickerwindow.hpp"
#include "tests/support/messagebox.hpp"

using velmor::shell::MainWindow;

namespace {

struct RecordedCells : velmor::shell::CellFiles {
  void ldcell(const std::string& path) override {
    calls << "ldcell " + QString::fromStdString(path);
  }
  void savcell(const std::string& path) override {
    calls << "savcell " + QString::fromStdString(path);
  }
  QStringList calls;
};

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

class PickerWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString home_;
  std::unique_ptr<MainWindow> window_;

  // Controls of the picker, or else of the configuration window: other windows reuse
  // names such as cmdcancel.
  QLineEdit* edit(const char* name) const {
    auto* field = window_->picker()->findChild<QLineEdit*>(QString::fromLatin1(name));
    return field ? field
                 : window_->configWindow()->findChild<QLineEdit*>(QString::fromLatin1(name));
  }
  QListWidget* list(const char* name) const {
    return window_->picker()->findChild<QListWidget*>(QString::fromLatin1(name));
  }
  QPushButton* button(const char* name) const {
    return window_->picker()->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  void clickOk() { button("cmdok")->click(); }
  // Clicks the file of that name in the file list.
  void clickFile(const QString& name) {
    QListWidget* files = list("File1");
    auto found = files->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    QRect place = files->visualItemRect(found.first());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, place.center());
  }
  bool pickerShown() const { return window_->child("cdmdiag")->isVisible(); }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QDir(dir_.path()).mkdir(QStringLiteral("sub"));
    writeFile(dir_.filePath(QStringLiteral("pattern.asc")), "x");
    writeFile(dir_.filePath(QStringLiteral("g225.sym")), "x");
    writeFile(dir_.filePath(QStringLiteral("notes.odt")), "x");
    writeFile(dir_.filePath(QStringLiteral("si.cel")), "x");
    writeFile(dir_.filePath(QStringLiteral("bad.cfg")), "Dist Sample-Detector\r\n 1\r\n");
    // The Cell window reads the radii table when start-up first shows it.
    QVERIFY(QFile::copy(QStringLiteral(VELMOR_SOURCE_DIR "/data/atomic_radi.dat"),
                        dir_.filePath(QStringLiteral("atomic_radi.dat"))));
    home_ = QDir::currentPath();
  }

  void init() {
    // The picker starts in the current folder.
    QDir::setCurrent(dir_.path());
    window_ = std::make_unique<MainWindow>();
    window_->startUp();
  }

  void cleanup() {
    window_.reset();
    QDir::setCurrent(home_);
    QFile::remove(dir_.filePath(QStringLiteral("saved.cfg")));
  }

  void startsHiddenInTheCurrentFolder() {
    QVERIFY(!pickerShown());
    QCOMPARE(window_->picker()->state().folder(), dir_.path().toStdString());
    QVERIFY(!list("File1")->findItems(QStringLiteral("pattern.asc"), Qt::MatchExactly).isEmpty());
  }

  void configSavedAndLoadedThroughThePicker() {
    window_->picker()->showPicker("Exp Config Save");
    QLineEdit* name = edit("txtname");
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("saved.cfg"));
    QCOMPARE(edit("txtfile")->text(), dir_.filePath(QStringLiteral("saved.cfg")));
    clickOk();
    QVERIFY(!pickerShown());
    QFile saved(dir_.filePath(QStringLiteral("saved.cfg")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll().count("\r\n"), 14);

    // Change the geometry, then load the saved one back.
    edit("txtdistdet")->setText(QStringLiteral("99"));
    edit("txtxc")->setText(QStringLiteral("5"));
    window_->configWindow()->apply();
    QCOMPARE(window_->record().detectorDistance, 99.0f);
    window_->picker()->showPicker("Exp Config Load");
    clickFile(QStringLiteral("saved.cfg"));
    clickOk();
    QVERIFY(!pickerShown());
    QCOMPARE(window_->record().detectorDistance, 123.8f);
    QCOMPARE(window_->record().beamX, 1146.5f);
    QCOMPARE(edit("txtdistdet")->text(), QStringLiteral("123.8"));
    QCOMPARE(edit("txtpicmil")->text(), QStringLiteral(" 6.666667"));
  }

  // Each bad configuration is reported naming the file (and line); the picker stays open
  // and neither the fields nor the record change.
  void badConfigChangesNothingAndKeepsThePickerOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const QByteArray good =
        "Dist Sampl-Detector\r\n 100\r\nDetector Diameter\r\n 120\r\nXmax\r\n 120\r\n"
        "Ymax\r\n 120\r\nLambda\r\n .97354\r\nX Direct Beam\r\n 60.5\r\n"
        "Y Direct Beam\r\n 60.5\r\n";
    const auto replaced = [&](const char* from, const char* to) {
      return QByteArray(good).replace(from, to);
    };
    QTest::newRow("first label") << "bad.cfg" << QByteArray("Dist Sample-Detector\r\n 1\r\n")
                                 << "wrong format";
    QTest::newRow("beyond 32 bits")
        << "overflow.cfg" << replaced(" 120\r\nYmax", " 1e40\r\nYmax")
        << "The number \"1e40\" is beyond the 32-bit range\n(%1, line 6)";
    QTest::newRow("refused value")
        << "zero.cfg" << replaced("Diameter\r\n 120", "Diameter\r\n 0")
        << "The detector diameter must be a positive number of millimetres.\n(%1)";
    QTest::newRow("truncated") << "short.cfg" << good.left(good.indexOf("Xmax"))
                               << "The file ends before the label \"Xmax\".\n(%1, line 5)";
  }

  void badConfigChangesNothingAndKeepsThePickerOpen() {
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    writeFile(dir_.filePath(name), text);
    // The picker lists the folder as it was when shown.
    window_ = std::make_unique<MainWindow>();
    window_->startUp();
    edit("txtdistdet")->setText(QStringLiteral("99"));  // edited, not applied
    window_->picker()->showPicker("Exp Config Load");
    clickFile(name);
    auto title = std::make_shared<QString>();
    auto shown = answerNextMessage(QMessageBox::Ok, title);
    clickOk();
    QCOMPARE(*shown,
             message.contains(QStringLiteral("%1")) ? message.arg(dir_.filePath(name)) : message);
    QCOMPARE(*title, QStringLiteral("Exp Config Load"));  // the picker's mode asks
    QVERIFY(pickerShown());
    QCOMPARE(edit("txtdistdet")->text(), QStringLiteral("99"));
    QCOMPARE(edit("xmaxtxt")->text(), QStringLiteral(" 2300"));
    QCOMPARE(window_->record().detectorDistance, 123.8f);
    QCOMPARE(window_->record().detectorWidth, 2300.0f);
  }

  void patternChoiceReachesTheFileField() {
    window_->picker()->showPicker("XRD pattern Load");
    clickFile(QStringLiteral("pattern.asc"));
    clickOk();
    const QString path = dir_.filePath(QStringLiteral("pattern.asc"));
    QCOMPARE(QString::fromStdString(window_->record().filecad), path);
    QCOMPARE(edit("filetxt")->text(), path);
  }

  void fileClickInDataFolderModeChoosesTheFolder() {
    window_->picker()->showPicker("Space Group location");
    clickFile(QStringLiteral("g225.sym"));
    QCOMPARE(edit("txtfile")->text(), dir_.path());
    clickOk();
    QCOMPARE(QString::fromStdString(window_->record().symdir), dir_.path());
  }

  void cellModesReachTheCellWindow() {
    RecordedCells cells;
    window_->setCellFiles(&cells);
    window_->findChild<QAction*>(QStringLiteral("nmadd"))->trigger();
    QCOMPARE(window_->child("cdmdiag")->windowTitle(), QStringLiteral("Load Cell"));
    edit("txtfile")->clear();
    QTest::keyClicks(edit("txtfile"), QStringLiteral("/c/quartz.cel"));
    clickOk();
    window_->findChild<QAction*>(QStringLiteral("cmdsav"))->trigger();
    edit("txtfile")->setText(QString());
    QListWidget* files = list("File1");
    // The cell filter leaves si.cel and the radii table; Ok with an empty path takes the
    // selection.
    QCOMPARE(files->count(), 2);
    files->setCurrentItem(files->findItems(QStringLiteral("si.cel"), Qt::MatchExactly).value(0));
    clickOk();
    QCOMPARE(cells.calls, QStringList({"ldcell /c/quartz.cel",
                                       "savcell " + dir_.filePath(QStringLiteral("si.cel"))}));
  }

  // As in file dialogs: a click selects a folder, a double click opens it (once: not the
  // folder below it), and so does Enter on the selected one.
  void folderListAndNameBuildThePath() {
    window_->picker()->showPicker("Exp Config Save");
    QListWidget* dirs = list("Dir1");
    auto sub = dirs->findItems(QStringLiteral("sub"), Qt::MatchEndsWith);
    QCOMPARE(sub.size(), 1);
    const QPoint at = dirs->visualItemRect(sub[0]).center();
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(window_->picker()->state().folder(), dir_.path().toStdString());
    QCOMPARE(dirs->currentItem()->text().trimmed(), QStringLiteral("sub"));
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, at);
    const QString folder = dir_.filePath(QStringLiteral("sub"));
    QCOMPARE(window_->picker()->state().folder(), folder.toStdString());
    // The name field is cleared, which leaves the folder and a separator.
    QCOMPARE(edit("txtname")->text(), QString());
    QCOMPARE(edit("txtfile")->text(), folder + "/");
    QCOMPARE(list("File1")->count(), 0);
    QTest::keyClicks(edit("txtname"), QStringLiteral("new.cfg"));
    QCOMPARE(edit("txtfile")->text(), folder + "/new.cfg");
  }

  // A folder's path typed into the path field, or a sub-folder's name into the name field,
  // and Enter goes there; Enter on a file's path is "Ok".
  void typedPathAndEnterNavigate() {
    window_->picker()->showPicker("Exp Config Load");
    QDir(dir_.path()).mkpath(QStringLiteral("sub/deeper"));
    QLineEdit* path = edit("txtfile");
    path->setText(dir_.filePath(QStringLiteral("sub")));
    QTest::keyClick(path, Qt::Key_Return);
    QCOMPARE(window_->picker()->state().folder(),
             dir_.filePath(QStringLiteral("sub")).toStdString());
    QVERIFY(pickerShown());
    QVERIFY(!list("Dir1")->findItems(QStringLiteral("deeper"), Qt::MatchEndsWith).isEmpty());
    QLineEdit* name = edit("txtname");
    name->setText(QStringLiteral("deeper"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(window_->picker()->state().folder(),
             dir_.filePath(QStringLiteral("sub/deeper")).toStdString());

    auto text = answerNextMessage(QMessageBox::Ok);
    path->setText(dir_.filePath(QStringLiteral("bad.cfg")));
    QTest::keyClick(path, Qt::Key_Return);  // "Ok": the bad file's message, picker open
    QCOMPARE(*text, QStringLiteral("wrong format"));
    QVERIFY(pickerShown());
  }

  void filterFollowsTheMode() {
    window_->picker()->showPicker("XRD pattern Load");
    QListWidget* files = list("File1");
    QVERIFY(files->findItems(QStringLiteral("notes.odt"), Qt::MatchExactly).isEmpty());
    QVERIFY(!files->findItems(QStringLiteral("pattern.asc"), Qt::MatchExactly).isEmpty());
    auto* filter = window_->findChild<QComboBox*>(QStringLiteral("cmbfilter"));
    QCOMPARE(filter->itemText(filter->count() - 1), QStringLiteral("All files (*)"));
    // Set by a program, as a screen reader does, without the user's activation.
    filter->setCurrentIndex(filter->count() - 1);
    QVERIFY(!files->findItems(QStringLiteral("notes.odt"), Qt::MatchExactly).isEmpty());
  }

  // The drive list acts on a change set by a program as on the user's choice, and choosing
  // the shown drive again goes back to it.
  void driveListFollowsAnyChange() {
    window_->picker()->showPicker("XRD pattern Load");
    auto* drives = window_->findChild<QComboBox*>(QStringLiteral("Drive1"));
    QVERIFY(drives->count() >= 2);  // the root and the home folder at least
    const int other = drives->currentIndex() == 0 ? 1 : 0;
    drives->setCurrentIndex(other);
    const QString drive = drives->itemText(other);
    QCOMPARE(window_->picker()->state().folder(), drive.toStdString());
    QVERIFY(edit("txtfile")->text().startsWith(drive));
    QCoreApplication::processEvents();
    edit("txtfile")->setText(QStringLiteral("elsewhere"));
    emit drives->activated(other);  // the user picks the shown entry again
    QVERIFY(edit("txtfile")->text().startsWith(drive));
  }

  void unknownCaptionAndCancel() {
    window_->picker()->showPicker("Pic up File");
    clickFile(QStringLiteral("pattern.asc"));
    clickOk();
    QVERIFY(pickerShown());
    QCOMPARE(window_->record().filecad, std::string());
    button("cmdcancel")->click();
    QVERIFY(!pickerShown());
  }
};

QTEST_MAIN(PickerWindowTest)
#include "pickerwindow_test.moc"

/*
 * The picker's form keeps a Picker (picker_) as the one source of truth and mirrors it on screen.
 * Each user edit goes into picker_, and then showState copies picker_'s texts back. The folder and
 * file lists are read from disk again only when picker_'s folder differs from listed_. showPicker
 * sets the caption, which picks the mode's filters and whether the rows-reversed box appears. ok
 * asks picker_ to act on the PickerTargets; when that completes the picker hides, and when it
 * throws an Error the picker shows the message and stays open.
 */
#include "shell/gui/pickerwindow.hpp"

#include <QDir>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QTimer>
#include <memory>
#include <utility>

#include "common/error.hpp"
#include "platform/qt/accessiblefields.hpp"
#include "platform/qt/bringforward.hpp"
#include "platform/twips.hpp"

namespace velmor::shell {
namespace {

using platform::pixels;

// Each of the four twip values goes through pixels on its own, so sizes are converted the same way
// as positions.
QRect twipsRect(int left, int top, int width, int height) {
  return {pixels(left), pixels(top), pixels(width), pixels(height)};
}

QString qtext(const std::string& text) {
  return QString::fromStdString(text);
}

// Places to start from: the mounted file systems that hold files, and the home folder.
QStringList places() {
  QStringList paths;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // Volumes that are invalid or not ready are left out, so every listed root can be opened.
    if (!volume.isValid() || !volume.isReady()) continue;
    const QString root = volume.rootPath();
    // Pseudo file systems are dropped, and so is /run except removable media under /run/media. For
    // example, /run/media/usb stays and /run/user/1000 goes.
    const bool system =
        root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys")) ||
        root.startsWith(QLatin1String("/dev")) ||
        (root.startsWith(QLatin1String("/run")) && !root.startsWith(QLatin1String("/run/media")));
    if (!system) paths << root;
  }
  paths << QDir::homePath();
  paths.sort();
  // This drops the home folder when it is also a mount root, as with a separate /home volume.
  paths.removeDuplicates();
  return paths;
}

}  // namespace

PickerWindow::PickerWindow(const std::string& startFolder, PickerTargets& targets,
                           platform::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      picker_(startFolder),
      targets_(targets),
      dialogs_(dialogs),
      txtfile_(new QLineEdit(this)),
      dirs_(new QListWidget(this)),
      files_(new QListWidget(this)),
      drives_(new platform::NamedComboBox(this)),
      filter_(new platform::NamedComboBox(this)),
      txtname_(new QLineEdit(this)),
      rowsReversed_(new QCheckBox(QStringLiteral("Rows reversed"), this)) {
  // MainWindow::child finds this window's sub-window by this name.
  setObjectName(QStringLiteral("cdmdiag"));
  setWindowTitle(qtext(picker_.caption));
  // One row below the name field holds the filter and "Cancel"; a mode's own choices
  // take one more (showModeChoices).
  setFixedSize(pixels(9420), pixels(5880));

  const struct {
    QWidget* widget;
    const char* name;
    QRect place;
  } controls[] = {
      {txtfile_, "txtfile", twipsRect(120, 120, 6975, 285)},
      {dirs_, "Dir1", twipsRect(120, 480, 4575, 4140)},
      {files_, "File1", twipsRect(4800, 480, 4215, 3795)},
      {drives_, "Drive1", twipsRect(5040, 4440, 1815, 315)},
      {txtname_, "txtname", twipsRect(240, 5040, 8655, 285)},
      {filter_, "cmbfilter", twipsRect(240, 5460, 4455, 315)},
  };
  // Each control gets the same object and accessible name, and its twip place converted to pixels.
  for (const auto& c : controls) {
    c.widget->setObjectName(QString::fromLatin1(c.name));
    c.widget->setAccessibleName(QString::fromLatin1(c.name));
    c.widget->setGeometry(c.place);
  }
  auto* okButton = new QPushButton(QStringLiteral("Ok"), this);
  okButton->setObjectName(QStringLiteral("cmdok"));
  okButton->setGeometry(twipsRect(7320, 4440, 1575, 375));
  okButton->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdcancel"));
  cancel->setGeometry(twipsRect(7320, 5430, 1575, 375));

  rowsReversed_->setObjectName(QStringLiteral("chkrowsrev"));
  rowsReversed_->setGeometry(twipsRect(240, 5880, 8655, 300));
  rowsReversed_->setToolTip(QStringLiteral(
      "Tick when the PONI file was calibrated on this image read bottom row first, as some "
      "programs read it: its rings would otherwise lie mirrored up-down (Poni1 is counted from "
      "the other edge of the detector's Ymax rows, Rot2 and Rot3 change sign)"));
  // It stays hidden until showModeChoices shows it in geometry-import mode. Its state goes
  // straight into picker_.rowsReversed.
  rowsReversed_->hide();
  connect(rowsReversed_, &QCheckBox::toggled, this, [this](bool on) { picker_.rowsReversed = on; });

  txtname_->setText(qtext(picker_.txtname()));
  dirs_->setIconSize(QSize(16, 16));
  // The place list starts at the place that holds the start folder.
  int start = -1;
  for (const QString& place : places()) {
    drives_->addItem(place);
    // A '/' is added to both sides so that the place /home does not match a start folder of
    // /homework.
    const QString prefix = place.endsWith(QLatin1Char('/')) ? place : place + QLatin1Char('/');
    // The longest matching place wins. For a start folder of /home/u/data with the places "/" and
    // "/home", both match and "/home" is chosen. When nothing matches, start stays -1 and no entry
    // is shown.
    if (qtext(startFolder + '/').startsWith(prefix) &&
        (start < 0 || place.size() > drives_->itemText(start).size()))
      start = drives_->count() - 1;
  }
  // This is set before onChoice joins drives_, so it does not call chooseDrive.
  drives_->setCurrentIndex(start);

  connect(okButton, &QPushButton::clicked, this, &PickerWindow::ok);
  connect(cancel, &QPushButton::clicked, this, &PickerWindow::hidePicker);
  // Typing in the path field only stores the text and does not call showState, so the text being
  // typed is never rewritten.
  connect(txtfile_, &QLineEdit::textChanged, this,
          [this](const QString& text) { picker_.txtfile = text.toStdString(); });
  // A name edit goes through setName and then showState, which may change the path field too.
  connect(txtname_, &QLineEdit::textChanged, this, [this](const QString& text) {
    picker_.setName(text.toStdString());
    showState();
  });
  onChoice(drives_, [this](int index) {
    picker_.chooseDrive(drives_->itemText(index).toStdString());
    showState();
  });
  // As in any file dialog a click selects a folder and a double click or Enter opens it.
  connect(dirs_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    const std::string folder = item->data(Qt::UserRole).toString().toStdString();
    picker_.chooseFolder(folder);
    showState();
  });
  // Enter in the path field passes true. picker_.enter returns true when it only moved within the
  // folders, and then the view is refreshed instead of running ok.
  connect(txtfile_, &QLineEdit::returnPressed, this, [this] { enter(true); });
  connect(txtname_, &QLineEdit::returnPressed, this, [this] { enter(false); });
  connect(files_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    picker_.clickFile(item->text().toStdString());
    showState();
  });
  // This follows keyboard moves too, not only clicks.
  connect(files_, &QListWidget::currentTextChanged, this,
          [this](const QString& name) { picker_.setSelection(name.toStdString()); });
  // A double click or Enter on a file chooses it.
  connect(files_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    picker_.clickFile(item->text().toStdString());
    showState();
    ok();
  });
  // A filter change lists the files again; the folder list stays as it is.
  onChoice(filter_, [this](int) { fillFiles(); });

  showState();
}

void PickerWindow::onChoice(QComboBox* box, const std::function<void(int)>& choose) {
  // activated follows the change at once when the user chose; a change set by a program
  // (a screen reader, an automation tool) comes alone. Choosing the shown entry again
  // brings activated alone, which acts too.
  auto changed = std::make_shared<bool>(false);
  connect(box, &QComboBox::currentIndexChanged, this, [box, changed, choose](int index) {
    // Index -1 comes when the box is emptied; it is ignored.
    if (index < 0) return;
    *changed = true;
    // The zero timer clears the flag once the current events are done. A later activated that
    // arrives alone, such as choosing the shown entry again, then still acts.
    QTimer::singleShot(0, box, [changed] { *changed = false; });
    choose(index);
  });
  connect(box, &QComboBox::activated, this, [changed, choose](int index) {
    if (!std::exchange(*changed, false)) choose(index);
  });
}

void PickerWindow::showPicker(const std::string& caption) {
  picker_.caption = caption;
  setWindowTitle(qtext(caption));
  {
    const QSignalBlocker refilling(filter_);  // the files are listed once, below
    filter_->clear();
    // Each of the mode's filters becomes an entry reading "label (p1 p2)", with its patterns kept
    // as item data for fillFiles.
    for (const FileFilter& f : modeFilters(pickerMode(caption))) {
      QStringList patterns;
      for (const std::string& p : f.patterns) patterns << qtext(p);
      filter_->addItem(qtext(f.label) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                           QLatin1Char(')'),
                       patterns);
    }
  }
  showModeChoices();
  // Read the folder again: files may have come or gone since the last use.
  fillFolders();
  fillFiles();
  // When the picker sits in a sub-window, the title and bringing forward apply to that frame.
  QWidget* window = parentWidget() ? parentWidget() : this;
  window->setWindowTitle(qtext(caption));
  platform::bringForward(window);
  txtfile_->setFocus();
}

void PickerWindow::showModeChoices() {
  // Import mode is 6300 twips high instead of 5880, which makes room for the check box row that
  // starts at 5880.
  const bool import = pickerMode(picker_.caption) == PickerMode::GeometryImport;
  rowsReversed_->setVisible(import);
  const QSize size(pixels(9420), pixels(import ? 6300 : 5880));
  // grown is the change in size. Adding the same change to the sub-window keeps its frame the same
  // around the picker.
  const QSize grown = size - this->size();
  if (grown.isNull()) return;
  setFixedSize(size);
  // The sub-window around it keeps its frame.
  if (QWidget* sub = parentWidget()) sub->setFixedSize(sub->size() + grown);
}

void PickerWindow::enter(bool typedPath) {
  if (picker_.enter(typedPath)) {
    showState();
    return;
  }
  ok();
}

void PickerWindow::hidePicker() {
  (parentWidget() ? parentWidget() : this)->hide();
}

void PickerWindow::ok() {
  // The picker's boxes carry its mode, as its title does.
  const platform::DialogTitle asking(dialogs_, picker_.caption);
  bool done = false;
  try {
    // A false result, with no exception, keeps the picker open.
    done = picker_.ok(targets_);
  } catch (const Error& e) {
    // The operation was abandoned; the picker stays open for another choice.
    showState();
    dialogs_.message(e.what());
    return;
  }
  showState();
  if (done) hidePicker();
}

void PickerWindow::showState() {
  {
    // Blocking signals stops the rewrite from feeding back into picker_ through textChanged.
    // Comparing first leaves the cursor in place when the text already matches.
    const QSignalBlocker blockFile(txtfile_), blockName(txtname_);
    if (txtfile_->text().toStdString() != picker_.txtfile)
      txtfile_->setText(qtext(picker_.txtfile));
    if (txtname_->text().toStdString() != picker_.txtname())
      txtname_->setText(qtext(picker_.txtname()));
  }
  // listed_ is the folder on screen. Only a change of folder reads the disk again, so ordinary
  // edits never do.
  if (listed_ != picker_.folder()) {
    listed_ = picker_.folder();
    fillFolders();
    fillFiles();
  }
}

void PickerWindow::fillFolders() {
  dirs_->clear();
  const QString current = QDir::cleanPath(qtext(listed_));
  // The open folders from the root down to the current one, then its sub-folders.
  QStringList chain;
  // This climbs with cdUp up to the root and prepends each step, so /a/b gives "/", "/a", "/a/b".
  for (QDir d(current);;) {
    chain.prepend(d.absolutePath());
    if (d.isRoot() || !d.cdUp()) break;
  }
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirIcon);
  int depth = 0;
  for (const QString& path : chain) {
    QString name = QDir(path).dirName();
    // The root has an empty dirName, so its path is shown instead.
    if (name.isEmpty()) name = path;
    // Each level is indented by two spaces. UserRole holds the full path that itemActivated reads.
    auto* item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, dirs_);
    item->setData(Qt::UserRole, path);
    ++depth;
  }
  // The current folder's row is selected.
  dirs_->setCurrentRow(dirs_->count() - 1);
  const QDir dir(current);
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    // Sub-folders take the depth after the chain, one level deeper than the current folder.
    auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + name, dirs_);
    item->setData(Qt::UserRole, dir.absoluteFilePath(name));
  }
}

void PickerWindow::fillFiles() {
  files_->clear();
  QStringList patterns = filter_->currentData().toStringList();
  // With no filter entries, every file is listed.
  if (patterns.isEmpty()) patterns << QStringLiteral("*");
  const QDir dir(qtext(listed_));
  // File names are sorted without regard to case.
  files_->addItems(dir.entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

}  // namespace velmor::shell

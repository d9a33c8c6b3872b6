#include "shell/gui/configwindow.hpp"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

#include "common/error.hpp"
#include "platform/twips.hpp"
#include "shell/picker.hpp"

namespace velmor::shell {
namespace {

using platform::pixels;

struct FieldPlace {
  const char* name;
  const char* label;
  std::string experiment::ConfigTexts::*text;
  int left, top, width;  // twips; the label fills the room to the left of the field
  int labelLeft;
};

constexpr int fieldHeight = 285;
constexpr int buttonHeight = 375;

constexpr FieldPlace fields[] = {
    {"xmaxtxt", "Xmax", &experiment::ConfigTexts::xmaxtxt, 600, 360, 960, 0},
    {"ymaxtxt", "Ymax", &experiment::ConfigTexts::ymaxtxt, 2640, 360, 960, 1620},
    {"txtpicsiz", "Pixel Size (mm)", &experiment::ConfigTexts::txtpicsiz, 5640, 360, 960, 3660},
    {"txtpicmil", "Pixel Per mm", &experiment::ConfigTexts::txtpicmil, 8040, 360, 960, 6660},
    {"txtdetdiam", "Detector diameter (mm)", &experiment::ConfigTexts::txtdetdiam, 1920, 960, 960,
     0},
    {"txtdistdet", "Sample-Detector distance (mm)", &experiment::ConfigTexts::txtdistdet, 5400, 960,
     780, 2940},
    {"txtlambd", "Lambda (A)", &experiment::ConfigTexts::txtlambd, 7440, 960, 1080, 6210},
    {"txtxc", "X_Beam Centre", &experiment::ConfigTexts::txtxc, 1680, 1440, 1200, 0},
    {"txtyc", "Y_Beam Centre", &experiment::ConfigTexts::txtyc, 5280, 1440, 1200, 3000},
    // The tilt's row under the image's, below a rule of its own: the fields above keep
    // their places.
    {"txttilt", "Tilt (°)", &experiment::ConfigTexts::txttilt, 1680, 3480, 1200, 0},
    {"txttiltrot", "Tilt plane rotation (°)", &experiment::ConfigTexts::txttiltrot, 5280, 3480,
     1200, 3000},
};

QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(pixels(left), pixels(top), pixels(width), pixels(buttonHeight));
  return b;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, bool& value, int left,
                    int top, int width) {
  auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setGeometry(pixels(left), pixels(top), pixels(width), pixels(fieldHeight));
  c->setChecked(value);
  QObject::connect(c, &QCheckBox::toggled, parent, [&value](bool on) { value = on; });
  return c;
}

}  // namespace

QSize ConfigWindow::normalSize() {
  return {pixels(11730), pixels(4605)};
}

ConfigWindow::ConfigWindow(workbench::WorkbenchSignals& model, platform::Dialogs& dialogs,
                           platform::PickerRequest& picker, QWidget* parent)
    : QWidget(parent),
      bench_(model.bench()),
      texts_(bench_.configTexts()),
      view_(bench_.view()),
      shared_(bench_.settings()),
      dialogs_(dialogs),
      filetxt_(new QLineEdit(QStringLiteral("Platinum_2D_XRD.asc"), this)) {
  setObjectName(QStringLiteral("configwin"));
  setWindowTitle(QStringLiteral("Configuration"));

  for (const FieldPlace& f : fields) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(f.name));
    edit->setGeometry(pixels(f.left), pixels(f.top), pixels(f.width), pixels(fieldHeight));
    // Two label lines fit beside the field, centred on it.
    auto* label = new QLabel(QString::fromUtf8(f.label), this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(pixels(f.labelLeft), pixels(f.top) - 8, pixels(f.left - f.labelLeft) - 4,
                       pixels(fieldHeight) + 16);
    label->setBuddy(edit);
    std::string experiment::ConfigTexts::*text = f.text;
    connect(edit, &QLineEdit::textChanged, this,
            [this, text](const QString& t) { texts_.*text = t.toStdString(); });
  }
  checkBox(this, "UphalfChk", "UpHalf", shared_.upHalf, 9480, 360, 1800);
  checkBox(this, "presitchk", "Express Calc", shared_.expressCalc, 9120, 840, 2160);

  auto* apply = button(this, "cmdapply", "Apply Config", 7920, 1440, 2160);
  connect(apply, &QPushButton::clicked, this, [this] { this->apply(); });
  auto* reset = button(this, "cmdreset", "Reset to start-up values", 7440, 3435, 3615);
  reset->setToolTip(QStringLiteral(
      "The start-up detector (2300 x 2300 pixels), distance, wavelength and beam centre, "
      "untilted, applied at once; the images and the data folder stay"));
  connect(reset, &QPushButton::clicked, this, &ConfigWindow::resetToStartUp);

  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  // Across the fields, inside the window's frame.
  rule->setGeometry(pixels(240), pixels(1920) - 1, pixels(10815), 3);
  auto* tiltRule = new QFrame(this);
  tiltRule->setFrameShape(QFrame::HLine);
  tiltRule->setFrameShadow(QFrame::Sunken);
  tiltRule->setGeometry(pixels(240), pixels(3240) - 1, pixels(10815), 3);

  filetxt_->setObjectName(QStringLiteral("filetxt"));
  filetxt_->setAccessibleName(QStringLiteral("filetxt"));
  filetxt_->setGeometry(pixels(240), pixels(2280), pixels(10815), pixels(fieldHeight));

  auto* browse = button(this, "cmdwrose", "Browse XRD 2D Pattern", 480, 2640, 2640);
  connect(browse, &QPushButton::clicked, this,
          [&picker] { picker.showPicker(std::string(modeCaption(PickerMode::PatternLoad))); });
  auto* load = button(this, "cmdload", "Apply - Load   ASC", 5160, 2640, 2400);
  connect(load, &QPushButton::clicked, this, [this] { emit loadRequested(false); });
  auto* loadBin = button(this, "cmdloadbin", "Apply -  Load    BIN", 8040, 2640, 2400);
  connect(loadBin, &QPushButton::clicked, this, [this] { emit loadRequested(true); });

  connect(&model, &workbench::WorkbenchSignals::instrumentChanged, this, [this] {
    applied_ = texts_;
    refreshFields();
  });
  applied_ = texts_;
  refreshFields();
}

QLineEdit* ConfigWindow::field(const char* name) const {
  return findChild<QLineEdit*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void ConfigWindow::refreshFields() {
  for (const FieldPlace& f : fields) field(f.name)->setText(QString::fromStdString(texts_.*f.text));
}

bool ConfigWindow::apply() {
  try {
    bench_.applyConfig();
  } catch (const Error& e) {
    // A refused text must not stand in its field while the old value is the one in use.
    texts_ = applied_;
    refreshFields();
    dialogs_.message(e.what());
    return false;
  }
  return true;
}

void ConfigWindow::resetToStartUp() {
  bench_.resetConfiguration();
}

void ConfigWindow::cnfgsave(const std::string& filnam) {
  bench_.saveConfiguration(filnam);
}

void ConfigWindow::cnfgload(const std::string& filnam) {
  bench_.loadConfiguration(filnam);
}

void ConfigWindow::pascad() {
  filetxt_->setText(QString::fromStdString(view_.filecad));
}

bool ConfigWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    auto* sub = qobject_cast<QMdiSubWindow*>(watched);
    if (sub != nullptr && !(sub->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
        sub->size() != normalSize())
      sub->resize(normalSize());
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace velmor::shell

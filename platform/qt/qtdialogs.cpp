#include "platform/qt/qtdialogs.hpp"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace velmor::platform {
namespace {

QString qtext(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Texts break lines with a lone carriage return as well as with CR LF; the box shows
// both as line breaks.
QString shown(std::string_view text) {
  QString lines = qtext(text);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}

// The asker's title, or the application's name when nothing said who asks.
QString boxTitle(const Dialogs& dialogs) {
  return dialogs.title().empty() ? QStringLiteral("Velmor") : qtext(dialogs.title());
}

}  // namespace

// Disables the blocked widgets that are enabled for as long as it lives, then enables
// them again; a box shown from inside another's leaves them to the outer one.
class QtDialogs::Blocking {
 public:
  explicit Blocking(const std::vector<QPointer<QWidget>>& widgets) {
    for (const QPointer<QWidget>& w : widgets)
      if (w && w->isEnabled()) {
        w->setEnabled(false);
        disabled_.push_back(w);
      }
  }
  ~Blocking() {
    for (const QPointer<QWidget>& w : disabled_)
      if (w) w->setEnabled(true);
  }
  Blocking(const Blocking&) = delete;
  Blocking& operator=(const Blocking&) = delete;

 private:
  std::vector<QPointer<QWidget>> disabled_;
};

Answer QtDialogs::message(std::string_view text, Buttons buttons) {
  const Blocking blocking(blocked_);
  QMessageBox box(parent_);
  box.setWindowTitle(boxTitle(*this));
  box.setText(shown(text));
  switch (buttons) {
    case Buttons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case Buttons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case Buttons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Cancel:
      return Answer::Cancel;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      // Closing a question box is taken as its negative answer.
      if (buttons == Buttons::OkCancel && box.clickedButton() == nullptr) return Answer::Cancel;
      if (buttons == Buttons::YesNo && box.clickedButton() == nullptr) return Answer::No;
      return Answer::Ok;
  }
}

std::optional<std::string> QtDialogs::input(std::string_view prompt, std::string_view initial) {
  const Blocking blocking(blocked_);
  bool ok = false;
  QString text = QInputDialog::getText(parent_, boxTitle(*this), shown(prompt), QLineEdit::Normal,
                                       qtext(initial), &ok);
  if (!ok) return std::nullopt;
  return text.toStdString();
}

void QtDialogs::beep() {
  QApplication::beep();
}

std::string WindowCaption::caption() const {
  return window_ ? window_->windowTitle().toStdString() : std::string();
}

void WindowCaption::setCaption(const std::string& text) {
  if (window_) window_->setWindowTitle(QString::fromStdString(text));
}

}  // namespace velmor::platform

#include "shell/gui/mainwindow.hpp"

#include <QDir>
#include <QVBoxLayout>

#include "platform/twips.hpp"

namespace velmor::shell {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      mdi_(new QMdiArea),
      progress_(new platform::CanvasWidget(QStringLiteral("PictProgre"))),
      dialogs_(this),
      caption_(this) {
  setObjectName(QStringLiteral("Velmor10"));
  setWindowTitle(QStringLiteral("Velmor 1.0"));
  move(platform::pixels(975), platform::pixels(1155));
  resize(platform::pixels(15120), platform::pixels(9450));

  auto* frame = new QWidget;
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  progress_->setFixedHeight(platform::pixels(255));
  layout->addWidget(progress_);
  mdi_->setObjectName(QStringLiteral("mdi"));
  mdi_->setAccessibleName(QStringLiteral("Workbench windows"));
  mdi_->setBackground(palette().brush(QPalette::Dark));
  layout->addWidget(mdi_, 1);
  setCentralWidget(frame);
}

void MainWindow::startUp() {
  showMaximized();
  state_ = shell::startUp(QDir::currentPath().toStdString());
}

}  // namespace velmor::shell
